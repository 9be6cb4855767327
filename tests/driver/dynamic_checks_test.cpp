// The dynamic-analysis command checks (DYCH80) and the damping checks (DACH80): each deck with
// the messages it must print, in flag order, and the flag.
#include <string>
#include <vector>

#include "driver/driver_test_support.hpp"
#include "driver/dynamic_checks.hpp"

namespace pelmox::testing {
namespace {

class DynamicChecks : public DriverTest {
 protected:
  // Reads DECK and runs DYCH80; its flag.
  Int check(const std::string& deck) {
    resetDataHandling();
    openDataHandling();
    printed = printLines().size();
    EXPECT_EQ(readCommands(card12("ITOP", {1}) + card12("RETR", {3}) + deck + "Z\n"), 0);
    Int ierr = 9;
    DYCH80(ierr);
    return ierr;
  }
  // The print lines from the input-error heading on, trimmed.
  std::vector<std::string> report() {
    std::vector<std::string> out;
    bool on = false;
    const auto all = printLines();
    for (std::size_t k = printed; k < all.size(); ++k) {
      const std::string& l = all[k];
      if (l.find(" *** INPUT ERROR ***   Error in direct input or S-file.") != std::string::npos)
        on = true;
      if (on && !trimmed(l).empty()) out.push_back(trimmed(l).substr(1));
    }
    return out;
  }
  std::size_t printed = 0;
};

// A LOHI card: identifier, INCONO, IOPT, LCOM, HIST/TILO/FRLO, TOUT, INDT, SONO, SEAS, WIND.
std::string lohi(std::vector<double> v) { return card12("LOHI", v); }

TEST_F(DynamicChecks, FindingsArePrintedTogetherInFlagOrder) {
  const struct {
    const char* name;
    std::string deck;
    Int ierr;
    std::vector<std::string> lines;  // first line of each message, in order
  } cases[] = {
      {"nothing dynamic", "", 0, {}},
      {"CALTYP 0 and LCOM without SLCO", card12("FRSP", {0}) + card8("LCOM", {1, 0, 1, 1.0}),
       -3,
       {"     CALTYP =  0 on FRSP is not possible. ",
        "     LCOM command must be given together with SLCO or LOHI command."}},
      {"CALTYP 3 without eigenvalue command or REST", card12("FRSP", {3}), -3,
       {"     LOHI + TILO, (HIST,) LCOM commands are needed in order to run",
        "     Command for eigenvalue solution or REST command is needed for modal "
        "superposition."}},
      {"LOHI IOPT 1 with CALTYP 2", card12("FRSP", {2}) + lohi({1, 0, 1, 0, 0}), -3,
       {"     OPT    =  1 on LOHI is not allowed for ", "     CALTYP =  2 on FRSP. ",
        "     Reference to HIST, TILO or FRLO  is missing in LOHI command"}},
      {"LOHI IOPT 5", card12("FRSP", {4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0.01}) +
                          lohi({1, 0, 5}),
       -3, {"     OPT    =  5 on LOHI is not possible."}},
      {"LOHI with a missing LCOM", lohi({1, 0, 12, 7}), -3,
       {"     LCOM record with reference no. =   7 was not found. "}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(check(c.deck), c.ierr) << c.name;
    const auto r = report();
    std::size_t at = 1;
    for (const auto& want : c.lines) {
      while (at < r.size() && r[at] != trimmed(want)) ++at;
      EXPECT_LT(at, r.size()) << c.name << ": " << want;
    }
    if (c.ierr == 0) { EXPECT_TRUE(r.empty()) << c.name; }
    if (c.ierr == -3) {
      EXPECT_TRUE(contains(maintenanceLines(), " *** ERROR IN DIRECT INPUT OR S-FILE ***"))
          << c.name;
    }
  }
}

TEST_F(DynamicChecks, ListModeThreeStopsTheChecks) {
  // The TILO of the first LOHI has list mode 3: F38 names it; the second LOHI (IOPT 5) is not
  // examined.
  EXPECT_EQ(check(card12("FRSP", {3}) + card12("EIGL", {10}) + card8("TILO", {4, 0, 3, 1.0}) +
                  lohi({1, 0, 2, 0, 4}) + lohi({2, 0, 5})),
            -3);
  const auto r = report();
  EXPECT_TRUE(contains(r, "     OPT =    3 in TILO command with reference no. =    4"));
  EXPECT_TRUE(contains(r, "     Legal values are 1 and 2"));
  EXPECT_FALSE(contains(r, "on LOHI is not possible.")) << "nothing after F38";
}

TEST_F(DynamicChecks, TimeInstantsAgainstLoadCases) {
  // IOPT 12 (static) with an LCOM of 3 cases and a TILO of 2 instants: F19 stands unless the
  // TILO value at position 3 is below -10 TINY; a shorter TILO has 0 there, so F19 stands.
  // With CALTYP 0 F19 is cleared: only F19's absence is checked with the static case.
  EXPECT_EQ(check(card8("LCOM", {1, 0, 1, 1.0, 2.0, 3.0}) + card8("TILO", {4, 0, 1, 0.0, 1.0}) +
                  lohi({1, 0, 12, 1, 4})),
            0)
      << "CALTYP 0 clears F19";
  // IOPT 2 in the time domain: F19.
  EXPECT_EQ(check(card12("FRSP", {3}) + card12("EIGL", {10}) +
                  card8("LCOM", {1, 0, 1, 1.0, 2.0, 3.0}) + card8("TILO", {4, 0, 1, 0.0, 1.0}) +
                  lohi({5, 0, 2, 1, 4})),
            -3);
  EXPECT_TRUE(contains(report(), "referenced from LOHI with IDNR =   5"));
}

TEST_F(DynamicChecks, DampingMessagesAndWarnings) {
  const struct {
    const char* name;
    std::string deck;
    Int ierr;
    std::vector<std::string> lines;
  } cases[] = {
      {"MDAP F1 = F2 = 2, modal", card8("MDAP", {2, 0.01, 2, 0.02}), -3,
       {"     F1 or F2 in the MDAP command is wrong.  Allowed input is:",
        "     Given values: F1 =    2  F2 =    2"}},
      {"MDAP F1 = -1, F2 = 0, modal", card8("MDAP", {-1, 0.01, 0, 0.02}), 0, {}},
      {"MDAF with CD 0", card8("MDAF", {5, 0, 0, 0.02}), 0,
       {" *** WARNING *** ",
        "     CD in field 2 in the MDAF command for modal damping is zero or less than zero."}},
  };
  for (const auto& c : cases) {
    resetDataHandling();
    openDataHandling();
    ASSERT_EQ(readCommands(card12("ITOP", {1}) + c.deck + "Z\n"), 0) << c.name;
    const std::size_t before = printLines().size();
    Int ierr = 9;
    DACH80(1, ierr);
    EXPECT_EQ(ierr, c.ierr) << c.name;
    std::vector<std::string> lis;
    const auto all = printLines();
    for (std::size_t k = before; k < all.size(); ++k) lis.push_back(trimmed(all[k]));
    for (const auto& want : c.lines) EXPECT_TRUE(contains(lis, trimmed(want))) << c.name << ": " << want;
    if (c.lines.empty()) { EXPECT_FALSE(contains(lis, " *** ")) << c.name; }
  }
  // In a forced-response check an input error of DACH80 makes DYCH80 -3.
  EXPECT_EQ(check(card12("FRSP", {1}) + card12("EIGL", {10}) + card8("FRQL", {0, 1, 0, 2, 1}) +
                  card8("MDAP", {2, 0.01, 2, 0.02})),
            -3);
}

}  // namespace
}  // namespace pelmox::testing
