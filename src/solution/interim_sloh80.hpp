// Interim stand-in for SLOH80, until the subsystem that owns it is built: result cases from load
// histories.
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Result cases from load histories. Interim: it would produce data, so it refuses with a clear line
// and IERR -1.
void SLOH80(Int IELT, Int IPRINT, Int& IERR);

}  // namespace pelmox
