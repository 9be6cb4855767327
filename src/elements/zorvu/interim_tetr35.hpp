// Interim stand-in for TETR35, until the 4-node tetrahedron kernels are built: mass of a 4-node TETR tetrahedron (full 12 x 12, lumped for IOLUMP 1).
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// The mass of a 4-node TETR tetrahedron (full 12 x 12, lumped for IOLUMP 1). Interim: it would produce data, so it refuses with a clear line and IERR -1.
void TETR35(Real* EM, const Real* X, const Real* Y, const Real* Z, Real RHO, Int IOLUMP, Int ID, Int IWR, Int IPSW, Int& IERR);

}  // namespace pelmox
