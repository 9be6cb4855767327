// Interim stand-in for FQUS36, the geometric stiffness of the flat quadrilateral shell from its
// membrane forces, until the real kernel is built: it refuses (flag -1 and the not-available
// line), so that no run reports a stiffened or buckling result without it.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// EKT (24 x 24, element axes) += the geometric stiffness of the membrane forces SM (Nx, Ny, Nxy)
// on the corners X, Y of the local frame. Interim: IERR -1, EKT untouched.
void FQUS36(const Real* X, const Real* Y, const Real* SM, Real* EKT, Int IPSW, Int IWR, Int& IERR);

}  // namespace pelmox
