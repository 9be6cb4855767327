// Interim stand-in for DREF80: see the header.
#include "loads/interim_dref80.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void DREF80(Int /*IELT*/, Int& IERR) { IERR = interimRefusal("DREF80"); }

}  // namespace pelmox
