// Assembly steps and the two-stack storage plan (see the header). Single passes over the
// supernodes and steps; the plan lives in STKPLN, nothing is allocated.
#include "solver/symbolic/assembly_steps.hpp"

#include <algorithm>
#include <vector>

#include "solver/calls/qfx_traceback.hpp"

namespace pelmox {

// The plan is built in passes that depend on one another: sides come first, then simulated
// positions, then positions mirrored to the far end, then in-core blocks, and last the conversion
// of bounds to extents. An error return leaves STKPLN partly filled, so its words are valid only
// when 0 comes back.
Int4 QFXTR5(const QfxTreeInput& T, Int4* ELSEQ, Int4* XSTEP, Int4* STPSUP, Int4* STKPLN,
            Int4* MARK, QfxInfo& INFO, std::array<Real, 4>& STAT, Int UNIT) {
  if (INFO(9) < 0) {
    STAT[0] = 0.0;
    return -5;
  }
  const Int NS = T.NSUPER;
  // Steps 2-3: placement, XSUPER in equations and the counts (shared with the statistics).
  QFX_TREE_STATISTICS(T, ELSEQ, XSTEP, STPSUP, MARK, INFO, STAT);
  const Int NSTEP = INFO(12);
  auto W = [&](Int js, int w) -> Int4& { return STKPLN[8 * (js - 1) + (w - 1)]; };
  auto S = [&](Int js) -> Int { return T.FORDER[js - 1]; };
  auto R = [&](Int js) -> Int { return T.SUPCOL[js - 1]; };
  // A front of order S with R pivot columns splits into U factor entries and a contribution
  // triangle CB, and U + CB = F. With S = 5 and R = 2, U = 10 - 1 = 9, CB = 3 * 4 / 2 = 6 and F =
  // 15.
  auto U = [&](Int js) { return R(js) * S(js) - (R(js) * R(js) - R(js)) / 2; };
  auto F = [&](Int js) { return S(js) * (S(js) + 1) / 2; };
  auto CB = [&](Int js) { return (S(js) - R(js)) * (S(js) - R(js) + 1) / 2; };
  auto w = [&](Int e) { return elementOrder(T.XELNOD, T.ELNOD, T.XNODES, e); };
  // The stack simulation sizes elements with w, from the node lists; the square element storage
  // uses D, from the host lists.
  auto D = [&](Int e) { return elementOrder(T.XELNDH, T.ELNDH, T.XDOFH, e); };
  // Step 4: sides.
  const Int roots = T.CHILD[NS];
  for (Int js = 1; js <= NS; ++js) W(js, 1) = 0;
  for (Int k = NS - roots + 1; k <= NS; ++k)
    if (k >= 1 && T.CHILD[k - 1] < 0) W(-T.CHILD[k - 1], 1) = 1;
  // Running downward reaches a parent before its children, because the postorder gives parents the
  // higher numbers. Roots got side 1 above, so their children get -1, the next level 1, and so on.
  for (Int js = NS; js >= 1; --js)
    for (Int c = T.XCHILD[js - 1]; c < T.XCHILD[js]; ++c)
      W(T.CHILD[c - 1], 1) = W(js, 1) == -1 ? 1 : -1;
  // Step 5: element storage per step and the memory left for the fronts.
  Int squares = 0;
  for (Int g = 1; g <= NSTEP; ++g) {
    Int sum = 0;
    for (Int p = XSTEP[g - 1]; p < XSTEP[g]; ++p) sum += D(ELSEQ[p - 1]) * D(ELSEQ[p - 1]);
    squares = std::max(squares, sum);
  }
  const Int A = INFO(10) - INFO(13) - squares;
  // Step 6: the stack simulation.
  Int UA = 0, UB = 0, L = 0, MA = 0, MB = 0, MBL = 0, maxZ = 0, maxE = 0, maxCount = 0, maxW = 0;
  for (Int g = 1; g <= NSTEP; ++g)
    for (Int js = STPSUP[g - 1]; js < STPSUP[g]; ++js) {
      // L runs over all factor entries so far; MBL tracks the peak of these plus stack B.
      L += U(js);
      Int E = 0;
      // The elements of a step enter with its first supernode, so E stays 0 for the others.
      if (js == STPSUP[g - 1]) {
        Int count = 0, sumW = 0;
        for (Int p = XSTEP[g - 1]; p < XSTEP[g]; ++p) {
          const Int y = w(ELSEQ[p - 1]);
          E += y * (y + 1) / 2, sumW += y, ++count;
        }
        maxE = std::max(maxE, E), maxCount = std::max(maxCount, count),
        maxW = std::max(maxW, sumW);
      }
      W(js, 6) = Int4(E);
      Int C = 0;
      for (Int c = T.XCHILD[js - 1]; c < T.XCHILD[js]; ++c) C += CB(T.CHILD[c - 1]);
      // Children's blocks and element triangles are sized as sharing one area, so the larger of
      // the two counts, not their sum.
      const Int X = std::max(C, E);
      // A supernode pushes its own block on its side and pops its children's from the other. With
      // UA = 0, UB = 10, C = 6, E = 10 and CB = 3 on side -1, stack B is used from 5 up to 14, MB
      // becomes at least 14, and the step ends with UA = 3 and UB = 4.
      if (W(js, 1) == -1) {
        W(js, 2) = Int4(UA + 1);
        MA = std::max(MA, UA + CB(js));
        W(js, 4) = Int4(UB - C + 1);
        W(js, 8) = Int4(std::max(UB, UB - C + X) + 1);
        MB = std::max(MB, UB - C + X);
        MBL = std::max(MBL, L + UB - C + X);
        W(js, 5) = Int4(UA + 1);
        W(js, 7) = Int4(UA + CB(js) + 1);
        UA += CB(js), UB -= C;
      } else {
        W(js, 2) = Int4(UB + 1);
        MB = std::max(MB, UB + CB(js));
        MBL = std::max(MBL, L + UB + CB(js));
        W(js, 5) = Int4(UA - C + 1);
        W(js, 7) = Int4(std::max(UA, UA - C + X) + 1);
        MA = std::max(MA, UA - C + X);
        W(js, 4) = Int4(UB + 1);
        W(js, 8) = Int4(UB + CB(js) + 1);
        UB += CB(js), UA -= C;
      }
      const Int Z = F(js) + X;
      maxZ = std::max(maxZ, Z);
      // A negative size marks a front that exceeds A; step 9 keeps it out of the in-core blocks.
      W(js, 3) = Int4(Z > A ? -Z : (Z < 1 ? 0 : Z));
    }
  // Step 7: positions from the far end and the tree count.
  Int trees = 0, lastRoot = 0;
  for (Int js = 1; js <= NS; ++js) {
    const bool sideA = W(js, 1) == -1;
    const Int Tt = sideA ? MA : MB;
    // The start is counted from the other end of the stack. With a peak of 10, a block of 3
    // entries at 4 covers 4 to 6, and P = 10 - 3 - 4 + 2 = 5, the mirrored place of entry 6.
    const Int P = Tt - CB(js) - W(js, 2) + 2;
    if (P < 0) return sideA ? -30 : -10;
    // P reaches Tt + 1 when the block is empty and its stack is too, which is how a root shows.
    // Word 2 then links to the previous root: roots 4 and 9 get 0 and -4.
    if (P == Tt + 1) {
      W(js, 2) = Int4(-lastRoot);
      lastRoot = js;
      ++trees;
    } else if (P > Tt + 1) {
      return sideA ? -40 : -20;
    } else {
      W(js, 2) = Int4(P);
    }
    // Mirroring swaps the order of the bounds, so words 4 and 5 are now the upper ends and the
    // differences 4 - 8 and 5 - 7 are the lengths.
    W(js, 4) = Int4(MB - W(js, 4) + 1), W(js, 8) = Int4(MB - W(js, 8) + 1);
    W(js, 5) = Int4(MA - W(js, 5) + 1), W(js, 7) = Int4(MA - W(js, 7) + 1);
  }
  // Step 8: the forest.
  if (trees != roots) return -50;
  if (trees != INFO(45)) return -60;
  if (trees > 1) QFX_MESSAGE(61, "QFXTRS::QFXTR5", 0, 0, trees, UNIT, 0);
  // Step 9: in-core blocks.
  for (Int l = 1; l <= NS;) {
    if (W(l, 3) <= 0) {
      ++l;
      continue;
    }
    Int B4 = W(l, 4), B8 = W(l, 8), B5 = W(l, 5), B7 = W(l, 7);
    if (B4 < B8) return -70;
    if (B5 < B7) return -80;
    Int K = U(l), G1 = (B4 - B8) + K, G = (B5 - B7) + G1;
    Int m = l + 1;
    // A block grows while the union of the stack ranges plus all factor entries fits A. Lengths 10
    // and 3 with U = 9 need 22; adding a supernode with U = 20 that widens them to 12 and 5 needs
    // 12 + 29 + 5 = 46. Word 3 holds the need at the block's head and 0 in its later members.
    for (; m <= NS && W(m, 3) > 0; ++m) {
      if (W(m, 4) < W(m, 8)) return -90;
      if (W(m, 5) < W(m, 7)) return -100;
      const Int b5 = std::max<Int>(B5, W(m, 5)), b7 = std::min<Int>(B7, W(m, 7));
      const Int b4 = std::max<Int>(B4, W(m, 4)), b8 = std::min<Int>(B8, W(m, 8));
      const Int k = K + U(m), g1 = std::max(G1, (b4 - b8) + k), need = (b5 - b7) + g1;
      if (need > A) break;
      B5 = b5, B7 = b7, B4 = b4, B8 = b8, K = k, G1 = g1;
      W(m, 3) = 0;
      W(l, 8) = Int4(B8), W(l, 4) = Int4(B4), W(l, 7) = Int4(B7), W(l, 5) = Int4(B5);
      G = std::max(G, need);
    }
    W(l, 3) = Int4(G);
    l = m;
  }
  // Step 10: the two-stack words (INFO(16) and INFO(28) keep the statistics' measures).
  Int factorEntries = 0;
  for (Int js = 1; js <= NS; ++js) factorEntries += U(js);
  INFO(17) = MBL - factorEntries;
  INFO(18) = MA;
  INFO(20) = maxZ;
  INFO(21) = MB;
  INFO(26) = maxE;
  INFO(29) = squares + 2 * INFO(14) + std::max(INFO(13), maxE);
  INFO(30) = maxCount;
  INFO(31) = maxW;
  // Step 11: extents.
  for (Int js = 1; js <= NS; ++js) {
    // Words 7 and 8 turn from bounds into lengths here, after step 9, which still compares them as
    // bounds.
    W(js, 8) = W(js, 4) - W(js, 8);
    if (W(js, 8) < 0) return -110;
    W(js, 7) = W(js, 5) - W(js, 7);
    if (W(js, 7) < 0) return -120;
  }
  return 0;
}

}  // namespace pelmox
