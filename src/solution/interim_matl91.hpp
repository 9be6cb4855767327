// Interim stand-in for MATL91, until the subsystem that owns it is built: matrix interface file of
// a superelement when requested.
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Matrix interface file of a reduced superelement when requested. Interim: refuses (-1) when its
// MATR card asks for matrices to be written; otherwise records the call and gives 0.
void MATL91(Int IELT, Int& IERR);

}  // namespace pelmox
