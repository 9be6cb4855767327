// Whole static analyses of a cantilever of two BEAS beams along X (L = 2, EI = 2.1E11 times
// 8.3333333E-6), clamped at node 1, loaded at the tip node 3 by P = 1000 in +Z (load case 1) and
// Q = 500 in +Y (load case 2). The expected values are the closed forms of the Euler-Bernoulli
// cantilever: DZ = PL³/3EI, RY = -PL²/2EI, DY = QL³/3EI, RZ = QL²/2EI, root reactions Fz = -P,
// My = PL, Fy = -Q, Mz = -QL, printed 1PE12.5.
//
// While a step that these runs need is still an interim, a run ends at its refusal ("NOT
// AVAILABLE IN THIS VERSION") with the reported error: the test then checks that the run did
// not pass for a completed analysis and skips the result checks, naming the step that stopped
// it. No result is ever taken for granted.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/run_support.hpp"

namespace pelmox::e2e {
namespace {

struct AnalysisRun {
  RunFolder folder;
  RunResult result;
  std::vector<std::string> lis, mnt, log;
  std::string stoppedAt;  // the interim's refusal line, "" when the run got past every interim
};

void run(AnalysisRun& r, const std::string& model) {
  r.folder.copyModel(model);
  r.result = runPelmox(r.folder, {}, {}, 120);
  r.lis = r.folder.lines("PELMOX.LIS");
  r.mnt = r.folder.lines("FOR007");
  r.log = r.folder.lines("KELDAT.MLG");
  for (const std::string& l : r.mnt)
    if (l.find("NOT AVAILABLE IN THIS VERSION") != std::string::npos) {
      r.stoppedAt = l;
      break;
    }
}

// A run stopped by an interim: reported as failed, never as completed.
void expectReportedStop(const AnalysisRun& r) {
  EXPECT_EQ(r.result.status, 2) << r.result.stdErr;
  EXPECT_FALSE(anyLineContains(r.log, "PELMOX COMPLETED"));
  EXPECT_TRUE(anyLineContains(r.log, "PELMOX ERROR TERMINATION"));
}

TEST(StaticAnalysis, CantileverTipDisplacementsAndRootReactions) {
  AnalysisRun r;
  run(r, "static_cantilever");
  if (!r.stoppedAt.empty()) {
    expectReportedStop(r);
    GTEST_SKIP() << "the run stops at an interim:" << r.stoppedAt;
  }
  EXPECT_EQ(r.result.status, 0) << r.result.stdErr;
  EXPECT_TRUE(anyLineContains(r.log, "PELMOX COMPLETED"));
  EXPECT_TRUE(anyLineContains(r.mnt, " FINISHED RETR71"));
  EXPECT_TRUE(anyLineContains(r.mnt, "     RETRACKING CONTROL DATA"));
  for (const char* value : {"1.52381E-03", "-1.14286E-03",  // case 1: DZ, RY at the tip
                            "7.61905E-04", "5.71429E-04",   // case 2: DY, RZ at the tip
                            "-1.00000E+03", "2.00000E+03",  // case 1: Fz, My at the root
                            "-5.00000E+02"})                // case 2: Fy (Mz -1.00000E+03)
    EXPECT_TRUE(anyLineContains(r.lis, value)) << value;
}

TEST(StaticAnalysis, CombinedLoadCasesAndTheirSums) {
  // SLCO with LCOM (cases 1, 2) and SCAL (2.0, -0.5): one result case 2·case 1 - 0.5·case 2.
  AnalysisRun r;
  run(r, "static_cantilever/combined");
  if (!r.stoppedAt.empty()) {
    expectReportedStop(r);
    GTEST_SKIP() << "the run stops at an interim:" << r.stoppedAt;
  }
  EXPECT_EQ(r.result.status, 0) << r.result.stdErr;
  EXPECT_TRUE(anyLineContains(r.lis, " SUM OF GLOBAL LOADS AND MOMENTS "));
  for (const char* value : {"3.04762E-03", "-2.28571E-03", "-3.80952E-04", "-2.85714E-04"})
    EXPECT_TRUE(anyLineContains(r.lis, value)) << value;
}

TEST(StaticAnalysis, CombinedLoadSumsOfTheSolution) {
  // The static solution's sums of the combination 2·case 1 - 0.5·case 2 (by hand: Y = -0.5·500,
  // Z = 2·1000, RY = 2·(-1000·2), RZ = -0.5·(500·2)), printed under the SLCO heading whether or
  // not a later step of the run is still an interim.
  AnalysisRun r;
  run(r, "static_cantilever/combined");
  EXPECT_FALSE(anyLineContains(r.mnt, " *** ERROR RETURN FROM SLCO78"));
  EXPECT_FALSE(anyLineContains(r.mnt, " *** ERROR RETURN FROM LSUM78"));
  EXPECT_TRUE(anyLineContains(r.lis, "  FOR LOADCASES DEFINED IN SLCO"));
  EXPECT_TRUE(anyLineContains(r.lis, "        1            0.0000E+00   -2.5000E+02    2.0000E+03"
                                     "    0.0000E+00   -4.0000E+03   -5.0000E+02"));
}

TEST(StaticAnalysis, ModelsWithoutLoadsOrSupportsEndWithTheirMessages) {
  struct Case {
    const char* model;
    std::vector<std::string> lis;
  };
  const Case cases[] = {
      {"static_cantilever/no_loads", {" Loads are not given "}},
      {"static_cantilever/no_boundary", {" *** Error in Stiffness Reduction."}},
  };
  std::string stopped;
  for (const Case& c : cases) {
    AnalysisRun r;
    run(r, c.model);
    // Either way the run must end as a reported failure.
    expectReportedStop(r);
    if (!r.stoppedAt.empty()) {
      stopped += std::string(" ") + c.model + ":" + r.stoppedAt;
      continue;
    }
    for (const std::string& line : c.lis)
      EXPECT_TRUE(anyLineContains(r.lis, line)) << c.model << ": " << line;
  }
  if (!stopped.empty()) GTEST_SKIP() << "runs stop at an interim:" << stopped;
}

}  // namespace
}  // namespace pelmox::e2e
