// Interim stand-in for LSUM00, until the subsystem that owns it is built: hands the load sums of a split run to the task pool.
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include <span>

#include "platform/types.hpp"

namespace pelmox {

// Hands the load sums of result case IRES (of NRES) to the task pool of a split run. Interim:
// refuses (IERR -1); it is called in split runs only.
void LSUM00(Int NRES, Int IRES, Int ID1, Int ICPLX, Int ID2, const Real* RLSUM, Int& IERR);

}  // namespace pelmox
