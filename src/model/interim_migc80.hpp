// Interim stand-in for MIGC80, until the subsystem that owns it is built: input-group
// correspondence of a new superelement.
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Input-group correspondence of a new superelement. Interim: it would produce data, so it refuses
// with a clear line and IERR -1.
void MIGC80(Int IELT, Int LEVEL, Int& IERR);

}  // namespace pelmox
