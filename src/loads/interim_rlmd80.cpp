// Interim stand-in for RLMD80: see the header.
#include "loads/interim_rlmd80.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void RLMD80(Int /*IELT*/, Int& IERR) { IERR = interimCheck("RLMD80"); }

}  // namespace pelmox
