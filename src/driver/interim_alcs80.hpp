// Interim stand-in for ALCS80, until the subsystem that owns it is built: prints the block of the local coordinate system for stresses (LOCS)
// of the interpretation print.
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Prints the block of the local coordinate system for stresses (LOCS) from the command directory MADI (NMADI words), worded for LEVEL.
// Interim: records the call and prints nothing; returns 0 (it only prints or checks).
void ALCS80(const Int* MADI, Int NMADI, Int LEVEL, Int& IERR);

}  // namespace pelmox
