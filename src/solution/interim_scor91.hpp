// Interim stand-in for SCOR91, until the subsystem that owns it is built: static correction of
// the forced-response results of the structure.
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Static correction of the forced-response results. Interim: with no correction asked (FRSP
// value 3 neither 1 nor 2) there is nothing to produce and it returns 0; otherwise it refuses
// with a clear line and IERR -1.
void SCOR91(Int IELT, Int& IERR);

}  // namespace pelmox
