// Interim stand-in for HLLM80, until the subsystem that owns it is built: load-combination matrices
// from the subelements.
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Load-combination matrices from the subelements. Interim: it would produce data, so it refuses
// with a clear line and IERR -1.
void HLLM80(Int IELT, Int ISELTY, Int& IERR);

}  // namespace pelmox
