// Interim stand-in for LOHI87: see the header.
#include "solution/interim_lohi87.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void LOHI87(Int /*IELT*/, Int /*IATIME*/, Int& IPTIME, Int& IERR) {
  IPTIME = 0;
  IERR = interimRefusal("LOHI87");
}

}  // namespace pelmox
