// Generalized Jacobi eigensolution of the small dense problem A x = lambda B x (A, B symmetric,
// B positive definite) that the subspace iteration solves once per iteration: Falk-Langemeyer
// rotations that annihilate A(p,q) and B(p,q) together, B kept scaled to a unit diagonal, pairs
// chosen by a threshold lowered as the matrices converge, and a relative off-diagonal measure
// as the stop.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// A, B (N x N, column-major; upper triangles and diagonals read) are overwritten: A holds the
// eigenvalues on its diagonal, B the unit matrix, both full and symmetric on return; X receives
// the eigenvectors by columns (X' B X unit diagonal for the B passed in) and W the eigenvalues,
// W(i) for column i. RTOL: tolerance on the relative off-diagonal measure. IERR is left
// unchanged on success; -1 N negative; -2 a diagonal value of B not positive, a negative
// discriminant, a measure that is not a number, or no convergence in 100 sweeps.
void FALA14(Real* A, Real* B, Real* X, Real* W, Int N, Real RTOL, Int& IERR);

}  // namespace pelmox
