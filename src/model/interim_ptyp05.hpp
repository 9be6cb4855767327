// Interim stand-in for PTYP05, until the subsystem that owns it is built: prints the control data
// of superelement IELT.
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Prints the control data of superelement IELT. Interim: records the call and returns 0 (it only
// prints or checks).
void PTYP05(Int IELT, Int& IERR);

}  // namespace pelmox
