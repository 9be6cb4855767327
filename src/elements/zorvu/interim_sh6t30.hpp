// Interim stand-in for SH6T30, the shape functions of the 6-node curved triangle, until the
// curved-shell elements land. The functions are closed forms, so the stand-in evaluates them.
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// At the area coordinates (L1, L2), L3 = 1-L1-L2: NL1L2(1..6) = L1(2L1-1), L2(2L2-1),
// L3(2L3-1), 4L1L2, 4L2L3, 4L3L1 and their derivatives DNDL1, DNDL2 with L3 dependent.
void SH6T30(Real* DNDL1, Real* DNDL2, Real* NL1L2, Real L1, Real L2);

}  // namespace pelmox
