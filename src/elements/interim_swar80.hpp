// Interim stand-in for SWAR80, until the subsystem that owns it is built: prints the summary of the
// element data-check warnings.
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Prints the summary of the element data-check warnings. Interim: records the call and returns 0
// (it only prints or checks).
void SWAR80(Int IELT, Int& IERR);

}  // namespace pelmox
