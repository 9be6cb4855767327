// Interim stand-in for PCAD85, until the subsystem that owns it is built: address set-up of the
// pool data for data generation.
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Address set-up of the pool data for data generation. Interim: records the call and returns 0 (it
// only prints or checks).
void PCAD85(Int& IERR);

}  // namespace pelmox
