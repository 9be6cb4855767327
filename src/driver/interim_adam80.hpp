// Interim stand-in for ADAM80, until the subsystem that owns it is built: prints the damping block (MDAF, MDAP, MDAS)
// of the interpretation print.
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Prints the damping block (MDAF, MDAP, MDAS) from the command directory MADI (NMADI words).
// Interim: records the call and prints nothing; returns 0 (it only prints or checks).
void ADAM80(const Int* MADI, Int NMADI, Int& IERR);

}  // namespace pelmox
