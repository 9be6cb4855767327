// Interim stand-in for BIFS05, until the subsystem that owns it is built: trace print of a
// superelement's control data.
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Trace print of a superelement's control data. Interim: records the call and returns 0 (it only
// prints or checks).
void BIFS05(Int IELT, Int IPSW, Int& IERR);

}  // namespace pelmox
