// Interim stand-in for RFIN74, until the retracking step that owns it is built.
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Closes the results interface file (MODE as opened). Interim: records the call, IERR 0.
void RFIN74(Int MODE, Int& IERR);

}  // namespace pelmox
