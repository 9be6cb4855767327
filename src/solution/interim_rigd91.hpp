// Interim stand-in for RIGD91, until the subsystem that owns it is built: rigid-body check of the
// structure when requested.
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Rigid-body check of the structure when requested. Interim: refuses (-1) when its RIGD card is
// given; otherwise records the call and gives 0.
void RIGD91(Int IELT, Int& IERR);

}  // namespace pelmox
