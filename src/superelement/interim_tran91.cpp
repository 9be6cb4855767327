// Interim stand-in for TRAN91: see the header.
#include "superelement/interim_tran91.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void TRAN91(Int /*IELT*/, const Int* /*RED*/, const Int* /*SAVE*/, const Int* /*STIF*/, Int& IERR) {
  IERR = interimRefusal("TRAN91");
}

}  // namespace pelmox
