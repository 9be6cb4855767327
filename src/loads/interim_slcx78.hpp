// Interim stand-in for SLCX78, until the subsystem that owns it is built: orders the columns of complex result cases into the L*-matrix.
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include <span>

#include "platform/types.hpp"

namespace pelmox {

// The L*-matrix IPLSTA and load control array IPLOAC of NLR result columns from the combination
// matrix IPLSIN and load control array IPLOIN (array 61, word IPLOIN the case count NRES).
// Interim: with NLR equal to NRES the outputs are the inputs (nothing is made); otherwise it
// refuses (IERR -1).
void SLCX78(Int NLR, Int IFILE, Int IPLSIN, Int IPLOIN, Int& IPLSTA, Int& IPLOAC, Int& IERR);

}  // namespace pelmox
