// Interim stand-in for CLRM91, until the subsystem that owns it is built: marks the superelement's
// matrix blocks empty for the next harmonic.
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Marks the superelement's matrix blocks empty for the next harmonic. Interim: records the call and
// does nothing.
void CLRM91(Int IPKCTR, Int NWKCTR);

}  // namespace pelmox
