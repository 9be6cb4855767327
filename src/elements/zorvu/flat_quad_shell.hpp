// The flat quadrilateral shell FQUS/FQAS in its local plane (node 1 at the origin, node 2 on the
// x axis, anticlockwise): the quadrilateral plate bending with or without shear superposed on the
// LQUA membrane (IELVRS 0) or the drilling membrane DFQA (IELVRS not 0), six freedoms per node
// (u, v, w, rx, ry, rz).
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// EK (24 x 24): the stiffness from the plane elasticity CT per unit thickness; the rz freedoms
// get SINGK times the smallest bending rotation diagonal (k on the diagonal, -k/3 between them)
// for IELVRS 0 or a hundreds digit of 3 or more. A1 (8 x 4, LQUA) or ADQ (3 x 12, DFQA) as the
// membrane writes them. IERR 0, -1 after a failing kernel, -2 for an area below the smallest
// normalised number (error printed).
void FQUS31(Int ISHEAR, const Real* X, const Real* Y, Real TH, const Real* CT, Real SINGK, Real* EK,
            Int IELVRS, Int ID, Int IPSW, Int IWR, Int& IERR, Real* A1, Real* ADQ);

}  // namespace pelmox
