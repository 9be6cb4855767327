// Interim stand-in for STAT91, until the subsystem that owns it is built: static solution of the
// structure (1 when there are no loads).
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Static solution of the structure (1 when there are no loads). Interim: it would produce data, so
// it refuses with a clear line and IERR -1.
void STAT91(Int IELT, const Int* STAT, const Int* PILE, const Int* MCTR, Int& IERR);

}  // namespace pelmox
