// The backward substitution plan: breadth-first queue, stacks alternating with the tree levels,
// stack extents by hand, and the refusal of a tree the queue cannot walk.
#include <gtest/gtest.h>

#include <vector>

#include "qfx_test_support.hpp"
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

}  // namespace
}  // namespace pelmox::testing
