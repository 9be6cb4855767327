// Interim stand-in for PTTP53, until the superelement library's transformation step is built:
// T or T' applied to the rows of the transformed groups of a rectangular supermatrix.
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// T (IOP 1) or T' on the rows of the NGT transformed groups of the matrix described at IPOS of
// IWORK (transformation table from IAT, IPT; LIMIT the usable IWORK). Interim: it would change
// matrix data, so it refuses with a clear line and IERR -1 unless a test scripts a flag.
void PTTP53(Int IAT, Int IPT, Int IPOS, Int LIMIT, Int NGT, Int IOP, Int& IERR);

}  // namespace pelmox
