// Interim CTRI78 and FTRI78.
#include "retracking/interim_ctri78.hpp"

#include "control/element_control_data.hpp"
#include "control/line_helpers.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"

namespace pelmox {

void CTRI78(Int, Int, Int, Int*, Int, Int& INDEX, Int& IERR) {
  INDEX = -1;
  IERR = -1;
  writeMessage(" *** CTRI78: the superelement index is not available in this build");
}

void FTRI78(Int IELT, Int NODE, Int INDEX, Int* LTRIP, Int& ISTAT, Int& IERR) {
  // The failure answer is set first, so both early returns below leave ISTAT -5 and IERR -1.
  LTRIP[0] = LTRIP[1] = LTRIP[2] = 0;
  ISTAT = -5;
  IERR = -1;
  if (INDEX != -1 || IELT < 1) return;
  const Int K = ICDR00(kMpcdArray, safe.NMPCD() * (IELT - 1) + mpcdWord::IPMPLC);
  const Int p77 = K > 0 ? ICDR00(kMplcdArray, K + 76) : 0;
  // NODE counts from 1: with p77 = 200, node 3 is read from word 202.
  if (p77 > 0) LTRIP[2] = ICDR00(77, p77 + NODE - 1);
  // One test covers all three reads above; LTRIP[2] counts only when IERR comes back 0.
  if (safe.IERR() < 0 || p77 < 1) return;
  ISTAT = 0;
  IERR = 0;
}

}  // namespace pelmox
