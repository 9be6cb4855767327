// Small dense solutions and inverses for the element and load routines: TRIM12 triangularises a
// general matrix of order at most 100 in place by Crout's method with scaled partial pivoting
// (A = L U, U with unit diagonal), SOLV12 solves A X = B with it, INVM12 inverts a general
// matrix, SINV12 a symmetric positive definite one through the in-core Cholesky factor.
#pragma once

#include "platform/types.hpp"

namespace pelmox {

// Largest order of TRIM12, SOLV12 and INVM12, and largest right-hand-side count of SOLV12.
inline constexpr Int kCroutMaxOrder = 100;

// Factorises A (MA x MA) in place: lower triangle L, strict upper triangle U (unit diagonal),
// rows interchanged. TOL is the relative pivot tolerance. IERR 0, -1 (MA outside 1..100) or
// -2 (singular; A holds partial results); errors printed on IW.
void TRIM12(Real* A, Int MA, Real TOL, Int& IERR);
// The same, also returning the pivot sequence in IPVT (MA entries: at step k row k was
// interchanged with row IPVT(k) >= k; IPVT(MA) = MA; nothing recorded for MA = 1).
void TRIM12(Real* A, Int MA, Real TOL, Int& IERR, Int* IPVT);

// B (MA x NB) := A^-1 B; A := its factors. IERR 0, -1 (NB or MA outside 1..100), -2 singular
// (B untouched).
void SOLV12(Real* A, Real* B, Int MA, Int NB, Real TOL, Int& IERR);

// AINV (MA x MA) := A^-1; A := its factors. IERR as TRIM12 (AINV untouched on failure).
void INVM12(Real* A, Real* AINV, Int MA, Real TOL, Int& IERR);

// A (MA x MA, symmetric positive definite) := A^-1, both triangles. EPS is the condition
// threshold of CHOL12 (a copy is passed). IERR receives CHOL12's flag when that is not 0 and is
// otherwise left as the caller set it.
void SINV12(Real* A, Int4 MA, Real EPS, Int& IERR);
// SINV12 without its lines and traces, for any thread: the same inverse, or false where SINV12
// would give a negative flag (A then holds no inverse).
bool inverseQuietly(Real* A, Int4 MA, Real EPS);

}  // namespace pelmox
