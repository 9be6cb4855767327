// Interim stand-in for WARB80: see the header.
#include "solution/interim_warb80.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

// Reached only after a forced response, which refuses (PREG91, FORC91).
void WARB80(Int /*IELT*/, const Int* /*IPMD*/, const Int* /*IPRS*/, Int& IERR) {
  IERR = interimCheck("WARB80");
}

}  // namespace pelmox
