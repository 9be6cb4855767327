// Interim stand-in for TETR31, until the 4-node tetrahedron kernels are built: stiffness of a 4-node TETR tetrahedron (full 12 x 12).
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// The stiffness of a 4-node TETR tetrahedron (full 12 x 12). Interim: it would produce data, so it refuses with a clear line and IERR -1.
void TETR31(Real* EK, const Real* D, const Real* X, const Real* Y, const Real* Z, Int ID, Int IWR, Int IPSW, Int& IERR);

}  // namespace pelmox
