// Tests of the superelement computation control (CTRS80 with its decisions STAN80 and CTRU80,
// the accessor ACTR80) and of the output selection (ODIS80, ODIR80). Expected flag vectors are
// worked out by hand from the build rules for the superelement described in each test.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "control/command_lookups.hpp"
#include "datahandling/allocation_accounts.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "driver/analysis_control_support.hpp"
#include "driver/driver_test_support.hpp"
#include "driver/structure_control.hpp"
#include "driver/superelement_control.hpp"
#include "driver/superelement_decisions.hpp"
#include "elements/loop_lookup_caches.hpp"
#include "loads/computation_control_access.hpp"
#include "model/prescribed_motion.hpp"
#include "results/data_group_table.hpp"
#include "superelement/output_selection.hpp"

namespace pelmox::testing {
namespace {

// Runs the control and output-selection routines directly on a small deck and a hand-made
// superelement, then compares error flags, stored flag vectors and printed lines with expected
// values. commands() reads the deck and has CTRM80 build MCTR; the flags it leaves in the members
// are arguments of CTRS80, so it has to run before CTRS80. The ODIS80 tests need no MCTR and call
// readCommands themselves. Records live in data handling, which SetUp opens before each test, and
// tests reach them through slotOf, kctrVector and raw reads of the numbered arrays.
class ComputationControl : public DriverTest {
 protected:
  void SetUp() override {
    DriverTest::SetUp();
    openDataHandling();
  }
  // Reads DECK (with Z appended) and builds MCTR.
  void commands(const std::string& deck) {
    // The Z card closes the deck, so a deck passed in must not carry one. A failed ASSERT here
    // leaves only this helper, and the calling test goes on.
    ASSERT_EQ(readCommands(deck + "Z\n"), 0);
    CTRM80(1, ICHECK, IMSTAT, ISTATC, IPILE, flag);
    ASSERT_GE(flag, 0);
  }
  Int ICHECK = 0, IMSTAT = 0, ISTATC = 0, IPILE = 0, flag = 0;
};

// CTRS80 runs twice on one superelement: the first call has to create the record, the second has
// to find it and keep what is already completed. ITOP names type 2, so type 1 is not a top type
// here.
TEST_F(ComputationControl, FirstBuildOfAStaticFirstLevelSuperelementBelowTheTop) {
  commands(card12("ITOP", {2}) + card12("RETR", {3}));
  SuperelementSpec s;
  s.loadCases = 2;
  s.records = {"BNLOAD"};
  const Int e = makeSuperelement(s);
  // Starting at 9 makes the later comparison with 0 prove that CTRS80 wrote the flag.
  Int ISTATA = 9, IERR = 9;
  CTRS80(1, 1, 1, ICHECK, IMSTAT, ISTATC, IPILE, false, ISTATA, IERR);
  ASSERT_EQ(IERR, 0);
  const Int k = slotOf(e, 60);
  ASSERT_GT(k, 0) << "the record is created and registered in slot 60";
  // The slot gives the address of word 1, so word 31 lies 30 further on. KCTR consists of triples
  // of array, address and length, one for each flag vector.
  EXPECT_EQ(ICDR00(13, slotOf(e, 13) + 30), 33) << "MPCD word 31 holds the KCTR length";
  EXPECT_EQ(kctrVector(k, 1), (std::vector<Int>{-1, 0, 0, 0})) << "LCTR";
  EXPECT_EQ(kctrVector(k, 2), (std::vector<Int>{-1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 0})) << "ALLO";
  EXPECT_EQ(kctrVector(k, 3), (std::vector<Int>{-1, 0, 0, 0, 0, 0, 0, -1, -1, 0, 0, 0, 0, 0}))
      << "MERG";
  EXPECT_EQ(kctrVector(k, 4), (std::vector<Int>{-1, 0, 0, -1, 0, 0, 0})) << "RED";
  EXPECT_EQ(kctrVector(k, 6), (std::vector<Int>{-1, 0, 0, 0, 0, 0, 0, 0, -2, -1})) << "SAVE";
  EXPECT_EQ(kctrVector(k, 9), (std::vector<Int>{0, 0, 0, 0})) << "FSAV is created empty";
  EXPECT_TRUE(kctrVector(k, 7).empty()) << "no MODS";

  // A second build (a restart) keeps what is completed and asks again for what is missing.
  const std::vector<Int> done = {1, 0, 0, 0};
  // Word 2 of the record's first triple is the address of LCTR in array 62. Overwriting its four
  // words plays the part of a finished stiffness step.
  Int ip = ICDR00(60, k + 1);
  NCDW01(62, ip, 4, done.data());
  CTRS80(1, 1, 1, ICHECK, IMSTAT, ISTATC, IPILE, false, ISTATA, IERR);
  ASSERT_EQ(IERR, 0);
  EXPECT_EQ(slotOf(e, 60), k) << "the same record";
  EXPECT_EQ(kctrVector(k, 1), done) << "completed stiffness stays completed";
}

TEST_F(ComputationControl, TopLevelStaticSolutionEntryAndAnEmptyReduction) {
  // ITOP 1 makes type 1 a top type. The sixth CMAS value is RTOP, here 1, which CTRU80 takes into
  // the MCTR vector checked below.
  commands(card12("ITOP", {1}) + card12("RETR", {3}) + card12("CMAS", {0, 0, 0, 0, 0, 1}));
  SuperelementSpec s;
  s.mpcd3 = 0;
  s.loadCases = 1;
  s.records = {"BNLOAD"};
  const Int e = makeSuperelement(s);
  Int ISTATA = 0, IERR = 9;
  CTRS80(1, 1, 1, ICHECK, IMSTAT, ISTATC, IPILE, false, ISTATA, IERR);
  ASSERT_EQ(IERR, 0);
  EXPECT_EQ(ISTATA, 1) << "ITOP names the type and no RTYP";
  EXPECT_EQ(mctrVector(1, 2), (std::vector<Int>{-1, -1, 0, -1, 0})) << "CTRU80 with RTOP 1";
  EXPECT_EQ(kctrVector(slotOf(e, 60), 4), (std::vector<Int>{-1, 0, 0, -1, 0, 0, 0}))
      << "the full reduction request at the top of a static analysis";
  EXPECT_TRUE(contains(maintenanceLines(), "     ISTATA =    1 IN CTRS80"));
}

TEST_F(ComputationControl, StaticSolutionAppliesToTheTypesOfItop) {
  commands(card12("ITOP", {5, 7}) + card12("RETR", {3}));
  struct Case {
    Int type, ISTATA;
  };
  // Type 6 lies between the two listed types, so its 0 shows that ITOP is matched entry by entry
  // and not as a range. Type 7 shows that entries after the first count too.
  for (const Case c : {Case{7, 1}, Case{6, 0}, Case{5, 1}}) {
    std::vector<Real> work(20, 0.0);
    Int ISTATA = 9, IERR = 9;
    STAN80(c.type, work.data(), 20, ISTATA, IERR);
    EXPECT_EQ(IERR, 0);
    EXPECT_EQ(ISTATA, c.ISTATA) << "type " << c.type;
  }
}

// The first argument of ACTR80 picks the action: 1 stores the vector and fills the triple, 0
// fetches through the triple, and 2 is refused. Storing checks the length against the capacity,
// fetching against the length that was stored.
TEST_F(ComputationControl, FlagVectorAccessRefusesWrongLengths) {
  Int triple[3] = {0, 0, 0};
  std::vector<Int> v(21, 7);
  Int IERR = 0;
  ACTR80(1, 21, 20, triple, v.data(), IERR);
  EXPECT_EQ(IERR, -3) << "NWL above the capacity";
  // This store has to succeed first, because the fetch below reads through the triple it fills:
  // array 62, an address and the length 5.
  ACTR80(1, 5, 20, triple, v.data(), IERR);
  ASSERT_EQ(IERR, 0);
  EXPECT_EQ(triple[0], 62);
  EXPECT_EQ(triple[2], 5);
  ACTR80(0, 7, 20, triple, v.data(), IERR);
  EXPECT_EQ(IERR, -4) << "a stored vector of 5 words fetched with 7";
  ACTR80(2, 5, 20, triple, v.data(), IERR);
  EXPECT_EQ(IERR, -2);
}

TEST_F(ComputationControl, OutputSelectionDefaultsAreStored) {
  struct Case {
    const char* name;
    std::string deck;
    std::vector<Int> switches;
  };
  const std::vector<Case> cases = {
      {"no ODIS", "", {1, 1, 1, 1, 1, 1, 1, 1, 1, 0}},
      {"SOLM", card12("SOLM", {1}), {1, 1, -1, 1, 1, 1, -1, 1, 1, 0}},
      {"RETR residual check", card12("RETR", {3, 0, 0, 1}), {1, -2, -2, 1, 1, 1, -1, 1, 1, 0}},
  };
  for (const Case& c : cases) {
    // Each deck starts from empty data handling, so switches stored for the previous case can't
    // answer for this one.
    resetDataHandling();
    openDataHandling();
    ASSERT_EQ(readCommands(card12("ITOP", {1}) + c.deck + "Z\n"), 0);
    Int IERUS = 9, IERR = 9;
    ODIS80(IERUS, IERR);
    EXPECT_EQ(IERR, 0) << c.name;
    EXPECT_EQ(IERUS, 0) << c.name;
    // The fill of 9 makes untouched words visible: words 1 to 10 must get the stored switches, and
    // words 11 to 20 must come back as 0 instead of keeping the 9.
    std::vector<Int> got(20, 9);
    ODIR80(0, 20, got.data(), IERR);
    EXPECT_EQ(IERR, 0) << c.name;
    EXPECT_EQ(std::vector<Int>(got.begin(), got.begin() + 10), c.switches) << c.name;
    EXPECT_EQ(std::vector<Int>(got.begin() + 10, got.end()), std::vector<Int>(10, 0)) << c.name;
    // Running it again gives the same switches.
    ODIS80(IERUS, IERR);
    ODIR80(0, 10, got.data(), IERR);
    EXPECT_EQ(std::vector<Int>(got.begin(), got.begin() + 10), c.switches) << c.name << " again";
  }
}

// The element loop's kept switches: the same answer as ODIR80 for each count asked for, a
// failed lookup not kept, and with ODIR80's trace on every call asked of ODIR80 again.
TEST_F(ComputationControl, ElementLoopKeepsOnlyCleanOutputSelections) {
  ASSERT_EQ(readCommands(card12("ITOP", {1}) + card12("SOLM", {1}) + "Z\n"), 0);
  // The scope spans the failed lookup and the later ones, so the failure would still be in force
  // after ODIS80 if it had been kept.
  const LoopLookupCacheScope loop;
  std::vector<Int> got(12, 9);
  Int IERR = 9;
  elementOutputSelection(0, 10, got.data(), IERR);
  EXPECT_EQ(IERR, -6) << "no stored ODIS before ODIS80";
  Int IERUS = 0;
  ODIS80(IERUS, IERR);
  ASSERT_EQ(IERR, 0);
  const std::vector<Int> solm = {1, 1, -1, 1, 1, 1, -1, 1, 1, 0};
  for (int pass = 0; pass < 2; ++pass)
    for (const Int ncard : {Int(10), Int(4), Int(12)}) {
      std::fill(got.begin(), got.end(), 9);
      elementOutputSelection(0, ncard, got.data(), IERR);
      EXPECT_EQ(IERR, 0) << ncard << " pass " << pass;
      for (Int i = 0; i < 12; ++i) {
        // With NCARD 4, words 1 to 4 are switches and words 5 to 12 keep their 9. With NCARD 12,
        // words 11 and 12 are 0.
        const Int expected = i >= ncard ? 9 : (i < 10 ? solm[std::size_t(i)] : 0);
        EXPECT_EQ(got[std::size_t(i)], expected) << "NCARD " << ncard << " word " << i + 1;
      }
    }
  // Level 4 turns on the trace of ODIR80. Both calls must then reach it and give two entry lines,
  // although 10 words were already asked for above.
  safe.IPSW08() = 4;
  const std::size_t before = maintenanceLines().size();
  for (int call = 0; call < 2; ++call) elementOutputSelection(0, 10, got.data(), IERR);
  safe.IPSW08() = 0;
  const auto all = maintenanceLines();
  EXPECT_EQ(std::count(all.begin() + Int(before), all.end(), " ENTERING ODIR80"), 2);
}

// OTYP gives a count of 3 and then the types 1, 0 and 4. Each type is replaced in its own place by
// its element number, or by 0 if it has none, so positions don't shift. The unknown type 4 is
// reported through IERUS while IERR stays 0.
TEST_F(ComputationControl, OutputTypeNotInTheRunIsAWarning) {
  ASSERT_EQ(readCommands(card12("ITOP", {1}) + card8("OTYP", {3, 1, 0, 4}) + "Z\n"), 0);
  SuperelementSpec s;
  s.ISELTY = 1;
  s.IELT = 2;
  makeSuperelement(s);
  Int IERUS = 0, IERR = 9;
  ODIS80(IERUS, IERR);
  EXPECT_EQ(IERR, 0);
  EXPECT_EQ(IERUS, 1);
  EXPECT_EQ(outputTypeList.words[0], 3);
  EXPECT_EQ(outputTypeList.words[1], 2) << "type 1 is element 2";
  EXPECT_EQ(outputTypeList.words[2], 0) << "type 0 is skipped";
  EXPECT_EQ(outputTypeList.words[3], 0) << "type 4 is not in IAS";
  EXPECT_TRUE(contains(maintenanceLines(), " SUPER ELEMENT TYPE    4 SPECIFIED ON OTYP-CARD"));
}

TEST_F(ComputationControl, PrescribedMotionsOfTheDisplacementRecords) {
  commands(card12("ITOP", {1}));
  SuperelementSpec s;
  const Int e = makeSuperelement(s);
  // Two BNDISPL records (count, node, kind, ...): a displacement and a velocity.
  const std::vector<Real> records = {3, 1, 1, 0, 3, 2, 2, 0};
  Int file = 1;
  const Int at = IAMD03(file, 8);
  Int ip = at;
  MAWT02(file, ip, 8, records.data());
  const Int t = dataGroupType("BNDISPL");
  const Int dir[3] = {file, at, 8};
  // Each data group type has an entry of three words, file, address and length, so the entry of
  // type t starts 3(t - 1) words after the slot.
  ip = slotOf(e, 57) + 3 * t - 3;
  NCDW01(57, ip, 3, dir);
  Int ITYP = 9, IVEL = 9, IERR = 9;
  CDIS80(1, ITYP, IVEL, IERR);
  EXPECT_EQ(IERR, 0);
  EXPECT_EQ(ITYP, 1) << "displacements only (velocities are not accelerations)";
  EXPECT_EQ(IVEL, 1);
  // A record whose count runs past the stored words is refused.
  const Int damaged[3] = {file, at, 6};
  ip = slotOf(e, 57) + 3 * t - 3;
  // With 6 words, record 1 takes words 1 to 4, and record 2 has its count of 3 in word 5 and would
  // need words 6 to 8.
  NCDW01(57, ip, 3, damaged);
  CDIS80(1, ITYP, IVEL, IERR);
  EXPECT_EQ(IERR, -1);
}

TEST_F(ComputationControl, StressStiffeningOfAFirstLevelSuperelementFollowsItsDyma) {
  commands(card12("ITOP", {1}) + card12("RETR", {3}) + card12("CMAS", {0, 0, 0, 0, 1}) +
           card12("IDTY", {1}) + card12("DYMA", {0, 0, 1}) + card12("IDTY", {0}));
  SuperelementSpec s;
  const Int e = makeSuperelement(s);
  Int f = 0;
  SCMP82(e, 1, f);
  Int ISTIF = 9, JSST = 9, IERR = 9;
  SSCL81(1, 1, ISTIF, JSST, IERR);
  EXPECT_EQ(IERR, 0);
  EXPECT_EQ(ISTIF, 1);
  EXPECT_EQ(JSST, 1);
}

TEST_F(ComputationControl, TraceAboveThreePrintsTheStoredDymaValues) {
  commands(card12("ITOP", {1}) + card12("RETR", {3}) + card12("IDTY", {1}) +
           card12("DYMA", {1, 0, 0}) + card12("IDTY", {0}));
  SuperelementSpec s;
  s.mpcd3 = 0;
  const Int e = makeSuperelement(s);
  Int f = 0;
  SCMP82(e, 1, f);
  // Level 3 must not print DYMA and level 4 must. The leaving line has to appear at both, so the
  // missing DYMA print at 3 isn't just a missing trace.
  for (Int level : {3, 4}) {
    safe.IPSW08() = level;
    const std::size_t before = maintenanceLines().size();
    Int ISTATA = 9, IERR = 9;
    CTRS80(1, 1, 1, ICHECK, IMSTAT, ISTATC, IPILE, false, ISTATA, IERR);
    safe.IPSW08() = 0;
    EXPECT_EQ(IERR, 0) << level;
    const auto all = maintenanceLines();
    const std::vector<std::string> lines(all.begin() + Int(before), all.end());
    EXPECT_EQ(contains(lines, "    MATRIX:     DYMA   NUMBER:    13"), level == 4) << level;
    EXPECT_TRUE(contains(lines, " LEAVING CTRS80")) << level;
  }
}

TEST_F(ComputationControl, RestartWithoutTheMassMatrixAnEigenvalueRunNeeds) {
  commands(card12("ITOP", {1}) + card12("EIGL", {5}));
  SuperelementSpec s;
  s.mpcd3 = 0;
  const Int e = makeSuperelement(s);
  // e is the address of word 1 of the MPCD record, so this writes word 107.
  Int ip = e + 106;
  SCDW00(12, ip, 5);  // a stiffness matrix, no mass matrix
  Int IERR = 9;
  DTCH80(1, 0, false, IERR);
  EXPECT_EQ(IERR, -3);
  const auto lis = printLines();
  for (const char* line : {"     Top level superelement has no mass matrix.",
                           "     Eigenvalue solution can not be performed.",
                           "     Top level superelement has to be recomputed.",
                           "     Restart with RTOP = 1 in CMAS command reading only ",
                           "     Give IMAS in DYMA command (or nodal masses on top level)."})
    EXPECT_TRUE(contains(lis, line)) << line;
  EXPECT_FALSE(contains(lis, "     Top level superelement has no stiffness matrix."));
}

}  // namespace
}  // namespace pelmox::testing
