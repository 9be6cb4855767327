// Linear buckling and stress stiffening, end to end (tests/models/linear_buckling). Columns of 20
// BEAS along X, L 3 m, EI 2.0E6 N m², moving in XZ, under a reference load P = 1.0E5 N in -X at
// node 21: the stability factors are the Euler loads over P, π²EI/(L²P) = 21.932454 pinned at
// both ends (the second mode 4× that) and π²EI/(4L²P) = 5.483114 for the cantilever (dense
// LAPACK of the same 20-element pencils: 21.932473, 87.730998 and 5.483114). The portal frame of
// two clamped columns and a beam (3 m each, 10 BEAS) with P on each top corner sways at
// (x/H)²EI/P with x/tan x = -6, x = 2.7164597: 16.398119 (dense LAPACK with axial flexibility:
// 16.38759). Stress stiffening: the pinned beam under T = 1.0E6 N
// vibrates at f1 = (π/L)²/(2π)·√(EI/ρA)·√(1 + TL²/(π²EI)) = 33.614764 Hz (27.858488 Hz
// without T); a beam of 8 BEAS under the same T deflects under a lateral F = 1.0E4 N at
// mid-span by F/(2Tk)·(kL/2 - tanh(kL/2)) = 1.942732E-03, k = √(T/EI), and turns at its ends by
// F/(2T)·(1 - 1/cosh(kL/2)) = 1.908336E-03 (FL³/48EI = 2.8125E-03 without T). The simply
// supported square plate (a 1, t 0.01, E 2.1E11, nu 0.3; 8 x 8 x 2 FTRS, or 8 x 8 SCQS) under
// N = 1.0E5 N/m along X on two opposite edges buckles at k·π²D/(a²N) with k = 4: 7.592003
// (FTRS 7.48897, SCQS 7.50790).
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "e2e/print_tables.hpp"
#include "e2e/run_support.hpp"

namespace pelmox::e2e {
namespace {

constexpr double kPi = std::numbers::pi;

void expectCompleted(const ModelRun& r, const std::string& what) {
  EXPECT_EQ(r.result.status, 0) << what << r.result.stdErr;
  EXPECT_TRUE(anyLineContains(r.log, "PELMOX COMPLETED")) << what;
  for (const auto* lines : {&r.lis, &r.mnt})
    for (const char* bad : {"ERROR RETURN", "NOT AVAILABLE"})
      EXPECT_FALSE(anyLineContains(*lines, bad)) << what << ": " << bad;
}

TEST(LinearBucklingRun, StabilityFactorsAreTheEulerLoadsOverTheReferenceLoad) {
  struct Case {
    const char* model;
    std::vector<double> factors;  // closed forms
  };
  const double euler = kPi * kPi * 2.0e6 / (9.0 * 1.0e5);
  const Case cases[] = {{"pinned_pinned", {euler, 4 * euler}},
                        {"cantilever", {euler / 4}},
                        {"portal_frame", {std::pow(2.7164597 / 3.0, 2) * 2.0e6 / 1.0e5}}};
  for (const Case& c : cases) {
    ModelRun r;
    runModel(r, std::string("linear_buckling/") + c.model);
    expectCompleted(r, c.model);
    EXPECT_TRUE(anyLineContains(r.lis, "LINEAR BUCKLING MODES")) << c.model;
    EXPECT_TRUE(anyLineContains(r.lis, "EIGENVALUE (STABILITY FACTOR)")) << c.model;
    const auto found = stabilityFactors(r.lis);
    ASSERT_GE(found.size(), c.factors.size()) << c.model;
    for (std::size_t j = 0; j < c.factors.size(); ++j)
      EXPECT_NEAR(found[j] / c.factors[j], 1.0, 5e-3) << c.model << " factor " << j + 1;
  }
}

// The portal frame's first buckling mode is the sway: its two top corners (nodes 11 and 21)
// move the same way in X, by the same amount (the beam is axially stiff), and the mode shape
// reaches the results file (RVNODDIS words 6 to 11, UX first).
TEST(LinearBucklingRun, PortalFrameSwaysWithBothTopCornersAlike) {
  ModelRun r;
  runModel(r, "linear_buckling/portal_frame");
  expectCompleted(r, "portal_frame");
  double ux[2] = {0, 0};
  int seen = 0;
  for (const auto& rec : named(storedRecords((r.folder.path() / "R1.ZUU").string()), "RVNODDIS")) {
    if (rec.words.size() < 11 || std::lround(rec.words[1]) != 1) continue;
    const long node = std::lround(rec.words[2]);
    if (node == 11 || node == 21) {
      ux[node == 21] = rec.words[5];
      ++seen;
    }
  }
  ASSERT_EQ(seen, 2);
  EXPECT_GT(std::abs(ux[0]), 1e-6);
  EXPECT_GT(ux[0] * ux[1], 0.0);
  EXPECT_NEAR(ux[1] / ux[0], 1.0, 1e-3);
}

TEST(LinearBucklingRun, CompressedPlateBucklesAtTheClassicalLoad) {
  const double D = 2.1e11 * 1.0e-6 / (12 * (1 - 0.3 * 0.3));
  const double factor = 4 * kPi * kPi * D / 1.0e5;
  for (const char* model : {"plate_ftrs", "plate_scqs"}) {
    ModelRun r;
    runModel(r, std::string("linear_buckling/") + model);
    expectCompleted(r, model);
    EXPECT_TRUE(anyLineContains(r.lis, "- GEOMETRIC STIFFNESS MATRICES CALCULATED")) << model;
    const auto found = stabilityFactors(r.lis);
    ASSERT_FALSE(found.empty()) << model;
    EXPECT_NEAR(found[0] / factor, 1.0, 0.03) << model;
  }
}

TEST(LinearBucklingRun, ElementWithoutGeometricStiffnessStopsTheRun) {
  // One membrane triangle among the plate's shells: its geometric stiffness does not exist.
  ModelRun r;
  r.folder.copyModel("linear_buckling/plate_ftrs");
  std::string fem = r.folder.text("T1.FEM");
  const std::string shell = "GELMNT1   1.00000000E+00  1.00000000E+00  2.50000000E+01";
  const auto at = fem.find(shell);
  ASSERT_NE(at, std::string::npos);
  fem.replace(at, shell.size(), "GELMNT1   1.00000000E+00  1.00000000E+00  3.00000000E+00");
  r.folder.write("T1.FEM", fem);
  r.result = runPelmox(r.folder, {}, {}, 120);
  EXPECT_EQ(r.result.status, 2) << r.result.stdErr;
  EXPECT_TRUE(anyLineContains(r.folder.lines("FOR007"),
                              "The geometric stiffness of element type   3 (element       1) is not "
                              "available in this version of PELMOX."));
  EXPECT_TRUE(stabilityFactors(r.folder.lines("PELMOX.LIS")).empty());
}

TEST(LinearBucklingRun, ShiftIsPrintedAsAStabilityFactor) {
  // A shift of 10 lies between the cantilever's first two factors (5.48 and 49.3).
  ModelRun r;
  r.folder.copyModel("linear_buckling/cantilever");
  r.folder.write("PELMOX.INP",
                 "HEAD Buckling with a shift\nCMAS    0    0    0    0    0    0    1\nITOP    1\n"
                 "SOLM    2\nRETR    3\nEIGA    3    0    0    0    0    0    0    0    0"
                 "                          10.0\nZ\n");
  r.result = runPelmox(r.folder, {}, {}, 120);
  r.lis = r.folder.lines("PELMOX.LIS");
  EXPECT_EQ(r.result.status, 0) << r.result.stdErr;
  EXPECT_TRUE(anyLineContains(r.lis, "Number of eigenvalues to the left of shift    1.000000E+01 is       1"));
  const auto found = stabilityFactors(r.lis);
  ASSERT_FALSE(found.empty());
  EXPECT_NEAR(found[0] / 5.483114, 1.0, 5e-3);
}

TEST(LinearBucklingRun, TensionGivesNoStabilityFactor) {
  ModelRun r;
  r.folder.copyModel("linear_buckling/pinned_pinned");
  std::string fem = r.folder.text("T1.FEM");
  const auto at = fem.find("-1.00000000E+05");
  ASSERT_NE(at, std::string::npos);
  fem.replace(at, 15, " 1.00000000E+05");
  r.folder.write("T1.FEM", fem);
  r.result = runPelmox(r.folder, {}, {}, 120);
  r.lis = r.folder.lines("PELMOX.LIS");
  // Three factors were asked for and there is none: said, and the run ends with errors.
  EXPECT_EQ(r.result.status, 2) << r.result.stdErr;
  EXPECT_TRUE(anyLineContains(r.lis, "EIGENVALUE (STABILITY FACTOR)"));
  EXPECT_TRUE(stabilityFactors(r.lis).empty());
  EXPECT_TRUE(anyLineContains(r.lis, "Not all requested eigenvalues computed."));
  EXPECT_TRUE(anyLineContains(r.lis, "3 eigenvalues were requested by EIGA,     0 were found."));
  EXPECT_TRUE(anyLineContains(r.lis, "EIGA: FEWER EIGENVALUES FOUND THAN REQUESTED"));
}

TEST(LinearBucklingRun, BucklingWithoutTheMultifrontSolverIsRefused) {
  ModelRun r;
  r.folder.copyModel("linear_buckling/pinned_pinned");
  r.folder.write("PELMOX.INP",
                 "HEAD No SOLM\nCMAS    0    0    0    0    0    0    1\nITOP    1\nRETR    3\n"
                 "EIGA    3\nZ\n");
  r.result = runPelmox(r.folder, {}, {}, 120);
  EXPECT_EQ(r.result.status, 2) << r.result.stdErr;
  EXPECT_TRUE(anyLineContains(r.folder.lines("PELMOX.LIS"),
                              "A SOLM command must be given in a linear buckling analysis"));
  EXPECT_TRUE(stabilityFactors(r.folder.lines("PELMOX.LIS")).empty());
}

TEST(LinearBucklingRun, TensionStiffensTheBeam) {
  ModelRun r;
  runModel(r, "linear_buckling/stress_stiffening");
  expectCompleted(r, "vibration");
  EXPECT_TRUE(anyLineContains(r.lis, "- STRESS STIFFENING ACCOUNTED FOR"));
  const auto lambda = tableEigenvalues(r.lis);
  ASSERT_FALSE(lambda.empty());
  const double f1 = std::sqrt(lambda[0]) / (2 * kPi);
  const double unstressed = std::pow(kPi / 3.0, 2) / (2 * kPi) * std::sqrt(2.0e6 / (7850 * 1.0e-2));
  const double tensioned = unstressed * std::sqrt(1 + 1.0e6 * 9.0 / (kPi * kPi * 2.0e6));
  EXPECT_NEAR(f1 / tensioned, 1.0, 5e-3);

  // The static second pass: the mid-span deflection and end rotation of the tensioned beam.
  ModelRun s;
  runModel(s, "linear_buckling/tensioned_beam");
  expectCompleted(s, "lateral load");
  auto from = s.lis.begin();
  while (from != s.lis.end() && from->find("- STRESS STIFFENING ACCOUNTED FOR") == std::string::npos) ++from;
  ASSERT_NE(from, s.lis.end());
  const std::vector<std::string> second(from, s.lis.end());
  const double k = std::sqrt(1.0e6 / 2.0e6), h = k * 3.0 / 2;
  const double mid = 1.0e4 / (2 * 1.0e6 * k) * (h - std::tanh(h));
  const double end = 1.0e4 / (2 * 1.0e6) * (1 - 1 / std::cosh(h));
  const auto m = displacementRow(second, 5, 1), e = displacementRow(second, 9, 1);
  ASSERT_TRUE(m && e);
  EXPECT_NEAR((*m)[2] / mid, 1.0, 5e-3);
  EXPECT_NEAR((*e)[4] / end, 1.0, 5e-3);
  // The first pass saw the beam without its tension: FL³/48EI.
  const auto first = displacementRow(s.lis, 5, 1);
  ASSERT_TRUE(first);
  EXPECT_NEAR((*first)[2] / (1.0e4 * 27.0 / (48 * 2.0e6)), 1.0, 1e-4);
}

}  // namespace
}  // namespace pelmox::e2e
