// Interim stand-in for LNCH80, until the subsystem that owns it is built: check of unconnected
// nodes of a new superelement.
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Check of unconnected nodes of a new superelement. Interim: records the call and returns 0 (it
// only prints or checks).
void LNCH80(Int IELT, Int& IERR);

}  // namespace pelmox
