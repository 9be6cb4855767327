// Interim stand-in for TREL80, until the subsystem that owns it is built: rotated subelements of a
// superelement.
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Rotated subelements of a superelement. Interim: it would produce data, so it refuses with a clear
// line and IERR -1.
void TREL80(Int IELT, Int& IERR);

}  // namespace pelmox
