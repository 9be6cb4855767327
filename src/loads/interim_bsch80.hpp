// Interim stand-in for BSCH80, until the subsystem that owns it is built: check and cleaning of
// the load-combination records (BSELL) of a higher-level superelement.
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Check and cleaning of the load-combination records (BSELL) of a higher-level superelement.
// Interim: it would produce data, so it refuses with a clear line and IERR -1.
void BSCH80(Int IELT, Int ISE, Int& IERR);

}  // namespace pelmox
