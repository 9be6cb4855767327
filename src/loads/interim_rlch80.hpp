// Interim stand-in for RLCH80, until the subsystem that owns it is built: check of the load
// combinations for inertia relief.
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Check of the load combinations for inertia relief. Interim: records the call and returns 0 (it
// only prints or checks).
void RLCH80(Int IELT, Int ISELTY, Int& IERR);

}  // namespace pelmox
