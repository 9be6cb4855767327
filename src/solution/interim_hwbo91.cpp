// Interim stand-in for HWBO91: see the header.
#include "solution/interim_hwbo91.hpp"

#include "control/interim_registry.hpp"
#include "solution/unbuilt_step_requests.hpp"

namespace pelmox {

// Interim stand-in for HWBO91: the Harwell-Boeing forms of matrix output run only for a MOUT card
// of the superelement whose value 1 is 10 to 19 with ICODE 0 or 1, or 20 and above with ICODE 2
// or more; that refuses.
void HWBO91(Int IELT, Int /*ISELTY*/, Int /*LEVEL*/, Int ICODE, Int& IERR) {
  const std::vector<Int> v = requestedCardValues("MOUT", IELT);
  const Int v1 = cardValue(v, 1);
  const bool writes = !v.empty() && v1 >= 10 && !(v1 <= 19 && ICODE > 1) && !(v1 > 19 && ICODE < 2);
  IERR = writes ? interimRefusal("HWBO91") : interimCheck("HWBO91");
}
}  // namespace pelmox
