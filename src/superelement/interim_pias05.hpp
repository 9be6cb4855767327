// Interim stand-in for PIAS05, until the subsystem that owns it is built: prints the table of the
// superelements of the run.
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Prints the table of the superelements of the run. Interim: records the call and returns 0 (it
// only prints or checks).
void PIAS05(Int& IERR);

}  // namespace pelmox
