// Interim stand-in for RELL80: see the header.
#include "superelement/interim_rell80.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void RELL80(Int /*IELT*/, Int& IERR) { IERR = interimCheck("RELL80"); }

}  // namespace pelmox
