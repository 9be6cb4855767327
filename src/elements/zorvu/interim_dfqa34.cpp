// Interim stand-in for DFQA34: see the header.
#include "elements/zorvu/interim_dfqa34.hpp"

#include <algorithm>

#include "control/interim_registry.hpp"

namespace pelmox {

void DFQA34(Real* F, const Real* /*E*/, const Real* /*X*/, const Real* /*Y*/,
            const Real* /*EPS0*/, const Real* /*TH*/, const Real* /*ADQ*/, Int /*IELVRS*/,
            Int /*IWR*/, Int /*IPSW*/, Int& IERR) {
  std::fill(F, F + 12, 0.0);
  IERR = interimRefusal("DFQA34");
}

}  // namespace pelmox
