// Interim stand-in for DFQA34, until the quadrilateral membrane with drilling freedoms is built.
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// The membrane load F (12: u, v, rz per corner) of the corner initial strains EPS0 (3 x 4) on
// the drilling quadrilateral. Interim: it would produce data, so it refuses with a clear line
// and IERR -1 (F zero).
void DFQA34(Real* F, const Real* E, const Real* X, const Real* Y, const Real* EPS0,
            const Real* TH, const Real* ADQ, Int IELVRS, Int IWR, Int IPSW, Int& IERR);

}  // namespace pelmox
