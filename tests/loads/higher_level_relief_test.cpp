// Load sums and load steps of the higher levels after inertia relief: a subelement's sums moved
// to the parent's origin by its placement (hand calculation, a mirror too) and the allocation,
// merge and reduction records marked again.
#include <string>
#include <vector>

#include "loads/loads_fixture.hpp"
#include "loads/relief_load_sums.hpp"

namespace pelmox::testing {
namespace {

class HigherLevelRelief : public LoadsTest {};

TEST_F(HigherLevelRelief, SubelementSumsMoveToTheParentsOrigin) {
  // P (element 1) with subelement S (element 2) placed by R (identity or a mirror) and t
  // (0,0,-2); S's force sum (1,0,0) with a local moment (0,0,1).
  struct Case {
    std::array<Real, 9> R;
    std::vector<Real> want;  // by hand: c = -Rᵀt = (0,0,±2), c × F, moments × det
  };
  const Case cases[] = {
      {{1, 0, 0, 0, 1, 0, 0, 0, 1}, {1, 0, 0, 0, 0, 1, 0, 2, 1}},
      {{1, 0, 0, 0, 1, 0, 0, 0, -1}, {1, 0, 0, 0, 0, 1, 0, -2, 1}},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(readCommands("Z\n"), 0);
    makeSuperelement({6}, 1, 1, {}, 1, 2);
    const Int list = IACD03(14, 1), sub[1] = {2};
    Int ip = list;
    NCDW01(14, ip, 1, sub);
    setSlot(14, list);
    std::vector<Real> g{1, 0, 0, 0};
    g.insert(g.end(), c.R.begin(), c.R.end());
    g.insert(g.end(), {0, 0, -2});
    addGroup(grp::GELMNT2, {g});
    const Int pm = IACD03(67, 45), sm = IACD03(67, 45);
    for (Int a : {pm, sm}) {
      ip = a;
      CDAC01(67, ip, 45, 0);
    }
    setSlot(67, pm);
    // Element 2 with its own MPLCD holding only its MGLADI.
    const Int E2 = IACD03(12, 250);
    ip = E2;
    CDAC01(12, ip, 250, 0);
    set(12, E2 + 66, sm);
    const Int entry2[14] = {1, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, E2, 250};
    ip = 15;
    NCDW01(11, ip, 14, entry2);
    Int file = ICDR00(58, 26);
    for (auto [a, v] : {std::pair{pm, std::vector<Real>(9, 0.0)},
                        std::pair{sm, std::vector<Real>{1, 0, 0, 0, 0, 1, 0, 0, 1}}}) {
      const Int at = IAMD03(file, 9);
      ip = at;
      MAWT02(file, ip, 9, v.data());
      const Int t[3] = {file, at, 9};
      ip = a + 3;
      NCDW01(67, ip, 3, t);
    }
    Int ierr = 9;
    ILSU80(IELT, ierr);
    ASSERT_EQ(ierr, 0);
    const std::vector<Real> got = sums(1);
    for (int k = 0; k < 9; ++k) EXPECT_NEAR(got[k], c.want[k], 1e-15) << "sum " << k + 1;
    // Sums of 9·NLT + 1 words are refused.
    ip = pm + 5;
    SCDW00(67, ip, 10);
    ILSU80(IELT, ierr);
    EXPECT_EQ(ierr, -3);
  }
}

TEST_F(HigherLevelRelief, LoadStepsAreMarkedAgain) {
  struct Case {
    std::string commands;
    Int level;
    Int alloc6, merge8, red4;
  };
  const Case cases[] = {
      {"Z\n", 2, -1, -1, -1},
      {"SOLM    1\nZ\n", 1, 0, 0, -1},  // only the reduction with SOLM on level 1
  };
  for (const Case& c : cases) {
    ASSERT_EQ(readCommands(c.commands), 0);
    makeSuperelement({6}, 1, 1, {}, 1, c.level);
    const Int kctr = IACD03(60, 33);
    Int ip = kctr;
    CDAC01(60, ip, 33, 0);
    setSlot(60, kctr);
    // No records yet: CTRR80 makes them and enters them in KCTR.
    Int ierr = 9;
    CTRR80(IELT, c.level, ierr);
    ASSERT_EQ(ierr, 0);
    const Int a = ICDR00(60, kctr + 4), m = ICDR00(60, kctr + 7), r = ICDR00(60, kctr + 10);
    ASSERT_GT(a, 0);
    EXPECT_EQ(ICDR00(62, a + 5), c.alloc6);
    EXPECT_EQ(ICDR00(62, m + 7), c.merge8);
    EXPECT_EQ(ICDR00(62, r + 3), c.red4);
  }
}

}  // namespace
}  // namespace pelmox::testing
