// Interim HIEX78: no path is followed through stored "HIERARCH" records until the real routine
// lands.
#include "results/interim_hiex78.hpp"

#include "control/line_helpers.hpp"

namespace pelmox {

void HIEX78(Int NWPATH, const Int*, Int, const Int*, Int, Int& INDSEL, Int& ISETYP, Int& IERR) {
  INDSEL = 0;
  ISETYP = 0;
  IERR = -1;
  writeMessage(" *** HIEX78 NOT AVAILABLE: PATH OF" + intField(NWPATH, 5) + " LEVELS NOT FOLLOWED");
}

}  // namespace pelmox
