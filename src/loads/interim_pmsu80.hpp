// Interim stand-in for PMSU80, until the subsystem that owns it is built: prints the mass sums.
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Prints the mass sums. Interim: records the call and returns 0 (it only prints or checks).
void PMSU80(Int IELT, Int& IERR);

}  // namespace pelmox
