// Interim stand-in for SAVE04: see the header.
#include "superelement/interim_save04.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void resetSavedRecords() { savedRecords.clear(); }

// Reached only when the SAVE command asks for a save: the sequential save is an input error and
// the save of permanent working files is refused at the first superelement (FSAV91).
void SAVE04(Int ISFILE, const Int* MARK, Int NMASK, const Int* MASK, Int& IERR) {
  SavedRecord r;
  r.ISFILE = ISFILE;
  r.MARK = {MARK[0], MARK[1]};
  if (NMASK > 0) r.MASK.assign(MASK, MASK + NMASK);
  savedRecords.push_back(r);
  IERR = interimCheck("SAVE04");
}

}  // namespace pelmox
