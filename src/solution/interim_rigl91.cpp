// Interim stand-in for RIGL91: see the header.
#include "solution/interim_rigl91.hpp"

#include "control/interim_registry.hpp"
#include "solution/unbuilt_step_requests.hpp"

namespace pelmox {

// Interim stand-in for RIGL91: the rigid-body check of a reduced superelement runs only when its
// RIGD card is given; that refuses.
void RIGL91(Int IELT, Int& IERR) {
  IERR = requestedCardValues("RIGD", IELT).empty() ? interimCheck("RIGL91") : interimRefusal("RIGL91");
}
}  // namespace pelmox
