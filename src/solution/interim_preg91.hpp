// Interim stand-in for PREG91, until the subsystem that owns it is built: preparation of the
// eigenvalue and dynamic solutions.
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Preparation of the eigenvalue and dynamic solutions. Interim: it would produce data, so it
// refuses with a clear line and IERR -1.
void PREG91(Int IELT, Int MODE, Int& IERR);

}  // namespace pelmox
