// Interim stand-in for RELL80, until the subsystem that owns it is built: releases matrices that
// are no longer needed after the reduction.
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Releases matrices that are no longer needed after the reduction. Interim: records the call and
// returns 0 (it only prints or checks).
void RELL80(Int IELT, Int& IERR);

}  // namespace pelmox
