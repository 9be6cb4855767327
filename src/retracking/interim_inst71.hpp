// Interim stand-in for INST71, until the subsystem that owns it is built: initialises the
// retracking status of the subelements (split runs).
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Initialises the retracking status of the subelements (split runs). Interim: records the call and
// returns 0 (it only prints or checks).
void INST71(Int IELT, Int& IERR);

}  // namespace pelmox
