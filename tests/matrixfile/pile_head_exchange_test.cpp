// The pile-head exchange writers' own checks on a hand-made structure (the node-block fixture's
// superelement): how many pile-head nodes it declares, and the work-size refusals that come
// before anything is written. What they write is checked end to end (PileExchangeRun).
#include <gtest/gtest.h>

#include "matrixfile/node_blocks_fixture.hpp"
#include "matrixfile/pile_head_exchange.hpp"

namespace pelmox::testing {
namespace {

class PileHeadExchange : public NodeBlocksTest {
 protected:
  void SetUp() override {
    NodeBlocksTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_EQ(readCommands("Z\n"), 0);
    makeSuperelement({6, 6}, 1);
  }
  void mpar(Int w, Int v) { set(13, IPMPAR + w - 1, v); }
};

TEST_F(PileHeadExchange, TheStructureDeclaresItsPileHeads) {
  struct Case {
    Int NOGI, NIF, heads;
  } cases[] = {{0, 36, 6}, {0, 40, 6}, {3, 36, 3}, {0, 0, 0}};
  for (const Case& c : cases) {
    mpar(11, c.NOGI);
    mpar(14, c.NIF);
    EXPECT_EQ(declaredPileHeads(IELT), c.heads) << c.NOGI << " " << c.NIF;
  }
}

TEST_F(PileHeadExchange, WorkSizesAreCheckedFirst) {
  struct Case {
    const char* what;
    Int MAXSUB, NWORK, flag;
  } cases[] = {
      {"MAXSUB not a multiple of 6", 40, 1000000, -4},
      {"both: the multiple of 6 wins", 40, 100, -4},
      {"work too small for MAXSUB squared and 3600", 42, 42 * 42 + 3599, -2},
  };
  for (const Case& c : cases) {
    const Int maxsub = safe.MAXSUB(), nwork = safe.NWORK();
    safe.MAXSUB() = c.MAXSUB;
    safe.NWORK() = c.NWORK;
    Int NODPIL = 9, e = 0;
    PILE88(NODPIL, IELT, e);
    EXPECT_EQ(e, c.flag) << "PILE88, " << c.what;
    e = 0;
    INEQ88(IELT, e);
    EXPECT_EQ(e, c.flag) << "INEQ88, " << c.what;
    safe.MAXSUB() = maxsub;
    safe.NWORK() = nwork;
  }
  EXPECT_TRUE(contains(maintenanceLines(), " *** ERROR RETURN FROM PILE88"));
  EXPECT_TRUE(contains(maintenanceLines(), " *** ERROR RETURN FROM INEQ88"));
}

}  // namespace
}  // namespace pelmox::testing
