// Interim stand-in for DFQA31, until the quadrilateral membrane with drilling freedoms is built.
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// The membrane stiffness EK (12 x 12, u, v, rz per node) and internal-mode matrix ADQ (3 x 12)
// of the drilling quadrilateral. Interim: it would produce data, so it refuses with a clear line
// and IERR -1.
void DFQA31(Real* EK, Real* ADQ, const Real* E, const Real* X, const Real* Y, const Real* TH,
            Int IELVRS, Int ID, Int IWR, Int IPSW, Int& IERR);

}  // namespace pelmox
