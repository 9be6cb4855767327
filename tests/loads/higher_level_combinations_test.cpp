// Tests of the check of load combinations for inertia relief (one load case of one subelement,
// the same number, factor 1 within 1e-7) and of their print.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "load_fixture.hpp"
#include "loads/combination_checks.hpp"

namespace pelmox::testing {
namespace {

class HigherLevelCombinations : public LoadFixture {
 protected:
  // Superelement 1 (type 7, level 2, two load cases) over elements 2 and 3 (types 11 and 12,
  // two load cases each), INRF given.
  void SetUp() override {
    LoadFixture::SetUp();
    commands(true);
    element(2, 0, 2, {}, {2, 0, 0});
    group(2, 1, {{1, 11}});
    element(3, 0, 2, {}, {2, 0, 0});
    group(3, 1, {{1, 12}});
    element(1, 2, 2, {2, 3}, {2, 0, 0});
    group(1, 1, {{2, 7}});
  }
};

TEST_F(HigherLevelCombinations, OneToOneCheckForInertiaRelief) {
  using R = std::vector<std::vector<Real>>;
  struct Case {
    const char* name;
    R records;
    Int expected;
    const char* line;  // a line of the print file, or null
    bool oneToOne;     // whether the closing line appears
  };
  const Case cases[] = {
      {"factors within the tolerance",
       {{1, 1, 0, 0, 1, 1.0}, {2, 1, 0, 0, 2, 0.99999995}, {1, 2, 0, 0, 1, 1}, {2, 2, 0, 0, 2, 1}},
       0, nullptr, false},
      {"factor 1.001",
       {{1, 1, 0, 0, 1, 1.0}, {2, 1, 0, 0, 2, 1.001}, {1, 2, 0, 0, 1, 1}},
       -3, "     The load combination factor =  1.00100000E+00 is not equal to 1.", true},
      {"load case of another number",
       {{1, 1, 0, 0, 2, 1.0}, {1, 2, 0, 0, 1, 1}},
       -3, "     Loadcase number =     2 from superelement       11 is not equal to", true},
      {"two load cases in one combination",
       {{1, 1, 0, 0, 1, 1.0, 2, 1.0}, {1, 2, 0, 0, 1, 1}},
       -3, "     More than one loadcase is included in load combination     1", true},
      {"a loaded subelement left out",
       {{1, 1, 0, 0, 1, 1.0}, {2, 1, 0, 0, 2, 1.0}},
       -3, "     Superelement       12 has got loads. These loads are not included", false},
      {"subelement 3 of 2", {{1, 3, 0, 0, 1, 1.0}}, -4, nullptr, false},
  };
  for (const Case& c : cases) {
    group(1, 51, c.records);
    const auto before = printed().size();
    Int ierr = 9;
    RLCH80(1, 7, ierr);
    EXPECT_EQ(ierr, c.expected) << c.name;
    const auto lines = printed();
    const std::vector<std::string> added(lines.begin() + static_cast<long>(before), lines.end());
    if (c.line) {
      EXPECT_TRUE(anyEquals(added, c.line)) << c.name;
    }
    EXPECT_EQ(anyEquals(added, "     Only 1 to 1 load combinations are allowed."), c.oneToOne)
        << c.name;
  }
  // Without INRF nothing is checked.
  put(56, 75, 0);
  group(1, 51, {{1, 1, 0, 0, 2, 5.0}});
  Int ierr = 9;
  RLCH80(1, 7, ierr);
  EXPECT_EQ(ierr, 0);
}

// Twelve pairs print as two LLLC/FACTOR line pairs of ten and two.
TEST_F(HigherLevelCombinations, PrintOfTheCombinations) {
  std::vector<Real> record = {3, 2, 0, 0};
  for (int k = 1; k <= 12; ++k) record.insert(record.end(), {Real(k), 0.5 * k});
  group(1, 51, {record});
  Int ierr = 9;
  PLCO80(1, ierr);
  ASSERT_EQ(ierr, 0);
  const auto lines = printed();
  EXPECT_TRUE(anyEquals(lines, " *** LOAD COMBINATIONS FOR SUPERELEMENTTYPE    7  ON LEVEL    2  ***"));
  EXPECT_TRUE(anyEquals(lines, " SUBELEMENT    2  LOAD COMBINATION    3"));
  EXPECT_TRUE(anyEquals(lines, " LLLC  :          11          12"));
  EXPECT_TRUE(anyEquals(lines, " FACTOR:  5.5000E+00  6.0000E+00"));
  int llcLines = 0;
  for (const auto& l : lines) llcLines += l.rfind(" LLLC  :", 0) == 0;
  EXPECT_EQ(llcLines, 2);
}

}  // namespace
}  // namespace pelmox::testing
