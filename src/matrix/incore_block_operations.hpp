// In-core block operations on column-major dense matrices (leading dimension = stored row
// count, 1-based positions): copying or adding a block into another matrix (also transposed,
// also into a packed lower triangle), inserting and extracting submatrices, transforming a band
// of rows or columns with a small square matrix, clearing, scaling and a signed dot product.
// The inner loops are BLAS calls. A rejected call sets its flag to -1, changes no array and
// reports on unit IW; IPSW01 of /SAFE/ above 0 traces the calls.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Largest order of the small square matrix of MCMA11/MAMC11 and of B in MCON11: the length of
// their one scratch vector.
inline constexpr Int kScratchVectorLength = 300;

// Packed position (1-based) of element (R, J), R >= J, of the lower triangle of a symmetric
// matrix of order MB stored by columns.
inline Int packedPosition(Int R, Int J, Int MB) {
  return (J - 1) * MB - (J - 1) * (J - 2) / 2 + (R - J + 1);
}

// Puts the M x N block of A (MA x NA) at A(IA,JA) into B (MB x NB) at (IB,JB): IOP 0 copies,
// 1/-1 adds/subtracts, 10 copies transposed, 11/-11 adds/subtracts transposed, 12/-12/20/-20/-10
// copy transposed into the packed lower triangle of order MB, 21/-21 add/subtract there.
// IERR 0, or -1 for another code or a block that does not fit.
void ADDM10(const Real* A, Real* B, Int MA, Int NA, Int MB, Int NB, Int IA, Int JA, Int IB,
            Int JB, Int M, Int N, Int IOP, Int& IERR);
// Copies (IOP 0), adds (1) or subtracts (-1) the whole of A (MA x NA) into B (MB x NB) with
// its first element at B(IB,JB). IERR -1 (left unchanged on success) for a misfit or a code.
void INSM11(const Real* A, Real* B, Int MA, Int NA, Int MB, Int NB, Int IB, Int JB, Int IOP,
            Int& IERR);
// B (MB x NB) := A(IA..IA+MB-1, JA..JA+NB-1), A being MA x NA. IERR 0, or -1 on a misfit.
void EXTM11(const Real* A, Real* B, Int MA, Int NA, Int MB, Int NB, Int IA, Int JA, Int& IERR);
// Rows IC..IC+MB-1 of A (MA x NA), column by column, become B (IOP 1) or B' (IOP -1) times
// themselves; B is MB x MB, 1 <= MB <= 300. IERR 0, or -1 on bad arguments.
void MCMA11(Real* A, const Real* B, Int MA, Int NA, Int MB, Int IC, Int IOP, Int& IERR);
// Columns IC..IC+MB-1 of A (MA x NA), row by row, become themselves times B (IOP 1) or B'
// (IOP -1); B is MB x MB, 1 <= MB <= 300. IERR 0, or -1 on bad arguments.
void MAMC11(Real* A, const Real* B, Int MA, Int NA, Int MB, Int IC, Int IOP, Int& IERR);
// Sets the M*N values of A to zero; nothing when M or N is not positive.
void ZERO10(Real* A, Int M, Int N);
// Multiplies the M*N consecutive values of A by ALPHA; nothing when M*N is not positive.
void SCAL10(Real* A, Int M, Int N, Real ALPHA);
// The dot product s of N values of X and Y read with strides INCX, INCY: s for ISW 0, D + s for
// ISW > 0, D - s for ISW < 0.
Real DOTP10(const Real* X, const Real* Y, Real D, Int INCX, Int INCY, Int N, Int ISW);

}  // namespace pelmox
