// Interim stand-in for WAVE84, until the subsystem that owns it is built: checks the load cases
// named in LCOM at the highest level.
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Checks the load cases named in LCOM at the highest level. Interim: records the call and returns 0
// (it only prints or checks).
void WAVE84(Int IELT, Int& IERR);

}  // namespace pelmox
