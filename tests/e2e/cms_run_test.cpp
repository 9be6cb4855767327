// Component-mode synthesis end to end (tests/models/cms_cantilever). The clamped beam of the
// one-level eigenvalue model (tests/models/eigen_cantilever: L 3 m of 20 BEAS, E 2.0E11,
// rho 7850, A 1.0E-2, I 1.0E-5, DZ and RY free, consistent mass) is cut into two first-level
// superelements of 10 beams (types 1 and 2, both ends retained, DYMA 1) under a level-2 top
// (type 3) that clamps x = 0. Expected values:
// - static tip load P = 600 N: DZ = PL³/3EI = 2.70000E-03, RY = -PL²/2EI = -1.35000E-03;
// - all 18 fixed-interface modes of each part kept: a complete modal basis, so the top
//   eigenvalues are those of the one-level model (the same printed digits) and the closed form
//   f_n = (b_n L)² / (2 pi L²) sqrt(EI / rho A): 9.924498, 62.195766, 174.149946 Hz;
// - the first fixed-interface mode of a 1.5 m part, clamped at both ends: (4.7300408)² /
//   (2 pi 1.5²) sqrt(EI / rho A) = 252.611 Hz;
// - four modes kept: a Rayleigh-Ritz reduction, every frequency at or above the full one.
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

constexpr double kPi = std::numbers::pi;
double hertz(double lambda) { return std::sqrt(lambda) / (2.0 * kPi); }

void run(ModelRun& r, const std::string& model) { runModel(r, "cms_cantilever/" + model); }

// The eigenvalue tables of a run: each part's fixed-interface modes (18 each), then the top's.
struct Tables {
  std::vector<double> first, second, top;
};
Tables tablesOf(const std::vector<std::string>& lis, std::size_t partModes) {
  const auto all = tableEigenvalues(lis);
  Tables t;
  if (all.size() < 2 * partModes) return t;
  t.first.assign(all.begin(), all.begin() + static_cast<long>(partModes));
  t.second.assign(all.begin() + static_cast<long>(partModes), all.begin() + static_cast<long>(2 * partModes));
  t.top.assign(all.begin() + static_cast<long>(2 * partModes), all.end());
  return t;
}

// The one-level model's four eigenvalues as printed.
std::vector<double> oneLevelEigenvalues() {
  ModelRun r;
  runModel(r, "eigen_cantilever");
  EXPECT_EQ(r.result.status, 0) << r.result.stdErr;
  return tableEigenvalues(r.lis);
}

void expectCompleted(const ModelRun& r) {
  EXPECT_EQ(r.result.status, 0) << r.result.stdErr;
  EXPECT_TRUE(anyLineContains(r.log, "PELMOX COMPLETED"));
  for (const auto* lines : {&r.lis, &r.mnt})
    for (const char* bad : {"NOT AVAILABLE", "ERROR RETURN"})
      EXPECT_FALSE(anyLineContains(*lines, bad)) << bad;
}

std::size_t countLines(const std::vector<std::string>& lines, const std::string& needle) {
  return static_cast<std::size_t>(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
    return l.find(needle) != std::string::npos;
  }));
}

TEST(CmsRun, StaticTipLoadAsTheOneLevelBeam) {
  ModelRun r;
  run(r, "static");
  expectCompleted(r);
  // The tip is node 11 of the second part, whose retracked displacements follow its heading.
  const auto from = std::find_if(r.lis.begin(), r.lis.end(), [](const std::string& l) {
    return l.find("RETRACKING MODULE - SUPERELEMENT TYPE    2") != std::string::npos;
  });
  ASSERT_NE(from, r.lis.end());
  const std::vector<std::string> second(from, r.lis.end());
  EXPECT_EQ(rowMismatch(displacementRow(second, 11, 1), {0, 0, 2.70000e-3, 0, -1.35000e-3, 0},
                        1e-5, "tip"),
            "");
  EXPECT_FALSE(anyLineContains(r.lis, "GENERALIZED DOFS"));
}

TEST(CmsRun, CompleteModalBasisIsExact) {
  ModelRun r;
  run(r, "all_modes");
  expectCompleted(r);
  EXPECT_EQ(countLines(r.lis, "- COMPONENT MODE SYNTHESIS PERFORMED"), 2u);
  EXPECT_EQ(countLines(r.mnt, " COMPONENT MODE SYNTHESIS PERFORMED        "), 2u);
  EXPECT_TRUE(anyLineContains(r.lis, "- ALLOCATION FOR GENERALIZED DOFS PERFORMED"));
  EXPECT_TRUE(anyLineContains(r.lis, "- MERGE OF GENERALIZED DOFS PERFORMED"));
  const Tables t = tablesOf(r.lis, 18);
  ASSERT_EQ(t.top.size(), 4u);
  // Each part's WEIG80 table: 18 fixed-interface modes, the first that of a clamped-clamped beam;
  // the two parts are alike.
  ASSERT_EQ(t.first.size(), 18u);
  EXPECT_NEAR(hertz(t.first[0]) / 252.611, 1.0, 1e-4);
  EXPECT_EQ(t.first, t.second);
  const auto ref = oneLevelEigenvalues();
  ASSERT_EQ(ref.size(), 4u);
  for (std::size_t j = 0; j < 4; ++j) EXPECT_EQ(t.top[j], ref[j]) << "mode " << j + 1;
  const double closed[3] = {9.924498, 62.195766, 174.149946};
  for (std::size_t j = 0; j < 3; ++j) EXPECT_NEAR(hertz(t.top[j]) / closed[j], 1.0, 1e-4) << j;
}

TEST(CmsRun, FourModesGiveUpperBounds) {
  ModelRun r;
  run(r, "four_modes");
  expectCompleted(r);
  const Tables t = tablesOf(r.lis, 18);
  ASSERT_EQ(t.top.size(), 4u);
  EXPECT_TRUE(anyLineContains(r.lis, "- COMPONENT MODE SYNTHESIS PERFORMED"));
  const auto ref = oneLevelEigenvalues();
  ASSERT_EQ(ref.size(), 4u);
  // Printed with seven digits: "at or above" allows the last printed digit.
  for (std::size_t j = 0; j < 4; ++j) EXPECT_GE(t.top[j], ref[j] * (1 - 1e-7)) << "mode " << j + 1;
  EXPECT_NEAR(t.top[0] / ref[0], 1.0, 1e-3);
  EXPECT_GT(t.top[3], ref[3]);
}

TEST(CmsRun, TopLevelSynthesisIsAnInputError) {
  ModelRun r;
  run(r, "top_rcms");
  EXPECT_EQ(r.result.status, 2);
  EXPECT_TRUE(anyLineContains(r.lis, "     RCMS command can not be given for the top level superelement."));
  EXPECT_FALSE(anyLineContains(r.log, "PELMOX COMPLETED"));
  expectOrderlyEnd(r.folder, r.result, "top_rcms");
}

}  // namespace
}  // namespace pelmox::e2e
