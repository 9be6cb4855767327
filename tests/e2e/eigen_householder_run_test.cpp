// Eigenvalue analysis by the Householder method, end to end, on 20 BEAS along x (L 3 m,
// E 2.0E11, rho 7850, A 1.0E-2, I 1.0E-5) with the consistent mass. Closed forms of the
// Euler-Bernoulli beam, c = sqrt(EI / rho A) / (2 pi L^2): clamped-free f_n = (b_n L)^2 c with
// b_n L = 1.8751041, 4.6940911, 7.8547574 (9.924498, 62.195766, 174.149946 Hz; the fourth mode
// 341.26 Hz), |phi(L)| = 2/sqrt(rho A L) = 1.30327E-01 for unit generalised mass; free-free
// (4.7300408)^2 c = 63.152066 Hz in both bending planes after six rigid-body modes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "e2e/print_tables.hpp"
#include "e2e/run_support.hpp"

namespace pelmox::e2e {
namespace {

double hertz(double lambda) { return std::sqrt(std::max(lambda, 0.0)) / (2.0 * std::numbers::pi); }

const std::vector<double> kCantilever = {9.924498, 62.195766, 174.149946};

// The deck of a dynamic analysis with the EIGH card CARD.
std::string deck(const std::string& card) {
  return "HEAD Free vibration by the Householder method\nCMAS    0    2\nITOP    1\n" + card +
         "\nIDTY    1\nDYMA    1\nZ\n";
}

// EIGH values 1 (NOM), 8 (IU), 9 (print) and 10, 11 (window or mode numbers).
std::string card(int nom, int iu, double es1 = 0.0, double es2 = 0.0) {
  char text[128];
  std::snprintf(text, sizeof text, "EIGH %5.1f  0.0  0.0  0.0  0.0  0.0  0.0%5.1f  1.0%10.1f%10.1f",
                static_cast<double>(nom), static_cast<double>(iu), es1, es2);
  return text;
}

// The modes asked by count, by a window in hertz, by mode numbers and with the inverse problem
// all match the closed forms; the heading names the method from column 60 and each tip
// displacement is that of a mass-normalised mode.
TEST(EigenHouseholderRun, CantileverMatchesTheClosedForms) {
  const struct {
    const char* name;
    std::string card;
    std::vector<double> closed;
  } cases[] = {
      {"three from the bottom", card(3, 0), kCantilever},
      {"window 0 to 200 Hz", card(0, 0, 0.0, 200.0), kCantilever},
      {"mode numbers 2 and 3", card(0, 0, -2.0, -3.0), {kCantilever[1], kCantilever[2]}},
      {"inverse problem with K", card(3, 2), kCantilever},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RunFolder run;
    run.copyModel("eigen_cantilever");
    run.write("PELMOX.INP", deck(c.card));
    const RunResult r = runPelmox(run, {}, {}, 120);
    EXPECT_EQ(r.status, 0) << r.stdErr;
    const auto lis = run.lines("PELMOX.LIS");
    bool heading = false;
    for (const auto& l : lis)
      if (l.find("- EIGENVALUEPROBLEM SOLVED BY") != std::string::npos && l.size() >= 78 &&
          l.compare(60, 18, " HOUSHOLDER METHOD") == 0)
        heading = true;
    EXPECT_TRUE(heading);
    const auto lambda = tableEigenvalues(lis);
    ASSERT_EQ(lambda.size(), c.closed.size());
    for (std::size_t j = 0; j < c.closed.size(); ++j)
      EXPECT_NEAR(hertz(lambda[j]) / c.closed[j], 1.0, 1e-4) << "mode " << j + 1;
    const auto tip = nodeDz(lis, 21);
    ASSERT_EQ(tip.size(), c.closed.size());
    for (double t : tip) EXPECT_NEAR(std::abs(t) / 1.30327e-1, 1.0, 1e-3);
  }
}

// A free beam needs no shift: six rigid-body modes, then the first bending mode twice.
TEST(EigenHouseholderRun, FreeBeamNeedsNoShift) {
  RunFolder run;
  run.copyModel("eigen_subspace/free_free");
  run.write("PELMOX.INP", deck(card(8, 0)));
  const RunResult r = runPelmox(run, {}, {}, 120);
  EXPECT_EQ(r.status, 0) << r.stdErr;
  const auto lambda = tableEigenvalues(run.lines("PELMOX.LIS"));
  ASSERT_EQ(lambda.size(), 8u);
  for (int j = 0; j < 6; ++j) EXPECT_LT(hertz(lambda[j]), 0.01) << j;
  for (int j = 6; j < 8; ++j) EXPECT_NEAR(hertz(lambda[j]) / 63.152066, 1.0, 1e-4) << j;
}

// Bad requests end with 2 and say why, with no eigenvalue table: reversed limits, a window
// without a mode (the fourth is at 341 Hz), more modes than the 40 free freedoms.
TEST(EigenHouseholderRun, BadRequestsAreRefused) {
  const struct {
    const char* name;
    const char* model;
    std::string card;
    const char* file;
    const char* line;
  } cases[] = {
      {"window reversed", "eigen_cantilever", card(0, 0, 200.0, 100.0), "PELMOX.LIS",
       "     ES2 is smaller than or equal to ES1"},
      {"empty window", "eigen_cantilever", card(0, 0, 400.0, 410.0), "PELMOX.LIS", " *** No eigenvalues found. "},
      {"more modes than freedoms", "eigen_cantilever", card(200, 0), "PELMOX.LIS",
       "The number of eigenvalues =   200 can not exceed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RunFolder run;
    run.copyModel(c.model);
    run.write("PELMOX.INP", deck(c.card));
    const RunResult r = runPelmox(run, {}, {}, 120);
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(anyLineContains(run.lines(c.file), c.line));
    EXPECT_TRUE(tableEigenvalues(run.lines("PELMOX.LIS")).empty());
  }
}

}  // namespace
}  // namespace pelmox::e2e
