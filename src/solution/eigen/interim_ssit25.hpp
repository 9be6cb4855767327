// Interim stand-in for SSIT25, until the subsystem that owns it is built: eigen solver driver by
// subspace iteration.
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Eigen solver driver (subspace iteration) on the parameter block JPAR (40 words), CONST (15) and
// the error record (word 1 the flag). Interim: it would produce data, so it refuses with a clear
// line and flag -1.
void SSIT25(Int* JPAR, Real* CONST, Int* IERR);

}  // namespace pelmox
