// Interim stand-in for SAVE04: see the header.
#include "superelement/interim_save04.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void resetSavedRecords() { savedRecords.clear(); }

// Reached only when the SAVE command asks for the sequential save, an input error without PARA,
// and by the final save's end-of-file marks when the control data live in memory, which no
// run of this program does (its control data lie in the files C.DHS and D.DHS).
void SAVE04(Int ISFILE, const Int* MARK, Int NMASK, const Int* MASK, Int& IERR) {
  SavedRecord r;
  r.ISFILE = ISFILE;
  r.MARK = {MARK[0], MARK[1]};
  if (NMASK > 0) r.MASK.assign(MASK, MASK + NMASK);
  savedRecords.push_back(r);
  IERR = interimCheck("SAVE04");
}

}  // namespace pelmox
