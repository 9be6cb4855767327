// Interim stand-in for AEIG80, until the subsystem that owns it is built: prints the block of eigenvalue commands (EIGH, EIGS, EIGL, EIGC)
// of the interpretation print.
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Prints the block of eigenvalue commands (EIGH, EIGS, EIGL, EIGC) from the command directory MADI (NMADI words).
// Interim: records the call and prints nothing; returns 0 (it only prints or checks).
void AEIG80(const Int* MADI, Int NMADI, Int& IERR);

}  // namespace pelmox
