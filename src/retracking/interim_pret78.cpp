// Interim stand-in for PRET78: see the header.
#include "retracking/interim_pret78.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void PRET78(Int /*IELTS*/, Int /*IFCRET*/, Int /*IPCR*/, Int /*NWCR*/, Int& IPMPAI, Int& NAR,
            Int& IERR) {
  IPMPAI = NAR = 0;
  IERR = interimRefusal("PRET78");
}

}  // namespace pelmox
