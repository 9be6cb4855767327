// Interim stand-in for MSUH91: see the header.
#include "solution/interim_msuh91.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void MSUH91(Int /*IELT*/, Int& IERR) { IERR = interimRefusal("MSUH91"); }

}  // namespace pelmox
