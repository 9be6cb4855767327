// Stiffness of the 16-node contact element CTCQ: two facing 8-node quadrilateral faces (nodes
// 1-8 and 9-16, node k+8 facing node k; round each face node 1 is the middle of its first side,
// node 2 the corner after it, and so on, node 8 the corner before node 1) joined by springs over
// their contact surface where they touch or overlap initially.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// The 2 x 3 Jacobian XJ of the 8-node surface (XG, YG, ZG) at the point of the shape-function
// derivatives DNXI, DNET: row 1 the xi-derivative of the position, row 2 the eta-derivative.
void JAS830(Int NEL, const Real* XG, const Real* YG, const Real* ZG, const Real* DNXI, const Real* DNET, Real* XJ,
            Int IWR, Int IPSW);

// EK (48 x 48, three translations per node) of element NEL from NGP x NGP points (2, 3 or 4),
// the stick option ISTICK (2: tangential springs too), the stiffness ST1·ST2 per length, the
// shell thicknesses TH (16; words 1-8 become the pair means) and the coordinates XG, YG, ZG (16
// each). Points with an initial gap add nothing and are reported on IWR, as are points in
// contact. IERR 0; -1 NGP outside 2-4 (EK untouched).
void CTCQ31(Real* EK, Int NEL, Int NGP, Int ISTICK, Real ST1, Real ST2, Real* TH, const Real* XG, const Real* YG,
            const Real* ZG, Int IWR, Int IPSW, Int& IERR);

}  // namespace pelmox
