// EIGL's ARPACK method (method value 2) prints every copy of a multiple eigenvalue: the models'
// symmetry makes exact pairs, a copy of which its Lanczos run may miss, and the deflated check
// runs after it (findMissedPairs) find it. Models: the LHEX cube of 8 x 8 x 8 bricks clamped at
// x = 0 (lhex_cube_deck.hpp; its mirror plane y = z makes modes 1-2, 5-6 and 11-12 pairs) and
// the clamped square IHEX plate of tests/models/eigen_completeness (pairs 2-3, 7-8, 9-10 and
// 14-15). Truth: dsygvd of the very pencil the route solves, read from the run as EIGA25 sees
// it (arpackPencilSeen), to the seven digits the table prints. Where the run missed nothing the
// check leaves its files byte for byte those of the run without it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"
#include "deps/blas_lapack.hpp"
#include "e2e/lhex_cube_deck.hpp"
#include "e2e/print_tables.hpp"
#include "e2e/run_support.hpp"
#include "matrix/supermatrix_transfers.hpp"
#include "solution/eigen/supermatrix_arpack.hpp"

namespace pelmox::e2e {
namespace {

constexpr const char* kArpackCard = "    0    0    0    0    0    2";

// The EIGL card of the ARPACK method for NEV values.
std::string arpackEigl(int nev) {
  char b[16];
  std::snprintf(b, sizeof b, "EIGL%5d", nev);
  return b + std::string(kArpackCard);
}

// Writes the supermatrix (IA, IP) of order N to OUT: its type, then its diagonal (type 2) or
// its N x N words column by column.
void writeSupermatrix(std::ofstream& out, Int n, Int ia, Int ip) {
  const Int type = ICDR00(ia, ip + 2);
  const Int cols = type == 2 ? 1 : n;
  std::vector<Real> a(static_cast<std::size_t>(n * cols), 0.0);
  std::vector<Real> wsub(static_cast<std::size_t>(safe.MAXSUB() * safe.MAXSUB()));
  Int e = 0;
  TRAM82(a.data(), ia, ip, 1, 1, n, cols, wsub, -1, e);
  out.write(reinterpret_cast<const char*>(&type), sizeof type);
  out.write(reinterpret_cast<const char*>(a.data()), std::streamsize(a.size() * sizeof(Real)));
}

// Runs the model in F in process, the pencil EIGA25 solves written to F's pencil.bin; CHECKS
// the check runs at most (arpackMissedPairChecks). The child's exit status.
int runWritingPencil(const RunFolder& f, Int checks = arpackMissedPairChecks) {
  const std::string path = (f.path() / "pencil.bin").string();
  return runProgramInProcess(f, 1, [path, checks] {
    arpackMissedPairChecks = checks;
    arpackPencilSeen = [path](Int n, Int iab, Int ipb, Int iac, Int ipc) {
      std::ofstream out(path, std::ios::binary);
      out.write(reinterpret_cast<const char*>(&n), sizeof n);
      writeSupermatrix(out, n, iab, ipb);
      writeSupermatrix(out, n, iac, ipc);
    };
  }, 300);
}

// The eigenvalues (ascending) of C x = lambda B x of the pencil in PATH, by dsygvd.
std::vector<double> densePencilValues(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  Int n = 0;
  in.read(reinterpret_cast<char*>(&n), sizeof n);
  EXPECT_GT(n, 0) << path;
  if (n < 1) return {};
  auto read = [&] {
    Int type = 0;
    in.read(reinterpret_cast<char*>(&type), sizeof type);
    std::vector<double> a(static_cast<std::size_t>(n * n), 0.0);
    if (type == 2) {
      std::vector<double> d(static_cast<std::size_t>(n));
      in.read(reinterpret_cast<char*>(d.data()), std::streamsize(d.size() * sizeof(double)));
      for (Int i = 0; i < n; ++i) a[std::size_t(i + i * n)] = d[std::size_t(i)];
    } else {
      in.read(reinterpret_cast<char*>(a.data()), std::streamsize(a.size() * sizeof(double)));
    }
    return a;
  };
  std::vector<double> B = read(), C = read();
  EXPECT_TRUE(in.good()) << path;
  int nn = int(n), itype = 1, info = 0, lwork = -1, liwork = -1, iq = 0;
  double q = 0;
  std::vector<double> w(static_cast<std::size_t>(n));
  dsygvd_(&itype, "N", "U", &nn, C.data(), &nn, B.data(), &nn, w.data(), &q, &lwork, &iq, &liwork,
          &info, 1, 1);
  lwork = int(q);
  liwork = iq;
  std::vector<double> work(static_cast<std::size_t>(lwork));
  std::vector<int> iwork(static_cast<std::size_t>(std::max(liwork, 1)));
  dsygvd_(&itype, "N", "U", &nn, C.data(), &nn, B.data(), &nn, w.data(), work.data(), &lwork,
          iwork.data(), &liwork, &info, 1, 1);
  EXPECT_EQ(info, 0) << path;
  return w;
}

void writePlate(RunFolder& f, int nev) {
  f.copyModel("eigen_completeness/plate");
  f.write("PELMOX.INP", "HEAD Free vibration\nCMAS    0    2\nITOP    1\n" + arpackEigl(nev) +
                            "\nIDTY    1\nDYMA    1\nZ\n");
}

TEST(EigenArpackPairsRun, EveryCopyOfAPairIsPrintedAsTheDenseSolutionHasIt) {
  struct Case {
    const char* name;
    bool cube;                // the cube, else the plate
    int nev;
    std::vector<int> pairs;   // the first mode of each exact pair within NEV (from 1)
  };
  const Case cases[] = {
      {"cube, 12 values", true, 12, {1, 5, 11}},
      // 8, 10 and 16 end on a pair, 13 just after one.
      {"plate, 8 values", false, 8, {2, 7}},
      {"plate, 10 values", false, 10, {2, 7, 9}},
      {"plate, 13 values", false, 13, {2, 7, 9}},
      {"plate, 16 values", false, 16, {2, 7, 9, 14}},
  };
  std::map<bool, std::vector<double>> dense;  // by model: the pencil is the same for every NEV
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunFolder f;
    if (c.cube)
      writeCubeWith(f, 8, arpackEigl(c.nev), false);
    else
      writePlate(f, c.nev);
    ASSERT_EQ(runWritingPencil(f), 0) << f.text("PELMOX.LIS");
    const std::vector<std::string> lis = f.lines("PELMOX.LIS"), log = f.lines("KELDAT.MLG");
    EXPECT_TRUE(anyLineContains(log, "PELMOX COMPLETED"));
    EXPECT_FALSE(anyLineContains(log, "WITH ERRORS"));
    EXPECT_FALSE(anyLineContains(lis, "*** WARNING"));
    if (!dense.count(c.cube)) dense[c.cube] = densePencilValues((f.path() / "pencil.bin").string());
    const std::vector<double>& truth = dense[c.cube];
    ASSERT_GE(truth.size(), std::size_t(c.nev));
    for (const int j : c.pairs) EXPECT_NEAR(truth[std::size_t(j)] / truth[std::size_t(j - 1)], 1.0, 1e-9) << j;
    const std::vector<double> printed = tableEigenvalues(lis);
    ASSERT_EQ(printed.size(), std::size_t(c.nev));
    for (int j = 0; j < c.nev; ++j)
      EXPECT_EQ(sameToPrintedDigits(printed[std::size_t(j)], truth[std::size_t(j)]), "") << "mode " << j + 1;
  }
}

// The cube's 10 lowest values hold their two pairs whole from the Lanczos run itself: its files
// are those of the run without the check. Its 12 lowest do not: without the check the table
// ends on the value above the pair 11-12 (the fault), with it the pair is whole and the print
// says the check found the copy.
TEST(EigenArpackPairsRun, TheCheckChangesOnlyARunThatMissedACopy) {
  struct Case {
    int nev;
    bool missed;
  };
  for (const Case c : {Case{10, false}, Case{12, true}}) {
    const std::string what = std::to_string(c.nev) + " values";
    RunFolder plain, checked;
    writeCubeWith(plain, 8, arpackEigl(c.nev), false);
    writeCubeWith(checked, 8, arpackEigl(c.nev), false);
    ASSERT_EQ(runWritingPencil(plain, 0), 0) << what;
    ASSERT_EQ(runWritingPencil(checked), 0) << what;
    const std::vector<double> a = tableEigenvalues(plain.lines("PELMOX.LIS"));
    const std::vector<double> b = tableEigenvalues(checked.lines("PELMOX.LIS"));
    ASSERT_EQ(a.size(), std::size_t(c.nev)) << what;
    ASSERT_EQ(b.size(), std::size_t(c.nev)) << what;
    const bool noted = anyLineContains(checked.lines("PELMOX.LIS"),
                                       "The deflated check of the Lanczos run found     1 eigenvalue(s)");
    EXPECT_EQ(noted, c.missed) << what;
    if (!c.missed) {
      EXPECT_TRUE(withoutStamps(checked.text("R1.ZUU")) == withoutStamps(plain.text("R1.ZUU"))) << what;
      EXPECT_EQ(linesWithoutStamps(checked, "PELMOX.LIS"), linesWithoutStamps(plain, "PELMOX.LIS")) << what;
      EXPECT_EQ(linesWithoutStamps(checked, "FOR007"), linesWithoutStamps(plain, "FOR007")) << what;
      continue;
    }
    // The plain run's 12th value lies above the pair; the checked run's is its second copy.
    EXPECT_GT(a[11] / a[10], 1.05) << what;
    EXPECT_NEAR(b[11] / b[10], 1.0, 1e-9) << what;
    for (int j = 0; j < 11; ++j) EXPECT_EQ(a[std::size_t(j)], b[std::size_t(j)]) << what << " mode " << j + 1;
  }
}

}  // namespace
}  // namespace pelmox::e2e
