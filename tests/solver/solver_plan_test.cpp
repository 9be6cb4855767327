// The plans: the backward substitution's breadth-first queue, stacks alternating with the tree
// levels, stack extents by hand, and the refusal of a tree the queue cannot walk; the memory
// plan of the factorisation and the forward substitution's step plan on small trees worked
// out by hand (sides, positions from the far end, working sizes, chunks and merged steps).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "qfx_test_support.hpp"
#include "solver/factorisation/memory_plan.hpp"
#include "solver/factorisation/substitution_plans.hpp"

namespace pelmox::testing {
namespace {

class SolverPlan : public QfxTest {
 protected:
  struct Plan {
    std::vector<Int4> bfsq, snpar, snside, grpmark;
    std::vector<Int> snpos;
    Int max0 = -1, max1 = -1;
    Int4 ierr = 9;
  };
  Plan plan(Int4 nrhs, Int4 ns, std::vector<Int4> grpsup, std::vector<Int4> xchild,
            std::vector<Int4> child, std::vector<Int4> xlindx) {
    Plan p;
    p.bfsq.assign(std::size_t(ns), 0), p.snpar = p.snside = p.grpmark = p.bfsq;
    p.snpos.assign(std::size_t(ns), 0);
    QFX_BFS_QUEUE(nrhs, ns, Int4(grpsup.size()) - 1, grpsup.data(), xchild.data(), child.data(),
                  xlindx.data(), kSolverUnit, p.max0, p.max1, p.bfsq.data(), p.snpar.data(),
                  p.snside.data(), p.snpos.data(), p.grpmark.data(), p.ierr);
    return p;
  }
};

TEST_F(SolverPlan, BreadthFirstQueueOnSmallTrees) {
  // One supernode of front order 3, two right-hand sides.
  Plan p = plan(2, 1, {1, 2}, {1, 1}, {-1, 1}, {1, 4});
  EXPECT_EQ(p.ierr, 0);
  EXPECT_EQ(p.bfsq, (std::vector<Int4>{1}));
  EXPECT_EQ(p.snpar, (std::vector<Int4>{-1}));
  EXPECT_EQ(p.max0, 7);
  EXPECT_EQ(p.max1, 0);
  EXPECT_EQ(p.grpmark, (std::vector<Int4>{1}));
  // A chain 1 < 2 < 3 of front orders 3, 2, 1: stacks 0, 1, 0 from the root down; stack 0
  // holds the root's vector, then, once it is released, supernode 1's.
  p = plan(1, 3, {1, 3, 4}, {1, 1, 2, 3}, {1, 2, -3, 1}, {1, 4, 6, 7});
  EXPECT_EQ(p.ierr, 0);
  EXPECT_EQ(p.bfsq, (std::vector<Int4>{1, 2, 3}));
  EXPECT_EQ(p.snside, (std::vector<Int4>{0, 1, 0}));
  EXPECT_EQ(p.snpar, (std::vector<Int4>{2, 3, -3}));
  EXPECT_EQ(p.snpos, (std::vector<Int>{1, 1, 1}));
  EXPECT_EQ(p.max0, 4);
  EXPECT_EQ(p.max1, 3);
  EXPECT_EQ(p.grpmark, (std::vector<Int4>{1, 0, 2}));
}

TEST_F(SolverPlan, TreesTheQueueCannotWalkAreRefused) {
  // No roots recorded: nothing is queued.
  Plan p = plan(1, 3, {1, 4}, {1, 1, 2, 3}, {1, 2, -3, 0}, {1, 4, 6, 7});
  EXPECT_EQ(p.ierr, -1);
  const auto lines = print_.fresh();
  EXPECT_TRUE(contains(lines, "*** Error from QFXBS1"));
  EXPECT_TRUE(contains(lines, "    Number of nodes in the BFS queue does not match NSUPER"));
  EXPECT_TRUE(contains(lines, "    NSUPER              =            3"));
  EXPECT_TRUE(contains(lines, "    Length of BFS queue =            0"));
  // Supernodes 1 and 2 each other's child: the queue stops when it is full.
  p = plan(1, 2, {1, 3}, {1, 2, 3}, {2, 1, 1}, {1, 2, 3});
  EXPECT_EQ(p.ierr, -1);
  EXPECT_TRUE(contains(print_.fresh(), "*** Error from QFXBS1"));
}

// A tree of NS supernodes for the queue, numbered children before parents: supernode s's parent
// drawn above s (every seventh one a root, the last always), front orders 1..6, groups of one to
// three consecutive supernodes; the same for the same SEED.
struct QueueTree {
  Int4 NS = 0;
  std::vector<Int4> GRPSUP, XCHILD, CHILD, XLINDX;
};
QueueTree queueTree(Int4 ns, unsigned seed) {
  QueueTree t;
  t.NS = ns;
  unsigned x = seed;
  auto draw = [&x](Int4 n) { return Int4((x = x * 1103515245u + 12345u) >> 16) % n; };
  std::vector<Int4> parent(std::size_t(ns) + 1, 0);
  for (Int4 s = 1; s < ns; ++s) parent[std::size_t(s)] = s % 7 == 0 ? 0 : s + 1 + draw(std::min<Int4>(ns - s, 4));
  std::vector<Int4> roots;
  t.XCHILD.assign(1, 1);
  for (Int4 p = 1; p <= ns; ++p) {
    for (Int4 s = 1; s < p; ++s)
      if (parent[std::size_t(s)] == p) t.CHILD.push_back(s);
    t.XCHILD.push_back(Int4(t.CHILD.size()) + 1);
    if (parent[std::size_t(p)] == 0) roots.push_back(-p);
  }
  t.CHILD.insert(t.CHILD.end(), roots.begin(), roots.end());
  t.CHILD.push_back(Int4(roots.size()));
  t.XLINDX.assign(1, 1);
  for (Int4 s = 1; s <= ns; ++s) t.XLINDX.push_back(t.XLINDX.back() + 1 + draw(6));
  t.GRPSUP.assign(1, 1);
  while (t.GRPSUP.back() <= ns) t.GRPSUP.push_back(std::min<Int4>(ns + 1, t.GRPSUP.back() + 1 + draw(3)));
  return t;
}

// The kept queue against QFX_BFS_QUEUE made afresh: every word of every result, the kept one
// written over arrays filled with another value.
TEST_F(SolverPlan, KeptBreadthFirstQueueGivesTheQueueMadeAfresh) {
  struct Case {
    const char* name;
    QueueTree tree;
    Int4 nrhs;
  };
  const QueueTree chain3{3, {1, 3, 4}, {1, 1, 2, 3}, {1, 2, -3, 1}, {1, 4, 6, 7}};
  const std::vector<Case> cases = {
      {"chain of three, one vector", chain3, 1},
      {"chain of three, two vectors", chain3, 2},
      {"forest of 40, one vector", queueTree(40, 7u), 1},
      {"forest of 300, three vectors", queueTree(300, 11u), 3},
  };
  auto kept = [](const QueueTree& t, Int4 nrhs, QfxKeptBfsQueue& k) {
    Plan p;
    p.bfsq.assign(std::size_t(t.NS), 77), p.snpar = p.snside = p.grpmark = p.bfsq;
    p.snpos.assign(std::size_t(t.NS), 77);
    keptBfsQueue(nrhs, t.NS, Int4(t.GRPSUP.size()) - 1, t.GRPSUP.data(), t.XCHILD.data(), t.CHILD.data(),
                 t.XLINDX.data(), kSolverUnit, p.max0, p.max1, p.bfsq.data(), p.snpar.data(), p.snside.data(),
                 p.snpos.data(), p.grpmark.data(), p.ierr, k);
    return p;
  };
  auto expectSame = [](const Plan& a, const Plan& b, const std::string& what) {
    EXPECT_EQ(a.ierr, b.ierr) << what;
    EXPECT_EQ(a.bfsq, b.bfsq) << what;
    EXPECT_EQ(a.snpar, b.snpar) << what;
    EXPECT_EQ(a.snside, b.snside) << what;
    EXPECT_EQ(a.snpos, b.snpos) << what;
    EXPECT_EQ(a.grpmark, b.grpmark) << what;
    EXPECT_EQ(a.max0, b.max0) << what;
    EXPECT_EQ(a.max1, b.max1) << what;
  };
  for (const Case& c : cases) {
    const QueueTree& t = c.tree;
    const Plan fresh = plan(c.nrhs, t.NS, t.GRPSUP, t.XCHILD, t.CHILD, t.XLINDX);
    ASSERT_EQ(fresh.ierr, 0) << c.name;
    QfxKeptBfsQueue k;
    expectSame(kept(t, c.nrhs, k), fresh, std::string(c.name) + ", made");
    EXPECT_EQ(k.NSUPER, t.NS) << c.name << ": the plan is kept";
    expectSame(kept(t, c.nrhs, k), fresh, std::string(c.name) + ", kept");
    // Another vector count, a front order changed, a child list reordered: made anew.
    expectSame(kept(t, c.nrhs + 1, k), plan(c.nrhs + 1, t.NS, t.GRPSUP, t.XCHILD, t.CHILD, t.XLINDX),
               std::string(c.name) + ", another vector count");
    QueueTree wider = t;
    for (std::size_t s = 2; s < wider.XLINDX.size(); ++s) wider.XLINDX[s] += 1;
    expectSame(kept(wider, c.nrhs, k), plan(c.nrhs, t.NS, t.GRPSUP, t.XCHILD, t.CHILD, wider.XLINDX),
               std::string(c.name) + ", a wider front");
    QueueTree swapped = t;
    const Int4 last = Int4(swapped.CHILD.size()) - 1, nroot = swapped.CHILD[std::size_t(last)];
    std::reverse(swapped.CHILD.begin() + (last - nroot), swapped.CHILD.begin() + last);
    expectSame(kept(swapped, c.nrhs, k), plan(c.nrhs, t.NS, t.GRPSUP, t.XCHILD, swapped.CHILD, t.XLINDX),
               std::string(c.name) + ", the roots in another order");
  }
}

// A queue that fails, or whose groups leave supernodes without a mark, is never kept: each call
// makes it (and prints the failure) again.
TEST_F(SolverPlan, KeptBreadthFirstQueueKeepsNoFailedOrPartialPlan) {
  struct Case {
    const char* name;
    QueueTree tree;
    Int4 ierr;
  };
  const std::vector<Case> cases = {
      {"no roots recorded", {3, {1, 4}, {1, 1, 2, 3}, {1, 2, -3, 0}, {1, 4, 6, 7}}, -1},
      {"two supernodes each other's child", {2, {1, 3}, {1, 2, 3}, {2, 1, 1}, {1, 2, 3}}, -1},
      {"groups from supernode 2 on", {3, {2, 4}, {1, 1, 2, 3}, {1, 2, -3, 1}, {1, 4, 6, 7}}, 0},
  };
  for (const Case& c : cases) {
    const QueueTree& t = c.tree;
    QfxKeptBfsQueue k;
    for (int round = 1; round <= 2; ++round) {
      Plan p;
      p.bfsq.assign(std::size_t(t.NS), 5), p.snpar = p.snside = p.grpmark = p.bfsq;
      p.snpos.assign(std::size_t(t.NS), 5);
      Plan fresh = p;
      QFX_BFS_QUEUE(1, t.NS, Int4(t.GRPSUP.size()) - 1, t.GRPSUP.data(), t.XCHILD.data(), t.CHILD.data(),
                    t.XLINDX.data(), kSolverUnit, fresh.max0, fresh.max1, fresh.bfsq.data(), fresh.snpar.data(),
                    fresh.snside.data(), fresh.snpos.data(), fresh.grpmark.data(), fresh.ierr);
      print_.fresh();
      keptBfsQueue(1, t.NS, Int4(t.GRPSUP.size()) - 1, t.GRPSUP.data(), t.XCHILD.data(), t.CHILD.data(),
                   t.XLINDX.data(), kSolverUnit, p.max0, p.max1, p.bfsq.data(), p.snpar.data(), p.snside.data(),
                   p.snpos.data(), p.grpmark.data(), p.ierr, k);
      EXPECT_EQ(p.ierr, c.ierr) << c.name << ", round " << round;
      EXPECT_EQ(contains(print_.fresh(), "*** Error from QFXBS1"), c.ierr != 0) << c.name << ", round " << round;
      EXPECT_EQ(p.grpmark, fresh.grpmark) << c.name << ", round " << round;
      EXPECT_EQ(p.snpos, fresh.snpos) << c.name << ", round " << round;
      EXPECT_EQ(k.NSUPER, -1) << c.name << ": nothing kept";
    }
  }
}

// Trees of the plan tests, with the element structure of their groups (one equation per node).
struct PlanTree {
  Int NS;
  std::vector<Int4> XSUPER, XLINDX, XCHILD, CHILD, GRPSUP, GRPELM, ELSEQ, XELNOD, ELNOD, XNODES;
};
// One supernode (three pivots, no update rows) whose group brings two elements of two nodes.
PlanTree single() {
  return {1, {1, 4}, {1, 4}, {1, 1}, {-1, 1}, {1, 2}, {1, 3}, {1, 2}, {1, 3, 5}, {1, 2, 2, 3}, {1, 2, 3, 4}};
}
// A chain 1 < 2 < 3 of single pivots, fronts of order 3, 2, 1, in one group without elements.
PlanTree chain() {
  return {3, {1, 2, 3, 4}, {1, 4, 6, 7}, {1, 1, 2, 3}, {1, 2, -3, 1}, {1, 4}, {1, 1}, {0}, {1}, {0}, {1, 2, 3, 4}};
}

struct MemoryPlan {
  std::vector<Int4> W;
  QfxMemoryPlanResults R;
  Int status = 9;
  Int4 word(Int l, int k) const { return W[std::size_t((l - 1) * 8 + (k - 1))]; }
};
MemoryPlan memoryPlan(const PlanTree& t, Int MEM) {
  MemoryPlan p;
  p.W.assign(std::size_t(8 * t.NS), 0);
  QFX_MEMORY_PLAN(Int(t.GRPSUP.size()) - 1, t.NS, MEM, t.GRPSUP.data(), t.XCHILD.data(),
                  t.CHILD.data(), t.XSUPER.data(), t.XLINDX.data(), nullptr, t.GRPELM.data(),
                  t.ELSEQ.data(), t.XELNOD.data(), t.ELNOD.data(), t.XNODES.data(), p.R, p.W.data(),
                  p.status);
  return p;
}

TEST_F(SolverPlan, MemoryPlanOfTheFactorisation) {
  // One supernode: F = 9 (3 x 3 block), no update; the elements' packed storage 3 + 3 is the
  // assembly area, which the algorithm places on the other stack.
  MemoryPlan p = memoryPlan(single(), 1000);
  EXPECT_EQ(p.status, 0);
  EXPECT_EQ(p.word(1, 1), 1);
  EXPECT_EQ(p.word(1, 2), 0);  // the first root
  EXPECT_EQ(p.word(1, 3), 15);  // F + E
  EXPECT_EQ(p.word(1, 6), 6);
  EXPECT_EQ(p.R.NROOT, 1);
  EXPECT_EQ(p.R.H0, 0);
  EXPECT_EQ(p.R.H1, 6);
  EXPECT_EQ(p.R.ME, 6);
  EXPECT_EQ(p.R.MG, 2);
  EXPECT_EQ(p.R.MD, 4);
  // The chain: F = 3, 2, 1 and U = 4, 1, 0; sides +1, -1, +1 from the bottom; working sizes
  // 7, 7, 2; stack 0 rises to 4, stack 1 to 1; the peak of factor + stack 0 is 9 = 6 + 3.
  p = memoryPlan(chain(), 1000);
  EXPECT_EQ(p.status, 0);
  EXPECT_EQ((std::vector<Int4>{p.word(1, 1), p.word(2, 1), p.word(3, 1)}), (std::vector<Int4>{1, -1, 1}));
  EXPECT_EQ((std::vector<Int4>{p.word(1, 2), p.word(2, 2), p.word(3, 2)}), (std::vector<Int4>{1, 1, 0}));
  EXPECT_EQ(p.R.H0, 4);
  EXPECT_EQ(p.R.H1, 1);
  EXPECT_EQ(p.R.MW, 7);
  EXPECT_EQ(p.R.MAFTOT, 3);
  EXPECT_EQ(p.R.NROOT, 1);
  // One chunk of all three: size 11, whose factor share (word 3 less words 7 and 8) is the
  // factor total 6.
  EXPECT_EQ((std::vector<Int4>{p.word(1, 3), p.word(2, 3), p.word(3, 3)}), (std::vector<Int4>{11, 0, 0}));
  EXPECT_EQ(p.word(1, 3) - p.word(1, 7) - p.word(1, 8), 6);
  // A limit of 10 closes the chunk before the root, which keeps its working size.
  p = memoryPlan(chain(), 10);
  EXPECT_EQ((std::vector<Int4>{p.word(1, 3), p.word(2, 3), p.word(3, 3)}), (std::vector<Int4>{10, 0, 2}));
  // A limit of 5: both lower supernodes are big (negative working size) and never chunked.
  p = memoryPlan(chain(), 5);
  EXPECT_EQ((std::vector<Int4>{p.word(1, 3), p.word(2, 3), p.word(3, 3)}), (std::vector<Int4>{-7, -7, 2}));
}

TEST_F(SolverPlan, MemoryPlanBoundsWhatTheFactorisationHolds) {
  // By hand, step by step: the factor made before the step, what the stacks hold below the
  // step's own update and its children's, and the larger of the children's updates and the
  // step's own factor and update (the one takes the other's place during the extend-add).
  // Chain: step 1 0 + max(0, F 3 + U 4) = 7; step 2 3 + max(child 4, 2 + 1) = 7; step 3
  // 5 + max(child 1, 1) = 6. Fork (two children of order 2 under a root of order 1): step 1
  // max(0, 2 + 1) = 3; step 2 factor 2 + sibling's update 1 + max(0, 2 + 1) = 6; step 3
  // factor 4 + max(children 2, 1) = 6. Single: F 9, no stacks.
  struct Case {
    const char* name;
    PlanTree tree;
    Int peak;
  };
  const PlanTree fork = {3, {1, 2, 3, 4}, {1, 3, 5, 6}, {1, 1, 1, 3}, {1, 2, -3, 1}, {1, 4}, {1, 1}, {0}, {1}, {0}, {1, 2, 3, 4}};
  const Case cases[] = {{"chain", chain(), 7}, {"fork", fork, 6}, {"single", single(), 9}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const MemoryPlan p = memoryPlan(c.tree, 1000);
    EXPECT_EQ(p.status, 0);
    EXPECT_EQ(p.R.residentPeak, c.peak);
  }
}

struct ForwardPlan {
  std::vector<Int4> W;
  std::vector<Int> FSIZE;
  std::array<Int, 9> SUM{};
  Int4 ierr = 9;
  Int4 word(Int l, int k) const { return W[std::size_t((l - 1) * 8 + (k - 1))]; }
};
ForwardPlan forwardPlan(const PlanTree& t, Int NRHS, Int MEM, std::vector<Int4> sides, Int factor,
                        Int ngrp = -1) {
  ForwardPlan p;
  p.W.assign(std::size_t(8 * t.NS), 0);
  for (Int l = 1; l <= t.NS; ++l) p.W[std::size_t((l - 1) * 8)] = sides[std::size_t(l - 1)];
  p.FSIZE.assign(std::size_t(t.NS), 0);
  QfxInfo info;
  info(14) = 3, info(16) = factor, info(27) = 2;
  QFX_FSL_PLAN(ngrp >= 0 ? ngrp : Int(t.GRPSUP.size()) - 1, t.NS, NRHS, MEM, t.XSUPER.data(),
               t.XCHILD.data(), t.CHILD.data(), t.GRPELM.data(), t.ELSEQ.data(), t.GRPSUP.data(),
               t.XLINDX.data(), t.XELNOD.data(), t.ELNOD.data(), t.XNODES.data(), p.W.data(), info,
               p.FSIZE.data(), p.SUM, p.ierr);
  return p;
}

TEST_F(SolverPlan, ForwardSubstitutionPlan) {
  // One supernode, two right-hand sides: solution 6, factor 9, element loads 2 x (2 + 2) = 8.
  ForwardPlan p = forwardPlan(single(), 2, 1000, {1}, 9);
  EXPECT_EQ(p.ierr, 0);
  EXPECT_EQ(p.word(1, 2), 0);
  EXPECT_EQ(p.word(1, 3), 23);
  EXPECT_EQ(p.word(1, 6), 8);
  EXPECT_EQ(p.FSIZE, (std::vector<Int>{9}));
  EXPECT_EQ(p.SUM, (std::array<Int, 9>{0, 12, 8, 4, 0, 8, 6, 0, 26}));
  // Without elements the step is 15; its factor alone exceeds half a limit of 16.
  PlanTree bare = single();
  bare.GRPELM = {1, 1};
  p = forwardPlan(bare, 2, 16, {1}, 9);
  EXPECT_EQ(p.ierr, 0);
  EXPECT_EQ(p.word(1, 3), -15);
  // The chain's three small steps become one: the first holds the merged size and the factor
  // sum, the others 0.
  p = forwardPlan(chain(), 1, 1000, {1, -1, 1}, 6);
  EXPECT_EQ(p.ierr, 0);
  EXPECT_GT(p.word(1, 3), 0);
  EXPECT_EQ(p.word(2, 3), 0);
  EXPECT_EQ(p.word(3, 3), 0);
  EXPECT_EQ(p.FSIZE, (std::vector<Int>{6, 0, 0}));
  // Checks: a factor total that is not INFO(16); no groups at all.
  EXPECT_EQ(forwardPlan(chain(), 1, 1000, {1, -1, 1}, 7).ierr, -20);
  p = forwardPlan(chain(), 1, 1000, {1, -1, 1}, 6, 0);
  EXPECT_EQ(p.ierr, -20);
  EXPECT_EQ(p.SUM[0], -20);
}

}  // namespace
}  // namespace pelmox::testing
