// Interim stand-in for MOUT91: see the header.
#include "solution/interim_mout91.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void MOUT91(Int /*IELT*/, Int /*ISELTY*/, Int /*LEVEL*/, Int& IERR) {
  IERR = interimCheck("MOUT91");
}

}  // namespace pelmox
