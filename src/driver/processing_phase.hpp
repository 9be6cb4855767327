// Processing phase of the analysis (PROS91): reduction of the superelements, top-level
// solution and retracking. Interim: processing is not built yet.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Runs the processing phase. IERR 0, negative error, 1 when the static solution had no
// loads. Interim: does nothing, IERR 0.
void PROS91(Int& IERR);

}  // namespace pelmox
