// Interim stand-in for WBUC80, until the subsystem that owns it is built: print of the stability
// factors and buckling modes of the structure.
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Print of the stability factors and buckling modes of the structure. Interim: it only prints, so
// it prints nothing and returns IERR 0 (or the flag a test scripted).
void WBUC80(Int IELT, Int IPRINC, Int IP41VE, Int& IERR);

}  // namespace pelmox
