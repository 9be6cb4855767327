// Interim stand-in for LCOP80, until the subsystem that owns it is built: collects the element load
// records into the element-load copy table.
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Collects the element load records into the element-load copy table. Interim: it would produce
// data, so it refuses with a clear line and IERR -1.
void LCOP80(Int IELT, Int& IERR);

}  // namespace pelmox
