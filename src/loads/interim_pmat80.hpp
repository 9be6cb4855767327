// Interim stand-in for PMAT80, until the subsystem that owns it is built: load preparation of a
// superelement.
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Load preparation of a superelement. Interim: it would produce data, so it refuses with a clear
// line and IERR -1.
void PMAT80(Int IELT, Int ISELTY, Int LEVEL, bool NEWLOA, Int& IERR);

}  // namespace pelmox
