// Interim stand-in for ITET35, until the 10-node tetrahedron kernels are built: mass of a 10-node ITET tetrahedron (packed node strips or diagonal).
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// The mass of a 10-node ITET tetrahedron (packed node strips or diagonal). Interim: it would produce data, so it refuses with a clear line and IERR -1.
void ITET35(Real* EM, Real* EMD, const Real* X, const Real* Y, const Real* Z, Real RO, Int INT, Int LUMP, Int IEL, Int IW, Int IPSW, Int& IERR);

}  // namespace pelmox
