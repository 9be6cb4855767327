// Interim stand-in for EMAT80, until the subsystem that owns it is built: element loop of a first-
// level superelement as its LCTR vector (array IA, word IP, NW words) requests.
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Element loop of a first-level superelement as its LCTR vector (array IA, word IP, NW words)
// requests. Interim: it would produce data, so it refuses with a clear line and IERR -1.
void EMAT80(Int IELT, Int IA, Int IP, Int NW, Int& IERR);

}  // namespace pelmox
