// Stresses of the 3-node solid-section beam SECB (element type 22) in the retracking: seven
// stresses (axial, two bending, four shear) at the two stress points xi = -+1/sqrt(3), the
// kernel taking up to ten result cases a call; printed as a table, stored as RDPOINTS and
// RVSTRESS records under type 23, and handed on as stress tensors for the geometric stiffness.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// The point at normalised coordinate XI of the 3-node line through (XG, YG, ZG): X, Y, Z.
void XYZ3(Real& X, Real& Y, Real& Z, const Real* XG, const Real* YG, const Real* ZG, Real XI);

// Stresses of SECB element ISE of superelement IELT for every result case (arguments as the
// other stress routines; ISTIF 1 fills SIGT, 72 words: the 3 x 3 tensors sigma_x, tau_xy,
// tau_xz of the eight section points of the last batch, column by column). IERR 0; -1 data
// handling; -2 GELM of another element or a node beyond the node table; -3 a property record
// not found, DPOI74 or VSTR74 failed; -4 a reference 0 where one is needed, below -1 or a
// record of another type; -5 result cases handled other than the columns of V; -6 SECB32
// failed; -7 a column of V without 18 rows.
void SSSE78(Int IELT, Int ISE, Int IPRINT, Int ISTOR, Int IPMPAC, const Real* GELM, Int NGELM,
            Int ISTIF, Int IPMRES, Int ILOOP, Real* SIGT, Int& IERR);

}  // namespace pelmox
