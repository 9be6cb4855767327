// Interim stand-in for RINI74, until the retracking step that owns it is built.
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Opens the results interface file of structure IELTS (MODE 0 normal, -1 as the retracking step
// decided). Interim: it would produce data, so it refuses with a clear line and IERR -1.
void RINI74(Int IELTS, Int MODE, Int& IERR);

}  // namespace pelmox
