// Interim stand-in for INRF80, until the subsystem that owns it is built: inertia relief at the top
// of a plain run.
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Inertia relief at the top of a plain run. Interim: it would produce data, so it refuses with a
// clear line and IERR -1.
void INRF80(Int IELT, Int& IERR);

}  // namespace pelmox
