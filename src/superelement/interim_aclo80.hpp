// Interim stand-in for ACLO80, until the subsystem that owns it is built: axisymmetric harmonic
// closing step.
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Axisymmetric harmonic closing step. Interim: it would produce data, so it refuses with a clear
// line and IERR -1.
void ACLO80(Int IELT, Int LEVEL, Int& IERR);

}  // namespace pelmox
