// Interim stand-in for ALLG91: see the header.
#include "superelement/interim_allg91.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void ALLG91(Int /*IELT*/, const Int* /*ALLO*/, Int /*ICOPY*/, Int& IERR) {
  IERR = interimRefusal("ALLG91");
}

}  // namespace pelmox
