// Whole runs whose commands the global checks of data generation refuse: each run ends with the
// data-generation report on the maintenance file, the input-error lines on the print file and
// the exit status 2.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/run_support.hpp"

namespace pelmox::e2e {
namespace {

TEST(DataGenerationRun, CommandChecksEndTheRunWithTheirMessages) {
  struct Case {
    const char* name;
    const char* deck;
    std::vector<std::string> lis;  // lines expected in PELMOX.LIS
  };
  const Case cases[] = {
      {"static analysis without RETR or SAVE",
       "HEAD Static\nITOP    1\nZ\n",
       {" *** Input error ***  Static analysis.", "     RETR- or SAVE-command must be given."}},
      {"two independent errors",
       "CMAS    5\nSAVE    0    0\nITOP    1\nRETR    3\nZ\n",
       {" *** Input error ***  CMAS - command     field    1     value    5.",
        "     SAVE and FSAV are both zero.  Blank SAVE command is not allowed."}},
      {"no ITOP and no restart",
       "RETR    3\nZ\n",
       {" *** Input error ***  ITOP or restart command must be given."}},
  };
  for (const Case& c : cases) {
    RunFolder run;
    run.write("PELMOX.INP", c.deck);
    const RunResult r = runPelmox(run);
    EXPECT_EQ(r.status, 2) << c.name << r.stdErr;
    const auto lis = run.lines("PELMOX.LIS");
    for (const std::string& line : c.lis)
      EXPECT_TRUE(anyLineContains(lis, line)) << c.name << ": " << line;
    const auto mnt = run.lines("FOR007");
    EXPECT_TRUE(anyLineContains(mnt, " *** ERROR RETURN FROM INTF80 ***")) << c.name;
    EXPECT_TRUE(anyLineContains(mnt, " DATA PREPARATION PERFORMED")) << c.name;
    EXPECT_TRUE(anyLineContains(mnt, " *** ERROR FROM INTF80 WITH ERROR FLAG =")) << c.name;
  }
}

}  // namespace
}  // namespace pelmox::e2e
