// Interim stand-in for MIGT80, until the subsystem that owns it is built: node transformations of a
// new superelement.
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Node transformations of a new superelement. Interim: it would produce data, so it refuses with a
// clear line and IERR -1.
void MIGT80(Int IELT, Int& IERR);

}  // namespace pelmox
