// Interim stand-in for WRAL70, until the retrack store is built: trace print of the retracking
// control data of a structure.
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Trace print of the retracking control data of structure IELTS. Interim: records the call and
// returns 0 (it only prints).
void WRAL70(Int IELTS, Int IPL, Int IOPT, Int& IERR);

}  // namespace pelmox
