// Interim stand-in for NLOA80, until the subsystem that owns it is built: node loads and prescribed
// displacements, velocities and accelerations.
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Node loads and prescribed displacements, velocities and accelerations. Interim: it would produce
// data, so it refuses with a clear line and IERR -1.
void NLOA80(Int IELT, Int IOPT, Int& IERR);

}  // namespace pelmox
