// Interim stand-in for REDM91: see the header.
#include "superelement/interim_redm91.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void REDM91(Int /*IELT*/, const Int* /*RED*/, const Int* /*SAVE*/, Int& IERR) {
  IERR = interimRefusal("REDM91");
}

}  // namespace pelmox
