// Inertia loads of the mass elements (GMAS, GLMA): the element's stored mass times gravity minus
// acceleration of every load case (LACC80), added to the superelement's load sums (PSUM80) and
// recorded as the element's load matrix (ALLP81).
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Load vectors of element ISE (element-table number ITYP, NNOD nodes NODE, NBGLOB freedoms) of
// superelement IELT for its NLC load cases, the load matrix on IFILE. Nothing when no load case
// has gravity or accelerations. The 2·NBGLOB·NLC scratch words are reserved whole and given back
// on every return. IERR 0; -1 data handling; -2 LACC80, PSUM80 or ALLP81 failed; -3 NNOD not 1
// or 2; -5 a node's coordinate record outside the group.
void LGMA80(Int IELT, Int ISE, Int ITYP, Int IFILE, Int NNOD, const Int* NODE, Int NBGLOB,
            Int NLC, Int& IERR);

}  // namespace pelmox
