// Whole static analyses of a cantilever of two BEAS beams along X (L = 2, EI = 2.1E11 times
// 8.3333333E-6), clamped at node 1, loaded at the tip node 3 by P = 1000 in +Z (load case 1) and
// Q = 500 in +Y (load case 2). The expected values are the closed forms of the Euler-Bernoulli
// cantilever: DZ = PL³/3EI, RY = -PL²/2EI, DY = QL³/3EI, RZ = QL²/2EI, root reactions Fz = -P,
// My = PL, Fy = -Q, Mz = -QL, each matched in its node's row and column, sign included (the
// print has 1PE12.5: six digits). A run that stops anywhere before the end fails the test.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "e2e/print_tables.hpp"
#include "e2e/run_support.hpp"

namespace pelmox::e2e {
namespace {

using AnalysisRun = ModelRun;

void run(AnalysisRun& r, const std::string& model) { runModel(r, model); }

// A run that failed: reported as failed, never as completed.
void expectReportedStop(const AnalysisRun& r) {
  EXPECT_EQ(r.result.status, 2) << r.result.stdErr;
  EXPECT_FALSE(anyLineContains(r.log, "PELMOX COMPLETED"));
  EXPECT_TRUE(anyLineContains(r.log, "PELMOX ERROR TERMINATION"));
}

constexpr double kEI = 2.1e11 * 8.3333333e-6, kL = 2.0, kP = 1000.0, kQ = 500.0;
constexpr double kPrinted = 1e-5;  // six printed digits

// The tip displacements of load cases P (along Z) and Q (along Y) by the closed forms.
std::vector<double> tipOfCase1(double p) {
  return {0, 0, p * kL * kL * kL / (3 * kEI), 0, -p * kL * kL / (2 * kEI), 0};
}
std::vector<double> tipOfCase2(double q) {
  return {0, q * kL * kL * kL / (3 * kEI), 0, 0, 0, q * kL * kL / (2 * kEI)};
}

TEST(StaticAnalysis, CantileverTipDisplacementsAndRootReactions) {
  AnalysisRun r;
  run(r, "static_cantilever");
  ASSERT_EQ(r.result.status, 0) << r.result.stdErr;
  EXPECT_TRUE(anyLineContains(r.log, "PELMOX COMPLETED"));
  EXPECT_FALSE(anyLineContains(r.mnt, "NOT AVAILABLE IN THIS VERSION"));
  EXPECT_TRUE(anyLineContains(r.mnt, " FINISHED RETR71"));
  EXPECT_TRUE(anyLineContains(r.mnt, "     RETRACKING CONTROL DATA"));
  struct Row {
    const char* what;
    std::optional<std::vector<double>> printed;
    std::vector<double> expected;
  };
  const Row rows[] = {
      {"tip, case 1", displacementRow(r.lis, 3, 1), tipOfCase1(kP)},
      {"tip, case 2", displacementRow(r.lis, 3, 2), tipOfCase2(kQ)},
      {"clamp, case 1", displacementRow(r.lis, 1, 1), {0, 0, 0, 0, 0, 0}},
      {"root reaction, case 1", reactionRow(r.lis, 1, 1), {0, 0, -kP, 0, kP * kL, 0}},
      {"root reaction, case 2", reactionRow(r.lis, 1, 2), {0, -kQ, 0, 0, 0, -kQ * kL}},
  };
  for (const Row& row : rows) EXPECT_EQ(rowMismatch(row.printed, row.expected, kPrinted, row.what), "");
}

TEST(StaticAnalysis, CombinedLoadCasesAndTheirSums) {
  // SLCO with LCOM (cases 1, 2) and SCAL (2.0, -0.5): one result case 2·case 1 - 0.5·case 2,
  // at the tip the same combination of the closed forms.
  AnalysisRun r;
  run(r, "static_cantilever/combined");
  ASSERT_EQ(r.result.status, 0) << r.result.stdErr;
  EXPECT_TRUE(anyLineContains(r.lis, " SUM OF GLOBAL LOADS AND MOMENTS "));
  std::vector<double> tip = tipOfCase1(2 * kP);
  const std::vector<double> second = tipOfCase2(-0.5 * kQ);
  for (std::size_t i = 0; i < 6; ++i) tip[i] += second[i];
  EXPECT_EQ(rowMismatch(displacementRow(r.lis, 3, 1), tip, kPrinted, "tip, combined case"), "");
  EXPECT_EQ(rowMismatch(reactionRow(r.lis, 1, 1), {0, 0.5 * kQ, -2 * kP, 0, 2 * kP * kL, 0.5 * kQ * kL},
                        kPrinted, "root reaction, combined case"),
            "");
}

TEST(StaticAnalysis, CombinedLoadSumsOfTheSolution) {
  // The static solution's sums of the combination 2·case 1 - 0.5·case 2 (by hand: Y = -0.5·500,
  // Z = 2·1000, RY = 2·(-1000·2), RZ = -0.5·(500·2)), printed under the SLCO heading.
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
  for (const Case& c : cases) {
    AnalysisRun r;
    run(r, c.model);
    expectReportedStop(r);
    EXPECT_FALSE(anyLineContains(r.mnt, "NOT AVAILABLE IN THIS VERSION")) << c.model;
    for (const std::string& line : c.lis)
      EXPECT_TRUE(anyLineContains(r.lis, line)) << c.model << ": " << line;
  }
}

}  // namespace
}  // namespace pelmox::e2e
