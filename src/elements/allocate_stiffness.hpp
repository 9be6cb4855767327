// Stiffness of a basic element kind handed to the superelement library: the symmetric matrix
// computed in memory becomes a supermatrix of MAXSUB-sized partitions on a matrix-data file,
// and its MDI pointer becomes the kind's reduced stiffness (MPCD word 6).
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Writes the symmetric N x N matrix A (column-major) of element type IELT as a type-4
// supermatrix on IFILE (IWK and WSUB the integer and real work of MRIT82) and stores its MDI
// pointer as MPCD word 6. IERR 0; -3 more than 27 partitions (nothing written); else MRIT82's.
void ALLK83(Int IELT, const Real* A, Int N, Int IFILE, Int* IWK, Real* WSUB, Int& IERR);

}  // namespace pelmox
