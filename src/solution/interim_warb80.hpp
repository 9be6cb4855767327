// Interim stand-in for WARB80, until the subsystem that owns it is built: print of the time-domain
// response of the structure (displacements, velocities, accelerations).
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Print of the time-domain response of the structure (displacements, velocities, accelerations).
// Interim: it only prints, so it prints nothing and returns IERR 0 (or the flag a test scripted).
void WARB80(Int IELT, const Int* IPMD, const Int* IPRS, Int& IERR);

}  // namespace pelmox
