// Interim stand-in for ALLS83: see the header.
#include "elements/interim_alls83.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void ALLS83(Int /*IELT*/, Int /*IFILE*/, Int /*NROW*/, Int /*NCOL*/, const Real* /*A*/,
            Int /*ISLOT*/, Int* /*IWK*/, Real* /*WSUB*/, Int& IERR) {
  IERR = interimRefusal("ALLS83");
}

}  // namespace pelmox
