// Interim stand-in for FORC91, until the subsystem that owns it is built: forced-response solution
// of the structure.
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Forced-response solution of the structure. Interim: it would produce data, so it refuses with a
// clear line and IERR -1.
void FORC91(Int IELT, Int IA, Int IP, Int NW, Int& IERR);

}  // namespace pelmox
