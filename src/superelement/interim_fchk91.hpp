// Interim stand-in for FCHK91, until the subsystem that owns it is built: restart recovery of a
// superelement (positive when KCTR changed).
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Restart recovery of a superelement (positive when KCTR changed). Interim: records the call and
// returns 0 (it only prints or checks).
void FCHK91(Int IELT, Int* KCTR, Int& IERR);

}  // namespace pelmox
