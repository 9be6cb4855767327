// The element warning summary (SWAR80) and the added-mass restrictions (HYCH80).
#include <string>
#include <vector>

#include "elements/element_warning_summary.hpp"
#include "elements/element_warnings.hpp"
#include "loads/loads_fixture.hpp"
#include "control/command_lookups.hpp"

namespace pelmox::testing {
namespace {

// The warning counters are one global table shared by all tests, so the fixture clears it on both
// sides of each test: a count left behind would show up in the next summary.
class WarningSummary : public LoadsTest {
 protected:
  void SetUp() override {
    LoadsTest::SetUp();
    resetWarningCounters();
  }
  void TearDown() override {
    resetWarningCounters();
    LoadsTest::TearDown();
  }
  // A first-level superelement of NSE basic elements with a HYDM command: 9 nodes with 3
  // retained freedoms each, CSTA/LQUA counts in its block of array 53, hydropressure loads.
  void build(Int nse, Int lqua, Int level = 1, bool block53 = true, bool hydro = true,
             Int specified = 0) {
    // An ASSERT here only leaves build(), and the calling test runs on. The reader has to run
    // before the superelement is made.
    ASSERT_EQ(readCommands("Z\n"), 0);
    // Nine nodes of three freedoms give 27, split below between specified and retained: specified
    // = 3 leaves 24.
    makeSuperelement({3, 3, 3, 3, 3, 3, 3, 3, 3}, 1, -1, {}, nse, level);
    set(13, IPMPAR + 12, specified);
    set(13, IPMPAR + 14, 27 - specified);
    // The start stays in p73, because ip is handed to CDAC01 as a variable and the later writes
    // and the slot need the unchanged start.
    const Int p73 = IACD03(73, 210);
    Int ip = p73;
    CDAC01(73, ip, 210, 0);
    set(73, p73 + 29, 4);  // HYDM data of four words
    setSlot(73, p73);
    // Only the LQUA count is written by value, so a case brings in an element that is no membrane
    // by passing nse larger than lqua. With block53 false the slot is not set here.
    if (block53) {
      const Int p53 = IACD03(53, 10);
      ip = p53;
      CDAC01(53, ip, 10, 0);
      set(53, p53 + 8, lqua);
      setSlot(53, p53);
    }
    setSlot(65, hydro ? 1 : 0);
  }
  Int check(Int level = 1) {
    // Preset to a value no test expects, so a call that never writes its flag cannot pass as 0.
    Int ierr = 9;
    HYCH80(IELT, 40, level, ierr);
    return ierr;
  }
  static void counts(std::initializer_list<std::pair<int, Int>> c) {
    // Warning numbers count from 1 and the table from 0: {20, 3} writes 3 to entry 19. Numbers not
    // listed keep their value.
    for (const auto& [n, v] : c) warningCounters.WARNCT[static_cast<std::size_t>(n - 1)] = v;
  }
};

TEST_F(WarningSummary, NothingCountedPrintsNothing) {
  ASSERT_EQ(readCommands("Z\n"), 0);
  makeSuperelement({3}, 1);
  // Compared by line count, since the set-up calls may already have printed something.
  const auto before = printLines().size();
  Int ierr = 9;
  SWAR80(IELT, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(printLines().size(), before);
}

TEST_F(WarningSummary, CountsAreReportedAndCleared) {
  ASSERT_EQ(readCommands("Z\n"), 0);
  makeSuperelement({3}, 1);
  counts({{20, 3}, {4, 2}, {30, 5}});
  Int ierr = 9;
  SWAR80(IELT, ierr);
  EXPECT_EQ(ierr, 0);
  const auto lis = printLines(), mnt = maintenanceLines();
  EXPECT_TRUE(contains(lis, " *** SUMMARY OF WARNINGS FROM DATACHECK OF ELEMENTS ***"));
  EXPECT_TRUE(contains(lis, "     There are      3  elements with mass density = 0."));
  EXPECT_TRUE(contains(mnt, "     There are      3  elements with mass density = 0."));
  EXPECT_TRUE(contains(lis, "     No. of warnings:     2"));
  EXPECT_TRUE(contains(lis, "         - COMPUTATION IS CONTINUED."));
  EXPECT_TRUE(contains(mnt, " *** Summary of WARNINGS from datacheck of elements ***"));
  // The whole table is checked, including number 30, whose text is not looked at above.
  for (Int c : warningCounters.WARNCT) EXPECT_EQ(c, 0);
}

// A single count of number 16 is enough to turn the flag from 0 to 1 and to suppress the
// continuation line.
TEST_F(WarningSummary, SeriousWarningGivesFlagOneWithoutContinuation) {
  ASSERT_EQ(readCommands("Z\n"), 0);
  makeSuperelement({3}, 1);
  counts({{16, 1}});
  Int ierr = 9;
  SWAR80(IELT, ierr);
  EXPECT_EQ(ierr, 1);
  const auto lis = printLines();
  EXPECT_TRUE(contains(lis, " *** ERROR *** Serious warnings are found"));
  EXPECT_TRUE(contains(lis, "form a \"concave edge\" or a straight line.)"));
  EXPECT_FALSE(contains(lis, "COMPUTATION IS CONTINUED"));
}

TEST_F(WarningSummary, LimitsComeFromTheSuperelementThenTheGlobalCard) {
  // Field 2 from the superelement's own ELCH card (6.0), field 3 from the global card (9.5) or
  // the default 8.0.
  const struct {
    const char* name;
    std::string input;
    const char* jacobian;
    const char* diagonal;
  } cases[] = {
      {"no ELCH", "Z\n", "(= 4.00).", "(greater than 8.00)"},
      {"own field 2", card("IDTY", {1}) + card("ELCH", {0, 6.0}) + card("IDTY", {0}) + "Z\n",
       "(= 6.00).", "(greater than 8.00)"},
      {"own and global", card("ELCH", {0, 0, 9.5}) + card("IDTY", {1}) +
                             card("ELCH", {0, 6.0}) + card("IDTY", {0}) + "Z\n",
       "(= 6.00).", "(greater than 9.50)"},
  };
  // The cases share one test body, so each rebuilds the fixture by hand; SetUp also clears the
  // counters. In the last case the ELCH card ahead of IDTY 1 is the global one: its 9.5 holds for
  // field 3, while the superelement's own 6.0 replaces the default 4.00 in field 2.
  for (const auto& c : cases) {
    resetAll();
    SetUp();
    ASSERT_EQ(readCommands(c.input), 0) << c.name;
    makeSuperelement({3}, 1);
    Int f = 0;
    SCMP82(E, 1, f);
    ASSERT_EQ(f, 0) << c.name;
    counts({{17, 1}, {22, 2}});
    Int ierr = 9;
    SWAR80(IELT, ierr);
    EXPECT_EQ(ierr, 0) << c.name;
    const auto lis = printLines();
    EXPECT_TRUE(contains(lis, std::string("     the limit for warning ") + c.jacobian)) << c.name;
    EXPECT_TRUE(contains(lis, std::string("     the diagonals ") + c.diagonal)) << c.name;
  }
}

TEST_F(WarningSummary, AddedMassRestrictionsAreAllListed) {
  const struct {
    const char* name;
    Int nse, lqua, level;
    bool hydro;
    Int specified;
    Int ierr;
    std::vector<const char*> lines;
  } cases[] = {
      {"four membranes", 4, 4, 1, true, 0, 0, {}},
      {"a beam among membranes", 5, 4, 1, true, 0, -3,
       {"     - Only 3 and 4 noded membrane elements are allowed."}},
      {"second level, no hydropressure", 4, 4, 2, false, 0, -3,
       {"     - The superelement must be a first level element.",
        "     - Hydropressure load must be given to define wet side."}},
      {"fixed freedoms", 4, 4, 1, true, 3, -3,
       {"     - Specified (fixed) dofs are not allowed."}},
  };
  for (const auto& c : cases) {
    resetAll();
    SetUp();
    build(c.nse, c.lqua, c.level, true, c.hydro, c.specified);
    EXPECT_EQ(check(c.level), c.ierr) << c.name;
    const auto lis = printLines();
    EXPECT_EQ(contains(lis, " *** ERROR ***   from input check for superelement type    40"),
              c.ierr != 0)
        << c.name;
    for (const char* l : c.lines) EXPECT_TRUE(contains(lis, l)) << c.name << ": " << l;
    // Counting the bullet lines makes an unexpected extra restriction fail too, not just a missing
    // one.
    EXPECT_EQ(count(lis, "     - "), static_cast<int>(c.lines.size())) << c.name;
  }
  // Without a block of array 53: -5; without HYDM data nothing is checked.
  resetAll();
  SetUp();
  // Five elements against four membranes would give -3 if the counts were there; the absent block
  // is reported as -5 instead.
  build(5, 4, 1, false);
  EXPECT_EQ(check(), -5);
  // Above the first level there are no element counts: the restrictions are still reported.
  resetAll();
  SetUp();
  build(5, 4, 2, false);
  EXPECT_EQ(check(2), -3);
  EXPECT_TRUE(contains(printLines(), "     - The superelement must be a first level element."));
  resetAll();
  SetUp();
  build(5, 4);
  // Cleared after build(), which has just filled the slot. The same 5 against 4 mismatch gave -3
  // in the table above, so 0 shows that the checks were skipped.
  setSlot(73, 0);
  EXPECT_EQ(check(), 0);
}

}  // namespace
}  // namespace pelmox::testing
