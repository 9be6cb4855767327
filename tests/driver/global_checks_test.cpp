// Tests of the global command checks (INCH80) and of the structure computation control
// (CTRM80): a table of decks with the messages each must give and the flags, and the MCTR
// blocks of stress stiffening and linear buckling worked out by hand from the build rules.
#include "driver/global_checks.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control/command_tables.hpp"
#include "control/stored_commands.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "driver/analysis_control_support.hpp"
#include "driver/driver_test_support.hpp"
#include "driver/structure_control.hpp"

namespace pelmox::testing {
namespace {

// Checks decks of global commands in two stages: INCH80 accepts or refuses a deck and prints its
// reasons, and CTRM80 turns a deck into the control vectors of one or two MCTR blocks. In both,
// the commands must be read before the routine is called, as it works on the stored commands and
// not on the text. The tests of INCH80 compare messages and flags. Those of CTRM80 compare the
// vectors, where an empty one means that the block does not ask for that step.
class GlobalChecks : public DriverTest {};

TEST_F(GlobalChecks, EachViolationIsReportedAndFlagged) {
  // These two cards alone are a valid static analysis, so in the decks that add to them the
  // refusal comes from the added cards. Position matters for IDTY: the cards after it belong to
  // the block of that superelement type, so the global cards stand before it.
  const std::string top = card12("ITOP", {1}) + card12("RETR", {3});
  struct Case {
    const char* name;
    std::string deck;
    // Each listed line must be found, but further lines are allowed. An accepted deck lists none,
    // and is then tested by its flags and by the missing error return.
    std::vector<std::string> lines;  // on the print file
    Int IERR;
  };
  // Every refusal has the code -2, so only the text tells one violation from another. Several
  // cases come in pairs that differ in one item: PILE 2 needs RETR while PILE 1 must not have it,
  // and SOLM in an IDTY block is refused with EIGL for type 1, the top, but accepted for type 2.
  const std::vector<Case> cases = {
      {"a valid static analysis", top, {}, 0},
      {"ITOP alone",
       card12("ITOP", {1}),
       {" *** Input error ***  Static analysis.", "     RETR- or SAVE-command must be given."},
       -2},
      {"CMAS value 1 = 5 and a blank SAVE",
       card12("CMAS", {5}) + card8("SAVE", {0, 0}) + top,
       {" *** Input error ***  CMAS - command     field    1     value    5.",
        "     SAVE and FSAV are both zero.  Blank SAVE command is not allowed."},
       -2},
      {"no ITOP and no REST",
       card12("RETR", {3}),
       {" *** Input error ***  ITOP or restart command must be given."},
       -2},
      {"LBUCK = 2",
       card12("CMAS", {0, 0, 0, 0, 0, 0, 2}) + top,
       {" *** Input error ***  CMAS - command     field    7     value    2."},
       -2},
      {"sequential save without PARA",
       card8("SAVE", {1, 0}) + top,
       {" *** Input error ***  sequential save does not work."},
       -2},
      {"REST 1 1",
       card8("REST", {1, 1}) + top,
       {"     Restart with sequential file and working files cannot be used together."},
       -2},
      {"EIGL RID 100",
       card12("EIGL", {0, 0, 0, 0, 0, 100}) + top,
       {" *** Input error ***  SLCO,EIGC,EIGH,EIGL,EIGS,FRSP - command, illegal value of RID in "
        "field    6"},
       -2},
      {"EIGA with modal load factors",
       card12("CMAS", {0, 0, 0, 1}) + card12("EIGA", {1}) + top,
       {"     Modal load factors cannot yet be combined with the multifrontal Lanczos solver."},
       -2},
      {"SOLM with direct forced response: refused before the reduction, which cannot run it",
       card12("SOLM", {1}) + card12("FRSP", {2}) + top,
       {"     The multifront solver cannot be used in dircect forced respons analysis."},
       -2},
      {"SOLM with direct transient response: refused alike",
       card12("SOLM", {1}) + card12("FRSP", {4}) + top,
       {"     The multifront solver cannot be used in dircect forced respons analysis."},
       -2},
      {"buckling with EIGC and no SOLM: says which commands can",
       card12("CMAS", {0, 0, 0, 0, 0, 0, 1}) + card12("EIGC", {3}) + top,
       {"     A linear buckling analysis takes its stability factors from the multifrontal",
        "     eigenvalue solver only: give EIGA with a SOLM command (EIGC, EIGL, EIGH and"},
       -2},
      {"SOLM with EIGC and no EIGA",
       card12("SOLM", {2}) + card12("EIGC", {4}) + top,
       {"     The multifront solver (SOLM) must be combined with",
        "     the multifrontal eigenvalue solver (EIGA) in an eigenvalue analysis."},
       -2},
      {"SOLM with EIGL and EIGA: accepted",
       card12("SOLM", {1}) + card12("EIGL", {4}) + card12("EIGA", {1}) + top,
       {},
       0},
      {"PILE 2 without RETR",
       card12("CMAS", {0, 0, 0, 0, 0, 0, 0, 0, 2}) + card12("ITOP", {1}),
       {" *** Input error ***  Morvat or Gap analysis", "     The RETR command is forgotten."},
       -2},
      {"PILE 1 with RETR",
       card12("CMAS", {0, 0, 0, 0, 0, 0, 0, 0, 1}) + top,
       {" *** Input error ***  Morvat or Gap analysis",
        "     The RETR command cannot be used with PILE = 1 (no displacements are computed)."},
       -2},
      {"PILE 1 without RETR: accepted",
       card12("CMAS", {0, 0, 0, 0, 0, 0, 0, 0, 1}) + card12("ITOP", {1}),
       {},
       0},
      {"stress stiffening with RETR 2: no element stresses for the geometric stiffness",
       card12("CMAS", {0, 2, 0, 0, 2}) + card12("ITOP", {1}) + card12("RETR", {2}) +
           card12("EIGC", {3}),
       {" *** Input error ***  Stress stiffening (STIF in CMAS command).",
        "     solution: give the RETR command with value 1 = 3 (retracking with stresses)."},
       -2},
      {"stress stiffening of a vibration without RETR",
       card12("CMAS", {0, 2, 0, 0, 1}) + card12("ITOP", {1}) + card12("EIGC", {3}),
       {" *** Input error ***  Stress stiffening (STIF in CMAS command)."},
       -2},
      {"stress stiffening with RETR 3: accepted",
       card12("CMAS", {0, 2, 0, 0, 2}) + top + card12("EIGC", {3}),
       {},
       0},
      {"SOLM in the top type's IDTY block with EIGL",
       card12("EIGL", {3}) + top + card12("IDTY", {1}) + card12("SOLM", {1}),
       {"     the multifrontal eigenvalue solver (EIGA) in an eigenvalue analysis.",
        "     SOLM is given in the IDTY block of the top superelement type       1."},
       -2},
      {"SOLM in the IDTY block of a type below the top: accepted",
       card12("EIGL", {3}) + top + card12("IDTY", {2}) + card12("SOLM", {1}),
       {},
       0},
      {"RETR option 1",
       card12("ITOP", {1}) + card12("RETR", {1}),
       {" *** Input error ***  RETR - command     field    1     value    1."},
       -2},
  };
  for (const Case& c : cases) {
    // Each deck starts from empty data, otherwise a command of an earlier case, such as RETR,
    // could make a later deck valid.
    resetDataHandling();
    openDataHandling();
    // The two files keep the lines of earlier cases, and many cases share the same heading. Only
    // lines after these positions count, so an old message cannot satisfy a new case.
    const std::size_t lisBefore = printLines().size(), mntBefore = maintenanceLines().size();
    ASSERT_EQ(readCommands(c.deck + "Z\n"), 0) << c.name;
    // Both flags start at 5, which is neither a success nor an error value here, so INCH80 must
    // set them in the accepted cases too.
    Int IERUS = 5, IERR = 5;
    INCH80(1, IERUS, IERR);
    EXPECT_EQ(IERR, c.IERR) << c.name;
    EXPECT_EQ(IERUS, c.IERR < 0 ? -1 : 0) << c.name;
    // The lines this case wrote.
    const auto allLis = printLines(), allMnt = maintenanceLines();
    const std::vector<std::string> lis(allLis.begin() + long(lisBefore), allLis.end());
    const std::vector<std::string> mnt(allMnt.begin() + long(mntBefore), allMnt.end());
    for (const std::string& line : c.lines) {
      EXPECT_TRUE(contains(lis, line)) << c.name << ": " << line;
      EXPECT_TRUE(contains(mnt, line)) << c.name << " (maintenance file): " << line;
    }
    // Tested in both directions: the line must be there after a refusal and must be missing when
    // the deck is accepted.
    EXPECT_EQ(contains(mnt, " *** ERROR RETURN FROM INCH80"), c.IERR < 0) << c.name;
  }
}

// Reads a deck that always begins with ITOP 1 and RETR 3, runs CTRM80 once and keeps its results
// in members for the test to compare.
class StructureControl : public DriverTest {
 protected:
  void SetUp() override {
    DriverTest::SetUp();
    openDataHandling();
  }
  // No test expects 9, so a result that CTRM80 leaves unset fails its check.
  Int ICHECK = 9, IMSTAT = 9, ISTATC = 9, IPILE = 9, IERR = 9;
  void build(const std::string& deck) {
    // If the deck cannot be read, the assertion leaves build but not the test. CTRM80 is then not
    // run, and the checks of the test fail on the starting values.
    ASSERT_EQ(readCommands(card12("ITOP", {1}) + card12("RETR", {3}) + deck + "Z\n"), 0);
    CTRM80(1, ICHECK, IMSTAT, ISTATC, IPILE, IERR);
  }
};

TEST_F(StructureControl, StressStiffeningWithAnEigenvalueCommandHasTwoBlocks) {
  build(card12("CMAS", {0, 0, 0, 0, 1}) + card12("EIGL", {10}));
  EXPECT_EQ(IERR, 0);
  EXPECT_EQ(IMSTAT, 1);
  EXPECT_EQ(ISTATC, 0);
  // The first argument is the start of a block, 1 for the first and 40 for the second, and the
  // second argument is the number of the vector in it: 2 for STAT, 3 for EIG, 12 for STIF.
  EXPECT_EQ(mctrVector(1, 2), (std::vector<Int>{-1, 0, 0, -1, 0})) << "block 1 STAT";
  EXPECT_EQ(mctrVector(1, 12), (std::vector<Int>{-1, -1})) << "block 1 STIF";
  EXPECT_TRUE(mctrVector(1, 3).empty()) << "no EIG in the first pass";
  // The place of the -1 names the eigenvalue command: third for EIGL, fifth for EIGA.
  EXPECT_EQ(mctrVector(40, 3), (std::vector<Int>{0, 0, -1, 0, 0})) << "block 2 EIG: Lanczos";
  // Both blocks carry a STIF vector, told apart by its first word: -1 in the static pass and 1 in
  // the eigenvalue pass that follows.
  EXPECT_EQ(mctrVector(40, 12), (std::vector<Int>{1, -1})) << "block 2 STIF";
  EXPECT_TRUE(mctrVector(40, 2).empty()) << "no STAT in block 2";
  EXPECT_EQ(mctrVector(1, 8), (std::vector<Int>{-1, 0, 0, 0})) << "RETR in block 1";
}

TEST_F(StructureControl, TraceAboveThreePrintsEachCommandAsRead) {
  // CMAS stored as its count word and twelve values: the matrix CMAS of one row.
  safe.IPSW08() = 4;
  build(card12("CMAS", {0, 0, 0, 0, 1}));
  safe.IPSW08() = 0;
  EXPECT_EQ(IERR, 0);
  const auto mnt = maintenanceLines();
  // The number is the words read for the command: one count word and twelve values make 13.
  EXPECT_TRUE(contains(mnt, "    MATRIX:     CMAS   NUMBER:    13"));
  EXPECT_TRUE(contains(mnt, "    MATRIX:     RETR   NUMBER:    13"));
  EXPECT_FALSE(contains(mnt, "    MATRIX:     FRSP")) << "only commands that were given";
}

TEST_F(StructureControl, LinearBucklingAndTheLaterEigenvalueCommandWins) {
  build(card12("CMAS", {0, 0, 0, 0, 0, 0, 1}) + card12("EIGL", {10}) + card12("EIGA", {10}));
  EXPECT_EQ(IERR, 0);
  EXPECT_EQ(ISTATC, 1);
  EXPECT_EQ(mctrVector(1, 13), (std::vector<Int>{-1, -1}));
  // One solver remains although two were given. The third word, which EIGL alone would set to -1,
  // is 0 again.
  EXPECT_EQ(mctrVector(40, 3), (std::vector<Int>{0, 0, 0, 0, -1})) << "EIGA after EIGL";
  // Buckling uses vector 13 in the same way as stress stiffening uses vector 12: -1 first in block
  // 1, then 1 in block 2.
  EXPECT_EQ(mctrVector(40, 13), (std::vector<Int>{1, -1}));
}

TEST_F(StructureControl, NonlinearCountBecomesIstatc) {
  // A NONL instance of three values: the card's count word set to 3.
  ASSERT_EQ(
      readCommands(card12("ITOP", {1}) + card12("RETR", {3}) + card12("NONL", {1, 2, 3}) + "Z\n"),
      0);
  // build cannot be used here, because the count word has to be changed between reading the deck
  // and running CTRM80.
  const CommandTriple t = globalCommand(1, globalCommandSlot("NONL"));
  const Real three = 3.0;
  Int ip = t.address;
  MAWT02(t.file, ip, 1, &three);
  CTRM80(1, ICHECK, IMSTAT, ISTATC, IPILE, IERR);
  EXPECT_EQ(IERR, 0);
  // ISTATC is 0 for stress stiffening with an eigenvalue command, 1 for linear buckling, and here
  // the number of NONL values.
  EXPECT_EQ(ISTATC, 3);
}

TEST_F(StructureControl, ForcedResponseInTheTimeDomainNeedsLohi) {
  build(card12("FRSP", {3}));
  EXPECT_EQ(IERR, -1);
  const auto mnt = maintenanceLines();
  EXPECT_TRUE(contains(mnt,
                       " BOTH EIGENVALUE CALCULATION AND DIRECT SOLUTION OF FORCED RESPONSE "
                       "IS NOT ALLOWED IN THE SAME RUN"));
  EXPECT_TRUE(contains(mnt, " *** ERROR RETURN FROM CTRM80 ***"));
  // After the error no forced response vector is left in the block.
  EXPECT_TRUE(mctrVector(1, 4).empty());
}

TEST_F(StructureControl, CaltypeOutsideTheRangeIsAWarning) {
  build(card12("FRSP", {7}) + card12("CMAS", {0, 0, 0, 0, 0, 0, 0, 0, 2}));
  // A positive code is a warning and a negative one an error: CALTYP 7 only loses its own vector,
  // while the pile vector from value 9 of CMAS is still built.
  EXPECT_EQ(IERR, 1);
  EXPECT_TRUE(mctrVector(1, 4).empty());
  EXPECT_EQ(mctrVector(1, 9), (std::vector<Int>{0, -1})) << "the rest of the block is built";
  EXPECT_TRUE(
      contains(maintenanceLines(),
               " *** WARNING FROM CTRM80 ***  CALTYP=  7 SPECIFIED ON FRSP-CARD IS NOT ALLOWED"));
}

}  // namespace
}  // namespace pelmox::testing
