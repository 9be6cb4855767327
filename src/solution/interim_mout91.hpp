// Interim stand-in for MOUT91, until the subsystem that owns it is built: matrix output of a
// superelement when requested.
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Matrix output of a superelement when requested. Interim: records the call and returns 0 (it only
// prints or checks).
void MOUT91(Int IELT, Int ISELTY, Int LEVEL, Int& IERR);

}  // namespace pelmox
