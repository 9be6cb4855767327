// Interim stand-in for CREF80, until the subsystem that owns it is built: rebuilds the reference
// index of a restarted superelement.
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Rebuilds the reference index of a restarted superelement. Interim: it would produce data, so it
// refuses with a clear line and IERR -1.
void CREF80(Int IELT, Int& IERR);

}  // namespace pelmox
