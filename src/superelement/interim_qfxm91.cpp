// Interim stand-in for QFXM91: see the header.
#include "superelement/interim_qfxm91.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void QFXM91(Int /*IELT*/, Int /*ISELTY*/, Int /*LEVEL*/, const Int* /*RED*/, const Int* /*SAVE*/,
            Int& IERR) {
  IERR = interimCall("QFXM91", 1);
}

}  // namespace pelmox
