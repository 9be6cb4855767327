// Interim stand-in for RMAR03, until the subsystem that owns it is built: releases the retrack
// matrices of a retrack-matrix table entry.
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Releases the retrack matrices of a retrack-matrix table entry. Interim: records the call and
// returns 0 (it only prints or checks).
void RMAR03(Int IP, Int& IERR);

}  // namespace pelmox
