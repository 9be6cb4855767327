// Interim stand-in for IPRI31, until the 15-node prism kernels are built: stiffness of a 15-node IPRI prism (packed node strips).
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// The stiffness of a 15-node IPRI prism (packed node strips). Interim: it would produce data, so it refuses with a clear line and IERR -1.
void IPRI31(Real* EK, const Real* X, const Real* Y, const Real* Z, const Real* D, Int IEL, Int INTT, Int INTZE, Int IW, Int IPSW, Int& IERR);

}  // namespace pelmox
