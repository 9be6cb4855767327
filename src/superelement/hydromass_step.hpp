// Hydrodynamic added mass of a panel superelement (HYDM91): the panel method's matrices A, B, C
// and L assembled element by element, the free terms on A's diagonal, the dry nodes dropped,
// Kf = C·B⁻¹A + (C·B⁻¹A)' and AM = RHO·L·Kf⁻¹·L' formed and solved through the supermatrix
// library (GAUS25, SUBS25, MULT21, TRAM21), the symmetry cases combined, and AM made the
// superelement's reduced mass on its retained freedoms (three translations per node), with a
// zero reduced stiffness beside it. Every scratch matrix is released on every exit; only the
// results stay.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Computes the added mass of superelement IELT as its hydrodynamic-mass segment KCTRH requests
// (KCTRS the saving segment). IERR 0; -1 data handling; -2 a matrix operation or a panel
// routine; -3 SETCQU; -4 factorisation of B or Kf (with the factorisation record's diagnosis);
// -5 a substitution; -6 HMQU80; -8 an element type other than 3 or 9, a symmetry switch
// other than -1, 0 or 1, two symmetry planes, no panels, a density not above 0 or a
// superelement above the first level; -9 MAXSUB above 500 or a description above 3500 words;
// -31 SETCTR; -61 HMTR80. On failure the segments keep their request.
void HYDM91(Int IELT, const Int* KCTRH, const Int* KCTRS, Int& IERR);

}  // namespace pelmox
