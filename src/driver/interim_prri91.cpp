// Interim stand-in for PRRI91 (see the header).
#include "driver/interim_prri91.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void PRRI91(Int& IELTS, Int& IERR) {
  IELTS = 0;
  IERR = interimRefusal("PRRI91");
}

}  // namespace pelmox
