// Interim stand-in for ALLM91: see the header.
#include "superelement/interim_allm91.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void ALLM91(Int /*IELT*/, const Int* /*ALLO*/, Int /*ICOPY*/, Int& IERR) {
  IERR = interimRefusal("ALLM91");
}

}  // namespace pelmox
