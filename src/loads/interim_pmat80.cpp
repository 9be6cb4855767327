// Interim stand-in for PMAT80: see the header.
#include "loads/interim_pmat80.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void PMAT80(Int /*IELT*/, Int /*ISELTY*/, Int /*LEVEL*/, bool /*NEWLOA*/, Int& IERR) {
  IERR = interimRefusal("PMAT80");
}

}  // namespace pelmox
