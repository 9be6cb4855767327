// Interim stand-in for PGLS78: see the header.
#include "solution/interim_pgls78.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void PGLS78(std::string_view /*LABEL*/, Int /*IRES*/, Int /*ID1*/, Int /*ID2*/, Int /*ICPLX*/, const Real* /*RLSUM*/,
            Int& IERR) {
  IERR = interimCheck("PGLS78");
}

}  // namespace pelmox
