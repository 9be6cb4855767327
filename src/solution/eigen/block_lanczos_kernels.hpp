// Small dense and band computations of the block Lanczos solver and its two routines on blocks
// of supermatrix columns: the Householder QR orthonormalisation DRTQ24 of a block of columns,
// the symmetric band eigen solver (BNDE24, BEIG24, BFAC24, BMUL24, GERS24), the residual norms
// and orthogonality coefficients RESN24 of Ritz pairs, and the sorts VSRT24 (in core) and
// VSRS24 (supermatrix columns). Band storage: an nb x n array A, A(1, j) the diagonal element
// j, A(r, j) the element (j + r - 1, j); leading dimension nb. Column descriptors IDX are the
// four words (control-data array, MDI pointer, first row, column) of the column-vector services.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Z (N x M block, columns 1..M) := Q with Z = Q R, R (M x M, full storage, upper triangular,
// diagonal possibly negative). W: M x M work; CHUNK: NW words of transfer buffer. M < N.
// IERR 0, or -3 when a column transfer or a column-vector operation failed (lines on unit 7).
// Words 3 and 4 of Z are 1 on a normal exit.
void DRTQ24(Int N, Int M, Int* Z, Real* R, Real* W, Int NW, Real* CHUNK, Int& IERR);

// The eigenvalues NL..NR (counted from the smallest) of the symmetric band matrix A (order N,
// NB diagonals) into EIG(1..NR-NL+1), ascending, and orthonormal eigenvectors into the columns
// 1..NR-NL+1 of Z (leading dimension LDZ). INTERVALS (2·(NR-NL+3) words) receives the bracket
// of each value; FACTOR, WINDOW and V are the work arrays of the band factorisation. EPS the
// relative machine precision, [TMIN, TMAX] an interval that holds the spectrum.
void BNDE24(Int N, Int NB, Int NL, Int NR, const Real* A, Real* EIG, Int LDZ, Real* Z,
            Real* INTERVALS, Real* FACTOR, Real* WINDOW, Real* V, Real EPS, Real TMIN, Real TMAX);
// BNDE24's work with the absolute and relative tolerances ATOL and RTOL given.
void BEIG24(Int N, Int NB, Int NL, Int NR, const Real* A, Real* EIG, Int LDZ, Real* Z,
            Real* INTERVALS, Real* FACTOR, Real* WINDOW, Real* V, Real ATOL, Real RTOL);
// Factorises A - SIGMA·I (band, order N, NB diagonals) and returns in COUNT the number of
// eigenvalues of A below SIGMA; the K right-hand sides X (leading dimension LDX) are replaced by
// the solutions. Pivots of magnitude up to ATOL are replaced by ±ATOL. LDW = 2·NB - 1; FACTOR
// ((2·NB - 1) x N) and WINDOW ((2·NB - 1) x NB) are work.
void BFAC24(Int N, Int NB, const Real* A, Real SIGMA, Int K, Int LDX, Real* X, Int& COUNT,
            Int LDW, Real* FACTOR, Real* WINDOW, Real ATOL);
// Y := A·X for the symmetric band matrix A of order N with NB diagonals.
void BMUL24(Int N, Int NB, const Real* A, const Real* X, Real* Y);
// Widens [TMIN, TMAX] by the Gershgorin discs of the columns J0..N of A (NB diagonals); the
// entries of the last columns that reach below row N count as well.
void GERS24(Int N, Int NB, Int J0, const Real* A, Real& TMIN, Real& TMAX);
// For the Ritz pairs 1..K of the block tridiagonal T of order J: v = BETA·S(J-NBLOCK+1..J, i)
// (BETA NBLOCK x NBLOCK, full storage), R(i) := |v|, O(i) := min |v(l)|. S has leading
// dimension LDS; V is NBLOCK words of work.
void RESN24(Int NBLOCK, const Real* BETA, Int LDS, Int J, const Real* S, Int K, Real* R,
            Real* O, Real* V);
// Bubble sort of V(1..K) ascending (strict comparisons: ties keep their order), carrying R, the
// columns of S (NROWS rows, leading dimension LDS) and, when FLAG is not 0, THIRD.
void VSRT24(Int K, Real* V, Real* R, Int FLAG, Real* THIRD, Int LDS, Int NROWS, Real* S);
// As VSRT24, carrying the columns 1..K of the supermatrix VEC (N rows) instead of S; IERR the
// first failed column swap (0 when all went well).
void VSRS24(Int K, Real* V, Real* R, Int FLAG, Real* THIRD, Int N, Int* VEC, Int NW, Real* CHUNK,
            Int& IERR);

}  // namespace pelmox
