// Interim stand-in for ACCB80, until the subsystem that owns it is built: inertia loads of
// 2-node beams from gravity, nodal and rigid-body accelerations.
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Inertia loads of 2-node beams from gravity, nodal and rigid-body accelerations. Interim: it
// would produce data, so it refuses with a clear line and IERR -1.
void ACCB80(Int IELT, Int& IERR);

}  // namespace pelmox
