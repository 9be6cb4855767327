// Interim stand-in for MDIS80, until the subsystem that owns it is built: matrix of prescribed
// displacements on the solver route.
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Matrix of prescribed displacements on the solver route. Interim: it would produce data, so it
// refuses with a clear line and IERR -1.
void MDIS80(Int IELT, Int& IERR);

}  // namespace pelmox
