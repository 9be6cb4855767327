// Interim stand-in for LBUC80, until the subsystem that owns it is built: linear buckling of a
// superelement and the start of the second pass.
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Linear buckling of a superelement and the start of the second pass. Interim: it would produce
// data, so it refuses with a clear line and IERR -1.
void LBUC80(Int IELT, Int IOPT, Int* KCTR, Int& IERR);

}  // namespace pelmox
