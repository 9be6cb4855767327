// The one-vector solves of the multifrontal Lanczos iteration (EIGA, SOLM 1) with the forward
// products of the large fronts' blocks shared on the sweep's team in one piece of rows a thread
// (sharedRowsOnePieceAThread) against the plain way, about two a thread: an LHEX cube of
// 14 x 14 x 14 bricks clamped at x = 0, whose fronts above the subtrees have some 700 rows,
// with its 10 lowest modes retracked into the results file. At 1 and 4 BLAS threads the plain
// way's results file, print file and FOR007 are the truth; the new way and the built program
// as a user runs it must give them byte for byte but for dates, times and the machine's memory
// figures.
#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include "e2e/lhex_cube_deck.hpp"
#include "e2e/run_support.hpp"
#include "solution/eigen/arpack_shared_products.hpp"
#include "solver/factorisation/front_solve_kernels.hpp"

namespace pelmox::e2e {
namespace {

// The cube with EIGA for its MODES lowest modes through the multifrontal solver.
void writeCube(const RunFolder& f, int n, int modes = 10) {
  char eiga[16];
  std::snprintf(eiga, sizeof eiga, "EIGA%5d", modes);
  writeCubeWith(f, n, eiga, true);
}

// One in-process run of the model in F, the rows of the shared forward products in one piece a
// thread (ONEPIECE) or about two, on THREADS BLAS threads; the child's exit status.
int runInProcess(const RunFolder& f, bool onePiece, int threads) {
  return runProgramInProcess(f, threads, [&] { sharedRowsOnePieceAThread = onePiece; }, 300);
}

// One in-process run with ARPACK's products of the Lanczos basis shared by a team (SHARED) or
// made on ARPACK's thread alone.
int runArpackInProcess(const RunFolder& f, bool shared, int threads) {
  return runProgramInProcess(f, threads, [&] { arpackSharedProducts = shared; }, 300);
}

TEST(EigenOneVectorSolvesRun, RowPiecesOneAThreadGiveThePlainWaysFilesByteForByte) {
  for (const int threads : {1, 4}) {
    const std::string count = std::to_string(threads) + " thread(s)";
    RunFolder plain;
    writeCube(plain, 14);
    ASSERT_EQ(runInProcess(plain, false, threads), 0) << count << plain.text("PELMOX.LIS");
    const std::string zuu = withoutStamps(plain.text("R1.ZUU"));
    const std::string lis = linesWithoutStamps(plain, "PELMOX.LIS"), mnt = linesWithoutStamps(plain, "FOR007");
    // The run does what it is for: ten modes found and their shapes retracked.
    EXPECT_TRUE(anyLineContains(plain.lines("PELMOX.LIS"), "  I        10         I             0.2048872D+09"))
        << count;
    EXPECT_FALSE(named(storedRecords((plain.path() / "R1.ZUU").string()), "RVNODDIS").empty()) << count;
    RunFolder fast;
    writeCube(fast, 14);
    ASSERT_EQ(runInProcess(fast, true, threads), 0) << count;
    EXPECT_TRUE(withoutStamps(fast.text("R1.ZUU")) == zuu) << "one piece a thread, " << count;
    EXPECT_EQ(linesWithoutStamps(fast, "PELMOX.LIS"), lis) << "one piece a thread, " << count;
    EXPECT_EQ(linesWithoutStamps(fast, "FOR007"), mnt) << "one piece a thread, " << count;
    // The built program as a user runs it.
    RunFolder run;
    writeCube(run, 14);
    const RunResult r = runPelmox(run, {}, {"OPENBLAS_NUM_THREADS=" + std::to_string(threads)}, 300);
    ASSERT_EQ(r.status, 0) << r.stdErr;
    EXPECT_TRUE(withoutStamps(run.text("R1.ZUU")) == zuu) << "pelmox, " << count;
    EXPECT_EQ(linesWithoutStamps(run, "PELMOX.LIS"), lis) << "pelmox, " << count;
    EXPECT_EQ(linesWithoutStamps(run, "FOR007"), mnt) << "pelmox, " << count;
  }
}

// ARPACK's products of the Lanczos basis shared by the run's threads (arpackSharedProducts): 20
// modes of a 12 x 12 x 12 cube take 40 Lanczos vectors, so that both the updates (rows cut) and,
// from 32 vectors on, the coefficients (columns cut) are shared. The truth is the run on one
// BLAS thread; at 4 threads the shared products, the products on ARPACK's thread alone and the
// built program as a user runs it must give its files byte for byte but for dates, times and
// the machine's memory figures.
TEST(EigenOneVectorSolvesRun, ArpackProductsOnTheTeamGiveTheOneThreadFilesByteForByte) {
  RunFolder truth;
  writeCube(truth, 12, 20);
  ASSERT_EQ(runArpackInProcess(truth, false, 1), 0) << truth.text("PELMOX.LIS");
  const std::string zuu = withoutStamps(truth.text("R1.ZUU"));
  const std::string lis = linesWithoutStamps(truth, "PELMOX.LIS"), mnt = linesWithoutStamps(truth, "FOR007");
  // Twenty modes found and their shapes retracked.
  EXPECT_TRUE(anyLineContains(truth.lines("PELMOX.LIS"), "  I        20         I")) << lis;
  EXPECT_FALSE(named(storedRecords((truth.path() / "R1.ZUU").string()), "RVNODDIS").empty());
  for (const bool shared : {true, false}) {
    RunFolder f;
    writeCube(f, 12, 20);
    ASSERT_EQ(runArpackInProcess(f, shared, 4), 0) << shared;
    EXPECT_TRUE(withoutStamps(f.text("R1.ZUU")) == zuu) << "shared " << shared;
    EXPECT_EQ(linesWithoutStamps(f, "PELMOX.LIS"), lis) << "shared " << shared;
    EXPECT_EQ(linesWithoutStamps(f, "FOR007"), mnt) << "shared " << shared;
  }
  RunFolder run;
  writeCube(run, 12, 20);
  const RunResult r = runPelmox(run, {}, {"OPENBLAS_NUM_THREADS=4"}, 300);
  ASSERT_EQ(r.status, 0) << r.stdErr;
  EXPECT_TRUE(withoutStamps(run.text("R1.ZUU")) == zuu) << "pelmox";
  EXPECT_EQ(linesWithoutStamps(run, "PELMOX.LIS"), lis) << "pelmox";
  EXPECT_EQ(linesWithoutStamps(run, "FOR007"), mnt) << "pelmox";
}

// The modes of every Lanczos route do not depend on the BLAS thread count: EIGA (multifrontal,
// ARPACK's products shared), EIGL's block Lanczos and EIGL's ARPACK method on the supermatrices
// (its factorisation, products and ARPACK's steps on one BLAS thread, ARPACK's products shared).
// The built program on an 8 x 8 x 8 cube, 12 modes, at 1, 2 and 4 threads: the results file and
// the print byte for byte but for dates, times and memory figures.
TEST(EigenThreadCountRun, EveryLanczosRoutesModesAreTheOneThreadRunsWords) {
  struct Route {
    const char* name;
    const char* card;
    bool multifrontal;
  };
  const Route routes[] = {{"EIGA", "EIGA   12", true},
                          {"EIGL block Lanczos", "EIGL   12", false},
                          {"EIGL ARPACK", "EIGL   12    0    0    0    0    0    2", false}};
  for (const Route& route : routes) {
    std::string zuu, lis;
    for (const int threads : {1, 2, 4}) {
      RunFolder run;
      writeCubeWith(run, 8, route.card, route.multifrontal);
      const RunResult r = runPelmox(run, {}, {"OPENBLAS_NUM_THREADS=" + std::to_string(threads)}, 300);
      ASSERT_EQ(r.status, 0) << route.name << " " << threads << r.stdErr;
      if (threads == 1) {
        zuu = withoutStamps(run.text("R1.ZUU"));
        lis = linesWithoutStamps(run, "PELMOX.LIS");
        EXPECT_TRUE(anyLineContains(run.lines("PELMOX.LIS"), "  I        12         I")) << route.name;
        continue;
      }
      EXPECT_TRUE(withoutStamps(run.text("R1.ZUU")) == zuu) << route.name << " at " << threads << " threads";
      EXPECT_EQ(linesWithoutStamps(run, "PELMOX.LIS"), lis) << route.name << " at " << threads << " threads";
    }
  }
}

}  // namespace
}  // namespace pelmox::e2e
