// Interim stand-in for QFXE91, until the subsystem that owns it is built: eigenvalue solution of
// the structure by shift-and-invert Lanczos through the multifrontal solver.
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Multifrontal Lanczos eigenvalue solution of the structure IELT (ISETYP, LEVEL, the eigenvalue
// status triple STATUS, the saving status KSCTR, the error record IERR). Interim: it would
// produce data, so it refuses with a clear line and flag -1.
void QFXE91(Int IELT, Int ISETYP, Int LEVEL, const Int* STATUS, const Int* KSCTR, Int* IERR);

}  // namespace pelmox
