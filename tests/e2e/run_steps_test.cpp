// Whole runs through the steps of data generation: the interpretation print of the analysis
// commands, and the dynamic-command checks that end a run with all their findings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/run_support.hpp"

namespace pelmox::e2e {
namespace {

// LINES without their carriage-control column.
std::vector<std::string> bodies(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  for (const auto& l : lines) out.push_back(l.empty() ? l : l.substr(1));
  return out;
}

bool hasLine(const std::vector<std::string>& lines, const std::string& text) {
  for (std::string l : lines) {
    while (!l.empty() && l.back() == ' ') l.pop_back();
    if (l == text) return true;
  }
  return false;
}

TEST(RunStepsGeneration, InterpretationOfAStaticAnalysis) {
  // The massless cantilever: CMAS 0 1, ITOP 1, RETR 3 3. The section shows a static analysis,
  // the default singularity constant and EPSSOL = 50 x 2.220446E-16.
  RunFolder run;
  run.copyModel("massless_cantilever");
  const RunResult r = runPelmox(run);
  const auto lis = bodies(run.lines("PELMOX.LIS"));
  for (const char* want : {" INTERPRETATION OF ANALYSIS CONTROL DATA",
                           "        ANTYP = 1   Static Analysis",
                           "        CSING =  1.0000E-08", "        EPSSOL=  1.1102E-14"})
    EXPECT_TRUE(hasLine(lis, want)) << want << "\n" << r.stdErr;
}

TEST(RunStepsGeneration, DynamicCommandChecksEndTheRun) {
  RunFolder run;
  run.copyModel("massless_cantilever");
  run.write("PELMOX.INP", "CMAS    0    1\nITOP    1\nRETR    3    3\n"
                          "FRSP    0\nLCOM    1         0         1      1.00\nZ\n");
  const RunResult r = runPelmox(run);
  EXPECT_EQ(r.status, 2) << r.stdErr;
  const auto lis = bodies(run.lines("PELMOX.LIS"));
  std::size_t at = 0;
  for (const char* want : {" *** INPUT ERROR ***   Error in direct input or S-file.",
                           "     CALTYP =  0 on FRSP is not possible.",
                           "     LCOM command must be given together with SLCO or LOHI command."}) {
    while (at < lis.size() && !hasLine({lis[at]}, want)) ++at;
    EXPECT_LT(at, lis.size()) << want;
  }
  EXPECT_TRUE(anyLineContains(run.lines("FOR007"), " *** ERROR IN DIRECT INPUT OR S-FILE ***"));
}

}  // namespace
}  // namespace pelmox::e2e
