// Interim stand-in for NSUM81, until the subsystem that owns it is built: adds the node loads to
// the load sums.
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Adds the node loads to the load sums. Interim: it would produce data, so it refuses with a clear
// line and IERR -1.
void NSUM81(Int IELT, Int& IERR);

}  // namespace pelmox
