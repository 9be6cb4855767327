// Interim stand-in for AEIG80: see the header.
#include "driver/interim_aeig80.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void AEIG80(const Int* /*MADI*/, Int /*NMADI*/, Int& IERR) { IERR = interimCheck("AEIG80"); }

}  // namespace pelmox
