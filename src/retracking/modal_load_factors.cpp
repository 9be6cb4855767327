// Modal load factors of a superelement: a look at slot 161 of its MPLCD table.
#include "retracking/modal_load_factors.hpp"

#include "control/line_helpers.hpp"
#include "control/stored_commands.hpp"
#include "datahandling/safe_parameters.hpp"

namespace pelmox {

void MOLF78(Int IELTS, Int& MOLF, Int& IERR) {
  IERR = 0;
  MOLF = 0;
  const Int e = mplcdStart(IELTS);
  const Int slot = safe.IERR() < 0 ? 0 : readMplcdSlot(e, 161);
  if (safe.IERR() < 0) {
    IERR = -1;
    writeMessage(" *** ERROR RETURN FROM MOLF78");
    writeMessage("     ERROR FLAG =" + intField(IERR, 5));
    writeMessage("     IELTS =" + intField(IELTS, 8));
    return;
  }
  MOLF = slot > 0 ? 1 : 0;
  if (safe.IPSW07() > 4) writeMessage(" MOLF78: IELTS =" + intField(IELTS, 8) + " MOLF =" + intField(MOLF, 3));
}

}  // namespace pelmox
