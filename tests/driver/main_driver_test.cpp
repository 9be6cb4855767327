// Tests of the main driver: the program parameter block, and the end of a split-run process,
// which logs "PELMOX COMPLETED" only when the process met no failure. The task pool is the
// interim one, scripted with the tasks each case hands out.
#include "control/program_parameters.hpp"
#include "driver/main_driver.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "datahandling/timers_and_run_log.hpp"
#include "driver/driver_test_support.hpp"
#include "parallel/named_variables.hpp"
#include "parallel/reduction_exchange.hpp"
#include "driver/run_outcome.hpp"

namespace pelmox::testing {
namespace {

class MainDriver : public DriverTest {};

TEST_F(MainDriver, ProgramParameterBlockHasOnePosition) {
  // Position 1 is the only one accepted; 0 and 2 lie on either side of it, so the put and the get
  // are both tried just below and just above the range and must return -1 there.
  struct Case {
    Int position, flag;
  } cases[] = {{1, 0}, {0, -1}, {2, -1}};
  for (const auto& c : cases) {
    // The start values 99 and -5 match no expected result, so a routine that leaves its output
    // untouched fails the comparison.
    Int flag = 99, value = -5;
    PUTP80(c.position, 7, flag);
    EXPECT_EQ(flag, c.flag) << "PUTP80 " << c.position;
    GETP80(c.position, value, flag);
    EXPECT_EQ(flag, c.flag) << "GETP80 " << c.position;
    // Only an accepted position has a value to compare: the 7 stored by PUTP80 just above must
    // come back.
    if (c.flag == 0) {
      EXPECT_EQ(value, 7);
    }
  }
  const auto mnt = maintenanceLines();
  EXPECT_TRUE(contains(mnt, " *** ERROR RETURN PUTP80,     INPUT PARAMETER IPOS = 2 IN ERROR."));
  EXPECT_TRUE(contains(mnt, " *** ERROR RETURN GETP80,     INPUT PARAMETER IPOS = 0 IN ERROR."));
}

TEST_F(MainDriver, SplitProcessLogsCompletionOnlyWhenItCompleted) {
  struct Case {
    const char* name;
    Int runKind;
    bool error, completed;
  } cases[] = {
      {"no task for this process", 5, false, true},
      {"the pool fails", 1, true, false},
  };
  for (const auto& c : cases) {
    // The log of the previous case has to go first, or its closing line would be found again.
    // Removing a file that does not exist is no error.
    std::filesystem::remove(folder / "KELDAT.MLG");
    resetReductionExchange();
    putNamedInteger("PARCOM+IPAR1", c.runKind);
    putNamedInteger("MAILBX1+SUNIT", 25);
    // This flag is shared state, so it is cleared for each case; afterwards it must be set exactly
    // when the error line is in the log.
    runOutcome.reportedError = false;
    SPLT00("PUT", "", Int(1));
    MS3301();
    std::vector<std::string> log;
    std::ifstream in(folder / "KELDAT.MLG");
    for (std::string l; std::getline(in, l);) log.push_back(l);
    EXPECT_EQ(contains(log, "PELMOX ERROR TERMINATION"), c.error) << c.name;
    EXPECT_EQ(contains(log, "PELMOX COMPLETED"), c.completed) << c.name;
    EXPECT_EQ(runOutcome.reportedError, c.error) << c.name;
    EXPECT_TRUE(contains(printLines(), " TOTAL TIME CONSUMED IN PELMOX")) << c.name;
  }
  EXPECT_TRUE(contains(printLines(), " *** Error : New reduction task was not received."));
  EXPECT_TRUE(contains(maintenanceLines(), "          MS3301: No new reduction task is received:"));
}

}  // namespace
}  // namespace pelmox::testing
