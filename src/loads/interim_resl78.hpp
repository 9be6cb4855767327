// Interim stand-in for RESL78, until the subsystem that owns it is built: reads the result-case records one by one.
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include <span>

#include "platform/types.hpp"

namespace pelmox {

// The complex-part flag ICPLX and identifications of the next result case from the result-case
// records of descriptor DESC (file, address, record length, count); IRES the running record.
// Interim: refuses (IERR -1).
void RESL78(const Int* DESC, Int& IRES, Int& ICPLX, Int& ID1, Int& ID2, Int& IV1, Int& IV2, Int& IERR);

}  // namespace pelmox
