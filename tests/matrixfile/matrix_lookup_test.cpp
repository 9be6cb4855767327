// Node-by-node lookups of a superelement's reduced matrices on a hand-made superelement of
// three nodes: node 1 (6 freedoms, group 1, specified), node 2 (3 freedoms, group 2,
// internal), node 3 (groups 3 and 4 of 2 and 4 freedoms, retained); NOGS = NOGI = 1, NOGR = 2,
// NSF = 6, NIF = 3. Groups start at freedoms 1, 7, 10, 12 (16 is the end).
#include <gtest/gtest.h>

#include <vector>

#include "matrixfile/node_blocks_fixture.hpp"

namespace pelmox::testing {
namespace {

class MatrixLookup : public NodeBlocksTest {
 protected:
  void SetUp() override {
    NodeBlocksTest::SetUp();
    if (HasFatalFailure()) return;
    EXPECT_EQ(readCommands("Z\n"), 0);
    makeSuperelement({6, 3, 6}, 1);
    array(21, {1, 7, 10, 12, 16});
    array(22, {1, 2, 3, 5});
    array(23, {1, 2, 3, 4});
    resetPseudoNodeLayout();
  }
  void entryWord(Int w, Int value) { set(11, 14 * (IELT - 1) + w, value); }
  Int descriptor(Int type) { return MCDE03(type, 6, 6, 6, 6, 41, 42); }
};

// Freedoms and first rows by freedom set: retained (2, 4], offset 9; internal (1, 2], offset 6.
TEST_F(MatrixLookup, NodesGiveTheirFreedomsAndFirstRowInASet) {
  struct Case {
    Int node, IFG, ILG, IOFS, IADD, freedoms, row;
  } cases[] = {
      {1, 2, 4, 9, 0, 0, 0},   // specified only: none, and the row is IADD
      {2, 2, 4, 9, 5, 0, 5},   // internal only
      {3, 2, 4, 9, 0, 6, 1},   // both retained groups, first row 10 - 9
      {2, 1, 2, 6, 0, 3, 1},   // internal set
      {2, 1, 2, 6, 4, 3, 5},   // with an addend
      {3, 1, 2, 6, 0, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IGNF80(IELT, c.node, 3, c.IFG, c.ILG), c.freedoms) << "node " << c.node << " set " << c.IFG;
    EXPECT_EQ(IZNF80(IELT, c.node, 3, c.IFG, c.ILG, c.IOFS, c.IADD), c.row) << "node " << c.node << " set " << c.IFG;
  }
  EXPECT_GE(safe.IERR(), 0);
}

// The writer's layout: groups of 20 generalised freedoms behind the real nodes.
TEST_F(MatrixLookup, PseudoNodesCarryTheGeneralisedFreedomsInGroupsOfTwenty) {
  struct Case {
    Int NGEN;
    std::vector<Int> freedoms, rows;
  } cases[] = {{45, {20, 20, 5}, {1, 21, 41}}, {40, {20, 20}, {1, 21}}, {7, {7}, {1}}, {0, {}, {}}};
  for (const Case& c : cases) {
    setWriterPseudoNodes(3, c.NGEN);
    EXPECT_EQ(pseudoNodeCount(c.NGEN), static_cast<Int>(c.freedoms.size())) << c.NGEN;
    EXPECT_EQ(pseudoNodeLayout.NODTOT, 3 + static_cast<Int>(c.freedoms.size())) << c.NGEN;
    for (std::size_t p = 0; p < c.freedoms.size(); ++p) {
      const Int node = 4 + static_cast<Int>(p);
      EXPECT_EQ(IGNF80(IELT, node, 3, 2, 4), c.freedoms[p]) << c.NGEN << " pseudo-node " << p + 1;
      EXPECT_EQ(IZNF80(IELT, node, 3, 2, 4, 9, 100), c.rows[p]) << c.NGEN << " pseudo-node " << p + 1;
    }
  }
}

// The supermatrix of a node pair by kind, mode and whether the nodes are real (1..3) or
// pseudo-nodes (4).
TEST_F(MatrixLookup, NodePairsFindTheirSupermatrix) {
  const Int K = descriptor(4), M = descriptor(2), R = descriptor(5), Cg = descriptor(5),
            Kgg = descriptor(2);
  entryWord(6, K);    // reduced stiffness
  entryWord(11, Cg);  // damping coupling of the generalised freedoms
  setSlot(107, K), setSlot(122, M), setSlot(115, R), setSlot(167, Cg), setSlot(155, Kgg), setSlot(151, Kgg);
  struct Case {
    const char* what;
    Int KMAT, MODE, I, J, pointer, ITRP, KTYPE;
  } cases[] = {
      {"stiffness, retained", 1, 1, 3, 3, K, 0, 4},
      {"stiffness, real-pseudo is a zero block", 1, 1, 3, 4, 0, -1, 0},
      {"stiffness, generalised", 1, 1, 4, 4, Kgg, 0, 2},
      {"damping, retained, absent", 2, 1, 3, 3, 0, 0, -1},
      {"damping coupling, transposed", 2, 1, 3, 4, Cg, -1, 5},
      {"mass of pseudo-nodes is a unit block", 3, 1, 4, 4, 0, 0, 1},
      {"stiffness, internal", 1, 2, 2, 2, K, 0, 4},
      {"mass, internal", 3, 2, 2, 3, M, 0, 2},
      {"damping coupling, internal, transposed", 2, 2, 2, 4, Cg, -1, 5},
      {"loads, internal: slot 115 when 112 is empty", 4, 2, 2, 0, R, 0, 5},
      {"stiffness, generalised, internal", 1, 2, 4, 4, Kgg, 0, 2},
      {"an unknown kind is stiffness", 7, 1, 3, 3, K, 0, 4},
  };
  for (const Case& c : cases) {
    Int ITRP = 9, KTYPE = 9;
    EXPECT_EQ(IGPM80(ITRP, KTYPE, IELT, c.KMAT, 3, c.I, c.J, c.MODE), c.pointer) << c.what;
    EXPECT_EQ(ITRP, c.ITRP) << c.what;
    EXPECT_EQ(KTYPE, c.KTYPE) << c.what;
  }
  setSlot(112, K);
  Int ITRP = 0, KTYPE = 0;
  EXPECT_EQ(IGPM80(ITRP, KTYPE, IELT, 4, 3, 2, 0, 2), K) << "slot 112 first when set";
}

}  // namespace
}  // namespace pelmox::testing
