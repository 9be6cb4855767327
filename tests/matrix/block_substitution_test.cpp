// Tests of the block substitution with the block Cholesky factor: against dpotrs for several
// block columns with any work area, the halves against the whole, the unit matrix from a copy
// of A, the inverse of the tridiagonal (-1, 2, -1) matrix against its closed form, zero blocks
// without space, in-core right-hand sides, and the refusals with their lines.
#include "matrix/block_substitution.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "matrix/block_cholesky.hpp"
#include "matrix/supermatrix_copy.hpp"
#include "supermatrix_algebra_support.hpp"

namespace pelmox {
namespace {

using testing::Dense;
using testing::kMdiArray;

class BlockSubstitutionTest : public testing::SupermatrixAlgebraFixture {
 protected:
  // A factorised in blocks of P rows.
  Int factor(const Dense& a, Int p) {
    const Int ip = establish(4, a.rows, a.rows, p, p);
    store(ip, a);
    std::vector<Int> ierr = {0, 0, 0, 0};
    CHOL22(kMdiArray, ip, 1e-12, ierr.data());
    EXPECT_EQ(ierr[0], 0);
    clearIw();
    return ip;
  }
  // B as a rectangular supermatrix with rows in blocks of P and columns in blocks of Q.
  Int rhs(const Dense& b, Int p, Int q) {
    const Int ip = establish(5, b.rows, b.cols, p, q);
    store(ip, b);
    return ip;
  }
  static Int solve(Int ipu, Int ipb, Int iop) {
    Int ierr = 99;
    SUBS22(kMdiArray, ipu, kMdiArray, ipb, iop, ierr);
    return ierr;
  }
};

TEST_F(BlockSubstitutionTest, MatchesDpotrsWithAnyWorkArea) {
  struct Case {
    int n, p, m, q;
  };
  for (Case c : {Case{12, 4, 7, 3}, Case{20, 4, 9, 2}, Case{23, 5, 1, 1}, Case{90, 42, 5, 5}}) {
    const Dense a = testing::randomSpd(c.n, unsigned(c.n + 1), 0.3);
    const Dense b = testing::randomDense(c.n, c.m, unsigned(c.m));
    const Dense want = testing::lapackSpdSolve(a, b);
    for (Int buffers : {Int{0}, Int{3}, Int{7}}) {
      safe.NWORK() = buffers > 0 ? buffers * 1792 : 1000000;
      const Int ipu = factor(a, c.p);
      const Int ipb = rhs(b, c.p, c.q);
      ASSERT_EQ(solve(ipu, ipb, 0), 0) << c.n << " buffers " << buffers;
      EXPECT_LT(testing::relDiff(load(ipb), want), 1e-12) << c.n << " buffers " << buffers;
      // The halves one after the other give the same; 2 and -2 act as 1 and -1.
      for (Int fwd : {1, 2}) {
        const Int bwd = -fwd;
        store(ipb, b);
        ASSERT_EQ(solve(ipu, ipb, fwd), 0);
        ASSERT_EQ(solve(ipu, ipb, bwd), 0);
        EXPECT_LT(testing::relDiff(load(ipb), want), 1e-12) << c.n << " codes " << fwd;
      }
    }
  }
}

TEST_F(BlockSubstitutionTest, ForwardHalfSolvesWithTheTransposedFactor) {
  const Dense a = testing::randomSpd(12, 31);
  const Dense b = testing::randomDense(12, 4, 32);
  const Int ipu = factor(a, 4), ipb = rhs(b, 4, 2);
  ASSERT_EQ(solve(ipu, ipb, 1), 0);
  // Ut Y = B with LAPACK's U.
  Dense u = a;
  int n = 12, info = 0;
  dpotrf_("U", &n, u.data(), &n, &info, 1);
  for (int j = 1; j <= n; ++j)
    for (int i = j + 1; i <= n; ++i) u(i, j) = 0.0;
  const Dense check = testing::denseProduct(u, load(ipb), 2);
  EXPECT_LT(testing::relDiff(check, b), 1e-13);
}

TEST_F(BlockSubstitutionTest, CopyOfAGivesTheUnitMatrix) {
  const Dense a = testing::randomSpd(20, 33);
  const Int ipa = establish(4, 20, 20, 4, 4);
  store(ipa, a);
  const Int ipb = establish(5, 20, 20, 4, 4);
  Int ierr = 0;
  TRAM21(kMdiArray, ipa, kMdiArray, ipb, 1, ierr);  // B: a rectangular copy made before
  ASSERT_EQ(ierr, 0);
  std::vector<Int> record = {0, 0, 0, 0};
  CHOL22(kMdiArray, ipa, 1e-12, record.data());
  ASSERT_EQ(record[0], 0);
  ASSERT_EQ(solve(ipa, ipb, 0), 0);
  Dense identity(20, 20);
  for (int i = 1; i <= 20; ++i) identity(i, i) = 1.0;
  EXPECT_LT(testing::maxDiff(load(ipb).v, identity.v), 1e-12);
}

TEST_F(BlockSubstitutionTest, InverseOfTheTridiagonalMatrix) {
  // (-1, 2, -1) of order 100 in blocks of 42: the inverse is min(i,j)(n+1-max(i,j))/(n+1).
  const int n = 100;
  const Int ipu = factor(testing::tridiagonal(n), 42);
  const Int ipb = establish(5, n, n, 42, 42);
  Int ierr = 0;
  UNIT21(kMdiArray, ipb, ierr);
  ASSERT_EQ(ierr, 0);
  ASSERT_EQ(solve(ipu, ipb, 0), 0);
  const Dense x = load(ipb);
  double worst = 0;
  for (int i = 1; i <= n; ++i)
    for (int j = 1; j <= n; ++j)
      worst = std::max(
          worst, std::fabs(x(i, j) - double(std::min(i, j)) * (n + 1 - std::max(i, j)) / (n + 1)));
  EXPECT_LT(worst, 1e-10);
}

TEST_F(BlockSubstitutionTest, ZeroBlocksWithoutSpaceAreTakenAsZero) {
  const Dense a = testing::randomSpd(12, 34);
  Dense b = testing::randomDense(12, 6, 35);
  const Int ipu = factor(a, 4), ipb = rhs(b, 4, 2);
  // Block column 2 entirely without space: it stays so; block (2,3) without space but in the
  // solution's fill-in: it stays zero (its part of the solution is lost by the caller's choice).
  for (int i = 1; i <= 3; ++i) setEntry(ipb, i, 2, 0);
  ASSERT_EQ(solve(ipu, ipb, 0), 0);
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(entryOf(ipb, i, 2), 0);
  const Dense x = load(ipb);
  for (int j = 3; j <= 4; ++j)
    for (int i = 1; i <= 12; ++i) b(i, j) = 0.0;
  const Dense want = testing::lapackSpdSolve(a, b);
  EXPECT_LT(testing::relDiff(x, want), 1e-12);
}

TEST_F(BlockSubstitutionTest, InCoreRightHandSides) {
  const Dense a = testing::randomSpd(23, 36, 0.4);
  const Int ipu = factor(a, 5);
  for (int m : {1, 3}) {
    const Dense b = testing::randomDense(23, m, unsigned(37 + m));
    const Dense want = testing::lapackSpdSolve(a, b);
    for (Int buffers : {Int{0}, Int{3}}) {
      safe.NWORK() = buffers > 0 ? buffers * 1792 : 1000000;
      Dense x = b;
      Int ierr = 9;
      SUBV22(kMdiArray, ipu, x.data(), 23, m, 0, ierr);
      ASSERT_EQ(ierr, 0);
      EXPECT_LT(testing::relDiff(x, want), 1e-12) << m << " " << buffers;
      x = b;
      SUBV22(kMdiArray, ipu, x.data(), 23, m, 1, ierr);
      SUBV22(kMdiArray, ipu, x.data(), 23, m, -1, ierr);
      EXPECT_LT(testing::relDiff(x, want), 1e-12) << "halves " << m;
    }
  }
  Dense x(22, 1);
  Int ierr = 0;
  SUBV22(kMdiArray, ipu, x.data(), 22, 1, 0, ierr);
  EXPECT_EQ(ierr, -1) << "not the order of U";
}

TEST_F(BlockSubstitutionTest, RefusalsAndTheirLines) {
  const Dense a = testing::randomSpd(8, 38);
  const Int ipu = factor(a, 4);
  const Int ipb = rhs(testing::randomDense(8, 2, 39), 4, 2);
  clearIw();
  EXPECT_EQ(solve(ipu, 0, 0), -1) << "IAPB = 0";
  Int ierr = 0;
  SUBS22(kMdiArray, ipu, 0, ipb, 0, ierr);
  EXPECT_EQ(ierr, -1);
  const auto lines = iwText();
  ASSERT_GE(lines.size(), 8u);
  EXPECT_EQ(lines[0], " *** ERROR RETURN FROM SUBS22 ***");
  EXPECT_EQ(lines[1], "      Input parameters out of range");
  EXPECT_EQ(lines[2], "  input parameters :");
  EXPECT_EQ(lines[3], "  IARU =        41");
  EXPECT_EQ(lines[5], "  IAPB =        41");
  EXPECT_EQ(lines[6], "  IPB  =         0");
  // A right-hand side whose row partition is not U's.
  const Int odd = rhs(testing::randomDense(8, 2, 40), 3, 2);
  clearIw();
  EXPECT_EQ(solve(ipu, odd, 0), -1);
  EXPECT_TRUE(iwHasLine("     ERROR DETECTED IN LABEL 9003"));
}

TEST_F(BlockSubstitutionTest, WorkAreasTooSmallAndTheirLines) {
  const Int ipu = factor(testing::randomSpd(8, 41), 4);
  const Int ipb = rhs(testing::randomDense(8, 2, 42), 4, 2);
  std::vector<Real> x(16, 1.0);
  struct Case {
    const char* name;
    std::function<Int()> call;  // returns IERR
  };
  const Case cases[] = {
      {"SUBS22", [&] { return solve(ipu, ipb, 1); }},
      {"SUBV22", [&] { Int e = 99; SUBV22(kMdiArray, ipu, x.data(), 8, 2, 1, e); return e; }},
  };
  for (const Case& c : cases) {
    // IWORK holds the MDI copies but not the table and descriptors of 23 x 23 blocks.
    safe.NIWORK() = 100;
    clearIw();
    EXPECT_EQ(c.call(), -4) << c.name;
    safe.NIWORK() = 1000000;
    const auto lines = iwText();
    ASSERT_GE(lines.size(), 4u) << c.name;
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 4),
              (std::vector<std::string>{" *** ERROR RETURN FROM SUBS20 ***",
                                        "       Common IWORK must be increased",
                                        " *** ERROR RETURN FROM SUBS22 ***",
                                        "     ERROR DETECTED IN LABEL 9090"}))
        << c.name;
  }
  // A pass in a work area of two blocks of 42² words.
  std::vector<Int> u = mdi(ipu), b = mdi(ipb);
  u[1] = b[1] = 1;
  safe.NWORK() = 2 * 1792;
  Int ierr = 0, lbuf = 0;
  clearIw();
  SUBS20(u.data(), b.data(), 1, WORK(), lbuf, 1, ierr);
  EXPECT_EQ(ierr, -6);
  EXPECT_EQ(lbuf, 1764);
  EXPECT_EQ(iwText(), (std::vector<std::string>{" *** ERROR RETURN FROM SUBS20 ***",
                                                "       Common WORK must be increased"}));
}

}  // namespace
}  // namespace pelmox
