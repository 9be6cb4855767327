// Interim stand-in for PLSU80, until the subsystem that owns it is built: prints the load sums.
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Prints the load sums. Interim: records the call and returns 0 (it only prints or checks).
void PLSU80(Int IELT, Int IOPT, Int& IERR);

}  // namespace pelmox
