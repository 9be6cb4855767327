// Interim stand-in for PREM51, until the subsystem that owns it is built: prepares the control
// matrices before allocation (partitioned route).
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Prepares the control matrices before allocation (partitioned route). Interim: it would produce
// data, so it refuses with a clear line and IERR -1.
void PREM51(Int IELT, Int* WORK, Int& IERR);

}  // namespace pelmox
