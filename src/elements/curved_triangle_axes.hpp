// Local axes of a 6-node curved triangle or an 8-node curved quadrilateral at its nodes: the
// shape functions are evaluated at each node's natural coordinates and the nodal rotation system
// formed from their derivatives (e3 the normal, the direction in which layers are stacked).
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// XLAMBI(6, 3, 3) (column-major) receives for node k the direction cosines XLAMBI(k, ·, ·) of
// its local axes, from the node coordinates XG, YG, ZG (six each); ANG, rounded, is the first
// tangent's direction code of the rotation system (the element drivers pass 0). Traces on IWR
// from IPSWIN 5. IERR 0, or -2 when the axes of a node cannot be formed (the loop stops there).
// A call without traces (IPSWIN below 4) and direction code (ANG rounding below 1) whose inputs
// equal, bit for bit, those of the shape's last such call that succeeded copies its axes.
void LAMT30(const Real* XG, const Real* YG, const Real* ZG, Real ANG, Real* XLAMBI, Int IEL,
            Int IWR, Int IPSWIN, Int& IERR);
// The same for the 8-node quadrilateral: XLAMBI(8, 3, 3); IFLAG the direction code.
void LAMQ30(const Real* XG, const Real* YG, const Real* ZG, Real IFLAG, Real* XLAMBI, Int IEL,
            Int IWR, Int IPSWIN, Int& IERR);
// Node 1's normal XLAMBI(1, 3, 1..3) of LAMT30 / LAMQ30, with the same checks of every node,
// the same lines and IERR; a call without traces that succeeds writes no other word of XLAMBI.
void LAMT30NodeOneNormal(const Real* XG, const Real* YG, const Real* ZG, Real ANG, Real* XLAMBI,
                         Int IEL, Int IWR, Int IPSWIN, Int& IERR);
void LAMQ30NodeOneNormal(const Real* XG, const Real* YG, const Real* ZG, Real IFLAG, Real* XLAMBI,
                         Int IEL, Int IWR, Int IPSWIN, Int& IERR);

}  // namespace pelmox
