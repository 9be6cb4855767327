// Interim stand-in for PLCO80, until the subsystem that owns it is built: prints the load
// combinations.
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Prints the load combinations. Interim: records the call and returns 0 (it only prints or checks).
void PLCO80(Int IELT, Int& IERR);

}  // namespace pelmox
