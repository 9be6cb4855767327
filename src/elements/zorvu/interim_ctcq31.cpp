// Interim stand-in for CTCQ31: see the header.
#include "elements/zorvu/interim_ctcq31.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void CTCQ31(Real*, Int, Int, Int, Real, Real, Real*, const Real*, const Real*, const Real*, Int,
            Int, Int& IERR) {
  IERR = interimRefusal("CTCQ31");
}

}  // namespace pelmox
