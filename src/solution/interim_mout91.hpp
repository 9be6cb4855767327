// Interim stand-in for MOUT91, until the subsystem that owns it is built: matrix output of a
// superelement when requested.
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Matrix output of a superelement when requested. Interim: refuses (-1) when its MOUT card asks
// for the text form (value 1 below 10); otherwise records the call and gives 0.
void MOUT91(Int IELT, Int ISELTY, Int LEVEL, Int& IERR);

}  // namespace pelmox
