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
