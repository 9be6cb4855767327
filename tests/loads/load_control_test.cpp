// Tests of the highest load case and the imaginary load cases: the load control array from the
// load records of a superelement, and the imaginary records of load combinations on a higher
// level.
#include <gtest/gtest.h>

#include <vector>

#include "load_fixture.hpp"
#include "loads/load_control.hpp"

namespace pelmox::testing {
namespace {

class LoadCaseControl : public LoadFixture {
 protected:
  static std::vector<Int> controlArray(Int ielt) {
    const Int j = word(12, mplcd(ielt) + 60);
    return words(61, j, word(61, j) + 1);
  }
};

// Load records of several groups; data word 3 flags a complex load case (AMDLOAD: case word 4,
// flag word 5); the imaginary parts are numbered after IHLC in ascending order.
TEST_F(LoadCaseControl, ControlArrayFromLoadRecords) {
  struct Group {
    Int idtype;
    std::vector<std::vector<Real>> records;
  };
  struct Case {
    const char* name;
    std::vector<Group> groups;
    std::vector<Int> expected;  // the load control array
    Int ihlt;
  };
  const Case cases[] = {
      {"no load records", {}, {0}, 0},
      {"cases 1, 3, 5 with 3 complex",
       {{42, {{1, 1, 0, 0}, {3, 2, 1, 0}, {5, 1, 0, 0}}}},
       {5, 0, 0, 6, 0, 0},
       6},
      {"complex 2 and 4 from two groups",
       {{34, {{0, 0, 0, 4, 1}}}, {41, {{2, 1, 1}, {1, 1, 0}}}, {61, {{3, 9.81, 1}}}},
       {4, 0, 5, 0, 6},
       6},
  };
  for (const Case& c : cases) {
    element(1, 1, 0);
    for (const auto& g : c.groups) group(1, g.idtype, g.records);
    Int ierr = 9;
    FHLO80(1, ierr);
    ASSERT_EQ(ierr, 0) << c.name;
    EXPECT_EQ(controlArray(1), c.expected) << c.name;
    EXPECT_EQ(word(11, 5), c.ihlt) << c.name;
    EXPECT_EQ(word(13, 34), static_cast<Int>(c.expected.size())) << c.name;
    EXPECT_EQ(safe.IPSW08(), -1) << c.name;  // restored
  }
  EXPECT_TRUE(anyEquals(iwLines(), " HIGHEST INTERNAL LOADCASE, IHLT=    6"));
  EXPECT_TRUE(anyEquals(iwLines(), " HIGHEST USER DEFINED LOADCASE FOUND, IHLC=    5"));
}

// A load case below 1 is refused before it can set a flag outside the flag words.
TEST_F(LoadCaseControl, LoadCaseBelowOneIsAnInputError) {
  element(1, 1, 0);
  group(1, 42, {{2, 1, 0}, {0, 1, 1}});
  Int ierr = 0;
  FHLO80(1, ierr);
  EXPECT_EQ(ierr, -3);
  EXPECT_EQ(safe.IPSW08(), -1);
  EXPECT_TRUE(anyContains(printed(), " *** ERROR *** in Input or Load Interface File record BNLOAD"));
  EXPECT_TRUE(anyEquals(iwLines(), " *** ERROR RETURN FROM FHLO80"));
}

// Level 2: subelement 1 (element 2) has complex load case 2 (imaginary 3), subelement 2
// (element 3) none. The combination of one complex and one real case gets an imaginary record of
// one pair padded with (0, 0); the other combination none.
TEST_F(LoadCaseControl, ImaginaryLoadCombinations) {
  element(2, 0, 3, {}, {2, 0, 3});
  element(3, 0, 1, {}, {1, 0});
  element(1, 2, 0, {2, 3});
  group(1, 51, {{1, 1, 0, 0, 1, 1.0, 2, 2.5}, {2, 2, 0, 0, 1, 4.0}});
  Int ierr = 9;
  FHLO80(1, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(controlArray(1), (std::vector<Int>{2, 3, 0}));
  EXPECT_EQ(word(11, 5), 3);
  const Int mgladi = word(12, mplcd(1) + 66);
  const auto triplet = words(67, mgladi + 21, 3);
  ASSERT_EQ(triplet[0], 2);
  ASSERT_EQ(triplet[2], 9);
  EXPECT_EQ(reals(2, triplet[1], 9), (std::vector<Real>{8, 3, 1, 0, 0, 3, 2.5, 0, 0}));
  // IBSS80 alone: flags in array 1, scratch records from address 1 of file 3.
  const Int p = IACD03(1, 0);
  put(1, p, 0);
  put(1, p + 1, 0);
  Int ifmd = 0, ipmd = 0, nwmd = 0;
  IBSS80(1, 1, p, ifmd, ipmd, nwmd, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ((std::vector<Int>{ifmd, ipmd, nwmd}), (std::vector<Int>{3, 1, 9}));
  EXPECT_EQ(words(1, p, 2), (std::vector<Int>{1, 0}));
  EXPECT_EQ(reals(3, 1, 9), (std::vector<Real>{8, 1, 1, 0, 0, 3, 2.5, 0, 0}));
}

// Subelement numbers outside 1..NSE stop IBSS80; a load case above the subelement's IHLC is
// ignored with a warning.
TEST_F(LoadCaseControl, BadCombinationRecords) {
  element(2, 0, 3, {}, {2, 0, 3});
  struct Case {
    std::vector<Real> record;
    Int expected;
  };
  const Case cases[] = {
      {{1, 2, 0, 0, 1, 1.0}, -4},           // subelement 2 of 1
      {{1, 0, 0, 0, 1, 1.0}, -4},           // subelement 0
      {{1, 1, 0, 0, 7, 1.0, 2, 1.0}, 1},    // load case 7 above IHLC 2
  };
  for (const Case& c : cases) {
    element(1, 1, 0, {2});
    group(1, 51, {c.record});
    const Int p = IACD03(1, 0);
    put(1, p, 0);
    Int ifmd = 0, ipmd = 0, nwmd = 0, ierr = 0;
    IBSS80(1, 1, p, ifmd, ipmd, nwmd, ierr);
    EXPECT_EQ(ierr, c.expected) << c.record[1];
  }
  EXPECT_TRUE(anyContains(iwLines(), "     ISELNO REFERRED TO ON BSELL-RECORD:    2"));
  EXPECT_TRUE(anyEquals(iwLines(), "     THE SPECIFICATION IS IGNORED"));
}

}  // namespace
}  // namespace pelmox::testing
