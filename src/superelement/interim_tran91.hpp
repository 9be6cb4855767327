// Interim stand-in for TRAN91, until the subsystem that owns it is built: transformation of a copy
// superelement from its master.
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Transformation of a copy superelement from its master. Interim: it would produce data, so it
// refuses with a clear line and IERR -1.
void TRAN91(Int IELT, const Int* RED, const Int* SAVE, const Int* STIF, Int& IERR);

}  // namespace pelmox
