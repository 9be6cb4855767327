// Interim stand-in for ALSU80, until the subsystem that owns it is built: allocates the
// superelement's load-sum area.
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Allocates the superelement's load-sum area. Interim: it would produce data, so it refuses with a
// clear line and IERR -1.
void ALSU80(Int IELT, Int& IERR);

}  // namespace pelmox
