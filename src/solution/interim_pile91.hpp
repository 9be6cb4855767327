// Interim stand-in for PILE91, until the subsystem that owns it is built: pile/soil exchange.
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Pile/soil exchange. Interim: it would produce data, so it refuses with a clear line and IERR -1.
void PILE91(Int IELT, Int IA, Int IP, Int NW, Int& IERR);

}  // namespace pelmox
