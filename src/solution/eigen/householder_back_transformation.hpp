// Back-transformation of the eigenvectors of the tridiagonal matrix T = P'AP to those of A:
// x = P y, P = P_1 P_2 ... P_(N-2) the Householder reflections that the reduction left in the
// packed lower triangle of A (column j: the diagonal slot holds g_j, 0 for a step without
// reflection, the words below it the reflection vector u; P_j = I - u u' / |g_j u(j+1)|).
// HBAK25 streams the reflection columns from the file past the vectors held in core, HBAK15
// applies those of a trailing triangle held in core.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// The largest order k whose packed triangle (k(k+1)/2 words) fits into WORDS (0 for fewer than
// one word), by an integer square root.
Int packedOrderWithin(Int WORDS);

// Applies to the NVEC vectors of order N in Z (vector k at words (k-1)N+1..kN of NNVEC) the
// reflections held in the packed trailing triangle A of order N1 (columns N-N1+1..N of the
// matrix; MAXA words), then, with IOPT >= 0, scales each vector to unit length. Reflections
// with |g| <= TOL are skipped. IERR 0 or -1 (sizes or TOL).
void HBAK15(Real* Z, const Real* A, Int NNVEC, Int MAXA, Int N, Int N1, Int NVEC, Real TOL,
            Int IOPT, Int& IERR);

// Back-transforms the K vectors of order N at word IZPOS of file IAMZ in place, with the
// Householder data of the packed matrix at word IPA of file IAMA, in passes of as many vectors
// as half of the MAXA-word work area W holds, and scales them to unit length. IERR 0; -1 MAXA
// below 2N, K outside 1..N or TOL <= 0; -2 a read failed; -3 a write failed; -4 HBAK15 failed.
void HBAK25(Real* W, Int N, Int MAXA, Int IAMA, Int IPA, Int IAMZ, Int IZPOS, Int K, Real TOL,
            Int& IERR);

}  // namespace pelmox
