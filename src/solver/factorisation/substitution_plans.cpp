// Substitution plans (see the header).
#include "solver/factorisation/substitution_plans.hpp"

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <vector>

#include "solver/calls/psl_trace_lines.hpp"
#include "solver/factorisation/front_layout.hpp"
#include "solver/factorisation/tree_statistics.hpp"

namespace pelmox {

// Plans where the supernodes' right-hand-side vectors lie in two stacks, children on the other
// stack than their parent. The backward plan walks the tree from the roots down; keptBfsQueue
// wraps it and repeats it from a stored copy while its input words are unchanged. The forward plan
// works separately in four passes: it simulates the stacks in supernode order, turns the positions
// round to count from the top ends, merges neighbouring steps that fit the memory together, and
// stores the ranges as extents. Its later passes read the working words and factor sizes the
// earlier ones leave, so their order is fixed.
void QFX_BFS_QUEUE(Int4 NRHS, Int4 NSUPER, Int4 NGRP, const Int4* GRPSUP, const Int4* XCHILD,
                   const Int4* CHILD, const Int4* XLINDX, Int PRTUNIT, Int& MAX0, Int& MAX1,
                   Int4* BFSQ, Int4* SNPAR, Int4* SNSIDE, Int* SNPOS, Int4* GRPMARK, Int4& IERR) {
  IERR = 0;
  MAX0 = MAX1 = 0;
  Int count = 0;
  bool overflow = false;
  auto size = [&](Int4 s) { return Int(XLINDX[s] - XLINDX[s - 1]) * NRHS; };
  // The word after the NSUPER child entries is the number of roots; the roots themselves are the
  // last entries of CHILD, and their sign is dropped when read.
  const Int4 nroot = NSUPER >= 1 ? CHILD[NSUPER] : 0;
  Int fill = NSUPER;  // next free position counting down
  for (Int4 i = NSUPER; nroot > 0 && i >= NSUPER - nroot + 1 && i >= 1 && !overflow; --i) {
    const Int4 R = Int4(std::abs(CHILD[i - 1]));
    if (fill < 1 || R < 1 || R > NSUPER) {
      overflow = true;
      break;
    }
    // BFSQ is both queue and result: entries above fill and up to read are still waiting, so the
    // walk of this root's tree ends when read meets fill.
    Int read = fill;
    BFSQ[fill-- - 1] = R;
    SNSIDE[R - 1] = 0, SNPOS[R - 1] = 1, SNPAR[R - 1] = -R;
    // Each root's tree starts with empty stacks. With a root of size 6 and children of sizes 4 and
    // 3, the last child (3) gets position 1 of stack 1 and the other position 4, so MAX0 is 7 and
    // MAX1 is 8, one past the last word used.
    Int top[2] = {size(R) + 1, 1};
    MAX0 = std::max(MAX0, top[0]);
    for (; read > fill && !overflow; --read) {
      const Int4 P = BFSQ[read - 1];
      // Taking a whole level off the queue brings its stack's top back to 1 before the level two
      // below, which uses the same stack, is placed there.
      top[SNSIDE[P - 1]] -= size(P);
      ++count;
      for (Int4 l = XCHILD[P] - 1; l >= XCHILD[P - 1]; --l) {
        const Int4 Q = CHILD[l - 1];
        // A child list with a cycle would go on queueing; fill reaching 0 stops it before a write
        // ahead of BFSQ.
        if (fill < 1 || Q < 1 || Q > NSUPER) {
          overflow = true;
          break;
        }
        BFSQ[fill-- - 1] = Q;
        SNPAR[Q - 1] = P;
        const Int4 side = 1 - SNSIDE[P - 1];
        SNSIDE[Q - 1] = side;
        SNPOS[Q - 1] = top[side];
        top[side] += size(Q);
        (side == 0 ? MAX0 : MAX1) = std::max(side == 0 ? MAX0 : MAX1, top[side]);
      }
    }
  }
  if (count != NSUPER || overflow) {
    if (PRTUNIT > 0) {
      writeQfxLine(PRTUNIT, "");
      writeQfxLine(PRTUNIT, "*** Error from QFXBS1");
      writeQfxLine(PRTUNIT, "    Number of nodes in the BFS queue does not match NSUPER");
      writeQfxLine(PRTUNIT, "    NSUPER              = " + rightAligned(NSUPER, 12));
      writeQfxLine(PRTUNIT, "    Length of BFS queue = " + rightAligned(count, 12));
    }
    IERR = -1;
    return;
  }
  // Only the first supernode of a group carries the group's number; the marks are not written when
  // the queue fails.
  for (Int4 K = 1; K <= NGRP; ++K) {
    GRPMARK[GRPSUP[K - 1] - 1] = K;
    for (Int4 j = GRPSUP[K - 1] + 1; j < GRPSUP[K]; ++j) GRPMARK[j - 1] = 0;
  }
}

namespace {

// The words of GRPSUP (NGRP + 1), XCHILD, CHILD and XLINDX (NSUPER + 1 each) one after another.
void planInputs(Int4 NSUPER, Int4 NGRP, const Int4* GRPSUP, const Int4* XCHILD, const Int4* CHILD,
                const Int4* XLINDX, std::vector<Int4>& to) {
  // One word more than NSUPER, since CHILD's last word is the root count and XCHILD and XLINDX end
  // with a closing pointer.
  const std::size_t n = std::size_t(NSUPER) + 1;
  to.clear();
  to.reserve(std::size_t(NGRP) + 1 + 3 * n);
  to.insert(to.end(), GRPSUP, GRPSUP + NGRP + 1);
  for (const Int4* a : {XCHILD, CHILD, XLINDX}) to.insert(to.end(), a, a + n);
}

bool sameInputs(const QfxKeptBfsQueue& k, Int4 NRHS, Int4 NSUPER, Int4 NGRP, const Int4* GRPSUP,
                const Int4* XCHILD, const Int4* CHILD, const Int4* XLINDX) {
  const std::size_t n = std::size_t(NSUPER) + 1, g = std::size_t(NGRP) + 1;
  // The length is compared before any word, so the comparisons below stay inside the kept vector.
  // An empty plan holds -1 for its sizes and matches no valid call.
  if (k.NRHS != NRHS || k.NSUPER != NSUPER || k.NGRP != NGRP || k.inputs.size() != g + 3 * n) return false;
  const Int4* w = k.inputs.data();
  if (!std::equal(GRPSUP, GRPSUP + g, w)) return false;
  w += g;
  // The arrays must come in the same order as planInputs writes them.
  for (const Int4* a : {XCHILD, CHILD, XLINDX}) {
    if (!std::equal(a, a + n, w)) return false;
    w += n;
  }
  return true;
}

// Whether the plan just made depends on the words planInputs copies alone and writes every word
// of its results: the child lists within 1..NSUPER, the groups covering 1..NSUPER in increasing
// order, every supernode queued once.
bool keepable(Int4 NSUPER, Int4 NGRP, const Int4* GRPSUP, const Int4* XCHILD, const Int4* BFSQ) {
  // With the increasing pointers checked next, these ends keep each child list inside the CHILD
  // words that are copied.
  if (NSUPER < 1 || NGRP < 1 || XCHILD[0] != 1 || XCHILD[NSUPER] > NSUPER + 1) return false;
  for (Int4 s = 1; s <= NSUPER; ++s)
    if (XCHILD[s] < XCHILD[s - 1]) return false;
  // A gap between groups would leave GRPMARK words unwritten, and a copy of them would carry
  // whatever the caller's array held before.
  if (GRPSUP[0] != 1 || GRPSUP[NGRP] != NSUPER + 1) return false;
  for (Int4 K = 1; K <= NGRP; ++K)
    if (GRPSUP[K] <= GRPSUP[K - 1]) return false;
  // NSUPER distinct numbers within 1..NSUPER make BFSQ a permutation, so SNPAR, SNSIDE and SNPOS
  // have been set for each supernode.
  std::vector<char> queued(std::size_t(NSUPER), 0);
  for (Int4 k = 0; k < NSUPER; ++k) {
    const Int4 s = BFSQ[k];
    if (s < 1 || s > NSUPER || queued[std::size_t(s - 1)]) return false;
    queued[std::size_t(s - 1)] = 1;
  }
  return true;
}

}  // namespace

void resetKeptBfsQueue() { qfxKeptBfsQueue = QfxKeptBfsQueue{}; }

void keptBfsQueue(Int4 NRHS, Int4 NSUPER, Int4 NGRP, const Int4* GRPSUP, const Int4* XCHILD,
                  const Int4* CHILD, const Int4* XLINDX, Int PRTUNIT, Int& MAX0, Int& MAX1, Int4* BFSQ,
                  Int4* SNPAR, Int4* SNSIDE, Int* SNPOS, Int4* GRPMARK, Int4& IERR, QfxKeptBfsQueue& KEPT) {
  // The sizes are tested first because sameInputs turns them into unsigned lengths.
  if (NSUPER >= 1 && NGRP >= 1 && sameInputs(KEPT, NRHS, NSUPER, NGRP, GRPSUP, XCHILD, CHILD, XLINDX)) {
    std::copy(KEPT.bfsq.begin(), KEPT.bfsq.end(), BFSQ);
    std::copy(KEPT.snpar.begin(), KEPT.snpar.end(), SNPAR);
    std::copy(KEPT.snside.begin(), KEPT.snside.end(), SNSIDE);
    std::copy(KEPT.snpos.begin(), KEPT.snpos.end(), SNPOS);
    std::copy(KEPT.grpmark.begin(), KEPT.grpmark.end(), GRPMARK);
    MAX0 = KEPT.max0, MAX1 = KEPT.max1;
    IERR = 0;
    return;
  }
  QFX_BFS_QUEUE(NRHS, NSUPER, NGRP, GRPSUP, XCHILD, CHILD, XLINDX, PRTUNIT, MAX0, MAX1, BFSQ, SNPAR, SNSIDE,
                SNPOS, GRPMARK, IERR);
  // The old plan goes before the new one is judged, so a failed or unkeepable plan leaves KEPT
  // empty.
  KEPT = QfxKeptBfsQueue{};
  if (IERR != 0 || !keepable(NSUPER, NGRP, GRPSUP, XCHILD, BFSQ)) return;
  // The caller's arrays already hold the plan here; running out of memory only means that the next
  // call makes it again.
  try {
    const std::size_t n = std::size_t(NSUPER);
    planInputs(NSUPER, NGRP, GRPSUP, XCHILD, CHILD, XLINDX, KEPT.inputs);
    KEPT.bfsq.assign(BFSQ, BFSQ + n);
    KEPT.snpar.assign(SNPAR, SNPAR + n);
    KEPT.snside.assign(SNSIDE, SNSIDE + n);
    KEPT.snpos.assign(SNPOS, SNPOS + n);
    KEPT.grpmark.assign(GRPMARK, GRPMARK + n);
    KEPT.max0 = MAX0, KEPT.max1 = MAX1;
    KEPT.NRHS = NRHS, KEPT.NSUPER = NSUPER, KEPT.NGRP = NGRP;
  } catch (const std::exception&) {
    KEPT = QfxKeptBfsQueue{};
  }
}

}  // namespace pelmox

namespace pelmox {

void QFX_FSL_PLAN(Int NGRP, Int NSUPER, Int NRHS, Int MEM, const Int4* XSUPER, const Int4* XCHILD,
                  const Int4* CHILD, const Int4* GRPELM, const Int4* ELSEQ, const Int4* GRPSUP,
                  const Int4* XLINDX, const Int4* XELNOD, const Int4* ELNOD, const Int4* XNODES,
                  Int4* SNPLAN, const QfxInfo& INFO, Int* FSIZE, std::array<Int, 9>& FSLSUM,
                  Int4& IERR) {
  FSLSUM.fill(0);
  IERR = 0;
  const Int NS = NSUPER;
  std::vector<Int> w(std::size_t(std::max<Int>(NS, 0)) * 8, 0);
  // Working copy of SNPLAN, eight words per supernode and both indices from 1; passes 1 to 3
  // change the meaning of several words before store writes them out.
  auto W = [&](Int l, int k) -> Int& { return w[std::size_t((l - 1) * 8 + (k - 1))]; };
  for (Int l = 1; l <= NS; ++l) W(l, 1) = SNPLAN[(l - 1) * 8];
  // Each exit goes through here, so words 2-8 are written back after a failed check too, as far as
  // the passes had got.
  auto store = [&](Int4 code) {
    for (Int l = 1; l <= NS; ++l)
      for (int k = 2; k <= 8; ++k) SNPLAN[(l - 1) * 8 + (k - 1)] = Int4(W(l, k));
    IERR = code;
    FSLSUM[0] = code;
  };
  auto supcol = [&](Int l) { return Int(XSUPER[l] - XSUPER[l - 1]); };
  auto forder = [&](Int l) { return Int(XLINDX[l] - XLINDX[l - 1]); };
  auto side = [&](Int l) { return W(l, 1) >= 1 ? 0 : 1; };
  // Rows below the pivots times NRHS: a front of order 10 with 4 pivots and 2 right-hand sides
  // passes 12 words to its parent.
  auto upd = [&](Int l) { return (forder(l) - supcol(l)) * NRHS; };
  // The orders of the elements the steps hold, found in one pass over the elements in their
  // own numbering: the steps list them scattered, and finding each one's nodes in step order
  // reached a new place of the element lists every time.
  Int lastElement = 0;
  if (NGRP >= 1)
    for (Int p = GRPELM[0]; p < GRPELM[NGRP]; ++p)
      lastElement = std::max<Int>(lastElement, ELSEQ[p - 1]);
  std::vector<Int> elementOrders(std::size_t(lastElement) + 1, 0);
  for (Int e = 1; e <= lastElement; ++e)
    elementOrders[std::size_t(e)] = elementOrder(XELNOD, ELNOD, XNODES, e);
  // Pass 1: step sizes and the two stacks.
  Int T[2] = {0, 0}, peak[2] = {0, 0}, fsum = 0, ssum = 0, P = 0, maxE = 0, maxOrders = 0;
  for (Int K = 1; K <= NGRP; ++K)
    for (Int l = GRPSUP[K - 1]; l < GRPSUP[K]; ++l) {
      FSIZE[l - 1] = QFX_FACTOR_SIZE(forder(l), supcol(l));
      fsum += FSIZE[l - 1];
      ssum += NRHS * supcol(l);
      Int E = 0;
      // A group's element loads are charged to its first supernode; the others get 0.
      if (l == GRPSUP[K - 1]) {
        Int orders = 0;
        for (Int p = GRPELM[K - 1]; p < GRPELM[K]; ++p) {
          const Int e = ELSEQ[p - 1];
          orders += e >= 1 ? elementOrders[std::size_t(e)] : 0;
        }
        E = NRHS * orders;
        maxOrders = std::max(maxOrders, orders);
      }
      W(l, 6) = E;
      maxE = std::max(maxE, E);
      // Lowest and highest top of each stack during this step; they become the step's ranges.
      Int lo[2] = {T[0], T[1]}, hi[2] = {T[0], T[1]};
      auto lift = [&](int s) {
        hi[s] = std::max(hi[s], T[s]);
        peak[s] = std::max(peak[s], T[s]);
        if (s == 0) P = std::max(P, fsum + ssum + T[0]);
      };
      const int s = side(l), o = 1 - s;
      const Int Ul = upd(l);
      // The update is pushed on the supernode's own stack, while its children's updates lie on the
      // other one.
      W(l, 2) = T[s] + 1;
      T[s] += Ul;
      lift(s);
      Int C = 0;
      for (Int k = XCHILD[l - 1]; k < XCHILD[l]; ++k) C += upd(CHILD[k - 1]);
      const Int Wm = std::max(E, C);
      // Children's updates and element loads share one area, and the children's part is already on
      // the stack. With C = 6 and E = 10 the top rises by 4, is recorded, then falls by 10, which
      // removes the children.
      T[o] += Wm - C;
      lift(o);
      T[o] -= Wm;
      lo[o] = std::min(lo[o], T[o]);
      const Int S = NRHS * supcol(l) + FSIZE[l - 1] + Ul + Wm;
      // The sign marks a step that runs out of memory, either as a whole or because its factor
      // alone takes over half. With MEM = 100, a step of 80 words with a factor of 60 becomes -80.
      W(l, 3) = (S > MEM || FSIZE[l - 1] > MEM / 2) ? -S : (S < 1 ? 0 : S);
      W(l, 4) = lo[0] + 1, W(l, 5) = lo[1] + 1, W(l, 7) = hi[1] + 1, W(l, 8) = hi[0] + 1;
    }
  if (fsum != INFO(16)) return store(-20);
  const Int R = INFO(27);
  FSLSUM[1] = R * (R + 2 * NRHS);
  FSLSUM[2] = maxE;
  FSLSUM[3] = maxOrders;
  FSLSUM[4] = peak[0];
  FSLSUM[5] = peak[1];
  FSLSUM[6] = ssum;
  FSLSUM[7] = P - fsum - ssum;
  FSLSUM[8] = FSLSUM[1] + 2 * INFO(14) + FSLSUM[2];
  // Pass 2: positions from the top ends, roots.
  Int roots = 0, previous = 0, sum = 0;
  for (Int l = 1; l <= NS; ++l) {
    const int s = side(l);
    // Distance of the vector's last word from the top end, the top word being 1: with a peak of
    // 20, position 5 and 6 words, the last word is 10 and x is 11.
    const Int p = peak[s], x = p + 2 - W(l, 2) - upd(l);
    if (x < 0) return store(s == 1 ? -50 : -30);
    // Only an empty update on an empty stack gives this value, which is how a root shows. Roots
    // are chained backwards: for roots 4 and 9, word 2 becomes 0 and -4.
    if (x == p + 1) {
      ++roots;
      W(l, 2) = -previous;
      previous = l;
    } else if (x > p + 1) {
      return store(s == 1 ? -60 : -40);
    } else {
      W(l, 2) = x;
    }
    // Counting from the top swaps the ends: words 4 and 5 are now the upper bounds and words 8 and
    // 7 the lower ones.
    W(l, 4) = peak[0] - W(l, 4) + 1, W(l, 8) = peak[0] - W(l, 8) + 1;
    W(l, 5) = peak[1] - W(l, 5) + 1, W(l, 7) = peak[1] - W(l, 7) + 1;
    sum += FSIZE[l - 1];
  }
  if (roots != (NS >= 1 ? CHILD[NS] : 0)) return store(-70);
  if (sum != INFO(16)) return store(-80);
  // Pass 3: consecutive in-memory steps merged while they fit.
  for (Int i = 1; i <= NS;) {
    // Out-of-memory and empty steps stay on their own and also end a run of merged steps.
    if (W(i, 3) <= 0) {
      ++i;
      continue;
    }
    Int sol = NRHS * supcol(i), fac = FSIZE[i - 1];
    Int lo0 = W(i, 8), hi0 = W(i, 4), lo1 = W(i, 7), hi1 = W(i, 5);
    if (hi0 - lo0 < 0) return store(-90);
    if (hi1 - lo1 < 0) return store(-100);
    Int base = fac + sol + (hi0 - lo0), size = base + (hi1 - lo1);
    Int j = i + 1;
    for (; j <= NS && W(j, 3) > 0; ++j) {
      if (W(j, 4) - W(j, 8) < 0) return store(-110);
      if (W(j, 5) - W(j, 7) < 0) return store(-120);
      const Int a0 = std::min(lo0, W(j, 8)), b0 = std::max(hi0, W(j, 4));
      const Int a1 = std::min(lo1, W(j, 7)), b1 = std::max(hi1, W(j, 5));
      // A merged step holds all its factors and solutions plus the joint range of each stack. With
      // 35 words so far, joint ranges 12 and 8 and a next step of 20 + 5, it needs 80.
      const Int cand = std::max(sol + fac + (b0 - a0) + FSIZE[j - 1] + NRHS * supcol(j), base) + (b1 - a1);
      if (cand > MEM) break;
      lo0 = a0, hi0 = b0, lo1 = a1, hi1 = b1;
      size = std::max(size, cand);
      fac += FSIZE[j - 1];
      // The factor size moves to the leading step and the merged one keeps 0, so the total checked
      // in pass 4 does not change.
      FSIZE[i - 1] += FSIZE[j - 1];
      sol += NRHS * supcol(j);
      base = std::max(base, (hi0 - lo0) + sol + fac);
      FSIZE[j - 1] = 0;
      W(j, 3) = 0;
      W(i, 8) = lo0, W(i, 4) = hi0, W(i, 7) = lo1, W(i, 5) = hi1;
    }
    W(i, 3) = size;
    // The step that did not fit, or could not be merged, leads the next run.
    i = j;
  }
  // Pass 4: ranges as extents.
  sum = 0;
  for (Int l = 1; l <= NS; ++l) {
    // Upper less lower bound: 18 and 6 leave an extent of 12 in word 8, while word 4 keeps the
    // bound.
    W(l, 8) = W(l, 4) - W(l, 8);
    if (W(l, 8) < 0) return store(-130);
    W(l, 7) = W(l, 5) - W(l, 7);
    if (W(l, 7) < 0) return store(-140);
    sum += FSIZE[l - 1];
  }
  if (sum != INFO(16)) return store(-150);
  store(0);
}

}  // namespace pelmox
