// Interim stand-in for SECB35, until the 3-node beam kernels are built: mass of a SECB beam.
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// 18 x 18 consistent mass EM (IMAS 0) or diagonal EMD (IMAS 1) of 3-node beam ISE, arguments as
// SECB31's, WORK scratch, RO the density. Interim: it would produce data, so it refuses with a
// clear line and IERR -1.
void SECB35(Real* EM, Real* EMD, const Real* COORD, const Real* XGAID, const Real* ALFA, const Real* TH,
            const Real* REX, Real* WORK, Int ISE, Int N1, Int N2, Int N3, Int IMAS, Real RO, Int IW, Int IPSW,
            Int& IERR);

}  // namespace pelmox
