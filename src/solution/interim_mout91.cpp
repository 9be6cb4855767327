// Interim stand-in for MOUT91: see the header.
#include "solution/interim_mout91.hpp"

#include "control/interim_registry.hpp"
#include "solution/unbuilt_step_requests.hpp"

namespace pelmox {

// Interim stand-in for MOUT91: the text form of matrix output runs only for a superelement whose
// MOUT card has value 1 below 10; that refuses.
void MOUT91(Int IELT, Int /*ISELTY*/, Int /*LEVEL*/, Int& IERR) {
  const std::vector<Int> v = requestedCardValues("MOUT", IELT);
  IERR = !v.empty() && cardValue(v, 1) <= 9 ? interimRefusal("MOUT91") : interimCheck("MOUT91");
}
}  // namespace pelmox
