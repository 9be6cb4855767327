// Householder method for the standard problem A y = lambda y of a dense symmetric matrix A held
// packed on a matrix-data file (lower triangle by columns, HMDI type 107): HEIG25 reduces A to a
// tridiagonal matrix T (HTRI25 out of core with bounded memory, its tail in core by HTRI15),
// stores T (type 106) for a restart, selects and computes the wanted eigenvalues by Sturm
// bisection, their vectors by inverse iteration, stores both (types 102 and 105) and transforms
// the vectors back with the reflections that the reduction left in A's file area.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// The kernel of the Householder method on the parameter block JPAR/CONST (words 1, 15-21, 23-26,
// 30, 34, 35 and CONST 1-4, 9-11 as the eigen solvers use them), with the work area W of MAX
// words (at least 11N) and WD of MAXD words (at least N; it may be W itself). IERR 0; 1 no
// eigenvalue selected or found; -1 arguments; -2 a matrix of the wrong type or (restart) order;
// -3 reading; -4 allocating or storing; -5 a step failed.
void HEIG25(Int* JPAR, Real* CONST, Real* W, Int MAX, Real* WD, Int MAXD, Int& IERR);

// Out-of-core reduction of the packed matrix of order N at word IPT of file IAMA to tridiagonal
// form, in place: out D(1..N) and E2(1..N), E2(1) = 0 and E2(j) the signed square of the element
// coupling j-1 and j; the file area keeps the reflections. The trailing triangle that fits into
// the MAXQ words from QV is reduced in core; the columns before it pass through the column
// buffer COL (N words) and the batch buffer BUF (MAXC words). UV may be E2's storage, P (N
// words) D's. IERR 0; -1 N < 1, MAXQ < 3N or MAXC < N; -2 a read, -3 a write failed; -4 HTRI15.
void HTRI25(Real* D, Real* E2, Real* UV, Real* QV, Real* COL, Real* BUF, Real* P, Int N, Int MAXQ,
            Int MAXC, Int IAMA, Int& IPT, Real TOL, Int& IERR);

// In-core reduction of the packed matrix A of order N (N(N+1)/2 of MAX words; NR1 the number of
// its first row in a larger matrix, printed only): D(1..N), E2(j) the signed square of the
// element coupling j and j+1 (E2(N) = 0), A overwritten with the reflections. IERR 0; 1 (N 2)
// and 2 (N 1) warnings; -1 N < 1, -2 MAX too small, -3 TOL <= 0.
void HTRI15(Real* D, Real* E2, Real* A, Int NR1, Int N, Int MAX, Real TOL, Int& IERR);

}  // namespace pelmox
