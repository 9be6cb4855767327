// Interim stand-in for BTSS31, until the 3-node beam kernels are built: stiffness of a BTSS beam.
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// 18 x 18 stiffness of 3-node beam ISE. Interim: it would produce data, so it refuses with a
// clear line and IERR -1.
void BTSS31(Real* EK, const Real* EPM, const Real* EPC, const Real* COORD, const Real* A1,
            const Real* A2, Real* WORK, Int NWORK, Int ISE, Int IW, Int IPSW, Int& IERR);

}  // namespace pelmox
