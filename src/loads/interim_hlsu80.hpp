// Interim stand-in for HLSU80, until the subsystem that owns it is built: load sums from the
// subelements.
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Load sums from the subelements. Interim: it would produce data, so it refuses with a clear line
// and IERR -1.
void HLSU80(Int IELT, Int& IERR);

}  // namespace pelmox
