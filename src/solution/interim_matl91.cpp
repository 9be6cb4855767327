// Interim stand-in for MATL91: see the header.
#include "solution/interim_matl91.hpp"

#include "control/interim_registry.hpp"
#include "solution/unbuilt_step_requests.hpp"

namespace pelmox {

// Interim stand-in for MATL91: a reduced superelement's matrices go to a matrix interface file
// only when its own MATR card asks for one (any of values 2-5 above 0); that refuses.
void MATL91(Int IELT, Int& IERR) {
  const std::vector<Int> v = requestedCardValues("MATR", IELT);
  const bool writes = cardValue(v, 2) > 0 || cardValue(v, 3) > 0 || cardValue(v, 4) > 0 ||
                      cardValue(v, 5) > 0;
  IERR = writes ? interimRefusal("MATL91") : interimCheck("MATL91");
}
}  // namespace pelmox
