// Interim stand-in for BTSS31: see the header.
#include "elements/zorvu/interim_btss31.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void BTSS31(Real* /*EK*/, const Real* /*EPM*/, const Real* /*EPC*/, const Real* /*COORD*/,
            const Real* /*A1*/, const Real* /*A2*/, Real* /*WORK*/, Int /*NWORK*/, Int /*ISE*/,
            Int /*IW*/, Int /*IPSW*/, Int& IERR) {
  IERR = interimRefusal("BTSS31");
}

}  // namespace pelmox
