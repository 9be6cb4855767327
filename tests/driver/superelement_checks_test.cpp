// Tests of the data-file assignment (UMDF80), the direct-input check (ITCH80) and the
// superelement command checks (MTCH80, SELX80), each a table of inputs with the expected flag
// and message.
#include "driver/superelement_checks.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control/command_lookups.hpp"
#include "driver/analysis_control_support.hpp"
#include "driver/data_file_assignment.hpp"
#include "driver/driver_test_support.hpp"

namespace pelmox::testing {
namespace {

// Short decks are read into the control data, one check routine runs on what was stored, and its
// flag is compared together with the text it left among the print or maintenance lines. The reader
// has to accept a deck with 0 first, so that a refusal can only come from the check. The data
// handling is global state, which is why the loops over cases reset and reopen it before each
// deck. The superelement cases also build a structure before the check runs.
class DataFileAssignment : public DriverTest {};

TEST_F(DataFileAssignment, DfilValuesMoveKindsOfDataOrAreRefused) {
  struct Case {
    const char* name;
    std::string deck;
    Int IERR;
    Int word, value;  // a word of array 58 afterwards
    const char* line;
  };
  // The position of a value on the DFIL card is the kind of data and the value itself is the file:
  // {0, 0, 4} puts 4 in third place, so kind 3 goes to file 4 and word 19 becomes 4. In the
  // refused case word 3 must still read 4.
  const std::vector<Case> cases = {
      {"file 4 for kind 3", card12("DFIL", {0, 0, 4}), 0, 19, 4, nullptr},
      {"file 1 for kind 2", card12("DFIL", {0, 1}), 0, 48, 1, nullptr},
      {"value 2", card12("DFIL", {0, 2}), -3, 3, 4, "     Value different from 0, 1 or 4 is given"},
  };
  for (const Case& c : cases) {
    resetDataHandling();
    openDataHandling();
    ASSERT_EQ(readCommands(card12("ITOP", {1}) + c.deck + "Z\n"), 0) << c.name;
    // Preset to a value that no case expects, so a routine that leaves the flag untouched fails
    // the comparison.
    Int IERR = 9;
    UMDF80(IERR);
    EXPECT_EQ(IERR, c.IERR) << c.name;
    EXPECT_EQ(ICDR00(58, c.word), c.value) << c.name;
    if (c.line) { EXPECT_TRUE(contains(printLines(), c.line)) << c.name; }
  }
}

TEST_F(DataFileAssignment, IdtyBlockOfAMissingTypeIsAWarning) {
  openDataHandling();
  ASSERT_EQ(readCommands(card12("ITOP", {1}) + card12("IDTY", {9}) + card12("SOLM", {1}) +
                         card12("IDTY", {0}) + "Z\n"),
            0);
  Int IERR = 0;
  ITCH80(IERR);
  EXPECT_EQ(IERR, 0);
  EXPECT_TRUE(contains(printLines(), "     with SELTY =     9 in IDTY command."));
  EXPECT_TRUE(
      contains(maintenanceLines(), "     DIRECT INPUT GIVEN FOR NON-EXISTING SUPERELEMENT"));
  EXPECT_EQ(IACD03(72, 0), 1) << "array 72 is released";
}

class SuperelementChecks : public DriverTest {
 protected:
  void SetUp() override {
    DriverTest::SetUp();
    openDataHandling();
  }
};

TEST_F(SuperelementChecks, CommandsOfTheSuperelementTypeAreChecked) {
  struct Case {
    const char* name;
    std::string block;  // commands of the IDTY block of type 1
    Int IERR;
    const char* line;
  };
  const std::vector<Case> cases = {
      {"nothing of its own", "", 0, nullptr},
      {"SOLT 0 1", card12("SOLT", {0, 1}), 0, nullptr},
      {"SOLT 1 1", card12("SOLT", {1, 1}), -3, "     The first field in SOLT is not in use"},
      {"SOLT 0 2", card12("SOLT", {0, 2}), -3,
       "     An input parameter is wrong or given in wrong field"},
      {"DYMA IMAS 4", card12("DYMA", {4}), -3, "     IMAS =    4 in DYMA command is not allowed."},
      {"EIGA of its own", card12("EIGA", {5}), -3,
       "     EIGA command cannot be given for individual superelements"},
      {"RCMS without internal freedoms", card12("RCMS", {0, 0}), -3,
       "     This superelement has not got any internal degrees of freedom."},
  };
  for (const Case& c : cases) {
    resetDataHandling();
    openDataHandling();
    resetIselty();
    // An empty block writes no IDTY cards at all, so the first case checks a type without commands
    // of its own.
    const std::string idty =
        c.block.empty() ? "" : card12("IDTY", {1}) + c.block + card12("IDTY", {0});
    ASSERT_EQ(readCommands(card12("ITOP", {2}) + card12("RETR", {3}) + idty + "Z\n"), 0) << c.name;
    SuperelementSpec s;
    const Int e = makeSuperelement(s);
    Int f = 0;
    SCMP82(e, 1, f);
    // The structure must be accepted before MTCH80 is judged; a failure here ends the whole test,
    // not just the case.
    ASSERT_EQ(f, 0) << c.name;
    Int IERR = 9;
    MTCH80(1, 1, 1, IERR);
    EXPECT_EQ(IERR, c.IERR) << c.name;
    if (c.line) { EXPECT_TRUE(contains(printLines(), c.line)) << c.name; }
  }
}

}  // namespace
}  // namespace pelmox::testing
