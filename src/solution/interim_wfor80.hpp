// Interim stand-in for WFOR80, until the subsystem that owns it is built: print of the harmonic
// response of the structure.
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Print of the harmonic response of the structure. Interim: it only prints, so it prints nothing
// and returns IERR 0 (or the flag a test scripted).
void WFOR80(Int IELT, Int IP41FR, Int IPRS, Int& IERR);

}  // namespace pelmox
