// Eigenvalues and eigenvectors of a symmetric tridiagonal matrix T of order N, held as D (the
// diagonal), E (E(j) couples rows j-1 and j, E(1) = 0) and E2 (E2(j) = E(j)², E2(1) = 0), all
// 1-based through pointers to their first element. STUR15 counts eigenvalues below a value by
// a Sturm sequence, NUME15 turns a request (an interval, or a count from one end of the
// spectrum after skipping some) into an interval and a count, TSTU25 finds the eigenvalues of
// an interval by bisection block by block of T and their vectors by inverse iteration, each
// written to a matrix-data file as soon as it is found.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// M1 - 1 plus the number of eigenvalues of rows M1..M2 of T below X; -1 when M1 < 1, M2 < M1
// or the link E(M1) is neither cut nor negligible against D(M1 - 1) and D(M1) (the rows must
// start a block).
Int STUR15(const Real* D, const Real* E, const Real* E2, Real EPSM, Real X, Int M1, Int M2);

// The selection of the eigenvalues of T (AD, AB, AB2): MM 0 all those in [BLOW, BHIGH), else MM
// of them counted from the bottom after skipping -MSKIP (MSKIP <= 0) or from the top after
// skipping MSKIP - 1 (MSKIP >= 1), for which BLOW and BHIGH are found by bisection. Out: M, the
// Gerschgorin bounds XMIN and XMAX, the tolerance EPS1 and in MSKIP the index of the first
// eigenvalue selected. IERR 0, 1 (no eigenvalue in the interval) or -1 (arguments, a value of T
// that is not finite).
void NUME15(const Real* AD, const Real* AB, const Real* AB2, Int N, Int MM, Int& M, Real& BLOW,
            Real& BHIGH, Real EPSM, Real& XMIN, Real& XMAX, Real& EPS1, Int& MSKIP, Int& IERR);

// The eigenvalues of T in [BLOW, BHIGH) into W(1..M), at most MM of them, ascending within each
// unreduced block of T, block after block; with NOVEC 0 also their unit eigenvectors, one of N
// words after the other from word IPZ of file IAMZ (IPZ moves on). Z is a vector of N words,
// RV1..RV6 work vectors of N words. EPS1 <= 0 lets each block take its own tolerance; out the
// last one used. E2 is changed (negligible couplings set to 0). IERR 0; -1 N < 1 or a value of
// T not finite; -(3N + 1) more than MM eigenvalues in the interval; -3 or -4 a file transfer.
void TSTU25(Int N, Real& EPS1, const Real* D, const Real* E, Real* E2, Real BLOW, Real BHIGH,
            Int MM, Int& M, Real* W, Real* Z, Int IAMZ, Int& IPZ, Int NOVEC, Real EPSM, Int& IERR,
            Real* RV1, Real* RV2, Real* RV3, Real* RV4, Real* RV5, Real* RV6);

}  // namespace pelmox
