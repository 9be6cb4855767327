// Interim stand-in for MATR91, until the subsystem that owns it is built: matrix interface file of
// the structure when requested.
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Matrix interface file of the structure when requested. Interim: records the call and returns 0
// (it only prints or checks).
void MATR91(Int IELT, Int& IERR);

}  // namespace pelmox
