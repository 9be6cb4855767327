// Interim stand-in for BEMS05, until the subsystem that owns it is built: prints the superelement's
// matrix table.
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Prints the superelement's matrix table. Interim: records the call and returns 0 (it only prints
// or checks).
void BEMS05(Int IELT, Int& IERR);

}  // namespace pelmox
