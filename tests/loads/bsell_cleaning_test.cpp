// Tests of the cleaning of load-combination records: pairs above a subelement's highest load
// case zeroed, records without a valid pair and records of subelements without load dropped,
// the cleaned group in a new area, and the summary blocks.
#include <gtest/gtest.h>

#include <vector>

#include "load_fixture.hpp"
#include "loads/bsell_cleaning.hpp"

namespace pelmox::testing {
namespace {

class BsellCleaning : public LoadFixture {
 protected:
  // Superelement 1 on level 2 over element 2 (IHLC 2, NLT 3) and element 3 (no load).
  void SetUp() override {
    LoadFixture::SetUp();
    element(2, 0, 3, {}, {2, 0, 3});
    element(3, 0, 0, {}, {0});
    element(1, 2, 0, {2, 3});
  }
};

TEST_F(BsellCleaning, CleanedGroupAndSummary) {
  const Int old = group(1, 51, {{1, 1, 0, 0, 1, 1.0, 5, 2.0},   // pair (5, 2) zeroed
                                {2, 1, 0, 0, 0, 3.0},           // load case 0 only: dropped
                                {3, 2, 0, 0, 1, 1.0},           // no load: dropped
                                {4, 1, 0, 0, 2, 0.5}});
  Int ierr = 9;
  BSCH80(1, 7, ierr);
  ASSERT_EQ(ierr, 0);
  const auto e = entry(1, 51);
  EXPECT_EQ(e[0], 1);
  EXPECT_NE(e[1], old);
  ASSERT_EQ(e[2], 16);
  EXPECT_EQ(reals(1, e[1], 16),
            (std::vector<Real>{8, 1, 1, 0, 0, 1, 1.0, 0, 0, 6, 4, 1, 0, 0, 2, 0.5}));
  const auto lines = printed();
  EXPECT_TRUE(anyEquals(lines, " *** WARNING *** for superelement type      7"));
  EXPECT_TRUE(anyEquals(lines, "     Load combinations are given for subelement no.   2"));
  EXPECT_TRUE(anyEquals(lines, "     Last erroneous specification: Loadcase no.    5 from subelement    1"));
  EXPECT_TRUE(anyEquals(lines, "     The highest existing loadcase no. for this subelement is    2"));
  EXPECT_TRUE(anyEquals(lines, "     Last empty load combination =    2 for subelement    1"));
  EXPECT_TRUE(anyEquals(lines, "     Incorrect specifications are ignored."));
  EXPECT_FALSE(anyContains(lines, "has not got any load"));
}

// Every pair above IHLC: an empty entry, the "not got any load" block, flag 0.
TEST_F(BsellCleaning, NoExistingLoadLeavesAnEmptyGroup) {
  group(1, 51, {{1, 1, 0, 0, 3, 1.0}, {2, 1, 0, 0, 4, 1.0, 9, 1.0}});
  Int ierr = 9;
  BSCH80(1, 7, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(entry(1, 51), (std::vector<Int>{0, 0, 0}));
  EXPECT_TRUE(anyEquals(printed(), "     The superelement has not got any load."));
  EXPECT_TRUE(anyEquals(iwLines(), "     THE SUPERELEMENT HAS NOT GOT ANY LOAD."));
}

// A subelement number outside 1..NSE: warning flag 1 and the group as it was.
TEST_F(BsellCleaning, SubelementOutsideTheSuperelement) {
  for (Real iselno : {3.0, 0.0}) {
    const Int old = group(1, 51, {{1, iselno, 0, 0, 1, 1.0}});
    Int ierr = 0;
    BSCH80(1, 7, ierr);
    EXPECT_EQ(ierr, 1) << iselno;
    EXPECT_EQ(entry(1, 51), (std::vector<Int>{1, old, 7})) << iselno;
  }
  EXPECT_TRUE(anyEquals(printed(), "     Input FEM-files are inconsistent."));
}

}  // namespace
}  // namespace pelmox::testing
