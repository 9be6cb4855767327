// Geometry of the laminate of a layered curved shell for its stress and force recovery: LCMX80
// finds at every node the total thickness and the offset from the node to the laminate's
// mid-surface (halfway between the bottom face of the lowest layer and the top face of the
// highest), THIL78 the layers' shares of the thickness.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// For the NLAY layers of the sorted table IARR (ten words a layer) and their data ARR: THICKT
// (NNOD) the total thickness at each node, ECCM(NNOD, 3) the offset from node to mid-surface,
// XGM, YGM, ZGM the moved nodes; XLAMBI(NNOD, 3, 3) the nodal axes (axis 3 the normal). A first
// or last layer without eccentricity gets 0 written to its eccentricity value in ARR. ISEEX is
// the element's number for the messages. IERR 0; -5 an eccentricity kind of the first or last
// layer below -1 or positive and neither 3 nor 3·NNOD (error return on IW; outputs incomplete).
void LCMX80(Int ISEEX, Int NNOD, Int NLAY, const Real* XGNOD, const Real* YGNOD, const Real* ZGNOD,
            const Real* XLAMBI, const Int* IARR, Real* ARR, Real* THICKT, Real* XGM, Real* YGM,
            Real* ZGM, Real* ECCM, Int& IERR);

// THPLAY(NLAY), the layers' shares of the thickness in per cent: layered types 34, 35 from
// ARR(IARR(10(i-1)+6)) of the sorted table, sandwich types 27, 29 from word 21 i - 14 of the
// material array ARR; types 26 and 28 leave THPLAY as it is. IERR 0.
void THIL78(Int IELTYP, Int NLAY, const Int* IARR, const Real* ARR, Real* THPLAY, Int& IERR);

}  // namespace pelmox
