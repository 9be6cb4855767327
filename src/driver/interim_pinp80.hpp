// Interim stand-in for PINP80, until the subsystem that owns it is built: interpretation print of
// the global control data.
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Interpretation print of the global control data. Interim: records the call and returns 0 (it only
// prints or checks).
void PINP80(Int IPMADI, Int& IERR);

}  // namespace pelmox
