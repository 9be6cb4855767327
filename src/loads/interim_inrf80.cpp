// Interim stand-in for INRF80: see the header.
#include "loads/interim_inrf80.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void INRF80(Int /*IELT*/, Int& IERR) { IERR = interimRefusal("INRF80"); }

}  // namespace pelmox
