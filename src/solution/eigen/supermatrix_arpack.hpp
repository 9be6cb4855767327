// Lanczos through ARPACK on supermatrices: EIGA25 is the eigen driver of the parameter block
// (JPAR, CONST) for EIGL with method value 2. It checks B and C, factorises C, establishes the
// eigenvalue matrix E (diagonal) and the eigenvector matrix U (rectangular, C's row partitions)
// and runs IRLS25, which drives ARPACK's shift-and-invert mode at shift 0 with the operator
// C^-1 B applied by supermatrix products and substitutions. The result are the eigenvalues of
// C x = lambda B x of smallest magnitude with B-normalised vectors, ascending. A Lanczos run
// can miss a copy of a multiple eigenvalue; C has a Cholesky factor only (no inertia of a
// shifted matrix counts the values), so findMissedPairs looks for them by further runs whose
// operator results are made B-orthogonal to the pairs found.
#pragma once
#include <functional>
#include <string_view>

#include "platform/types.hpp"
#include "solution/eigen/shift_invert_lanczos.hpp"

namespace pelmox {

// Called by EIGA25 with the order and the supermatrices B and C (array, pointer) once they are
// checked, before C is factorised; empty by default. Tests read the pencil there.
inline std::function<void(Int NEQ, Int IAB, Int IPB, Int IAC, Int IPC)> arpackPencilSeen;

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

// The check runs of findMissedPairs at most (tests lower it; 0 makes no check, the run alone),
// the values each looks for, its Lanczos vectors and restarts, and how much nearer the shift
// than the farthest value kept (relatively, in ARPACK's measure 1/lambda) a value of a check
// must lie to count as missed.
inline Int arpackMissedPairChecks = 3;
inline constexpr Int kMissedPairCheckValues = 4;
inline constexpr Int kMissedPairCheckVectors = 12;
inline constexpr Int kMissedPairCheckRestarts = 30;
inline constexpr Real kMissedRelative = 1.0e-5;

// What findMissedPairs did: the pairs of the set it hands back that its runs found (one joined
// and then pushed out of the set by nearer ones is not counted), those its last run still found
// when the bound of runs was reached (more may be missing), and whether the check was made.
struct MissedPairs {
  Int joined = 0;
  Int unresolved = 0;
  bool checked = true;
};

// The check of the NEV pairs FOUND (values ascending, B-normalised vectors) of a run with NCV
// Lanczos vectors on the words P of IRLS25: a run of kMissedPairCheckValues values whose
// operator results are made B-orthogonal to FOUND's vectors finds the values that the first
// run left out; one nearer the shift than the farthest kept joins FOUND, which keeps its NEV
// nearest pairs (ascending), and the check repeats until a run finds none, at most
// arpackMissedPairChecks runs. The runs start from a fixed vector of their own and write only
// errors unless P(14) asks for the trace. Nothing is checked when NCV reaches NEQ (the basis
// spanned the whole space).
MissedPairs findMissedPairs(LanczosPairs& FOUND, Int NEQ, Int NEV, Int NCV, Real EPS,
                            std::string_view WHICH, const Int* P);

// The text of ARPACK info code INFO on unit UNIT (the table of ARIN65).
void ARIN25(Int INFO, Int UNIT);

}  // namespace pelmox
