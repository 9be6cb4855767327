// Interim stand-in for SAVE04: see the header.
#include "superelement/interim_save04.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void resetSavedRecords() { savedRecords.clear(); }

void SAVE04(Int ISFILE, const Int* MARK, Int NMASK, const Int* MASK, Int& IERR) {
  SavedRecord r;
  r.ISFILE = ISFILE;
  r.MARK = {MARK[0], MARK[1]};
  if (NMASK > 0) r.MASK.assign(MASK, MASK + NMASK);
  savedRecords.push_back(r);
  IERR = interimCheck("SAVE04");
}

}  // namespace pelmox
