// Interim stand-in for DREF80, until the subsystem that owns it is built: rebuilds the direct
// record index of a restarted superelement.
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Rebuilds the direct record index of a restarted superelement. Interim: it would produce data, so
// it refuses with a clear line and IERR -1.
void DREF80(Int IELT, Int& IERR);

}  // namespace pelmox
