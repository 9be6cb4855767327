// Interim stand-in for AXRS80, until the subsystem that owns it is built: axisymmetric restart
// step.
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Axisymmetric restart step. Interim: it would produce data, so it refuses with a clear line and
// IERR -1.
void AXRS80(Int IELT, Int NSTPC, Int& IERR);

}  // namespace pelmox
