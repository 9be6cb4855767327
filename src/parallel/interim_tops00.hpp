// Interim stand-in for TOPS00, which stores a split run's last retracking identification in
// the task pool's header, until the task pool's Parts are built. A plain run never calls it.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Would store ID1 as word 19 of the pool header and rewrite the pool. Interim: records the
// call and stores nothing.
void TOPS00(Int ID1);

}  // namespace pelmox
