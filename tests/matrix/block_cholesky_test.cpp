// Tests of the block Cholesky factorisation against closed forms and LAPACK's dpotrf: the 2 x 2
// condition summary, the tridiagonal (-1, 2, -1) factor across blocks, equilibration, random
// matrices with one superblock and with one or two blocks a superblock, zero blocks without
// space and fill-in, the failures with their records and prints, the split mode and the
// extended work area.
#include "matrix/block_cholesky.hpp"

#include <gtest/gtest.h>

#include "datahandling/timers_and_run_log.hpp"
#include "shell/configuration_store.hpp"
#include "supermatrix_algebra_support.hpp"

namespace pelmox {
namespace {

using testing::Dense;
using testing::kMdiArray;

class BlockCholeskyTest : public testing::SupermatrixAlgebraFixture {
 protected:
  void TearDown() override {
    resetConfigurationStore();
    resetSplitMode();
    SupermatrixAlgebraFixture::TearDown();
  }
  // A symmetric supermatrix holding A with partitions of P rows.
  Int symmetric(const Dense& a, Int p) {
    const Int ip = establish(4, a.rows, a.rows, p, p);
    store(ip, a);
    return ip;
  }
  // Factorises; the error record is returned (word 2 preset to 77).
  std::vector<Int> factorise(Int ip, Real eps) {
    std::vector<Int> ierr = {99, 77, 0, 0};
    CHOL22(kMdiArray, ip, eps, ierr.data());
    return ierr;
  }
  // The factor U (upper triangular, zeros below) from the stored blocks, partitions of P rows:
  // off-diagonal blocks as stored, diagonal blocks from their lower triangle L = Ut with the
  // reciprocal diagonal.
  Dense factorOf(Int ip, int p) {
    const Dense s = load(ip);
    Dense u(s.rows, s.cols);
    for (int c = 1; c <= s.cols; ++c)
      for (int r = 1; r <= c; ++r) {
        if ((r - 1) / p != (c - 1) / p)
          u(r, c) = s(r, c);
        else
          u(r, c) = r == c ? 1.0 / s(r, r) : s(c, r);
      }
    return u;
  }
  // LAPACK's upper factor of A.
  static Dense lapackUpper(Dense a) {
    int n = a.rows, info = 0;
    dpotrf_("U", &n, a.data(), &n, &info, 1);
    for (int j = 1; j <= n; ++j)
      for (int i = j + 1; i <= n; ++i) a(i, j) = 0.0;
    return a;
  }
};

TEST_F(BlockCholeskyTest, TwoByTwoPrintsTheSmallestReciprocalCondition) {
  Dense a(2, 2);
  a(1, 1) = 4, a(1, 2) = a(2, 1) = 2, a(2, 2) = 3;
  const Int ip = symmetric(a, 2);
  clearIw();
  EXPECT_EQ(factorise(ip, 1e-10), (std::vector<Int>{0, 77, 0, 0}));
  EXPECT_EQ(iwText(),
            (std::vector<std::string>{" SMALLEST RECIPROCAL CONDITION NUMBER     0.2679E+00"}));
  const Dense u = factorOf(ip, 2);
  EXPECT_NEAR(u(1, 1), 2.0, 1e-15);
  EXPECT_NEAR(u(1, 2), 1.0, 1e-15);
  EXPECT_NEAR(u(2, 2), std::sqrt(2.0), 1e-15);

  // A threshold whose root exceeds the smallest estimate adds the warning.
  store(ip, a);
  clearIw();
  EXPECT_EQ(factorise(ip, 0.1)[0], 0);
  EXPECT_EQ(iwText(),
            (std::vector<std::string>{" SMALLEST RECIPROCAL CONDITION NUMBER     0.2679E+00",
                                      " WARNING CONDITION NUMBER IS LESS THAN     0.3162E+00",
                                      " THE COMPUTED SOLUTION MAY BE NUMERICALLY INACCURATE."}));
  // A threshold above it: -1003 for block 1, no minor.
  store(ip, a);
  EXPECT_EQ(factorise(ip, 0.5), (std::vector<Int>{-1003, 77, 1, 0}));
}

TEST_F(BlockCholeskyTest, TridiagonalFactorIsTheClosedFormAcrossBlocks) {
  // Order 100 in blocks of 42, 42 and 16: 1/U(k,k) = sqrt(k/(k+1)), U(k,k+1) = -sqrt(k/(k+1)).
  const int n = 100;
  for (Int buffers : {Int{0}, Int{3}, Int{7}}) {
    if (buffers > 0) workBuffers(buffers);
    const Int ip = symmetric(testing::tridiagonal(n), 42);
    ASSERT_EQ(factorise(ip, 1e-8)[0], 0) << buffers;
    const Dense s = load(ip);
    double worst = 0;
    for (int k = 1; k <= n; ++k) {
      const double r = std::sqrt(double(k) / (k + 1));
      worst = std::max(worst, std::fabs(s(k, k) - r));
      if (k < n) {
        // Inside a diagonal block U(k,k+1) is L(k+1,k); across blocks the stored U(k,k+1).
        const double v = (k % 42 == 0) ? s(k, k + 1) : s(k + 1, k);
        worst = std::max(worst, std::fabs(v + r));
      }
    }
    EXPECT_LT(worst, 1e-14) << "buffers " << buffers;
    const Dense u = factorOf(ip, 42);
    EXPECT_LT(testing::relDiff(u, lapackUpper(testing::tridiagonal(n))), 1e-14);
  }
}

TEST_F(BlockCholeskyTest, EquilibrationGivesConditionOne) {
  Dense a(2, 2);
  a(1, 1) = 1e-6, a(2, 2) = 1e6;
  const Int ip = symmetric(a, 2);
  clearIw();
  EXPECT_EQ(factorise(ip, 0.99)[0], 0);
  EXPECT_EQ(iwText(),
            (std::vector<std::string>{" SMALLEST RECIPROCAL CONDITION NUMBER     0.1000E+01"}));
}

TEST_F(BlockCholeskyTest, RandomMatricesMatchDpotrfWithAnyWorkArea) {
  struct Case {
    int n, p;
  };
  for (Case c : {Case{12, 4}, Case{20, 4}, Case{23, 5}, Case{90, 42}}) {
    const Dense a = testing::randomSpd(c.n, unsigned(c.n), 0.5);
    const Dense want = lapackUpper(a);
    for (Int buffers : {Int{0}, Int{3}, Int{7}, Int{13}}) {
      safe.NWORK() = buffers > 0 ? buffers * 1792 : 1000000;
      const Int ip = symmetric(a, c.p);
      ASSERT_EQ(factorise(ip, 1e-12)[0], 0) << c.n << " buffers " << buffers;
      EXPECT_LT(testing::relDiff(factorOf(ip, c.p), want), 1e-13) << c.n << " buffers " << buffers;
    }
  }
}

TEST_F(BlockCholeskyTest, ZeroBlocksWithoutSpaceAndFillIn) {
  // Band of blocks: blocks (i, j) with j >= i + 2 are zero blocks without space, and no fill-in
  // falls there.
  const int n = 20, p = 4;
  Dense band = testing::randomSpd(n, 21, 2.0);
  for (int j = 1; j <= n; ++j)
    for (int i = 1; i <= n; ++i)
      if (std::abs((i - 1) / p - (j - 1) / p) >= 2) band(i, j) = 0.0;
  Int ip = symmetric(band, p);
  for (Int buffers : {Int{0}, Int{3}}) {
    if (buffers > 0) workBuffers(buffers);
    store(ip, band);
    for (int j = 3; j <= 5; ++j)
      for (int i = 1; i <= j - 2; ++i) setEntry(ip, i, j, 0);
    ASSERT_EQ(factorise(ip, 1e-12)[0], 0);
    EXPECT_LT(testing::relDiff(factorOf(ip, p), lapackUpper(band)), 1e-13) << buffers;
    EXPECT_EQ(entryOf(ip, 1, 3), 0) << "never transferred";
  }

  // Arrow: blocks (1,2) and (1,3) full, (2,3) zero with space: U(2,3) fills in.
  Dense arrow = testing::randomSpd(12, 22, 3.0);
  for (int j = 9; j <= 12; ++j)
    for (int i = 5; i <= 8; ++i) arrow(i, j) = arrow(j, i) = 0.0;
  ip = symmetric(arrow, 4);
  setEntry(ip, 2, 3, -std::abs(entryOf(ip, 2, 3)));
  safe.NWORK() = 1000000;
  ASSERT_EQ(factorise(ip, 1e-12)[0], 0);
  EXPECT_GT(entryOf(ip, 2, 3), 0) << "the fill-in block is written";
  EXPECT_LT(testing::relDiff(factorOf(ip, 4), lapackUpper(arrow)), 1e-13);
}

TEST_F(BlockCholeskyTest, NotPositiveDefiniteInBlockThree) {
  // Blocks of one row: a33 = 0.5 > 0, but after the update from row 1 it is 0.5 - 1 < 0.
  Dense a(3, 3);
  a(1, 1) = a(2, 2) = 1.0;
  a(1, 3) = a(3, 1) = 1.0;
  a(3, 3) = 0.5;
  const Int ip = symmetric(a, 1);
  clearIw();
  EXPECT_EQ(factorise(ip, 1e-10), (std::vector<Int>{-1002, 77, 3, 1}));
  const auto lines = iwText();
  auto find = [&](const std::string& text) {
    return std::find(lines.begin(), lines.end(), text) - lines.begin();
  };
  const auto after = find(" DIAGONAL BLOCK     3  AFTER ATTEMPTED FACTORIZATION:");
  const auto before = find(" DIAGONAL BLOCK     3  BEFORE ATTEMPTED FACTORIZATION:");
  ASSERT_LT(after, static_cast<long>(lines.size()));
  ASSERT_LT(before, static_cast<long>(lines.size()));
  EXPECT_LT(after, before);
  EXPECT_TRUE(iwHasLine("     1    -5.0000000E-01")) << "the updated block as the attempt left it";
  EXPECT_TRUE(iwHasLine("     1     5.0000000E-01")) << "the block as it was read before";
  EXPECT_TRUE(iwHasLine("     OF ORDER    1 IS NOT POSITIVE DEFINITE."));
  EXPECT_TRUE(iwHasLine(" ERROR RETURN FROM CHOL20"));
  EXPECT_EQ(lines.back(), " ERROR Return from CHOL22, label 9090");

  // In a block of 4 rows: the third row of block 3 is the failing minor.
  Dense b = testing::randomSpd(12, 23, 1.0);
  b(11, 11) = -50.0;
  const Int ipb = symmetric(b, 4);
  EXPECT_EQ(factorise(ipb, 1e-10), (std::vector<Int>{-1002, 77, 3, 3}));
  bool printed = false;  // row 3 of block 3 as read before the attempt
  for (const auto& l : iwText())
    printed =
        printed || (l.rfind("     3", 0) == 0 && l.find("-5.0000000E+01") != std::string::npos);
  EXPECT_TRUE(printed);

  // [[0, 1], [1, 0]] in blocks of one row: no pivoting across blocks, block 1 fails.
  Dense swap(2, 2);
  swap(1, 2) = swap(2, 1) = 1.0;
  const Int ips = symmetric(swap, 1);
  EXPECT_EQ(factorise(ips, 1e-10), (std::vector<Int>{-1002, 77, 1, 1}));
  const Int ipd = symmetric(swap, 2);
  EXPECT_EQ(factorise(ipd, 1e-10), (std::vector<Int>{-1002, 77, 1, 1})) << "one block as well";
}

TEST_F(BlockCholeskyTest, RefusedMatrices) {
  const Int rect = establish(5, 4, 4, 2, 2);
  clearIw();
  EXPECT_EQ(factorise(rect, 1e-10)[0], -2);
  EXPECT_TRUE(iwHasLine(" ERROR return from CHOL22"));
  EXPECT_TRUE(iwHasLine("      Matrix A is of wrong type, IT=   5"));
  EXPECT_TRUE(iwHasLine("  Leaving  CHOL22"));
  clearIw();
  EXPECT_EQ(factorise(0, 1e-10)[0], -1);
  EXPECT_TRUE(iwHasLine("      Input parameters out of range, or error in MDI"));
  // A diagonal block without storage cannot be factorised.
  const Int ip = symmetric(testing::randomSpd(8, 24), 4);
  setEntry(ip, 2, 2, 0);
  EXPECT_EQ(factorise(ip, 1e-10), (std::vector<Int>{-1002, 77, 2, 1}));
  // Partitions above MAXSUB would not fit a buffer.
  const Int big = symmetric(testing::randomSpd(8, 25), 4);
  safe.MAXSUB() = 3;
  clearIw();
  EXPECT_EQ(factorise(big, 1e-10)[0], -8);
  EXPECT_TRUE(iwHasLine(" ERROR Return from CHOL22, label 9080"));
}

TEST_F(BlockCholeskyTest, WorkAreasTooSmallAndTheirLines) {
  const Int ip = symmetric(testing::randomSpd(8, 27), 4);
  // IWORK holds the MDI copy but not the table and descriptors of 23 x 23 blocks: -5.
  safe.NIWORK() = 100;
  clearIw();
  EXPECT_EQ(factorise(ip, 1e-10), (std::vector<Int>{-5, 77, 0, 0}));
  EXPECT_EQ(iwText(), (std::vector<std::string>{" ERROR RETURN FROM CHOL20",
                                                "       Common IWORK must be increased",
                                                " ERROR Return from CHOL22, label 9090"}));
  safe.NIWORK() = 1000000;
  // The block loop in a work area of two blocks of 42² words: -6.
  std::vector<Int> copy = mdi(ip);
  copy[1] = 1;
  safe.NWORK() = 2 * 1792;
  std::vector<Int> ierr = {0, 77, 0, 0};
  Int lbuf = 0;
  clearIw();
  CHOL20(copy.data(), Int(copy.size()) + 1, WORK(), 1e-10, lbuf, ierr.data());
  EXPECT_EQ(ierr, (std::vector<Int>{-6, 77, 0, 0}));
  EXPECT_EQ(lbuf, 1764);
  EXPECT_EQ(iwText(), (std::vector<std::string>{" ERROR RETURN FROM CHOL20",
                                                "       Common WORK must be increased"}));
}

TEST_F(BlockCholeskyTest, SplitModeAndExtendedWorkArea) {
  SPLT00("PUT", "MATRIX", 3);
  addConfigurationLine("MSIZE=8000000");
  workBuffers(10);  // 25 blocks do not fit: the area of 1,000,000 words is taken
  const Dense a = testing::randomSpd(20, 26);
  const Int ip = symmetric(a, 4);
  clearIw();
  ASSERT_EQ(factorise(ip, 1e-12)[0], 0);
  EXPECT_LT(testing::relDiff(factorOf(ip, 4), lapackUpper(a)), 1e-13);
  const auto lines = iwText();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "     Extended work array allocated     1000000 variables.");
  EXPECT_EQ(lines[1].substr(0, 38), " SMALLEST RECIPROCAL CONDITION NUMBER ");
  EXPECT_EQ(safe.NWORK(), 10 * 1792);
}

}  // namespace
}  // namespace pelmox
