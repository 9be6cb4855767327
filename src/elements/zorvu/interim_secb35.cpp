// Interim stand-in for SECB35: see the header.
#include "elements/zorvu/interim_secb35.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void SECB35(Real* /*EM*/, Real* /*EMD*/, const Real* /*COORD*/, const Real* /*XGAID*/, const Real* /*ALFA*/,
            const Real* /*TH*/, const Real* /*REX*/, Real* /*WORK*/, Int /*ISE*/, Int /*N1*/, Int /*N2*/,
            Int /*N3*/, Int /*IMAS*/, Real /*RO*/, Int /*IW*/, Int /*IPSW*/, Int& IERR) {
  IERR = interimRefusal("SECB35");
}

}  // namespace pelmox
