// Interim stand-in for RSUM00, the reaction-sum records of a split run's task pool, until the
// task pool is built. A plain run never calls it.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Would add the six sums SUMS of result column K (with INDEX, ICPLX, ICASE) to GRF record K
// of the pool. Interim: refuses with the refusal line and ISTAT -1.
void RSUM00(Int K, Int INDEX, Int ICPLX, Int ICASE, const Real* SUMS, Int& ISTAT);

}  // namespace pelmox
