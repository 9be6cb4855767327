// Interim stand-in for SSCA81, until the subsystem that owns it is built: stress stiffening of a
// superelement and the start of the second pass.
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Stress stiffening of a superelement and the start of the second pass. Interim: it would produce
// data, so it refuses with a clear line and IERR -1.
void SSCA81(Int IELT, Int IOPT, Int NWMCTR, Int* MCTR, Int NWKCTR, Int* KCTR, Int& IERR);

}  // namespace pelmox
