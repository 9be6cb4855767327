// Interim stand-in for TRAN80, until the subsystem that owns it is built: transformation matrices
// of the supernodes.
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Transformation matrices of the supernodes. Interim: it would produce data, so it refuses with a
// clear line and IERR -1.
void TRAN80(Int IELT, Int IOPT, Int& IERR);

}  // namespace pelmox
