// Interim stand-in for RLMD80, until the subsystem that owns it is built: releases stored interface
// records that are no longer needed.
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Releases stored interface records that are no longer needed. Interim: records the call and
// returns 0 (it only prints or checks).
void RLMD80(Int IELT, Int& IERR);

}  // namespace pelmox
