// Interim stand-in for PRIG78, until the retracking step that owns it is built.
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Reactions of the ground springs and matrix elements of superelement IELT, added to the sums of
// MACD word 8. Interim: prints nothing, records the call, IERR 0.
void PRIG78(Int IELT, Int IPMPAC, Int NLC, Int* MACD, Int& IERR);

}  // namespace pelmox
