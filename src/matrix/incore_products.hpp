// In-core dense products on column-major matrices whose leading dimension is their stored row
// count: MULT10, the product C = +-op(A)·op(B) driven by one operation code (dgemm for the
// general case, four loop kernels for results known to be symmetric, of which only the lower
// triangle is computed and then mirrored); the kernels MUAB10, MUTB10, MUAT10, MUTT10 and the
// column kernels below them, which skip groups of four zero multipliers so that products with
// sparse transformations and unit vectors are cheap; MDIA11 (diagonal of a product), MULD11
// (products with diagonal matrices held as vectors) and MCON11 (congruence A'·B·A).
// A rejected call sets its flag to -1, changes no array and reports on unit IW.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// C (MC x NC) := +-op(A)·op(B) (+ C), inner dimension L. IOP below 20 in magnitude: units digit
// 2 A', 3 B', 4 both, other digits neither; magnitude 10 or more adds to C; negative negates
// (dgemm). 21..24 / 31..34 (and negatives): product of code IOP-20 / IOP-30, lower triangle
// only, mirrored (MC = NC). IERR := -1 on rejection, else left unchanged.
void MULT10(const Real* A, const Real* B, Real* C, Int L, Int MC, Int NC, Int IOP, Int& IERR);

// Product kernels; C is M x N with leading dimension LDC. ISW 1 C := P, 2 C += P, -1 C := -P,
// -2 C -= P; 10, 20, -10, -20 the same on the lower triangle only (column j, rows j..M);
// any other ISW does nothing.
// P = A·B, A M x L, B L x N.
void MUAB10(const Real* A, Int LDA, Int M, Int L, const Real* B, Int LDB, Int N, Real* C,
            Int LDC, Int ISW);
// P = A'·B, A stored L x M, B L x N.
void MUTB10(const Real* A, Int LDA, Int L, Int M, const Real* B, Int LDB, Int N, Real* C,
            Int LDC, Int ISW);
// P = A·B', A M x L, B stored N x L.
void MUAT10(const Real* A, Int LDA, Int M, Int L, const Real* B, Int LDB, Int N, Real* C,
            Int LDC, Int ISW);
// P = A'·B', A stored L x M, B stored N x L.
void MUTT10(const Real* A, Int LDA, Int L, Int M, const Real* B, Int LDB, Int N, Real* C,
            Int LDC, Int ISW);

// Column kernels: Y (M values) updated in place; groups of four multipliers that are all
// exactly 0.0 are skipped (a NaN is not).
// Y += A·X, A M x L (leading dimension LDA), X contiguous.
void GAXP10(Int M, Real* Y, Int L, Int LDA, const Real* X, const Real* A);
// Y -= A·X.
void GAXM10(Int M, Real* Y, Int L, Int LDA, const Real* X, const Real* A);
// Y += A'·X, A stored L x M.
void GATP10(Int M, Real* Y, Int L, Int LDA, const Real* X, const Real* A);
// Y -= A'·X.
void GATM10(Int M, Real* Y, Int L, Int LDA, const Real* X, const Real* A);
// Y += A·X with X read at stride INCX.
void GSXP10(Int M, Real* Y, Int L, Int INCX, const Real* X, Int LDA, const Real* A);
// Y -= A·X, strided X.
void GSXM10(Int M, Real* Y, Int L, Int INCX, const Real* X, Int LDA, const Real* A);
// Y += A'·X, strided X, A stored L x M.
void GSTP10(Int M, Real* Y, Int L, Int INCX, const Real* X, Int LDA, const Real* A);
// Y -= A'·X, strided X.
void GSTM10(Int M, Real* Y, Int L, Int INCX, const Real* X, Int LDA, const Real* A);

// D(i), i = 1..MD, := +-s(i) (|IOP| 1..4) or D(i) +- s(i) (11..14), s(i) the dot product of row
// i of op(A) with column i of op(B), inner dimension L; m = units code as in MULT10.
// IERR := 0, or -1 on rejection.
void MDIA11(const Real* A, const Real* B, Real* D, Int L, Int MD, Int IOP, Int& IERR);

// Product with diagonal operands held as vectors: I1 1 B diagonal, 2 A diagonal, 3 both
// (MC = NC); I2 1 full MC x NC result, 2 only its diagonal (MC = NC). IOP as in MULT10 with
// m 1..4; the transposes apply to the full operand only. IERR := 0, or -1 on rejection.
void MULD11(const Real* A, const Real* B, Real* C, Int MC, Int NC, Int I1, Int I2, Int IOP,
            Int& IERR);

// C (NA x NA) := A'·B·A, A MA x NA, B MA x MA with 1 <= MA <= 300; C exactly symmetric, from
// the lower triangle. IERR := -1 on rejection, else left unchanged.
void MCON11(const Real* A, const Real* B, Real* C, Int MA, Int NA, Int& IERR);

}  // namespace pelmox
