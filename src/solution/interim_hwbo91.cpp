// Interim stand-in for HWBO91: see the header.
#include "solution/interim_hwbo91.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void HWBO91(Int /*IELT*/, Int /*ISELTY*/, Int /*LEVEL*/, Int /*ICODE*/, Int& IERR) {
  IERR = interimCheck("HWBO91");
}

}  // namespace pelmox
