// Interim stand-in for BTSS35, until the 3-node beam kernels are built: mass of a BTSS beam.
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// 18 x 18 mass (INT 0 consistent, 2 diagonal) of 3-node beam ISE. Interim: it would produce
// data, so it refuses with a clear line and IERR -1.
void BTSS35(Int INT, Real* EM, const Real* EPM, const Real* EPC, const Real* COORD, const Real* A1,
            Int IOP, const Real* A2, Real* WORK, Int NWORK, Int ISE, Int IW, Int IPSW, Int& IERR);

}  // namespace pelmox
