// Interim stand-in for MSET51, until the subsystem that owns it is built: element-type control data
// of the solver route.
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Element-type control data of the solver route. Interim: it would produce data, so it refuses with
// a clear line and IERR -1.
void MSET51(Int IELT, Int& IERR);

}  // namespace pelmox
