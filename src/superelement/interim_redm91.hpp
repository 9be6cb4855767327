// Interim stand-in for REDM91, until the subsystem that owns it is built: static condensation of a
// superelement (0 when reduced).
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Static condensation of a superelement (0 when reduced). Interim: it would produce data, so it
// refuses with a clear line and IERR -1.
void REDM91(Int IELT, const Int* RED, const Int* SAVE, Int& IERR);

}  // namespace pelmox
