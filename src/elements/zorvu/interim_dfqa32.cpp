// Interim stand-in for DFQA32: see the header.
#include "elements/zorvu/interim_dfqa32.hpp"

#include <algorithm>

#include "control/interim_registry.hpp"

namespace pelmox {

void DFQA32(Real* SIGMA, const Real* /*V*/, Int /*IPO*/, const Real* /*EPSOI*/,
            const Real* /*SIGOI*/, const Real* /*E*/, Real /*TH*/, const Real* /*X*/,
            const Real* /*Y*/, Int /*IELVRS*/, Int /*ID*/, Int /*IWR*/, Int /*IPSW*/, Int& IERR) {
  std::fill(SIGMA, SIGMA + 15, 0.0);
  IERR = interimRefusal("DFQA32");
}

}  // namespace pelmox
