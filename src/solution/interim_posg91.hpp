// Interim stand-in for POSG91, until the subsystem that owns it is built: post-processing of the
// top-level solution.
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Post-processing of the top-level solution. Interim: it would produce data, so it refuses with a
// clear line and IERR -1.
void POSG91(Int IELT, Int& IERR);

}  // namespace pelmox
