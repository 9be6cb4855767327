// Subspace iteration SSIT25: the NOM eigenvalues of smallest magnitude of B x = lambda C x and
// their C-normalised vectors, on out-of-core supermatrices. B (or the shifted B + sigma C) is
// factorised once; every iteration costs one substitution with q right-hand sides, one product
// by C and three products, and solves the q x q projected problem in /WORK/ (FALA14 or rsg). The
// projected matrices are exchanged when the small problem cannot be solved as it stands. The
// iteration ends when the estimates have settled (SSI625) and each of the NOM wanted pairs has
// a relative residual |B x - lambda C x| / (|lambda| |C x|) of at most 1e-8, formed without a
// product by B from F X = Y Q; the vectors are then C-normalised from the projected C.
// The sub-steps: SSI125 checks and defaults, SSI225 shift and factorisation, SSI325 start
// vectors, SSI525 projected matrices into core, SSI625 convergence test, SSI725 new vectors and
// the final results; SORT15 sorts eigenvalues with their vectors.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Subspace iteration on the parameter block JPAR (40 words) and CONST (15) of the eigen solvers;
// IERR the factorisation error record (21 words), word 1 the flag: 0; 1 fewer than JPAR(24)
// pairs converged; 2 a wanted vector has no positive C-norm and is left as it came;
// -1 data handling; -2 /WORK/ too small; -3 a supermatrix operation or FALA14 failed; -4 FALA14
// broke down twice; -5 a sub-step failed (input checks included); -6 rsg failed twice; below
// -1000 the factorisation's code. q pairs are stored (OM JPAR 12, FI JPAR 8), JPAR(26) the
// number converged, JPAR(28) the iterations.
void SSIT25(Int* JPAR, Real* CONST, Int* IERR);

// Checks B and C and the words of JPAR, sets the subspace size q in JPAR(25) (default min(NOM +
// 8, 2 NOM, n)) and the iteration limit JPAR(27) (MAXIT when 0). MAXQ the largest q. IERR 0;
// -2 a matrix or word out of range; -3 q above MAXQ; -4 IWORK too small; -5 start vectors given
// (JPAR(6) < 0), which this program never does.
void SSI125(Int* JPAR, Int MAXIT, Int MAXQ, Int& IERR);

// Returns in F the matrix to factorise: B itself, or with JPAR(30) not 0 the shifted B + CONST(8)
// C built in the temporary arrays as JPAR(37) says; factorises it with CHOL22 (tolerance
// CONST(5)) unless B is given factorised (|JPAR(6)| 2). IERR the error record: -1 a shift with
// B factorised; -2 the shifted matrix could not be made; the factorisation's code otherwise.
void SSI225(Int* JPAR, Real* CONST, Int& F, Int* IERR);

// Creates FI (JPAR 7..10) with B's rows and q = JPAR(25) columns in blocks of MAXSUB and fills
// it with Euclidean-orthonormal random start vectors. IERR 0; -1 data handling; -3 /WORK/ below
// 2n + MAXSUB^2 words.
void SSI325(Int* JPAR, Int& IERR);

// Reads the symmetric supermatrix (IA, IP) of order Q into the dense Q x Q array A, both
// triangles; BUF of LBUF words the submatrix buffer. IERR 0; -1 not symmetric of order Q or a
// failed transfer.
void SSI525(Int IA, Int IP, Real* A, Int Q, Real* BUF, Int LBUF, Int& IERR);

// Convergence test of iteration ITER on the current estimates CUR (q = JPAR(25)): the previous
// ones are read from OM (JPAR 11, 12) into PREV, both lists are sorted ascending (SORTED holds
// the current copy) and estimate i has converged when |current - previous| <= CONST(7) d with d
// the largest current magnitude. NCONV counts the converged estimates from the first on, up to
// the first that has not; ISTOP 1 when NCONV reaches JPAR(24) or ITER the limit JPAR(27). BUF
// of LBUF words the submatrix buffer. IERR 0; -1 reading OM failed.
void SSI625(Int* JPAR, Real* CONST, const Real* CUR, Real* PREV, Real* SORTED, Int ITER,
            Int& NCONV, Int& ISTOP, Real* BUF, Int LBUF, Int& IERR);

// IOP 1: writes Q (q x q in core) into the supermatrix IPQ (temporary arrays) and the estimates
// EST into OM, and forms Y = YBAR Q in FI. IOP 2: the same with SHIFT subtracted from the
// eigenvalues written and the eigenvectors X = XBAR Q in FI. IERR 0; -1 a transfer; -3 the
// product.
void SSI725(Int* JPAR, const Real* Q, Int IPQ, Real* EST, Int IOP, Real SHIFT, Int IPSRC,
            Real* BUF, Int LBUF, Int& IERR);

// Sorts E(1..N) ascending (IOP > 0) or descending (IOP < 0), ties keeping their order; with |IOP|
// 2 the columns of V (N columns, leading dimension LDV, MAX words) follow. IOP 0 does nothing.
// IERR 0; -1 N or MAX below 1, |IOP| above 2, or (|IOP| 2) LDV < 1 or MAX < N LDV.
void SORT15(Real* E, Real* V, Int N, Int LDV, Int MAX, Int IOP, Int& IERR);

}  // namespace pelmox
