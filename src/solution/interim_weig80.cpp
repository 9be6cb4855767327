// Interim stand-in for WEIG80: see the header.
#include "solution/interim_weig80.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

// Reached only after an eigenvalue solution, which refuses (PREG91, EIGV92).
void WEIG80(Int /*IELT*/, Int /*IPRINC*/, Int /*IP41VE*/, Int& IERR) {
  IERR = interimCheck("WEIG80");
}

}  // namespace pelmox
