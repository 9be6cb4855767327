// Interim stand-in for LCOM80, until the subsystem that owns it is built: forms a column of the load-combination matrix from an LCOM card.
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include <span>

#include "platform/types.hpp"

namespace pelmox {

// Column ICOL of combination matrix IPLC (array 41) from LCOM card IDLCOM. Interim: refuses
// (IERR -1) unless a test scripts its flag.
void LCOM80(Int IDLCOM, Int ICOL, Int IPLC, Int& IERR);

}  // namespace pelmox
