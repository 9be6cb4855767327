// The checks of the stiffness text output that come before anything is written: layout 2 needs
// every retained node alike (the same freedom count and the same kinds as the first node, at
// most six), and no layout takes more retained nodes than the integer work array. The work
// lists are those the node connection leaves: array 7 the node count and first freedoms,
// array 8 the kinds node after node.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/datahandling_test_support.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"
#include "matrixfile/matrix_text_output.hpp"
#include "platform/units.hpp"

namespace pelmox::testing {
namespace {

constexpr int kTextUnit = 23;

class FormattedMatrixOutput : public ControlDataFixture {
 protected:
  void SetUp() override {
    ControlDataFixture::SetUp();
    openSystem(200000, 64, 20);
    safe.NIWORK() = 1000;
    openReplacing(kTextUnit, dir / "K1.DAT");
  }
  // The work lists of nodes with the freedom kinds KINDS (one list per node).
  void lists(const std::vector<std::vector<Int>>& kinds) {
    std::vector<Int> starts{static_cast<Int>(kinds.size())}, all;
    Int running = 1;
    for (const auto& k : kinds) {
      starts.push_back(running);
      running += static_cast<Int>(k.size());
      all.insert(all.end(), k.begin(), k.end());
    }
    starts.push_back(running);
    Int ip = 1;
    NCDW01(7, ip, static_cast<Int>(starts.size()), starts.data());
    ip = 1;
    NCDW01(8, ip, static_cast<Int>(all.size()), all.data());
    ASSERT_GE(safe.IERR(), 0);
  }
  std::vector<std::string> fileLines() {
    flushUnit(kTextUnit);
    return readLines(dir / "K1.DAT");
  }
};

TEST_F(FormattedMatrixOutput, LayoutTwoRefusesUnlikeNodesBeforeWriting) {
  struct Case {
    const char* what;
    std::vector<std::vector<Int>> kinds;
    Int ierr;
    const char* line;  // the message before the error block, or ""
  } cases[] = {
      {"X Y Z against X Y RZ: LDGF 7 against 35", {{1, 2, 3}, {1, 2, 6}}, -6,
       "     THE KIND OF DOFS, LDGF 35 IN THE  2. NODE DIFFERS FROM THE FIRST LDGF FOUND=  7"},
      {"six freedoms against three", {{1, 2, 3, 4, 5, 6}, {1, 2, 3}}, -5,
       "     THE NUMBER OF DOFS 3 IN THE  2. NODE DIFFERS FROM THE FIRST FOUND 6"},
      {"a node of seven freedoms", {{1, 2, 3, 4, 5, 6, 6}}, -3, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    lists(c.kinds);
    Int ierr = 0;
    KOUT60(1, 5, 1, kTextUnit, 2, 0, ierr);
    EXPECT_EQ(ierr, c.ierr);
    EXPECT_TRUE(fileLines().empty());
    if (*c.line) { EXPECT_TRUE(anyEquals(iwLines(), c.line)); }
    EXPECT_TRUE(anyEquals(iwLines(), " *** ERROR RETURN FROM KOUT60"));
  }
}

TEST_F(FormattedMatrixOutput, MoreRetainedNodesThanTheWorkArrayAreRefused) {
  lists(std::vector<std::vector<Int>>(4, {1, 2, 3}));
  safe.NIWORK() = 4;
  for (int layout : {0, 1}) {
    Int ierr = 0;
    KOUT60(1, 5, 1, kTextUnit, layout, 0, ierr);
    EXPECT_EQ(ierr, -4);
    ROUT60(1, 5, 1, kTextUnit, layout, 0, ierr);
    EXPECT_EQ(ierr, -4);
  }
  EXPECT_TRUE(anyEquals(iwLines(), "     THE NUMBER OF RETAINED NODES =       4 EXCEEDS NIWORK =       4"));
  EXPECT_TRUE(fileLines().empty());
}

}  // namespace
}  // namespace pelmox::testing
