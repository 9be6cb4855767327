// Interim stand-in for ALLG91, until the subsystem that owns it is built: allocation of the
// superelement's generalised freedoms.
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Allocation of the superelement's generalised freedoms. Interim: it would produce data, so it
// refuses with a clear line and IERR -1.
void ALLG91(Int IELT, const Int* ALLO, Int ICOPY, Int& IERR);

}  // namespace pelmox
