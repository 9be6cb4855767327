// Interim stand-in for DFQA33: see the header.
#include "elements/zorvu/interim_dfqa33.hpp"

#include <algorithm>

#include "control/interim_registry.hpp"

namespace pelmox {

void DFQA33(Real* F, const Real* /*X*/, const Real* /*Y*/, const Real* /*PX*/, const Real* /*PY*/,
            Real /*TH*/, const Real* /*ADQ*/, Int /*INOD*/, Int /*JNOD*/, Int /*IOP*/,
            Int /*IELVRS*/, Int /*ID*/, Int /*IWR*/, Int /*IPSW*/) {
  std::fill(F, F + 12, 0.0);
  interimRefusal("DFQA33");
}

}  // namespace pelmox
