// Interim stand-in for FREA91, until the subsystem that owns it is built: the arbitrary forced
// response by direct time integration of the top superelement.
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Arbitrary forced response by direct time integration. Interim: it would produce data, so it
// refuses with a clear line and IERR -1.
void FREA91(Int IELT, Int& IERR);

}  // namespace pelmox
