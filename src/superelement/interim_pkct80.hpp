// Interim stand-in for PKCT80, until the subsystem that owns it is built: status print of a
// superelement's KCTR.
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Status print of a superelement's KCTR. Interim: records the call and returns 0 (it only prints or
// checks).
void PKCT80(Int IELT, const Int* KCTR, Int NWKCTR, Int& IERR);

}  // namespace pelmox
