// Interim stand-in for DYCH80, until the subsystem that owns it is built: dynamic-analysis command
// checks.
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Dynamic-analysis command checks. Interim: records the call and returns 0 (it only prints or
// checks).
void DYCH80(Int& IERUS, Int& IERR);

}  // namespace pelmox
