// Interim stand-in for PINT80, until the subsystem that owns it is built: interpretation print per
// superelement.
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Interpretation print per superelement. Interim: records the call and returns 0 (it only prints or
// checks).
void PINT80(Int IELT, Int ISELTY, Int LEVEL, Int& IERR);

}  // namespace pelmox
