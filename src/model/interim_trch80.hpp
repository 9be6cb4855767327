// Interim stand-in for TRCH80, until the subsystem that owns it is built: transformation check of a
// new superelement.
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Transformation check of a new superelement. Interim: records the call and returns 0 (it only
// prints or checks).
void TRCH80(Int IELT, Int ISELTY, Int LEVEL, Int& IERR);

}  // namespace pelmox
