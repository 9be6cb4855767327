// Initial strains given in a material's own axes, turned into the axes of the element's
// stiffness: the strain vectors (eps11, eps22, eps33, gamma12, gamma23, gamma13, engineering
// shears) of the solid and axisymmetric temperature loads.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// The 6 x 6 strain transformation Q (column-major) of the axes T (3 x 3, column-major; row i
// of A = T' is the i-th material axis in element components).
void strainTransformation(const Real* T, Real* Q);

// Replaces each of the NP strain vectors of STR (6 x NP) by Q s, Q that of the axes T; NP
// below 1 leaves STR as it is. Traces above IPSW 5 on IWR. IERR 0, or -1 when the product
// fails (after the error-return lines on IWR).
void TVIN86(Real* STR, Int NP, const Real* T, Int IWR, Int IPSW, Int& IERR);

}  // namespace pelmox
