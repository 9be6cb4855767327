// Interim stand-in for PMAC80, until the subsystem that owns it is built: inertia loads of
// acceleration load cases.
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Inertia loads of acceleration load cases. Interim: it would produce data, so it refuses with a
// clear line and IERR -1.
void PMAC80(Int IELT, Int LEVEL, Int IOPT, Int& IERR);

}  // namespace pelmox
