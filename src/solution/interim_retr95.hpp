// Interim stand-in for RETR95, until the subsystem that owns it is built: retracking down the
// hierarchy.
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Retracking down the hierarchy. Interim: it would produce data, so it refuses with a clear line
// and IERR -1.
void RETR95(Int IELT, Int& IERR);

}  // namespace pelmox
