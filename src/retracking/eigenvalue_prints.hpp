// Prints of an eigenvalue solution of the structure: WEIG80 the table of eigenvalues with
// frequencies and periods and, on request, every mode shape node by node; WBUC80 the stability
// factors of a linear buckling analysis and the buckling modes in the same layout. The mode
// shapes are the structure's full vectors, recovered by RVOI84.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Eigenvalue print of the structure IELT; mode shapes when IPRINC is positive and IP41VE (the
// eigenvector supermatrix) is not 0. IERR 0; -1 data handling; -2 eigenvalue transfer; -3 the
// full vectors could not be computed (or fewer came back than there are modes).
void WEIG80(Int IELT, Int IPRINC, Int IP41VE, Int& IERR);
// The same for a linear buckling solution: stability factors and buckling modes.
void WBUC80(Int IELT, Int IPRINC, Int IP41VE, Int& IERR);

}  // namespace pelmox
