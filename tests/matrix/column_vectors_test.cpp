// Tests of the column vectors of supermatrices and the run's random numbers: GCOL20/PCOL20
// runs across row partitions and their refusals; the level-1 family against BLAS on a dense
// copy (strided vectors from row 30 across three row partitions, chunks of the smallest and a
// large work area); the norm without overflow; RANDV's fixed sequence from start-up.
#include "matrix/column_vectors.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "matrix/random_numbers.hpp"
#include "supermatrix_algebra_support.hpp"

namespace pelmox {
namespace {

using testing::Dense;
using testing::kMdiArray;

class ColumnVectors : public testing::SupermatrixAlgebraFixture {
 protected:
  void SetUp() override {
    SupermatrixAlgebraFixture::SetUp();
    resetRandomGenerator();
    m0 = testing::randomDense(100, 6, 61);
    ip = establish(5, 100, 6, 42, 4);  // rows 42, 42, 16; columns 4, 2
    store(ip, m0);
  }
  void TearDown() override {
    resetRandomGenerator();
    SupermatrixAlgebraFixture::TearDown();
  }
  std::array<Int, 4> at(Int row, Int col) const { return {kMdiArray, ip, row, col}; }
  // Element K (0-based) of a strided vector in the dense copy D.
  static double& el(Dense& d, Int row, Int col, Int inc, Int k) {
    return d(int(row + k * inc), int(col));
  }
  Dense m0;
  Int ip = 0;
  std::vector<Real> w = std::vector<Real>(100000);
};

TEST_F(ColumnVectors, ColumnRunsAcrossRowPartitions) {
  std::vector<Real> v(60);
  Int ierr = 9;
  const auto x = at(30, 5);
  GCOL20(60, x.data(), v.data(), ierr);
  ASSERT_EQ(ierr, 0);
  for (int k = 0; k < 60; ++k) EXPECT_EQ(v[k], m0(30 + k, 5)) << k;
  for (double& e : v) e *= 2;
  PCOL20(60, x.data(), v.data(), ierr);
  ASSERT_EQ(ierr, 0);
  const Dense after = load(ip);
  for (int r = 1; r <= 100; ++r)
    EXPECT_EQ(after(r, 5), (r >= 30 && r < 90) ? 2 * m0(r, 5) : m0(r, 5)) << r;

  const Int sym = establish(4, 10, 10, 4, 4);
  struct Case {
    const char* name;
    std::array<Int, 4> idx;
    Int n, flag;
  };
  setEntry(ip, 3, 1, 0);
  for (Case c : {Case{"not type 5", {kMdiArray, sym, 1, 1}, 3, -1},
                 Case{"column 7", at(1, 7), 3, -2}, Case{"row 101", at(101, 1), 1, -3},
                 Case{"no data in rows 85..", at(80, 1), 10, -4},
                 Case{"past the last row", at(95, 5), 7, -5}}) {
    clearIw();
    GCOL20(c.n, c.idx.data(), v.data(), ierr);
    EXPECT_EQ(ierr, c.flag) << c.name;
    EXPECT_TRUE(iwHasLine(" *** ERROR RETURN FROM GCOL20 ***")) << c.name;
  }
}

TEST_F(ColumnVectors, FamilyAgainstBlas) {
  // x: column 5 from row 30 by 2; y: column 2 from row 30 by 3; 20 elements cross all three
  // row partitions (rows 30..68 and 30..87).
  const Int n = 20, incx = 2, incy = 3;
  const auto x = at(30, 5), y = at(30, 2);
  const int nn = int(n), ix = int(incx), iy = int(incy);
  for (Int nw : {Int(84), Int(100000)}) {
    const std::string tag = nw == 84 ? "NW 2 MAXSUB" : "large NW";
    Int ierr = 9;
    // COPYS: the elements of y between its positions keep their values.
    store(ip, m0);
    COPYS(n, x.data(), incx, y.data(), incy, nw, w.data(), ierr);
    ASSERT_EQ(ierr, 0) << tag;
    Dense want = m0;
    dcopy_(&nn, &want(30, 5), &ix, &want(30, 2), &iy);
    EXPECT_EQ(load(ip).v, want.v) << "COPYS " << tag;
    // SCALS, AXPYS, SWAPS.
    store(ip, m0);
    SCALS(n, 1.5, x.data(), incx, nw / 2, w.data(), ierr);
    ASSERT_EQ(ierr, 0) << tag;
    want = m0;
    const double a = 1.5, b = -0.75;
    dscal_(&nn, &a, &want(30, 5), &ix);
    EXPECT_EQ(load(ip).v, want.v) << "SCALS " << tag;
    AXPYS(n, b, x.data(), incx, y.data(), incy, nw, w.data(), ierr);
    ASSERT_EQ(ierr, 0) << tag;
    daxpy_(&nn, &b, &want(30, 5), &ix, &want(30, 2), &iy);
    EXPECT_LT(testing::relDiff(load(ip), want), 1e-15) << "AXPYS " << tag;
    SWAPS(n, x.data(), incx, y.data(), incy, nw, w.data(), ierr);
    ASSERT_EQ(ierr, 0) << tag;
    dswap_(&nn, &want(30, 5), &ix, &want(30, 2), &iy);
    EXPECT_LT(testing::relDiff(load(ip), want), 1e-15) << "SWAPS " << tag;
    // DOTS and ANRM2S.
    store(ip, m0);
    Dense d = m0;
    const double dot = DOTS(n, x.data(), incx, y.data(), incy, nw, w.data(), ierr);
    ASSERT_EQ(ierr, 0);
    EXPECT_NEAR(dot, ddot_(&nn, &d(30, 5), &ix, &d(30, 2), &iy), 1e-13) << tag;
    const double norm = ANRM2S(n, x.data(), incx, nw / 2, w.data(), ierr);
    ASSERT_EQ(ierr, 0);
    EXPECT_NEAR(norm, dnrm2_(&nn, &d(30, 5), &ix), 1e-13) << tag;
    EXPECT_NEAR(DOTS(n, x.data(), incx, x.data(), incx, nw, w.data(), ierr), norm * norm, 1e-12);
    // RANDS: the generator's values at x's positions.
    resetRandomGenerator();
    RANDS(n, x.data(), incx, nw / 2, w.data(), ierr);
    ASSERT_EQ(ierr, 0);
    resetRandomGenerator();
    RANDV(n, &d(30, 5), incx);
    EXPECT_EQ(load(ip).v, d.v) << "RANDS " << tag;
  }
}

TEST_F(ColumnVectors, WorkAreaMinimumsAndLargeNorms) {
  const auto x = at(1, 1), y = at(1, 2);
  Int ierr = 0;
  AXPYS(10, 1.0, x.data(), 1, y.data(), 1, 2 * 42 - 1, w.data(), ierr);
  EXPECT_EQ(ierr, -1);
  EXPECT_TRUE(iwHasLine(" *** ERROR RETURN FROM AXPYS"));
  SCALS(10, 2.0, x.data(), 1, 42, w.data(), ierr);
  EXPECT_EQ(ierr, 0);
  // Chunk norms of 1e200 and 1e-200 on both sides of every threshold.
  Dense big = m0;
  for (int r = 1; r <= 100; ++r) big(r, 3) = r <= 50 ? 1e200 : 1e-200;
  store(ip, big);
  const auto z = at(1, 3);
  const double norm = ANRM2S(100, z.data(), 1, 42, w.data(), ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_NEAR(norm / (1e200 * std::sqrt(50.0)), 1.0, 1e-14);
}

TEST_F(ColumnVectors, RandvSequenceFromStartUp) {
  std::vector<Real> v(3);
  RANDV(3, v.data(), 1);
  EXPECT_EQ(v[0], 0.27053046226501465);
  EXPECT_EQ(v[1], -0.37374162673950195);
  EXPECT_EQ(v[2], -0.07972121238708496);
  resetRandomGenerator();
  std::vector<Real> five(5), split(5);
  RANDV(5, five.data(), 1);
  resetRandomGenerator();
  RANDV(0, split.data(), 1);  // uses nothing, not even the seed
  RANDV(2, split.data(), 1);
  RANDV(3, split.data() + 2, 1);
  EXPECT_EQ(split, five);
}

TEST_F(ColumnVectors, GeneratorModesAndRange) {
  Real4 seed = 3.13f, step = 0.0f, current = -1.0f;
  EXPECT_EQ(RANDG(seed), 545260.0f / 4194304.0f);
  const Real4 first = RANDG(step);
  EXPECT_EQ(RANDG(current), first);
  // X := (3146757 X + 1731) mod 2^22 from X = 545260.
  EXPECT_EQ(first, Real4((3146757LL * 545260 + 1731) % 4194304) / 4194304.0f);
  for (int k = 0; k < 2000; ++k) {
    const Real4 r = RANDG(step);
    ASSERT_GE(r, 0.0f);
    ASSERT_LE(r, 1.0f - 1.0f / 4194304.0f);
    ASSERT_EQ(std::fmod(double(r) * 4194304.0, 1.0), 0.0);
  }
}

}  // namespace
}  // namespace pelmox
