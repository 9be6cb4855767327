// Interim stand-in for XEST85: see the header.
#include "model/interim_xest85.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void XEST85(Int /*IELT*/, Int /*MIAQ*/, Int /*IPMIAQ*/, Int /*IFQ*/, Int /*NLT*/, Int /*IXTYPE*/,
            Int& IERR) {
  IERR = interimRefusal("XEST85");
}

}  // namespace pelmox
