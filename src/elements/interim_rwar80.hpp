// Interim stand-in for RWAR80, until the subsystem that owns it is built: resets the element
// warning counters.
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Resets the element warning counters. Interim: records the call and does nothing.
void RWAR80();

}  // namespace pelmox
