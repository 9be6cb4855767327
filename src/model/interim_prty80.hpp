// Interim stand-in for PRTY80, until the subsystem that owns it is built: prints the heading
// "DATAGENERATION - SUPERELEMENT TYPE" of superelement type ISELTY.
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Prints the heading "DATAGENERATION - SUPERELEMENT TYPE" of superelement type ISELTY. Interim:
// records the call and does nothing.
void PRTY80(Int ISELTY);

}  // namespace pelmox
