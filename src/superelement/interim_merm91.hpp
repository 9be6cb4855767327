// Interim stand-in for MERM91, until the subsystem that owns it is built: merge of the subelements'
// reduced matrices.
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Merge of the subelements' reduced matrices. Interim: it would produce data, so it refuses with a
// clear line and IERR -1.
void MERM91(Int IELT, const Int* MERG, const Int* SAVE, Int& IERR);

}  // namespace pelmox
