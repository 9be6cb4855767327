// Interim stand-in for DFQA31: see the header.
#include "elements/zorvu/interim_dfqa31.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void DFQA31(Real* /*EK*/, Real* /*ADQ*/, const Real* /*E*/, const Real* /*X*/, const Real* /*Y*/,
            const Real* /*TH*/, Int /*IELVRS*/, Int /*ID*/, Int /*IWR*/, Int /*IPSW*/, Int& IERR) {
  IERR = interimRefusal("DFQA31");
}

}  // namespace pelmox
