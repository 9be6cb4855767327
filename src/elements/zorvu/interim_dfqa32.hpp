// Interim stand-in for DFQA32, until the quadrilateral membrane with drilling freedoms is built.
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// The membrane stresses SIGMA (3 x 5: the corners and the centre) of the drilling
// quadrilateral from V (12: u, v, rz per corner). Interim: it would produce data, so it refuses
// with a clear line and IERR -1 (SIGMA zero).
void DFQA32(Real* SIGMA, const Real* V, Int IPO, const Real* EPSOI, const Real* SIGOI,
            const Real* E, Real TH, const Real* X, const Real* Y, Int IELVRS, Int ID, Int IWR,
            Int IPSW, Int& IERR);

}  // namespace pelmox
