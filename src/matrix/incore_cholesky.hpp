// In-core Cholesky kernels: CHOL12 factorises a symmetric positive definite matrix of order at
// most 300 in place (A = L Lt, the diagonal holding the reciprocals 1/L(k,k)), estimates its
// reciprocal condition number after equilibration and rejects it when the estimate is not above
// a threshold; SUBS12 solves with that factor forward, backward or both for any number of
// right-hand sides. The block factorisation and substitution of supermatrices rest on them.
#pragma once
#include <vector>

#include "platform/types.hpp"

namespace pelmox {

// Factorises A (MA x MA, column-major, lower triangle read) in place. RCOND in: the threshold
// EPS (0 asks for the factorisation alone); out: the estimate. IERR 0, -1001 (MA outside 1..300),
// -n (minor of order n not positive definite) or -1003 (estimate not above EPS); errors printed.
void CHOL12(Real* A, Int MA, Real& RCOND, Int& IERR);
// CHOL12 without a line, trace or kept zero vector (so that any thread may call it): the
// same factor, estimate and flag.
Int choleskyQuietly(Real* A, Int MA, Real& RCOND);
// The approximate zero vector of the last matrix that CHOL12 rejected with -1003.
const std::vector<Real>& lastZeroVector();

// Solves with the factor of CHOL12 for the NB columns of B (leading dimension MA), in place:
// IOP > 0 B := L^-1 B, IOP < 0 B := L^-T B, IOP = 0 B := A^-1 B. IERR 0, or -1 (MA or NB < 1).
void SUBS12(const Real* A, Real* B, Int MA, Int NB, Int IOP, Int& IERR);

// Equilibration, factorisation and condition estimate of A (order N, leading dimension LDA).
// INFO in: -1 asks for the factorisation alone; out: 0, or the order of the first minor that
// is not positive definite. RCOND receives the estimate, Z an approximate null vector of the
// equilibrated matrix (N values).
void CHOC12(Real* A, Int LDA, Int N, Real& RCOND, Real* Z, Int& INFO);

// Factorises A (order N, leading dimension LDA) in place into L with the reciprocal diagonal;
// INFO 0, or the order of the first leading minor that is not positive definite.
void CHFA12(Real* A, Int LDA, Int N, Int& INFO);

// Forward substitution L y = b in place with the factor in A; groups of four zeros are skipped.
void FSUB12(const Real* A, Int LDA, Int N, Real* b);

// Backward substitution Lt x = y in place with the factor in A; groups of four zeros are skipped.
void BSUB12(const Real* A, Int LDA, Int N, Real* y);

}  // namespace pelmox
