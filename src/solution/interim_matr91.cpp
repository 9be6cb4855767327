// Interim stand-in for MATR91: see the header.
#include "solution/interim_matr91.hpp"

#include "control/interim_registry.hpp"
#include "solution/unbuilt_step_requests.hpp"

namespace pelmox {

// Interim stand-in for MATR91: the structure's matrices go to a matrix interface file only when
// the global MATR card asks for one (any of values 2-5 above 0, value 1 not 2); that refuses.
void MATR91(Int IELT, Int& IERR) {
  (void)IELT;
  const std::vector<Int> v = requestedCardValues("MATR", 0);
  const bool writes = cardValue(v, 1) != 2 && (cardValue(v, 2) > 0 || cardValue(v, 3) > 0 ||
                                               cardValue(v, 4) > 0 || cardValue(v, 5) > 0);
  IERR = writes ? interimRefusal("MATR91") : interimCheck("MATR91");
}
}  // namespace pelmox
