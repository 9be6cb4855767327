// Interim stand-in for RDSP91, until the subsystem that owns it is built: displacements read back
// from the matrix interface file.
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Displacements read back from the matrix interface file. Interim: it would produce data, so it
// refuses with a clear line and IERR -1.
void RDSP91(Int IELT, Int& IERR);

}  // namespace pelmox
