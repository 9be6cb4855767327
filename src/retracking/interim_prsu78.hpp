// Interim stand-in for PRSU78, until the retracking step that owns it is built.
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Prints the global sums of loads and reactions of a retracked static solution (IPMACD the
// structure's MARS record). Interim: prints nothing, IERR 0.
void PRSU78(Int IELTS, Int IPMACD, Int& IERR);

}  // namespace pelmox
