// Interim stand-in for MSUH91, until the subsystem that owns it is built: the harmonic response by
// modal superposition of the top superelement.
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Harmonic response by modal superposition. Interim: it would produce data, so it refuses
// with a clear line and IERR -1.
void MSUH91(Int IELT, Int& IERR);

}  // namespace pelmox
