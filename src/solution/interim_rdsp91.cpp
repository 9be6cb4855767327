// Interim stand-in for RDSP91: see the header.
#include "solution/interim_rdsp91.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void RDSP91(Int /*IELT*/, Int& IERR) { IERR = interimRefusal("RDSP91"); }

}  // namespace pelmox
