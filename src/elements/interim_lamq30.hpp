// Interim stand-in for LAMQ30, the laminate axes at the eight nodes of a curved quadrilateral
// shell, until the layered-shell kernels land. It would produce data, so it refuses with a
// clear line and IERR -1. It keeps the calling convention of the routine it stands for.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// XLAMBI(8, 3, 3) of the quadrilateral with nodes XG, YG, ZG; IFLAG the axes option.
// Interim: IERR -1 with a line on IW.
void LAMQ30(const Real* XG, const Real* YG, const Real* ZG, Real IFLAG, Real* XLAMBI, Int IEL,
            Int IWR, Int IPSWIN, Int& IERR);

}  // namespace pelmox
