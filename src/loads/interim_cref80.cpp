// Interim stand-in for CREF80: see the header.
#include "loads/interim_cref80.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void CREF80(Int /*IELT*/, Int& IERR) { IERR = interimRefusal("CREF80"); }

}  // namespace pelmox
