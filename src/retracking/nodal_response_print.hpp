// Nodal response print of the time domain: after each load history, the time histories of
// displacement, velocity and acceleration of every freedom of the nodes its SONO list selects,
// one framed table per node and quantity, from the superelement's full vectors at the output
// times (recovered by RVOI84).
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Prints load history ILOHI (case data KEY) of superelement IELT from its solution IPXSOL, the
// selections IPLSPL(1..3) of its displacement, velocity and acceleration columns and the load
// amplitudes IPLCT at the output times (0 or less: none); solution rows that hold generalised
// freedoms before the nodal ones are printed from their nodal part. IERR 0; +1 the node list
// was cut to what the work area holds; -1 data handling; -2 a getter, a product, the recovery
// or the generalised part failed; -3 the nodal part or a load-side product failed; -8 the
// recovery gave another number of vectors than there are output times.
void WNOD67(Int IELT, Int KEY, Int ILOHI, Int IPXSOL, const Int* IPLSPL, Int IPLCT, Int& IERR);

}  // namespace pelmox
