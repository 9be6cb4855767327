// Interim stand-in for SCOR91, until the subsystem that owns it is built: forced-response results
// of the structure.
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Forced-response results of the structure. Interim: it would produce data, so it refuses with a
// clear line and IERR -1.
void SCOR91(Int IELT, Int& IERR);

}  // namespace pelmox
