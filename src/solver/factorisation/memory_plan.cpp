// Memory plan of the numeric factorisation (see the header).
#include "solver/factorisation/memory_plan.hpp"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <vector>

#include "solver/factorisation/front_layout.hpp"
#include "solver/factorisation/tree_statistics.hpp"

namespace pelmox {

// Plans the two update stacks in passes over an 8-word 8-byte table that store() narrows into
// SNPLAN at the end. Sides come first, then a dry run of pushes and pops fills the maxima in R,
// whose heights H0 and H1 the next pass needs to turn positions round; the chunk pass then merges
// the turned ranges. Supernodes must be numbered children before parents, since the passes rely on
// that order. Apart from STATUS -1, a failure still stores the table as far as it got.
void QFX_MEMORY_PLAN(Int NGRP, Int NSUPER, Int MEM, const Int4* GRPSUP, const Int4* XCHILD,
                     const Int4* CHILD, const Int4* XSUPER, const Int4* XLINDX, const Int4* ORDERS,
                     const Int4* GRPELM, const Int4* ELSEQ, const Int4* XELNOD, const Int4* ELNOD,
                     const Int4* XNODES, QfxMemoryPlanResults& R, Int4* SNPLAN, Int& STATUS) {
  R = QfxMemoryPlanResults{};
  STATUS = 0;
  if (!XLINDX && !ORDERS) {
    STATUS = -1;
    return;
  }
  const Int NS = NSUPER;
  // Words kept 8-byte while planning, stored 4-byte at the end.
  std::vector<Int> w(std::size_t(std::max<Int>(NS, 0)) * 8, 0);
  auto W = [&](Int l, int k) -> Int& { return w[std::size_t((l - 1) * 8 + (k - 1))]; };
  auto order = [&](Int l) { return XLINDX ? Int(XLINDX[l] - XLINDX[l - 1]) : Int(ORDERS[l - 1]); };
  auto ncol = [&](Int l) { return Int(XSUPER[l] - XSUPER[l - 1]); };
  auto F = [&](Int l) { return QFX_FACTOR_SIZE(order(l), ncol(l)); };
  auto U = [&](Int l) { return QFX_UPDATE_SIZE(order(l), ncol(l)); };
  auto store = [&] {
    for (Int l = 1; l <= NS; ++l)
      for (int k = 1; k <= 8; ++k) SNPLAN[(l - 1) * 8 + (k - 1)] = Int4(W(l, k));
  };
  // 1. Sides.
  const Int nroot = NS >= 1 ? CHILD[NS] : 0;
  // CHILD ends with the roots, and the entry behind them is their count; abs because a root may be
  // listed with a sign.
  for (Int i = NS; i > NS - nroot && i >= 1; --i) W(std::abs(CHILD[i - 1]), 1) = 1;
  // Descending order gives a parent its side before its children take the opposite one.
  for (Int l = NS; l >= 1; --l)
    for (Int k = XCHILD[l - 1]; k < XCHILD[l]; ++k) W(CHILD[k - 1], 1) = W(l, 1) == -1 ? 1 : -1;
  // 2. Simulation of the two stacks.
  Int T[2] = {0, 0}, FSUM = 0, MA = 0;
  for (Int K = 1; K <= NGRP; ++K)
    for (Int l = GRPSUP[K - 1]; l < GRPSUP[K]; ++l) {
      const Int Fl = F(l), Ul = U(l);
      FSUM += Fl;
      Int E = 0, DSUM = 0;
      if (l == GRPSUP[K - 1]) {
        for (Int p = GRPELM[K - 1]; p < GRPELM[K]; ++p) {
          const Int V = elementOrder(XELNOD, ELNOD, XNODES, ELSEQ[p - 1]);
          E += V * (V + 1) / 2;
          DSUM += V;
        }
        R.MG = std::max<Int>(R.MG, GRPELM[K] - GRPELM[K - 1]);
      }
      W(l, 6) = E;
      R.ME = std::max(R.ME, E);
      R.MD = std::max(R.MD, DSUM);
      const int A = W(l, 1) >= 1 ? 0 : 1, B = 1 - A;
      const Int a = T[A], b = T[B];
      // Counted from the stack's bottom for now; the third pass needs the final height to turn it
      // round.
      W(l, 2) = a + 1;
      T[A] = a + Ul;
      Int C = 0;
      for (Int k = XCHILD[l - 1]; k < XCHILD[l]; ++k) C += U(CHILD[k - 1]);
      // The front's factor and update take the place of its children's updates as the
      // extend-add goes: at most the larger of the two is held beside the rest.
      R.residentPeak = std::max(R.residentPeak, FSUM - Fl + a + b - C + std::max(C, Fl + Ul));
      // The children's stack must have room for the larger of the packed elements and the
      // children's updates, above what stays once those are popped.
      const Int Wm = std::max(E, C), during = b - C + Wm;
      if (A == 0) {
        R.H0 = std::max(R.H0, T[0]);
        MA = std::max(MA, FSUM + T[0]);
        R.H1 = std::max(R.H1, during);
      } else {
        R.H1 = std::max(R.H1, T[1]);
        R.H0 = std::max(R.H0, during);
        MA = std::max(MA, FSUM + during);
      }
      T[B] = b - C;
      const Int S = Fl + Ul + Wm;
      R.MW = std::max(R.MW, S);
      // The sign selects the step type: negative goes partition by partition, and 0 means no words
      // at all.
      W(l, 3) = S > MEM ? -S : (S < 1 ? 0 : S);
      const Int low[2] = {A == 0 ? a : b - C, A == 1 ? a : b - C};
      const Int peak[2] = {A == 0 ? a + Ul : std::max(b, during), A == 1 ? a + Ul : std::max(b, during)};
      W(l, 4) = low[0] + 1, W(l, 5) = low[1] + 1, W(l, 8) = peak[0] + 1, W(l, 7) = peak[1] + 1;
    }
  R.MAFTOT = MA - FSUM;
  // 3. Positions counted from the far end.
  Int previous = 0;
  for (Int l = 1; l <= NS; ++l) {
    const bool zero = W(l, 1) >= 1;
    const Int H = zero ? R.H0 : R.H1;
    // First word seen from the far end: with H = 10, a = 3 and U = 4 the update fills words 4 to
    // 7, so x = 10 - 4 - 4 + 2 = 4.
    const Int x = H - W(l, 2) - U(l) + 2;
    if (x < 0) {
      W(l, 2) = x;
      STATUS = zero ? -10 : -30;
      return store();
    }
    // Only an empty update on an empty stack gives H + 1. Such roots are chained: word 2 holds
    // minus the previous root's number, 0 for the first.
    if (x == H + 1) {
      ++R.NROOT;
      W(l, 2) = -previous;
      previous = l;
    } else {
      W(l, 2) = x;
      if (x > H + 1) {
        STATUS = zero ? -20 : -40;
        return store();
      }
    }
    // Turning round swaps the ends, so words 4 and 5 are now the upper bounds and 8 and 7 the
    // lower ones.
    W(l, 4) = R.H0 - W(l, 4) + 1, W(l, 8) = R.H0 - W(l, 8) + 1;
    W(l, 5) = R.H1 - W(l, 5) + 1, W(l, 7) = R.H1 - W(l, 7) + 1;
  }
  // 4. Chunks of consecutive small supernodes.
  for (Int l = 1; l <= NS;) {
    if (W(l, 3) <= 0) {
      ++l;
      continue;
    }
    if (W(l, 4) < W(l, 8)) STATUS = -70;
    else if (W(l, 5) < W(l, 7)) STATUS = -80;
    if (STATUS != 0) return store();
    Int BASE = F(l) + (W(l, 4) - W(l, 8)), SIZE = BASE + (W(l, 5) - W(l, 7)), ACC = F(l);
    Int a = W(l, 8), b = W(l, 4), c = W(l, 7), d = W(l, 5);
    // Word 3 of the last supernode already equals SIZE, as its two ranges are U(l) and Wm words
    // long.
    if (l == NS) break;
    Int m = l + 1;
    for (; m <= NS && W(m, 3) > 0; ++m) {
      if (W(m, 4) < W(m, 8)) STATUS = -90;
      else if (W(m, 5) < W(m, 7)) STATUS = -100;
      if (STATUS != 0) return store();
      const Int a2 = std::min(a, W(m, 8)), b2 = std::max(b, W(m, 4));
      const Int c2 = std::min(c, W(m, 7)), d2 = std::max(d, W(m, 5));
      // Example: F(l) = 20 with ranges of 10 and 5 gives BASE 30 and SIZE 35; a next front of 15
      // that widens them to 12 and 8 needs max(20 + 12 + 15, 30) + 8 = 55.
      const Int t = std::max(ACC + (b2 - a2) + F(m), BASE) + (d2 - c2);
      if (t > MEM) break;
      a = a2, b = b2, c = c2, d = d2;
      // Zero marks a member of the chunk opened at l, whose word 3 holds the size for all.
      W(m, 3) = 0;
      SIZE = std::max(SIZE, t);
      ACC += F(m);
      BASE = std::max(BASE, (b - a) + ACC);
      W(l, 8) = a, W(l, 4) = b, W(l, 7) = c, W(l, 5) = d;
    }
    W(l, 3) = SIZE;
    l = m;
  }
  // 5. Final check; ranges as lengths.
  for (Int l = 1; l <= NS && STATUS == 0; ++l) {
    // Checked before the subtraction overwrites the bounds; openChunkAt takes these lengths off
    // word 3 to get the chunk's factor words.
    if (W(l, 4) < W(l, 8)) STATUS = -110;
    else if (W(l, 5) < W(l, 7)) STATUS = -120;
    else W(l, 8) = W(l, 4) - W(l, 8), W(l, 7) = W(l, 5) - W(l, 7);
  }
  constexpr Int big = std::numeric_limits<Int4>::max();
  for (Int l = 1; l <= NS && STATUS == 0; ++l)
    for (int k = 1; k <= 8; ++k)
      if (W(l, k) > big || W(l, k) < -big) STATUS = -130;
  store();
}

}  // namespace pelmox
