// Interim stand-in for RELT80, until the subsystem that owns it is built: releases the top-level
// matrices.
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Releases the top-level matrices. Interim: records the call and returns 0 (it only prints or
// checks).
void RELT80(Int IELT, Int& IERR);

}  // namespace pelmox
