// Interim stand-in for WBUC80: see the header.
#include "solution/interim_wbuc80.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

// Reached only after a buckling solution, which refuses (PREG91, EIGV92).
void WBUC80(Int /*IELT*/, Int /*IPRINC*/, Int /*IP41VE*/, Int& IERR) {
  IERR = interimCheck("WBUC80");
}

}  // namespace pelmox
