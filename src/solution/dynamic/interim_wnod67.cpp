// Interim stand-in for WNOD67: see the header.
#include "solution/dynamic/interim_wnod67.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void WNOD67(Int /*IELT*/, Int /*KEY*/, Int /*ILOHI*/, Int /*IPXSOL*/, const Int* /*IPLSPL*/,
            Int /*IPLCT*/, Int& IERR) {
  IERR = interimCheck("WNOD67");
}

}  // namespace pelmox
