// Interim stand-in for MARK00, the mark of a split-run task whose reaction sums have been
// added to the task pool, until the task pool is built. A plain run never calls it.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Would mark the task of element IELT and superelement number ISEL as done with its reaction
// forces (IUNIT unused). Interim: refuses with the refusal line and ISTAT -1.
void MARK00(Int IELT, Int ISEL, Int IUNIT, Int& ISTAT);

}  // namespace pelmox
