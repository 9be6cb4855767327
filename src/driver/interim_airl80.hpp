// Interim stand-in for AIRL80, until the subsystem that owns it is built: prints the implicitly restarted Lanczos block (EIGA)
// of the interpretation print.
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Prints the implicitly restarted Lanczos block (EIGA) from the command directory MADI (NMADI words).
// Interim: records the call and prints nothing; returns 0 (it only prints or checks).
void AIRL80(const Int* MADI, Int NMADI, Int& IERR);

}  // namespace pelmox
