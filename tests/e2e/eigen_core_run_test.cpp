// Eigenvalue analysis solved in core, end to end. A clamped beam of 20 BEAS along x (L 3 m,
// E 2.0E11, rho 7850, A 1.0E-2, I 1.0E-5) bending in xz: closed form f_n = (b_n L)^2 /
// (2 pi L^2) sqrt(EI / rho A) with b_n L = 1.8751041, 4.6940911, 7.8547574 gives 9.924498,
// 62.195766, 174.149946 Hz; a mode normalised to unit generalised mass has |phi(L)| =
// 2/sqrt(rho A L) = 1.30327E-01. With the diagonal mass the dense LAPACK solution of the pencil
// gives 9.913121, 61.948857, 173.015904 Hz. Five springs k = EA/L = 2.0E9 with 1000 kg masses:
// omega_j = 2 sqrt(k/m) sin((2j-1) pi / 22) exactly.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/cantilever_grid.hpp"
#include "e2e/print_tables.hpp"
#include "e2e/run_support.hpp"

namespace pelmox::e2e {
namespace {

constexpr double kPi = std::numbers::pi;

double hertz(double lambda) { return std::sqrt(lambda) / (2.0 * kPi); }

const std::string kCantileverInput =
    "HEAD Free vibration of a clamped beam, bending in XZ, solved in core\n"
    "CMAS    0    2\nITOP    1\nEIGC    4    0    0    0    0    0    0    0    1\nIDTY    1\n";

TEST(EigenCoreRun, CantileverMatchesTheClosedForm) {
  RunFolder run;
  run.copyModel("eigen_cantilever");
  const RunResult r = runPelmox(run, {}, {}, 120);
  EXPECT_EQ(r.status, 0) << r.stdErr;
  const auto lis = run.lines("PELMOX.LIS");
  EXPECT_TRUE(anyLineContains(lis, "- EIGENVALUEPROBLEM SOLVED IN CORE BY EISPACK ROUTINE"));
  EXPECT_TRUE(anyLineContains(lis, "*  E I G E N V A L U E S  *"));
  EXPECT_TRUE(anyLineContains(lis, "0.3888453D+04"));
  EXPECT_TRUE(anyLineContains(lis, "0.10076"));
  const auto lambda = tableEigenvalues(lis);
  ASSERT_EQ(lambda.size(), 4u);
  const double closed[3] = {9.924498, 62.195766, 174.149946};
  for (int j = 0; j < 3; ++j) EXPECT_NEAR(hertz(lambda[j]) / closed[j], 1.0, 1e-4) << j;
  // The mode shapes, mass-normalised: tip DZ of every mode.
  EXPECT_TRUE(anyLineContains(lis, "*  M O D E     S H A P E S  *"));
  const auto tip = nodeDz(lis, 21);
  ASSERT_EQ(tip.size(), 4u);
  for (int j = 0; j < 3; ++j) EXPECT_NEAR(std::abs(tip[j]) / 1.30327e-1, 1.0, 1e-3) << j;
  // Specified freedoms are blank cells: the clamp shows none, a span node only DZ and RY.
  // A node line is "I", the node field, "I", then six 14-character cells each closed by "I".
  auto cellsOf = [&](int node) {
    std::vector<std::string> cells;
    for (const auto& l : lis) {
      std::vector<std::string> parts;
      std::stringstream in(l);
      for (std::string p; std::getline(in, p, 'I');) parts.push_back(p);
      if (parts.size() < 8 || parts[1].size() != 20) continue;
      if (parts[1].find_first_not_of(" 0123456789") != std::string::npos) continue;
      if (parts[1].find_first_not_of(' ') == std::string::npos || std::stoi(parts[1]) != node)
        continue;
      cells.assign(parts.begin() + 2, parts.begin() + 8);
      break;
    }
    return cells;
  };
  const auto clamp = cellsOf(1), c = cellsOf(10);
  ASSERT_EQ(clamp.size(), 6u);
  for (const auto& cell : clamp) EXPECT_EQ(cell, std::string(14, ' '));
  ASSERT_EQ(c.size(), 6u);
  for (int k : {0, 1, 3, 5}) EXPECT_EQ(c[k], std::string(14, ' ')) << k;
  for (int k : {2, 4}) EXPECT_NE(c[k].find("D-0"), std::string::npos) << c[k];
}

// A mode longer than a page repeats its nine headings on the next page: one cantilever of 60
// beams has 61 node lines per mode, more than a 58-line page holds.
TEST(EigenCoreRun, ModeShapeHeadingsRepeatOnEveryPage) {
  RunFolder run;
  CantileverGrid grid;
  grid.lines = 1;
  grid.stations = 61;
  run.write("T1.FEM", grid.tFile());
  run.write("PELMOX.INP", "HEAD Long cantilever\nCMAS    0    2\nITOP    1\n"
                          "EIGC    1    0    0    0    0    0    0    0    1\nIDTY    1\n"
                          "DYMA    1\nZ\n");
  const RunResult r = runPelmox(run, {}, {}, 120);
  EXPECT_EQ(r.status, 0) << r.stdErr;
  int mode1 = 0, heads = 0, nodeLines = 0;
  bool inShapes = false;
  for (const auto& l : run.lines("PELMOX.LIS")) {
    if (l.find("*  M O D E     S H A P E S  *") != std::string::npos) inShapes = true;
    if (!inShapes) continue;
    if (l.find(" MODE NO.  =       1") != std::string::npos) ++mode1;
    if (l.find("NODE NO. I      DX      I") != std::string::npos) ++heads;
    if (l.find("D-") != std::string::npos || l.find("D+") != std::string::npos) ++nodeLines;
  }
  EXPECT_EQ(nodeLines, 60);
  EXPECT_GE(mode1, 2);
  EXPECT_EQ(heads, mode1);
}

TEST(EigenCoreRun, DiagonalMassLiesBelowTheClosedForm) {
  RunFolder run;
  run.copyModel("eigen_cantilever");
  run.write("PELMOX.INP", kCantileverInput + "DYMA    2\nZ\n");
  const RunResult r = runPelmox(run, {}, {}, 120);
  EXPECT_EQ(r.status, 0) << r.stdErr;
  const auto lambda = tableEigenvalues(run.lines("PELMOX.LIS"));
  ASSERT_EQ(lambda.size(), 4u);
  const double closed[3] = {9.924498, 62.195766, 174.149946};
  const double lapack[3] = {9.913121, 61.948857, 173.015904};
  for (int j = 0; j < 3; ++j) {
    EXPECT_LT(hertz(lambda[j]), closed[j]) << j;
    EXPECT_GT(hertz(lambda[j]), 0.993 * closed[j]) << j;
    EXPECT_NEAR(hertz(lambda[j]) / lapack[j], 1.0, 1e-6) << j;
  }
}

TEST(EigenCoreRun, SpringMassChainIsExact) {
  RunFolder run;
  run.copyModel("eigen_cantilever/spring_chain");
  const RunResult r = runPelmox(run, {}, {}, 120);
  EXPECT_EQ(r.status, 0) << r.stdErr;
  const auto lambda = tableEigenvalues(run.lines("PELMOX.LIS"));
  ASSERT_EQ(lambda.size(), 5u);
  const double k = 2.0e9, m = 1000.0;
  for (int j = 1; j <= 5; ++j) {
    const double omega = 2.0 * std::sqrt(k / m) * std::sin((2 * j - 1) * kPi / 22.0);
    EXPECT_NEAR(lambda[j - 1] / (omega * omega), 1.0, 1e-6) << j;
  }
}

// Without a mass command the data generation refuses the dynamic analysis: no table, exit 2.
TEST(EigenCoreRun, NoMassIsRefused) {
  RunFolder run;
  run.copyModel("eigen_cantilever");
  run.write("PELMOX.INP", kCantileverInput + "Z\n");
  const RunResult r = runPelmox(run, {}, {}, 120);
  EXPECT_EQ(r.status, 2);
  const auto lis = run.lines("PELMOX.LIS");
  EXPECT_TRUE(anyLineContains(lis, "  Dynamic analysis. Mass is not given."));
  EXPECT_FALSE(anyLineContains(lis, "*  E I G E N V A L U E S  *"));
}

}  // namespace
}  // namespace pelmox::e2e
