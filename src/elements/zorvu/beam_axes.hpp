// Beam axes, cross product and block transformation of the element library: BAXS30 forms the
// direction cosines of a line element from its two ends and a guiding point, TRBL30 turns every
// 3x3 block of a symmetric matrix by one such matrix, CROS30 the cross product with its length
// and unit vector. Also the length test of the 2-node line elements.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Direction cosines T (3x3, by columns; row i local axis i in global components) from X, Y, Z
// (3 each: end 1, end 2, guiding point). Local x runs from end 1 to end 2, the guiding point
// lies in the local x-z plane on the side of positive z. Rows that cannot be defined (ends
// coinciding, guiding point on the axis) are left zero.
void BAXS30(Real* T, const Real* X, const Real* Y, const Real* Z);
// A (N x N, symmetric, by columns) := Te^T A Te, Te the block diagonal of N/3 copies of T; the
// blocks below the block diagonal are not read, the result is exactly symmetric. N < 3 leaves A.
void TRBL30(Real* A, const Real* T, Int N);
// C = A x B, CLEN = |C|, CUNIT = C / CLEN (zero when C is zero).
void CROS30(const Real* A, const Real* B, Real* C, Real& CLEN, Real* CUNIT);

namespace zorvu {
// Length of the line from (X(1), Y(1), Z(1)) to (X(2), Y(2), Z(2)).
Real lineLength(const Real* X, const Real* Y, const Real* Z);
// The length test of the 2-node beam and truss: true when L <= 1e-6 (NUMCON word 33) times the
// sum of the absolute end coordinates (a NaN length fails too).
bool lineTooShort(const Real* X, const Real* Y, const Real* Z);
// lineTooShort for the line whose length L (lineLength) the caller has formed already.
bool lengthTooShort(Real L, const Real* X, const Real* Y, const Real* Z);
// Each of the NB 3-vectors of V (local) := T^T times it (global).
void rotateToGlobal(Real* V, const Real* T, Int NB);
}  // namespace zorvu

}  // namespace pelmox
