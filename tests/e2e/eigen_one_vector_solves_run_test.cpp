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

#include "e2e/run_support.hpp"
#include "solution/eigen/arpack_shared_products.hpp"
#include "solver/factorisation/front_solve_kernels.hpp"

namespace pelmox::e2e {
namespace {

// A unit cube of N x N x N LHEX bricks (steel), clamped at x = 0, with the eigen card CARD,
// through the multifrontal solver (SOLM 1) when MULTIFRONTAL; the modes retracked.
void writeCubeWith(const RunFolder& f, int n, const std::string& card, bool multifrontal) {
  auto id = [&](int i, int j, int k) { return 1 + i + (n + 1) * (j + (n + 1) * k); };
  const double h = 1.0 / n;
  std::string t;
  modelCard(t, "IDENT", {1, 1, 3, 0});
  const int nodes = (n + 1) * (n + 1) * (n + 1);
  for (int v = 1; v <= nodes; ++v) modelCard(t, "GNODE", {double(v), double(v), 3, 123});
  for (int k = 0; k <= n; ++k)
    for (int j = 0; j <= n; ++j)
      for (int i = 0; i <= n; ++i) modelCard(t, "GCOORD", {double(id(i, j, k)), i * h, j * h, k * h});
  int e = 0;
  for (int k = 0; k < n; ++k)
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < n; ++i) {
        std::vector<double> w = {double(++e), double(e), 21, 0};
        const int low[4] = {id(i, j, k), id(i + 1, j, k), id(i + 1, j + 1, k), id(i, j + 1, k)};
        for (int v : low) w.push_back(v);
        for (int v : low) w.push_back(v + (n + 1) * (n + 1));
        modelCard(t, "GELMNT1", w);
      }
  for (int k = 1; k <= e; ++k) modelCard(t, "GELREF1", {double(k), 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  for (int k = 0; k <= n; ++k)
    for (int j = 0; j <= n; ++j) modelCard(t, "BNBCD", {double(id(0, j, k)), 3, 1, 1, 1});
  modelCard(t, "MISOSEL", {1, 2.1e11, 0.3, 7.8e3});
  t += "IEND\n";
  f.write("T1.FEM", t);
  f.write("PELMOX.INP", "HEAD LHEX cube, " + card + "\nCMAS    0    2\nITOP    1\nRETR    3    3\n" +
                            (multifrontal ? "SOLM     1\n" : "") + card + "\nIDTY    1\nDYMA    1\nZ\n");
}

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

// The lines of file NAME, the run folder's name (where the scratch files go) replaced by
// "RUN", each number "#" (and runs of blanks one) in those that carry a date, a time or a time
// account, a rate, or a figure of the machine or the process (memory available, the buffer
// areas sized from it, the scratch files' names), and the used words of the factor's file and
// the matrix data total: the factor's kept chunk takes a file area that lies page for page with
// its memory, so those counts follow where the chunk's memory lies in its page.
std::string linesWithoutStamps(const RunFolder& f, const std::string& name) {
  const std::string folder = f.path().string();
  // A number in any of its printed forms (a time of 0.0 or 1.23E-02), and runs of blanks.
  static const std::regex number(R"([-+]?[0-9][0-9.]*(E[-+]?[0-9]+)?)"), spaces(" +");
  static const char* const marks[] = {"DATE", "TIME", "Time", "time", "CPU", "Rate", "RATE", "vailable",
                                      "LENEXT", "HASHING", "BUFFER", "Direct file", "opened", "closed", "sec",
                                      " MD-FILE  NO   8", "STORAGE OF MATRIX"};
  std::string out;
  for (std::string line : f.lines(name)) {
    for (std::size_t at = line.find(folder); at != std::string::npos; at = line.find(folder, at))
      line.replace(at, folder.size(), "RUN");
    for (const char* m : marks)
      if (line.find(m) != std::string::npos) {
        line = std::regex_replace(std::regex_replace(line, number, "#"), spaces, " ");
        break;
      }
    out += line + '\n';
  }
  return out;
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
