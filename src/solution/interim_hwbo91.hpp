// Interim stand-in for HWBO91, until the subsystem that owns it is built: matrix output in Harwell-
// Boeing form when requested.
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Matrix output in Harwell-Boeing form when requested. Interim: records the call and returns 0 (it
// only prints or checks).
void HWBO91(Int IELT, Int ISELTY, Int LEVEL, Int ICODE, Int& IERR);

}  // namespace pelmox
