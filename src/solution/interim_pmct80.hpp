// Interim stand-in for PMCT80, until the subsystem that owns it is built: status print of the
// structure computation control.
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Status print of the structure computation control. Interim: records the call and returns 0 (it
// only prints or checks).
void PMCT80(const Int* MCTR, Int NWMCTR, Int& IERR);

}  // namespace pelmox
