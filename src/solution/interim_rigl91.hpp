// Interim stand-in for RIGL91, until the subsystem that owns it is built: rigid-body check of a
// superelement when requested.
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Rigid-body check of a reduced superelement when requested. Interim: refuses (-1) when its RIGD
// card is given; otherwise records the call and gives 0.
void RIGL91(Int IELT, Int& IERR);

}  // namespace pelmox
