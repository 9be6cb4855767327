// Interim MERR78.
#include "retracking/interim_merr78.hpp"

#include "control/line_helpers.hpp"

namespace pelmox {

// Passes the whole call to the scripted answer when one is set, which then decides the outputs and
// IERR; otherwise writes a message and fails with zero positions.
void MERR78(Int ILASTR, Int* MACD, Int IAMPAC, Int IPMPAC, Int IPMPA, Int IOPEQU, Int& IPRIS,
            Int& IPRII, Int& IPRIR, Int& IERR) {
  IPRIS = IPRII = IPRIR = 0;
  if (merr78Script) {
    merr78Script(ILASTR, MACD, IAMPAC, IPMPAC, IPMPA, IOPEQU, IPRIS, IPRII, IPRIR, IERR);
    return;
  }
  writeMessage(" *** MERR78: internal nodal forces are not available in this build");
  IERR = -1;
}

}  // namespace pelmox
