// In-core kernels on complex blocks held as pairs of real column-major arrays (real part,
// imaginary part; nothing is conjugated), on which the out-of-core complex factorisation is
// built: CMUL16 complex block products (four of them in place), CTRI16 the triangularisation
// of a square block by Gaussian elimination with scaled row pivoting and a cancellation test
// on every pivot, CSUB16 the substitutions with its factors. No kernel allocates.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Largest summation length of the in-place products, and largest product of an in-place
// product (rows x columns): the blocks of the complex factorisation are at most this size.
inline constexpr Int kComplexBlockBound = 150;
// Largest block that CTRI16 triangularises.
inline constexpr Int kComplexTriangularBound = 300;

// The M x N (M = NROWC, N = NCOLC) complex product over L = INLOOP terms: IOP 1 C = A·B, 2 A'·B,
// 3 A·B', 4 A'·B' (into CR, CI); 5 A = A·B, 6 A = A·B' (in place in A); 7 B = A·B, 8 B = A'·B
// (in place in B); results column-major with leading dimension M. IERR 0; -1 IOP out of range,
// a negative size, INLOOP above 150 or M·N above 150² for an in-place product.
void CMUL16(Real* AR, Real* AI, Real* BR, Real* BI, Real* CR, Real* CI, Int INLOOP, Int NROWC,
            Int NCOLC, Int IOP, Int& IERR);

// CMUL16's product in the real split form, formed or subtracted: (CR, CI) = op(A)·op(B)
// (SUBTRACT false) or (CR, CI) -= op(A)·op(B) (SUBTRACT true), M x N over L > 0 terms, op
// the transposes TA and TB ('N' or 'T'), leading dimensions LDA, LDB and M for C. Four dgemm,
// A_R·B_R then A_I·B_I into C_R and A_R·B_I then A_I·B_R into C_I, so that a product and an
// update that the complex factorisation subtracts in place are the same sums.
void complexSplitProduct(char TA, char TB, int M, int N, int L, const Real* AR, const Real* AI,
                         int LDA, const Real* BR, const Real* BI, int LDB, Real* CR, Real* CI,
                         bool SUBTRACT);

// Triangularises the N x N block A (AR, AI) into LU = L·U of P·A (L unit lower, its
// multipliers below the diagonal), row r of P·A being row IPIV(r) of A; A is not changed.
// Pivots by the largest modulus scaled by the row's largest modulus in A. A pivot p is
// singular when |p|² < 10·tiny or when |p|² <= EPS²·a, a = |entry of the reference|² of its
// row and column (the reference is A, or REFR/REFI when given: the block before updates of
// earlier block rows). IERR 0; 1 a pivot has |p|² <= EPS·a (warning, factors complete);
// -1 N outside 1..300 or EPS outside (0, 1); -2 singular.
void CTRI16(const Real* AR, const Real* AI, Int N, Real EPS, Real* LUR, Real* LUI, Int* IPIV,
            Int& IERR, const Real* REFR = nullptr, const Real* REFI = nullptr);

// Solves in place with the factors LU (LUR, LUI) of an NROWLU x NROWLU block for the NCOLB
// columns of B (BR, BI, leading dimension NROWLU): IOP 1 B = U⁻¹L⁻¹B, 2 L⁻¹B, 3 U⁻¹B; rows are
// not permuted. IERR 0; -1 IOP out of range or a negative size.
void CSUB16(const Real* LUR, const Real* LUI, Int NROWLU, Int NCOLB, Real* BR, Real* BI, Int IOP,
            Int& IERR);

}  // namespace pelmox
