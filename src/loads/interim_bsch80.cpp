// Interim stand-in for BSCH80: see the header.
#include "loads/interim_bsch80.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void BSCH80(Int /*IELT*/, Int /*ISE*/, Int& IERR) { IERR = interimRefusal("BSCH80"); }

}  // namespace pelmox
