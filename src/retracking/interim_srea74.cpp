// Interim SREA74 and AXRE78.
#include "retracking/interim_srea74.hpp"

#include "control/line_helpers.hpp"

namespace pelmox {

// Both routines ignore their inputs, write one message and report failure, -1 on every call,
// through their last argument.
void SREA74(Int, Int, Int, Int, Int& IERR) {
  writeMessage(" *** SREA74: reaction records are not stored in this build");
  IERR = -1;
}

void AXRE78(Int, Int, Int, Int, Int& IERX) {
  writeMessage(" *** AXRE78: reactions round the circumference are not available in this build");
  IERX = -1;
}

}  // namespace pelmox
