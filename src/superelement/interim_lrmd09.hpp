// Interim stand-in for LRMD09, until the save files are built: the data of every superelement
// are in the current data base (as in a plain run).
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Attaches another process's saved data file holding IELT. Interim: IOPEN 0, IFILE 0, IERR 0.
void LRMD09(Int IELT, Int& IOPEN, Int& IFILE, Int& IERR);

}  // namespace pelmox
