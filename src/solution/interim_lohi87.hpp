// Interim stand-in for LOHI87, until the time-history load input is built: the time-history
// block and result cases of a time-domain forced response.
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Time-history block of IELT in array IATIME. Interim: it would produce data, so it refuses
// with a clear line and IERR -1 (IPTIME 0).
void LOHI87(Int IELT, Int IATIME, Int& IPTIME, Int& IERR);

}  // namespace pelmox
