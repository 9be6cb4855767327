// Interim stand-in for SECB31: see the header.
#include "elements/zorvu/interim_secb31.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void SECB31(Real* /*EK*/, const Real* /*COORD*/, const Real* /*XGAID*/, const Real* /*ALFA*/,
            const Real* /*TH*/, const Real* /*REX*/, Real /*E*/, Real /*NY*/, Int /*ISE*/, Int /*IW*/,
            Int /*IPSW*/, Int& IERR, Int /*N1*/, Int /*N2*/, Int /*N3*/) {
  IERR = interimRefusal("SECB31");
}

}  // namespace pelmox
