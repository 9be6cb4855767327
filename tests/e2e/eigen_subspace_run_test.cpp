// Eigenvalue analysis by subspace iteration, end to end, on 20 BEAS along x (L 3 m, E 2.0E11,
// rho 7850, A 1.0E-2, I 1.0E-5) with the consistent mass. Closed forms of the Euler-Bernoulli
// beam, c = sqrt(EI / rho A) / (2 pi L^2): clamped-free f_n = (b_n L)^2 c with b_n L =
// 1.8751041, 4.6940911, 7.8547574 (9.924498, 62.195766, 174.149946 Hz), a mode of unit
// generalised mass has |phi(L)| = 2/sqrt(rho A L) = 1.30327E-01; simply supported f_n = (n pi)^2 c
// (27.858488, 111.433951, 250.726389 Hz); free-free (4.7300408)^2 c = 63.152066 Hz in both
// bending planes after six rigid-body modes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

#include "e2e/print_tables.hpp"
#include "e2e/run_support.hpp"

namespace pelmox::e2e {
namespace {

double hertz(double lambda) { return std::sqrt(std::max(lambda, 0.0)) / (2.0 * std::numbers::pi); }

// The deck of a dynamic analysis with the EIGS card: NOM modes, value 7 (1 solves the projected
// problems by rsg), value 10 the shift, value 12 the tolerance 1.0E-8, value 9 the print 1.
std::string deck(int nom, int method, double shift) {
  char card[128];
  std::snprintf(card, sizeof card,
                "EIGS %5.1f  0.0  0.0  0.0  0.0  0.0%5.1f  0.0  1.0%10.1f       0.0    1.0E-8\n",
                static_cast<double>(nom), static_cast<double>(method), shift);
  return std::string("HEAD Free vibration by subspace iteration\nCMAS    0    2\nITOP    1\n") +
         card + "IDTY    1\nDYMA    1\nZ\n";
}

struct Case {
  const char* name;
  const char* model;
  int nom;
  int method;
  std::vector<double> closed;  // Hz of the first modes
};

// The table holds exactly the modes asked for, matching the closed forms; the tip of each
// cantilever mode has the displacement of a mass-normalised shape; the iteration count goes to
// the maintenance file.
TEST(EigenSubspaceRun, BeamsMatchTheClosedForms) {
  const Case cases[] = {
      {"cantilever by FALA14", "eigen_cantilever", 3, 0, {9.924498, 62.195766, 174.149946}},
      {"cantilever by rsg", "eigen_cantilever", 3, 1, {9.924498, 62.195766, 174.149946}},
      {"simply supported", "eigen_subspace/simply_supported", 3, 0,
       {27.858488, 111.433951, 250.726389}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunFolder run;
    run.copyModel(c.model);
    run.write("PELMOX.INP", deck(c.nom, c.method, 0.0));
    const RunResult r = runPelmox(run, {}, {}, 120);
    EXPECT_EQ(r.status, 0) << r.stdErr;
    const auto lis = run.lines("PELMOX.LIS");
    bool heading = false;
    for (const auto& l : lis)
      if (l.find("- EIGENVALUEPROBLEM SOLVED BY") != std::string::npos && l.size() >= 76 &&
          l.compare(60, 16, " VECTORITERATION") == 0)
        heading = true;
    EXPECT_TRUE(heading);
    EXPECT_TRUE(anyLineContains(run.lines("FOR007"), " THE NUMBER OF ITERATIONS USED IN SUBSPACE ="));
    const auto lambda = tableEigenvalues(lis);
    ASSERT_EQ(lambda.size(), static_cast<std::size_t>(c.nom));
    for (std::size_t j = 0; j < c.closed.size(); ++j)
      EXPECT_NEAR(hertz(lambda[j]) / c.closed[j], 1.0, 1e-4) << "mode " << j + 1;
    if (std::string(c.model) == "eigen_cantilever") {
      const auto tip = nodeDz(lis, 21);
      ASSERT_EQ(tip.size(), static_cast<std::size_t>(c.nom));
      for (double t : tip) EXPECT_NEAR(std::abs(t) / 1.30327e-1, 1.0, 1e-3);
    }
  }
}

// A free beam needs the shift: with 1000 (rad/s)^2 six rigid-body modes come first, then the
// first bending mode in both planes; without it the factorisation fails, the run says why and
// what to do, and ends with 2.
TEST(EigenSubspaceRun, FreeBeamNeedsTheShift) {
  RunFolder run;
  run.copyModel("eigen_subspace/free_free");
  run.write("PELMOX.INP", deck(10, 0, 1000.0));
  RunResult r = runPelmox(run, {}, {}, 120);
  EXPECT_EQ(r.status, 0) << r.stdErr;
  const auto lambda = tableEigenvalues(run.lines("PELMOX.LIS"));
  ASSERT_EQ(lambda.size(), 10u);
  for (int j = 0; j < 6; ++j) EXPECT_LT(hertz(lambda[j]), 0.01) << j;
  for (int j = 6; j < 8; ++j) EXPECT_NEAR(hertz(lambda[j]) / 63.152066, 1.0, 1e-4) << j;

  RunFolder unshifted;
  unshifted.copyModel("eigen_subspace/free_free");
  unshifted.write("PELMOX.INP", deck(10, 0, 0.0));
  r = runPelmox(unshifted, {}, {}, 120);
  EXPECT_EQ(r.status, 2);
  const auto lis = unshifted.lines("PELMOX.LIS");
  EXPECT_TRUE(anyLineContains(lis, "Error in factorisation of Stiffness matrix."));
  EXPECT_TRUE(anyLineContains(lis, "give a shift (ESHIFT, value 10 of the EIGS command)."));
  EXPECT_TRUE(tableEigenvalues(lis).empty());
}

// CMAS value 4 (MOLO) 1 asks for the modal load factors of the modes found: the run computes
// them after the eigenvalue print and completes.
TEST(EigenSubspaceRun, ModalLoadFactorsFollowTheModes) {
  RunFolder run;
  run.copyModel("eigen_cantilever");
  std::string input = deck(3, 0, 0.0);
  input.replace(input.find("CMAS    0    2"), 14, "CMAS    0    2    0    1");
  run.write("PELMOX.INP", input);
  const RunResult r = runPelmox(run, {}, {}, 120);
  EXPECT_EQ(r.status, 0) << r.stdErr;
  EXPECT_EQ(tableEigenvalues(run.lines("PELMOX.LIS")).size(), 3u);
  EXPECT_FALSE(anyLineContains(run.lines("FOR007"), "ERROR RETURN FROM MOLF80"));
}

// Bad EIGS input ends the run with 2 and says why: the command checks refuse a missing or too
// large number of modes, the subspace driver a negative iteration limit and a subspace that
// cannot hold the modes wanted.
TEST(EigenSubspaceRun, BadSubspaceInputIsRefused) {
  const struct {
    const char* name;
    const char* card;
    const char* file;
    const char* line;
  } cases[] = {
      {"NOM 0", "EIGS   0.0  0.0  0.0  0.0  0.0  0.0  0.0  0.0  1.0\n", "PELMOX.LIS",
       "The number of eigenvalues to be computed is not specified."},
      {"NOM above the order", "EIGS 200.0  0.0  0.0  0.0  0.0  0.0  0.0  0.0  1.0\n",
       "PELMOX.LIS", "the number of internal degrees of freedom =    40"},
      {"negative iteration limit", "EIGS   3.0  0.0 -5.0  0.0  0.0  0.0  0.0  0.0  1.0\n",
       "FOR007", "     ITERATION LIMIT NEGATIVE:      -5"},
      {"subspace below NOM", "EIGS   6.0  0.0  0.0  4.0  0.0  0.0  0.0  0.0  1.0\n", "FOR007",
       "     SUBSPACE SIZE       4 BELOW THE NUMBER WANTED       6"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RunFolder run;
    run.copyModel("eigen_cantilever");
    run.write("PELMOX.INP", std::string("HEAD refused\nCMAS    0    2\nITOP    1\n") + c.card +
                                "IDTY    1\nDYMA    1\nZ\n");
    const RunResult r = runPelmox(run, {}, {}, 120);
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(anyLineContains(run.lines(c.file), c.line));
    EXPECT_TRUE(tableEigenvalues(run.lines("PELMOX.LIS")).empty());
  }
}

}  // namespace
}  // namespace pelmox::e2e
