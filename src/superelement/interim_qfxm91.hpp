// Interim stand-in for QFXM91, until the multifrontal solver's superelement layer is built: on
// the partitioned route there is nothing for it to do.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Factorises and reduces IELT through the multifrontal solver. Interim: IERR 1 (nothing to do),
// or the flag a test scripted.
void QFXM91(Int IELT, Int ISELTY, Int LEVEL, const Int* RED, const Int* SAVE, Int& IERR);

}  // namespace pelmox
