// Interim attach of another process's working file in split runs (LRMD09), until the save-file
// layer that owns it is built: outside split runs nothing is attached, as always; in a split run
// the attach is refused with a clear line, so that no split run merges without its data.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// IELT in; NLIST out 0 (nothing attached); IERR -1 for a negative IELT, or in split mode
// "SPLIT" for an element type with subelements (MPCD word 1 not 0), where the attach is needed.
void LRMD09(Int IELT, Int& NLIST, Int& IFILE, Int& IERR);
// Installs LRMD09 as the attach routine of the floors below (start-up).
void registerWorkingFileAttach();

}  // namespace pelmox
