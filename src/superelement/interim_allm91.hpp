// Interim stand-in for ALLM91, until the subsystem that owns it is built: allocation of the
// superelement's matrices.
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Allocation of the superelement's matrices. Interim: it would produce data, so it refuses with a
// clear line and IERR -1.
void ALLM91(Int IELT, const Int* ALLO, Int ICOPY, Int& IERR);

}  // namespace pelmox
