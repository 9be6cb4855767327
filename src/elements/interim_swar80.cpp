// Interim stand-in for SWAR80: see the header.
#include "elements/interim_swar80.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void SWAR80(Int /*IELT*/, Int& IERR) { IERR = interimCheck("SWAR80"); }

}  // namespace pelmox
