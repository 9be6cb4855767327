// Interim stand-in for COCH80, until the subsystem that owns it is built: check of the coupling of
// a superelement to the level above.
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Check of the coupling of a superelement to the level above. Interim: records the call and returns
// 0 (it only prints or checks).
void COCH80(Int IELT, Int ISELTY, Int& IERR);

}  // namespace pelmox
