// Interim stand-in for GSCD80, until the subsystem that owns it is built: reads the superelement's
// system control data.
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Reads the superelement's system control data. Interim: records the call and does nothing.
void GSCD80(Int IELT, Int* WORK);

}  // namespace pelmox
