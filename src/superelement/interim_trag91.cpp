// Interim stand-in for TRAG91: see the header.
#include "superelement/interim_trag91.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void TRAG91(Int /*IELT*/, const Int* /*SAVE*/, const Int* /*STIF*/, Int& IERR) {
  IERR = interimRefusal("TRAG91");
}

}  // namespace pelmox
