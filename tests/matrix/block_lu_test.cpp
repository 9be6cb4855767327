// Tests of the block LU factorisation and solution against dgesv: 3 x 3 blocks of 42 with a
// block column count of 2 on the right-hand side, with the smallest accepted and a large work
// area; one partition; a singular leading block; blocks without data in A and in B; the
// pivots kept in the caller's reserved words; and the transposed in-core solution.
#include "matrix/block_lu.hpp"

#include <gtest/gtest.h>

#include "datahandling/control_data.hpp"
#include "supermatrix_algebra_support.hpp"

namespace pelmox {
namespace {

using testing::Dense;

constexpr Int kPivotArray = 44;

class BlockLu : public testing::SupermatrixAlgebraFixture {
 protected:
  // The MDI copy of IP with word 2 the file, as the routines take it.
  static std::vector<Int> copy(Int ip) {
    auto m = mdi(ip);
    m[1] = ma(ip)[0];
    return m;
  }
  // A diagonally unremarkable general matrix: random entries plus a shift that keeps every
  // block regular.
  static Dense general(int n, unsigned seed) {
    Dense a = testing::randomDense(n, n, seed);
    for (int i = 1; i <= n; ++i) a(i, i) += 2.0;
    return a;
  }
  static Dense lapackSolve(Dense a, Dense b) {
    int n = a.rows, nrhs = b.cols, info = 0;
    std::vector<int> piv(n);
    dgesv_(&n, &nrhs, a.data(), &n, piv.data(), b.data(), &n, &info);
    return b;
  }
  // Factorises and solves; the flag of the error record (word 1).
  Int solve(Int ipa, Int ipb, Int lw, Int ippiv, Int* record) {
    const auto a = copy(ipa), b = copy(ipb);
    std::vector<Int> ipvt(42);
    std::vector<Real> work(4 * lw);
    GAUS25(a.data(), ipvt.data(), work.data(), lw, kPivotArray, ippiv, record);
    if (record[0] != 0) return record[0];
    SUBS25(a.data(), b.data(), ipvt.data(), work.data(), lw, kPivotArray, ippiv, record);
    return record[0];
  }
};

TEST_F(BlockLu, SolutionEqualsDgesv) {
  struct Case {
    const char* name;
    int n, p, nrhs, pc;
    Int lw;
  };
  for (Case c : {Case{"3 x 3 blocks of 42, smallest work area", 126, 42, 50, 42, 42 * 42},
                 Case{"3 x 3 blocks of 42, large work area", 126, 42, 50, 42, 100000},
                 Case{"uneven blocks", 100, 42, 7, 3, 42 * 42},
                 Case{"one partition", 30, 42, 4, 4, 42 * 42}}) {
    const Dense a = general(c.n, unsigned(c.n + c.nrhs));
    const Dense b = testing::randomDense(c.n, c.nrhs, unsigned(c.n));
    const Int ipa = establish(5, c.n, c.n, c.p, c.p), ipb = establish(5, c.n, c.nrhs, c.p, c.pc);
    store(ipa, a);
    store(ipb, b);
    // Words 1..10 of the pivot array hold other data; the pivots start at word 11.
    Int ip = 1;
    std::vector<Int> other(10, 777);
    NCDW01(kPivotArray, ip, 10, other.data());
    Int record[4] = {0, 0, 0, 0};
    ASSERT_EQ(solve(ipa, ipb, c.lw, 11, record), 0) << c.name;
    EXPECT_LT(testing::relDiff(load(ipb), lapackSolve(a, b)), 1e-12) << c.name;
    EXPECT_EQ(words(kPivotArray, 1, 10), other) << c.name;
  }
}

TEST_F(BlockLu, SingularDiagonalBlock) {
  Dense a(2, 2);
  a(1, 2) = a(2, 1) = 1.0;  // [[0, 1], [1, 0]] in blocks of 1
  const Int ipa = establish(5, 2, 2, 1, 1), ipb = establish(5, 2, 1, 1, 1);
  store(ipa, a);
  Int record[4] = {0, 0, 0, 0};
  EXPECT_EQ(solve(ipa, ipb, 1764, 1, record), -1002);
  EXPECT_EQ(record[2], 1);
  EXPECT_EQ(record[3], 1);
  EXPECT_TRUE(iwHasLine(" *** SUBMATRIX ON DIAGONAL IS SINGULAR INFO:   1"));
}

TEST_F(BlockLu, BlocksWithoutData) {
  const Dense a = general(10, 51);
  Dense b = testing::randomDense(10, 3, 52);
  const Int ipa = establish(5, 10, 10, 4, 4), ipb = establish(5, 10, 3, 4, 3);
  store(ipa, a);
  store(ipb, b);
  // A zero block of B is used as zeros and written with space.
  setEntry(ipb, 2, 1, 0);
  for (int i = 5; i <= 8; ++i) b(i, 1) = b(i, 2) = b(i, 3) = 0.0;
  Int record[4] = {0, 0, 0, 0};
  ASSERT_EQ(solve(ipa, ipb, 1764, 1, record), 0);
  EXPECT_LT(testing::relDiff(load(ipb), lapackSolve(a, b)), 1e-12);
  EXPECT_GT(entryOf(ipb, 2, 1), 0);
  // A block of A without data stops the factorisation at its read.
  store(ipa, a);
  setEntry(ipa, 3, 2, 0);
  clearIw();
  Int again[4] = {0, 0, 0, 0};
  EXPECT_EQ(solve(ipa, ipb, 1764, 1, again), -2);
  EXPECT_TRUE(iwHasLine(" *** ERROR RETURN FROM GAUS25"));
}

TEST_F(BlockLu, InCoreSolutionWithTheTranspose) {
  const int n = 6;
  Dense a = general(n, 53), f = a;
  const Dense b = testing::randomDense(n, 2, 54);
  std::vector<int> piv(n);
  int info = 0, nn = n;
  dgetrf_(&nn, &nn, f.data(), &nn, piv.data(), &info);
  std::vector<Int> ipvt(piv.begin(), piv.end());
  Dense at(n, n);
  for (int i = 1; i <= n; ++i)
    for (int j = 1; j <= n; ++j) at(i, j) = a(j, i);
  for (Int iop : {0, 1}) {
    Dense x = b;
    Int ierr = 9;
    SUBS15(f.v.data(), x.data(), n, n, 2, ipvt.data(), iop, ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_LT(testing::relDiff(x, lapackSolve(iop == 0 ? a : at, b)), 1e-12) << "IOP " << iop;
  }
  Int ierr = 0;
  Dense x = b;
  SUBS15(f.v.data(), x.data(), n, 0, 2, ipvt.data(), 0, ierr);
  EXPECT_EQ(ierr, -1);
  ipvt[3] = n + 1;  // a pivot outside the block
  SUBS15(f.v.data(), x.data(), n, n, 2, ipvt.data(), 0, ierr);
  EXPECT_EQ(ierr, -2);
  EXPECT_EQ(x.v, b.v);
}

}  // namespace
}  // namespace pelmox
