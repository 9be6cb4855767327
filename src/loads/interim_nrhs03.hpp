// Interim of the discard of a superelement's loads for a restart with new loads (NRHS03),
// until the loads subsystem lands: it cannot discard the load matrices, so it refuses, and a
// restart with new loads ends with an error instead of keeping the old loads.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Would discard the load matrices of superelement IELT (first MPCD word MPCD1, MPLCD position
// IPMPLC) and mark its loads for generation. Interim: writes why on IW and gives IERR -1.
void NRHS03(Int IELT, Int MPCD1, Int IPMPLC, Int& IERR);

}  // namespace pelmox
