// Interim stand-in for PRLT91, until the subsystem that owns it is built: trace print of the load
// matrices.
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Trace print of the load matrices. Interim: records the call and does nothing.
void PRLT91(Int IELT);

}  // namespace pelmox
