// Interim stand-in for PSUP80, until the subsystem that owns it is built: prints the summary of the
// data read from the interface files.
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Prints the summary of the data read from the interface files. Interim: records the call and
// returns 0 (it only prints or checks).
void PSUP80(Int IELT, Int& IERR);

}  // namespace pelmox
