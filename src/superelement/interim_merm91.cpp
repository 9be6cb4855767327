// Interim stand-in for MERM91: see the header.
#include "superelement/interim_merm91.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void MERM91(Int /*IELT*/, const Int* /*MERG*/, const Int* /*SAVE*/, Int& IERR) {
  IERR = interimRefusal("MERM91");
}

}  // namespace pelmox
