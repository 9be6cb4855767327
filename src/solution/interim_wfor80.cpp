// Interim stand-in for WFOR80: see the header.
#include "solution/interim_wfor80.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

// Reached only after a forced response, which refuses (PREG91, FORC91).
void WFOR80(Int /*IELT*/, Int /*IP41FR*/, Int /*IPRS*/, Int& IERR) {
  IERR = interimCheck("WFOR80");
}

}  // namespace pelmox
