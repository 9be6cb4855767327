// Dense symmetric generalised eigen kernels: rsg solves A x = lambda B x with B positive
// definite for all eigenvalues and, on request, all eigenvectors, in core. It keeps the
// argument list, storage and error codes of the published routine of that name: only the upper
// triangles of A and B are read; afterwards the strict lower triangle of B holds that of the
// Cholesky factor L (B = L L'), FV2 its diagonal (MATZ not 0), the lower triangle of A is
// overwritten and the upper triangles of A and B are as given. The stages (reduction to the
// standard problem, tridiagonalisation and QL, back-transformation) are LAPACK's dpotrf,
// dsygst, dsyevd and dtrsm.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// All eigenvalues W(1..N), ascending, of A x = lambda B x (A, B and Z column-major, leading
// dimension NM) and with MATZ not 0 the eigenvectors in the columns of Z, with z'Bz = 1 and
// mutually B-orthogonal. FV1, FV2 work vectors of N words. IERR 0; 10N when N > NM (nothing
// touched); 7N+1 when B is not positive definite or A or B holds a value that is not finite
// (nothing computed); l when the l-th eigenvalue did not converge.
void rsg(Int NM, Int N, Real* A, Real* B, Real* W, Int MATZ, Real* Z, Real* FV1, Real* FV2,
         Int& IERR);

// sqrt(A^2 + B^2) without destructive overflow or underflow; a non-finite argument gives a
// non-finite result at once.
Real pythag(Real A, Real B);

// The rounding unit of quantities of the size of X: |X| * 2^-52.
Real epslon(Real X);

}  // namespace pelmox
