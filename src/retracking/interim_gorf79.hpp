// Interim stand-in for GORF79, until the retracking step that owns it is built.
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Global sums of the reaction forces of IELTS (task IHREF of a split run) from MACD. Interim:
// prints nothing, records the call, IERR 0.
void GORF79(Int IELTS, Int IHREF, Int* MACD, Int& IERR);

}  // namespace pelmox
