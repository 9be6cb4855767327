// Interim stand-in for AXCA80, until the retracking driver is built: sets up /AXMA/ with the
// defaults of a run without the AXSY command, so that the harmonic loop of the processing phase
// runs once.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Sets /AXMA/ as without AXSY: NWAXSY 0, NFF = NFL = NFS = 1, NSTPC 1, IZERO 0, IPRT 1; IAX 1,
// IG 0. IERR the scripted flag or 0.
void AXCA80(Int& IAX, Int& IG, Int& IERR);

}  // namespace pelmox
