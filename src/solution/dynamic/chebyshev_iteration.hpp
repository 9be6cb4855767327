// Chebyshev semi-iteration for a symmetric system A·x = b of the direct time integration,
// preconditioned by the Cholesky factor G of a nearby matrix (an older effective matrix):
// one substitution with G, one product with A and one dot product per iteration.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Solves A·x = b (A = IPMDIN, G = IPMDIG the Cholesky factor of the preconditioner, x = IPAX
// holding the start value, b = IPRX, IPUX the residual b - A·x of the start value, IPVX a work
// vector; all one-column rectangular supermatrices in array MDI except A and G) for the
// eigenvalues of G⁻¹A in [BETA, ALFA], until the root-mean-square residual RNORM is below TOL
// or MAXIT iterations are done. IPR the iterations used, -1 when not converged (IERR 0 then).
// ID1, ID2: vector descriptors whose second word is set here. IERR -2 a substitution, vector
// operation or product failed; -3 the update of x failed; -1 a data handling error.
void PCIS80(Int IPMDIN, Int IPMDIG, Int IPAX, Int IPRX, Int IPUX, Int IPVX, Real TOL, Int MAXIT,
            Real ALFA, Real BETA, Int& IPR, Real& RNORM, Int MDI, Int* ID1, Int* ID2, Int& IERR);

}  // namespace pelmox
