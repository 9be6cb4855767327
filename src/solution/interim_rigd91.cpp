// Interim stand-in for RIGD91: see the header.
#include "solution/interim_rigd91.hpp"

#include "control/interim_registry.hpp"
#include "solution/unbuilt_step_requests.hpp"

namespace pelmox {

// Interim stand-in for RIGD91: the rigid-body check of the structure runs only when its RIGD
// card is given; that refuses.
void RIGD91(Int IELT, Int& IERR) {
  IERR = requestedCardValues("RIGD", IELT).empty() ? interimCheck("RIGD91") : interimRefusal("RIGD91");
}
}  // namespace pelmox
