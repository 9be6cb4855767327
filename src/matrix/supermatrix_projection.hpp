// Projection of a supermatrix onto a set of vectors, IPO = IPFI1' · IPI · IPFI2: the modal
// damping projects a physical damping matrix onto the modes (a diagonal result), the reduction
// forms full projections. Both products run through MULT21 on the matrix-data files.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// IPO (out) = IPFI1' · IPI · IPFI2, all in control-data arrays 41/42, established with result
// type ITYPE (5 rectangular, 2 the diagonal of the product) on MD file IFILE. The intermediate
// IPI · IPFI2, and for ITYPE 2 the full product, are rectangular work matrices released here.
// IERR 0; -1 establishing or allocating failed; -2 a product failed (or the work area cannot
// hold two submatrices for the diagonal); -3 ITYPE other than 2 or 5. IPO 0 on failure.
void MCON26(Int& IPO, Int IPFI1, Int IPI, Int IPFI2, Int ITYPE, Int IFILE, Int& IERR);

}  // namespace pelmox
