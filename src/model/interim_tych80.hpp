// Interim stand-in for TYCH80, until the subsystem that owns it is built: type check of a new
// superelement against the highest level.
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Type check of a new superelement against the highest level. Interim: records the call and returns
// 0 (it only prints or checks).
void TYCH80(Int IELT, Int LEVELMAX, Int& IERR);

}  // namespace pelmox
