// Interim stand-in for SMCF80, until the subsystem that owns it is built: mass sums and centroid of
// a first-level superelement.
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Mass sums and centroid of a first-level superelement. Interim: it would produce data, so it
// refuses with a clear line and IERR -1.
void SMCF80(Int IELT, Int& IERR);

}  // namespace pelmox
