// Interim stand-in for TOCH80, until the subsystem that owns it is built: checks of the top level
// (IERUS negative on input errors).
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Checks of the top level (IERUS negative on input errors). Interim: records the call and returns 0
// (it only prints or checks).
void TOCH80(Int IELT, Int LEVEL, Int& IERUS, Int& IERR);

}  // namespace pelmox
