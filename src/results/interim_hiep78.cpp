// Interims HIEP78 and HIEX78: no stored "HIERARCH" record is read until the real readers land.
#include "results/interim_hiep78.hpp"

#include "control/line_helpers.hpp"

namespace pelmox {

void HIEP78(Int IELTS, Int, Int*, Int& NHIER, Int& IFH, Int& IERR) {
  NHIER = 0;
  IFH = 0;
  IERR = -1;
  writeMessage(" *** HIEP78 NOT AVAILABLE: NO HIERARCH TABLE FOR ELEMENT" + intField(IELTS, 8));
}

void HIEX78(Int NWPATH, const Int*, Int, const Int*, Int, Int& INDSEL, Int& ISETYP, Int& IERR) {
  INDSEL = 0;
  ISETYP = 0;
  IERR = -1;
  writeMessage(" *** HIEX78 NOT AVAILABLE: PATH OF" + intField(NWPATH, 5) + " LEVELS NOT FOLLOWED");
}

}  // namespace pelmox
