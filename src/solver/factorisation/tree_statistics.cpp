// Element assignment and assembly-tree statistics (see the header).
#include "solver/factorisation/tree_statistics.hpp"

#include <algorithm>

#include "solver/factorisation/front_layout.hpp"

namespace pelmox {

// A node's equation count is the difference of neighbouring XEQ entries: with XEQ 0, 3, 3, 6 an
// element of nodes 1, 2 and 3 has order 6, node 2 adding nothing.
Int elementOrder(const Int4* XEL, const Int4* EL, const Int4* XEQ, Int E) {
  Int y = 0;
  for (Int p = XEL[E - 1]; p < XEL[E]; ++p) {
    const Int v = EL[p - 1];
    y += std::max<Int>(XEQ[v] - XEQ[v - 1], 0);
  }
  return y;
}

Int assignElementsToSteps(const QfxTreeInput& T, Int4* ELSEQ, Int4* XSTEP, Int4* STPSUP,
                          Int4* MARK, Int& PLACED, Int& largestSolver, Int& largestHost,
                          Real& stat1) {
  std::fill(MARK, MARK + T.NELEM, 0);
  Int j = 1, G = 0;
  largestSolver = largestHost = 0;
  stat1 = 0.0;
  bool all = T.NELEM <= 0;
  for (Int JS = 1; JS <= T.NSUPER && !all; ++JS) {
    bool opened = false;
    // Supernode 1 opens the first step even without an element of its own.
    if (JS == 1) XSTEP[G] = Int4(j), STPSUP[G] = 1, ++G, opened = true;
    for (Int k = T.XSUPER[JS - 1]; k < T.XSUPER[JS] && !all; ++k) {
      const Int v = T.PERM[k - 1];
      for (Int a = T.XNODEL[v - 1]; a < T.XNODEL[v]; ++a) {
        const Int W = T.NODEL[a - 1];
        if (MARK[W - 1]) continue;
        // The step opens before its first element is stored, so XSTEP takes that element's place
        // j. If supernode 1 brought none, XSTEP[0] and XSTEP[1] are both 1 and the first step is
        // empty.
        if (!opened) XSTEP[G] = Int4(j), STPSUP[G] = Int4(JS), ++G, opened = true;
        const Int y = elementOrder(T.XELNOD, T.ELNOD, T.XNODES, W);
        stat1 += Real(y) * Real(y + 1) / 2.0;
        largestSolver = std::max(largestSolver, y);
        largestHost = std::max(largestHost, elementOrder(T.XELNDH, T.ELNDH, T.XDOFH, W));
        ELSEQ[j - 1] = Int4(W);
        // Placing element NELEM ends all three loops, so its mark is not needed.
        if (++j > T.NELEM) {
          all = true;
          break;
        }
        MARK[W - 1] = 1;
      }
    }
  }
  // Reached with G still 0 when there are no elements: one empty step then covers every supernode.
  if (T.NSUPER >= 1 && G == 0) XSTEP[G] = Int4(j), STPSUP[G] = 1, ++G;
  PLACED = j - 1;
  // The closing entries sit at index G, so both arrays need one word more than there are steps.
  XSTEP[G] = Int4(j);
  STPSUP[G] = Int4(T.NSUPER + 1);
  return G;
}

void QFX_TREE_STATISTICS(const QfxTreeInput& T, Int4* ELSEQ, Int4* XSTEP, Int4* STPSUP,
                         Int4* MARK, QfxInfo& INFO, std::array<Real, 4>& STAT) {
  STAT = {};
  Int placed = 0, largestSolver = 0, largestHost = 0;
  // Has to run before XSUPER is rewritten below, since it reads XSUPER as node positions.
  const Int G = assignElementsToSteps(T, ELSEQ, XSTEP, STPSUP, MARK, placed, largestSolver,
                                      largestHost, STAT[0]);
  // Update volume passed to parents.
  for (Int s = 1; s <= T.NSUPER; ++s)
    for (Int c = T.XCHILD[s - 1]; c < T.XCHILD[s]; ++c) {
      const Int d = T.CHILD[c - 1];
      const Real u = Real(T.FORDER[d - 1] - T.SUPCOL[d - 1]);
      STAT[1] += u * (u + 1.0) / 2.0;
    }
  Int maxsup = 0, maxfrt = 0, nofsub = 0, factor = 0, retCols = 0, retEntries = 0, retFront = 0;
  Real offDiagonal = 0.0;
  T.XSUPER[0] = 1;
  for (Int s = 1; s <= T.NSUPER; ++s) {
    const Int K = T.SUPCOL[s - 1], N = T.FORDER[s - 1];
    maxsup = std::max(maxsup, K);
    maxfrt = std::max(maxfrt, N);
    nofsub += N;
    factor += QFX_FACTOR_SIZE(N, K);
    // Running sum of the pivots: SUPCOL 3, 2 gives XSUPER 1, 4, 6.
    T.XSUPER[s] = Int4(T.XSUPER[s - 1] + K);
    if (T.RETSUP[s - 1] < 1) {
      const Real n = Real(N), k = Real(K);
      // Closed form of the sum of (n+1-j)^2 - 1 over the pivots j = 1..k; n = 3, k = 1 gives 15 -
      // 8 + 1 = 8.
      STAT[2] += (n * n + 2 * n) * k - (n + 1) * (k + 1) * k + (k + 1) * k * (2 * k + 1) / 6.0;
      // Entries below the diagonal in the k pivot columns: n = 5, k = 2 gives 10 - 1 - 2 = 7, that
      // is 4 + 3.
      offDiagonal += k * n - k * (k - 1) / 2.0 - k;
    } else {
      retCols += K;
      // Here the diagonal is included: N = 5, K = 2 gives 10 - 1 = 9.
      retEntries += N * K - (K * K - K) / 2;
      retFront += N;
    }
  }
  // The diagonal once and the off-diagonal entries for both triangles; retained supernodes add
  // nothing to the second term.
  STAT[3] = Real(T.NEQ) + 2.0 * offDiagonal;
  Int largestStep = 0;
  for (Int g = 1; g <= G; ++g) {
    Int sum = 0;
    for (Int p = XSTEP[g - 1]; p < XSTEP[g]; ++p) {
      const Int o = elementOrder(T.XELNDH, T.ELNDH, T.XDOFH, ELSEQ[p - 1]);
      sum += (o + o * o) / 2;
    }
    largestStep = std::max(largestStep, sum);
  }
  INFO(12) = G;
  INFO(13) = maxsup;
  INFO(14) = maxfrt;
  INFO(15) = nofsub;
  INFO(16) = factor;
  INFO(19) = placed;
  INFO(25) = largestSolver;
  INFO(27) = largestHost;
  INFO(28) = largestStep;
  INFO(54) = retCols;
  INFO(55) = retEntries;
  INFO(56) = retFront;
}

}  // namespace pelmox
