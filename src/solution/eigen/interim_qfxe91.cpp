// Interim stand-in for QFXE91: see the header.
#include "solution/eigen/interim_qfxe91.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void QFXE91(Int /*IELT*/, Int /*ISETYP*/, Int /*LEVEL*/, const Int* /*STATUS*/,
            const Int* /*KSCTR*/, Int* IERR) {
  IERR[0] = interimRefusal("QFXE91");
}

}  // namespace pelmox
