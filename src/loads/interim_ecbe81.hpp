// Interim stand-in for ECBE81, until the subsystem that owns it is built: eccentric 2-node beam
// data of a first-level superelement.
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Eccentric 2-node beam data of a first-level superelement. Interim: it would produce data, so
// it refuses with a clear line and IERR -1.
void ECBE81(Int IELT, Int& IERR);

}  // namespace pelmox
