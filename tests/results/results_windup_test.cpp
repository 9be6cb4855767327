// The wind-up of a fatal stop closes the results interface files through the action that the
// results layer registers at start-up.
#include "results/results_windup.hpp"

#include <gtest/gtest.h>

#include "platform/program_stop.hpp"
#include "platform/units.hpp"
#include "results/results_files.hpp"
#include "results_test_support.hpp"
#include "shell/orderly_stop.hpp"
#include "shell/print_module.hpp"
#include "shell/windup.hpp"

namespace pelmox {
namespace {

using ResultsWindUp = testing::ResultsFixture;

TEST_F(ResultsWindUp, FatalStopClosesTheResultsFiles) {
  openFile(31, "in.fmt", true, true);
  openFile(32, "out.fmt", true, true);
  Int in = 31, out = 32, st = -1;
  SRES73(in, "FORMATTED", out, "FORMATTED", 0, st);
  ASSERT_EQ(st, 0);
  registerResultsWindUp();
  registerResultsWindUp();  // a second start-up registers nothing twice
  resetWindUpFlag();
  int status = -1;
  try {
    USEERR("TESTER", "FATAL MISUSE IN A TEST", 1);
  } catch (const ProgramStop& stop) {
    status = stop.status;
  }
  resetWindUpFlag();
  clearWindUpActions();
  EXPECT_EQ(status, 1) << "a misuse stops with 1";
  EXPECT_FALSE(inquireUnit(31).open) << "the formatted input file is closed";
  EXPECT_FALSE(inquireUnit(32).open) << "the formatted output file is closed";
}

TEST_F(ResultsWindUp, WithoutTheActionTheFilesStayOpen) {
  openFile(32, "out.fmt", true, true);
  Int in = 0, out = 32, st = -1;
  SRES73(in, "DEFAULT", out, "FORMATTED", 0, st);
  ASSERT_EQ(st, 0);
  clearWindUpActions();
  resetWindUpFlag();
  WINDUP();
  resetWindUpFlag();
  EXPECT_TRUE(inquireUnit(32).open) << "the shell's wind-up knows no results file of its own";
}

}  // namespace
}  // namespace pelmox
