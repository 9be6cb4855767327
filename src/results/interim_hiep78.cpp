// Interim HIEP78: no stored "HIERARCH" record is read until the real routine lands.
#include "results/interim_hiep78.hpp"

#include "control/line_helpers.hpp"

namespace pelmox {

void HIEP78(Int IELTS, Int, Int*, Int& NHIER, Int& IFH, Int& IERR) {
  NHIER = 0;
  IFH = 0;
  IERR = -1;
  writeMessage(" *** HIEP78 NOT AVAILABLE: NO HIERARCH TABLE FOR ELEMENT" + intField(IELTS, 8));
}

}  // namespace pelmox
