// Eigenvalue analysis by block Lanczos with selective orthogonalisation (EIGL, method value 1),
// end to end. The clamped beam of 20 BEAS (L 3 m, E 2.0E11, rho 7850, A 1.0E-2, I 1.0E-5)
// bending in xz: closed form f_n = (b_n L)^2 / (2 pi L^2) sqrt(EI / rho A) with b_n L =
// 1.8751041, 4.6940911, 7.8547574 gives 9.924498, 62.195766, 174.149946 Hz, and a mode of unit
// generalised mass has |phi(L)| = 2/sqrt(rho A L) = 1.30327E-01. A fixed-free chain of n = 12
// masses m = 1000 kg on springs k = EA/L = 2.0E9 N/m (lumped mass): omega_j = 2 sqrt(k/m)
// sin((2j - 1) pi / (2 (2n + 1))), exact for the discrete model. Requests that cannot be served
// end with exit 2 and no table.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

#include "e2e/print_tables.hpp"
#include "e2e/run_support.hpp"

namespace pelmox::e2e {
namespace {

constexpr double kPi = std::numbers::pi;
double hertz(double lambda) { return std::sqrt(lambda) / (2.0 * kPi); }

const double kClamped[3] = {9.924498, 62.195766, 174.149946};

// A run of MODEL, with its own PELMOX.INP or with INP in its place.
void run(ModelRun& r, const std::string& model, const std::string& inp = "") {
  if (inp.empty()) {
    runModel(r, model);
  } else {
    r.folder.copyModel(model);
    r.folder.write("PELMOX.INP", inp);
    r.result = runPelmox(r.folder, {}, {}, 120);
    r.lis = r.folder.lines("PELMOX.LIS");
    r.mnt = r.folder.lines("FOR007");
  }
}

// PELMOX.INP of a model with the EIGL card CARD and the mass command DYMA.
std::string input(const std::string& card, int dyma = 1) {
  return "HEAD Block Lanczos\nCMAS    0    2\nITOP    1\n" + card + "\nIDTY    1\nDYMA    " +
         std::to_string(dyma) + "\nZ\n";
}
// The EIGL card: NVAL, MAXOP (value 3), NBLOCK (value 4) and NFIG (value 5).
std::string eigl(int nval, int maxop, int nblock, int nfig) {
  char b[64];
  std::snprintf(b, sizeof b, "EIGL%5d%5d%5d%5d%5d", nval, 0, maxop, nblock, nfig);
  return b;
}

TEST(BlockLanczosRun, CantileverMatchesTheClosedForm) {
  ModelRun r;
  run(r, "block_lanczos");
  EXPECT_EQ(r.result.status, 0) << r.result.stdErr;
  expectOrderlyEnd(r.folder, r.result, "EIGL 3");
  bool heading = false;
  for (const auto& l : r.lis) {
    // " LANCZOS METHOD" from column 60 of the 132 characters, after the carriage control.
    if (l.find("- EIGENVALUEPROBLEM SOLVED BY") != std::string::npos && l.size() > 60 &&
        l.compare(60, 15, " LANCZOS METHOD") == 0)
      heading = true;
  }
  EXPECT_TRUE(heading);
  EXPECT_FALSE(anyLineContains(r.lis, "Arpack implementation"));
  const auto lambda = tableEigenvalues(r.lis);
  ASSERT_EQ(lambda.size(), 3u);
  for (int j = 0; j < 3; ++j) EXPECT_NEAR(hertz(lambda[j]) / kClamped[j], 1.0, 1e-4) << j;
  for (int j = 0; j + 1 < 3; ++j) EXPECT_LT(lambda[j], lambda[j + 1]) << j;
  // Mass-normalised mode shapes: the tip deflection of every mode.
  const auto tip = nodeDz(r.lis, 21);
  ASSERT_EQ(tip.size(), 3u);
  for (int j = 0; j < 3; ++j) EXPECT_NEAR(std::abs(tip[j]) / 1.30327e-1, 1.0, 1e-3) << j;
}

// The block size and the digits asked for do not change what is found.
TEST(BlockLanczosRun, BlockSizesAndDigitsAgree) {
  struct Case {
    const char* name;
    int nblock, nfig;
  };
  ModelRun base;
  run(base, "block_lanczos", input(eigl(3, 0, 2, 0)));
  const auto ref = tableEigenvalues(base.lis);
  ASSERT_EQ(ref.size(), 3u);
  for (const Case c : {Case{"NBLOCK 1", 1, 0}, Case{"NBLOCK 3", 3, 0}, Case{"NFIG 8", 2, 8}}) {
    SCOPED_TRACE(c.name);
    ModelRun r;
    run(r, "block_lanczos", input(eigl(3, 0, c.nblock, c.nfig)));
    EXPECT_EQ(r.result.status, 0) << r.result.stdErr;
    const auto lambda = tableEigenvalues(r.lis);
    ASSERT_EQ(lambda.size(), 3u);
    for (int j = 0; j < 3; ++j) {
      EXPECT_NEAR(hertz(lambda[j]) / kClamped[j], 1.0, 1e-4) << j;
      EXPECT_NEAR(lambda[j] / ref[j], 1.0, 1e-6) << j;
    }
  }
}

TEST(BlockLanczosRun, SpringMassChainIsExact) {
  ModelRun r;
  run(r, "block_lanczos/spring_chain");
  EXPECT_EQ(r.result.status, 0) << r.result.stdErr;
  const auto lambda = tableEigenvalues(r.lis);
  ASSERT_EQ(lambda.size(), 5u);
  const double k = 2.0e9, m = 1000.0, n = 12;
  for (int j = 1; j <= 5; ++j) {
    const double omega = 2.0 * std::sqrt(k / m) * std::sin((2 * j - 1) * kPi / (2 * (2 * n + 1)));
    EXPECT_NEAR(lambda[j - 1] / (omega * omega), 1.0, 1e-6) << j;
  }
}

// Requests that cannot be served end with the error box and exit 2, without a table.
TEST(BlockLanczosRun, RefusedRequestsEndWithAnError) {
  struct Case {
    const char* name;
    const char* model;
    std::string inp;
    const char* line;  // on the print or the maintenance file
  };
  const Case cases[] = {
      {"no mass on a free beam", "block_lanczos/massless_free", "",
       " *** ERROR The diagonal mass contains small or zero elements."},
      {"stiffness of a free beam not positive definite", "eigen_lanczos/free_free",
       input(eigl(3, 0, 2, 0)), " *** ERROR RETURN FROM LANZ25 ***"},
      {"MAXOP below the number wanted", "block_lanczos/spring_chain", input(eigl(5, 3, 1, 0), 2),
       "MAXOP must be larger than ENR"},
      {"NBLOCK too large for the order", "block_lanczos/spring_chain", input(eigl(5, 0, 3, 0), 2),
       "must exceed NBLOCK*6"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ModelRun r;
    run(r, c.model, c.inp);
    EXPECT_EQ(r.result.status, 2);
    expectOrderlyEnd(r.folder, r.result, c.name);
    EXPECT_TRUE(anyLineContains(r.lis, c.line) || anyLineContains(r.mnt, c.line));
    EXPECT_FALSE(anyLineContains(r.lis, "*  E I G E N V A L U E S  *"));
  }
}

}  // namespace
}  // namespace pelmox::e2e
