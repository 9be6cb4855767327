// Pool set-up of a run: the pre-scan of the input file and, for split runs, the task pool.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Pre-scans the input file and sets up the task pool of a split run; STATUS 0 or negative.
// Interim: the pre-scan is not built yet, a run is a plain run and nothing is read here.
void POOL85(Int& STATUS);

}  // namespace pelmox
