// Lanczos through ARPACK on supermatrices: EIGA25 is the eigen driver of the parameter block
// (JPAR, CONST) for EIGL with method value 2. It checks B and C, factorises C, establishes the
// eigenvalue matrix E (diagonal) and the eigenvector matrix U (rectangular, C's row partitions)
// and runs IRLS25, which drives ARPACK's shift-and-invert mode at shift 0 with the operator
// C^-1 B applied by supermatrix products and substitutions. The result are the eigenvalues of
// C x = lambda B x of smallest magnitude with B-normalised vectors, ascending.
#pragma once
#include <string_view>

#include "platform/types.hpp"

namespace pelmox {

// The driver (words of JPAR and CONST as the eigen solver interface names them; JPAR 32 and 33,
// a shift or scale, are refused). IERR[0]: 0; 1 the Lanczos run ended with a warning and pairs
// were kept; -1 data handling, a print or E not established; -2 inconsistent B and C or IWORK
// too small; the factorisation's flag (below -1000); -5 the shift or scale words, NEV not below
// NEQ, or IRLS25 failed; -6 no eigenpair found; ZERO20's flag.
void EIGA25(Int* JPAR, Real* CONST, Int* IERR);

// One ARPACK solution on supermatrices: B = P(1..2), the factor of C = P(3..4) (P(5) its type:
// 1 unit, 2 a diagonal of square roots, otherwise the Cholesky factor U), E and U the triples
// (array, MDI pointer, first row or column), P(14) the trace level, P(19) the print unit, WORK
// a transfer buffer of MAXSUB^2 reals. VAL, NOUT, NCONV and the flags as IRLS65: 0; a positive
// ARPACK warning (pairs stored); -2 dsaupd; -3 dseupd; -4 a product or substitution; -5 storing
// the results; -6 sizes outside ARPACK's range.
void IRLS25(Real* VAL, Int4& NOUT, Int4& NCONV, Int NEQ, Int NEV, Int NCV, Int ITMAX, Real SIGMA,
            Real EPS, std::string_view WHICH, Int& IERR, const Int* E, const Int* U, const Int* P,
            Real* WORK);

// The text of ARPACK info code INFO on unit UNIT (the table of ARIN65).
void ARIN25(Int INFO, Int UNIT);

}  // namespace pelmox
