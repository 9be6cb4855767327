// Interim stand-in for EIGV92, until the subsystem that owns it is built: eigenvalue solution of
// the structure.
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Eigenvalue solution of the structure. Interim: it would produce data, so it refuses with a clear
// line and IERR -1.
void EIGV92(Int IELT, Int IA, Int IP, Int NW, const Int* SAVE, Int& IERR);

}  // namespace pelmox
