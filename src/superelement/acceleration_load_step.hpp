// The acceleration-load step of the reduction: a superelement's mass (point masses, and the
// assembled mass of its axisymmetric elements) times its acceleration field R (nodal
// accelerations plus gravity and rigid-body accelerations, one column per load case) is added
// to its external nodal loads Q (MPLCD slot 103) and to its load sums.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Acceleration loads of superelement IELT on LEVEL. IERR 0; -1 data handling; -2 a called step
// failed; -3 adding the nodal and the rigid-body accelerations failed; -4 adding the loads to
// Q failed; -5 a superelement above level 1 (or without mass of its own) without point masses.
void ACLO80(Int IELT, Int LEVEL, Int& IERR);

}  // namespace pelmox
