// Interim stand-in for MERG91: see the header.
#include "superelement/interim_merg91.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void MERG91(Int /*IELT*/, const Int* /*MERG*/, const Int* /*SAVE*/, Int& IERR) {
  IERR = interimRefusal("MERG91");
}

}  // namespace pelmox
