// Interim stand-in for WNOD67, until the nodal response print of the time domain is built.
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Nodal response print of load history ILOHI from its solution IPXSOL, the selections
// IPLSPL(1..3) of its displacement, velocity and acceleration columns and the load amplitudes
// IPLCT at the output times. Interim: it only prints, so it prints nothing and returns IERR 0 (or
// the flag a test scripted).
void WNOD67(Int IELT, Int KEY, Int ILOHI, Int IPXSOL, const Int* IPLSPL, Int IPLCT, Int& IERR);

}  // namespace pelmox
