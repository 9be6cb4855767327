// Interim stand-in for HWBO91, until the subsystem that owns it is built: matrix output in Harwell-
// Boeing form when requested.
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Matrix output in Harwell-Boeing form when requested. Interim: refuses (-1) when the
// superelement's MOUT card asks for this call's form; otherwise records the call and gives 0.
void HWBO91(Int IELT, Int ISELTY, Int LEVEL, Int ICODE, Int& IERR);

}  // namespace pelmox
