// Interim stand-in for MERG91, until the subsystem that owns it is built: merge of the subelements'
// generalised matrices.
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Merge of the subelements' generalised matrices. Interim: with no generalised freedom among
// the subelements there is nothing to merge and it gives 0; otherwise it would produce data,
// so it refuses with a clear line and IERR -1.
void MERG91(Int IELT, const Int* MERG, const Int* SAVE, Int& IERR);

}  // namespace pelmox
