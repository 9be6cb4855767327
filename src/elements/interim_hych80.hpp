// Interim stand-in for HYCH80, until the subsystem that owns it is built: checks of the
// hydrodynamic input.
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Checks of the hydrodynamic input. Interim: records the call and returns 0 (it only prints or
// checks).
void HYCH80(Int IELT, Int ISELTY, Int LEVEL, Int& IERR);

}  // namespace pelmox
