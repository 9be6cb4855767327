// Interim stand-in for CDIN50, until the subsystem that owns it is built: trace print of the
// control matrices.
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Trace print of the control matrices. Interim: records the call and returns 0 (it only prints or
// checks).
void CDIN50(Int IELT, Int& IERR);

}  // namespace pelmox
