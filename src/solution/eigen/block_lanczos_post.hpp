// Post-processing of the block Lanczos solver: DNPP24 improves the accepted eigenpairs of the
// operator A = U^-T B U^-1 by a final Rayleigh-Ritz step over the accepted vectors when the
// iteration asks for it, and then gives every pair its Rayleigh quotient, residual norm and two
// accuracy estimates.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// The in-core arrays of the post-processing, laid out by LASO25 in its work array.
struct LanczosPostArrays {
  Real* H;          // NPERM x NPERM, band storage with NPERM diagonals
  Real* EH;         // NPERM x NPERM: eigenvectors of H
  Real* FACTOR;     // 2·NPERM^2
  Real* V;          // NPERM
  Real* INTERVALS;  // 2·NPERM + 4
  Real* WINDOW;     // (2·NPERM - 1)·NPERM
  Real* CHUNK;      // NW words of transfer buffer
  Int NW;
  Real* STATE;      // start of the saved state: VAL then the arrays above
  Int NSTATE;
};

// VAL (NMVAL x 4): on entry column 1 the values of the iteration, on return the Rayleigh
// quotients of A (column 1), the residual norms (2) and the estimates (3, 4); VEC, L1, L2 and
// STORE column descriptors; IND and NV the integers saved around the operator. NOP grows by one
// per application of the operator. IERR 0, or the negative flag of a column-vector service,
// the operator or the saved state (after " ERROR IN SUPERMATRIX BLAS ROUTINES CALLED FROM
// LASO25" on unit 7).
void DNPP24(Int N, Int NPERM, Int& NOP, Int NMVAL, Real* VAL, Int* VEC, Int NBLOCK,
            const LanczosPostArrays& ARR, Real DELTA, bool SMALLEST, bool RR, Real EPS, Int* L1,
            Int* L2, Int* STORE, Int* IND, Int NV, const Int* IA, const Real* CONST, Int& IERR);

}  // namespace pelmox
