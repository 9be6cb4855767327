// Dense kernels of the numeric factorisation on fronts in the 64-column blocked layout: the
// unblocked Cholesky and LDLt of a pivot block's diagonal square with the diagonal-decay test,
// their blocked forms (dpotrf; 16-column steps) that hand every doubtful square to them,
// the scaled copy of LDLt rows into the work panel, and the update of a block's lower part by
// a panel (the updates of later blocks by earlier ones, panel by panel, are the elimination's).
// Everything else goes to the BLAS (dgemv, dscal, dcopy, dgemm). PIVCHK(1) is the decay
// threshold, PIVCHK(2) the smallest ratio met, PIVCHK(3) the failing column.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Lower Cholesky of the N x N square A (leading dimension LDA) with the decay test against
// REF(1..N). INFO 0; -1 N < 0; -3 LDA < max(1, N); -10 ratio below PIVCHK(1); -11 pivot not
// positive or not finite.
void QFX_COLUMN_CHOL(Int4 N, Real* A, Int4 LDA, const Real* REF, Real* PIVCHK, Int4& INFO);
// The same factor by dpotrf where every pivot passes the decay test clearly (PIVCHK(2) then the
// smallest ratio of L(j,j)² over REF(j)); otherwise the square is restored from SAVE (N x N)
// and QFX_COLUMN_CHOL decides, so that every pass, failing column and code is the column
// kernel's. Entries above the diagonal are left as they are.
void choleskySquare(Int4 N, Real* A, Int4 LDA, const Real* REF, Real* PIVCHK, Real* SAVE,
                    Int4& INFO);
// LDLt of the square: D on the diagonal, unit L below, W = L·D below the diagonal. INFO 0, the
// last column with a negative pivot, -1, -3, or -10 (ratio below PIVCHK(1), a zero pivot or a
// value that is not finite, whatever the threshold).
void QFX_COLUMN_LDLT(Int4 N, Real* A, Int4 LDA, Real* W, Int4 LDW, const Real* REF,
                     Real* PIVCHK, Int4& INFO);
// The same factor, W and codes, in steps of 16 columns (a dgemm per step); where a ratio does
// not pass clearly the square is restored from SAVE (N x N) and QFX_COLUMN_LDLT decides.
// Entries above the diagonal of the square are overwritten.
void ldltSquare(Int4 N, Real* A, Int4 LDA, Real* W, Int4 LDW, const Real* REF, Real* PIVCHK,
                Real* SAVE, Int4& INFO);
// For j = 1..NC: W(1:M, j) = X(1:M, j), then X(1:M, j) /= D(j, j).
void QFX_SCALE_COPY(Int4 M, Int4 NC, const Real* D, Int4 LDD, Real* X, Int4 LDX, Real* W,
                    Int4 LDW);
// Columns of the strips in which lowerUpdate takes a diagonal square.
constexpr int kQfxSquareStrip = 16;
// C(1:M, 1:V) -= A(1:M, 1:K) · B(1:V, 1:K)ᵀ on and below the diagonal of C's first V rows (M >=
// V): when V is a multiple of kQfxSquareStrip, the square in strips of that many columns, each a
// dgemm from its own diagonal down to the square's end, and the M - V rows below it in one
// dgemm, so that little of the square's upper triangle is computed; otherwise (and with WHOLE,
// the reference) one dgemm over all M rows. Every word on or below the diagonal gets the
// products of the one dgemm in the same order, the same bits; above it, words outside the
// strips keep their values.
void lowerUpdate(int M, int V, int K, const Real* A, int LDA, const Real* B, int LDB, Real* C,
                 int LDC, bool WHOLE = false);
}  // namespace pelmox
