// Tests of the diagonal supermatrix operations: signed square roots, reciprocals with a zero
// element (partitions before it inverted on file, its own unchanged), the type check, and the
// scaling D^-1 A D^-1 and D^-1 A against hand values and dense copies, with the EPS refusal
// leaving A unchanged.
#include "matrix/diagonal_operations.hpp"

#include <gtest/gtest.h>

#include "supermatrix_algebra_support.hpp"

namespace pelmox {
namespace {

using testing::Dense;
using testing::kMdiArray;

class DiagonalOperations : public testing::SupermatrixAlgebraFixture {
 protected:
  // A diagonal vector supermatrix with the given values in partitions of P.
  Int diagonal(const std::vector<Real>& values, Int p) {
    const int n = int(values.size());
    const Int ip = establish(2, n, n, p, p);
    Dense d(n, n);
    for (int i = 1; i <= n; ++i) d(i, i) = values[i - 1];
    store(ip, d);
    return ip;
  }
  std::vector<Real> values(Int ip) {
    const Dense d = load(ip);
    std::vector<Real> v;
    for (int i = 1; i <= d.rows; ++i) v.push_back(d(i, i));
    return v;
  }
};

TEST_F(DiagonalOperations, SignedSquareRoots) {
  const Int ip = diagonal({4, -9, 0}, 2);
  Int ierr = 9;
  SQRT28(kMdiArray, ip, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(values(ip), (std::vector<Real>{2, -3, 0}));
  setEntry(ip, 2, 2, 0);
  SQRT28(kMdiArray, ip, ierr);
  EXPECT_EQ(ierr, -1) << "a zero block";
  EXPECT_TRUE(iwHasLine(" *** ERROR RETURN FROM SQRT28 ***"));
}

TEST_F(DiagonalOperations, ReciprocalsStopAtAZeroElement) {
  const Int ip = diagonal({2, 4, 8, 0}, 2);
  Int ierr = 9;
  DINV28(kMdiArray, ip, ierr);
  EXPECT_EQ(ierr, -1);
  EXPECT_TRUE(iwHasLine("     D CONTAINS ZERO ELEMENTS"));
  EXPECT_EQ(values(ip), (std::vector<Real>{0.5, 0.25, 8, 0}));
  const Int ok = diagonal({2, -4, 0.5}, 2);
  DINV28(kMdiArray, ok, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(values(ok), (std::vector<Real>{0.5, -0.25, 2}));
}

TEST_F(DiagonalOperations, OnlyDiagonalVectorsAreAccepted) {
  const Int ip = establish(3, 4, 4, 2, 2);
  Int ierr = 0;
  SQRT28(kMdiArray, ip, ierr);
  EXPECT_EQ(ierr, -1);
  DINV28(kMdiArray, ip, ierr);
  EXPECT_EQ(ierr, -1);
  EXPECT_TRUE(iwHasLine("     D IS NOT A DIAGONAL MATRIX OF TYPE 2"));
  EXPECT_FALSE(iwHasLine("     D CONTAINS ZERO ELEMENTS"));
}

TEST_F(DiagonalOperations, ScalingByTheInverse) {
  // Hand value: D = (2, 4), symmetric A: a(1,2) / 8.
  {
    const Int ipd = diagonal({2, 4}, 1);
    Dense a(2, 2);
    a(1, 1) = 3, a(1, 2) = a(2, 1) = 5, a(2, 2) = 7;
    const Int ipa = establish(4, 2, 2, 1, 1);
    store(ipa, a);
    Int ierr = 9;
    SUBD25(kMdiArray, ipd, kMdiArray, ipa, 0, 1e-12, ierr);
    EXPECT_EQ(ierr, 0);
    const Dense r = load(ipa);
    EXPECT_EQ(r(1, 2), 5.0 / 8);
    EXPECT_EQ(r(1, 1), 3.0 / 4);
    EXPECT_EQ(r(2, 2), 7.0 / 16);
  }
  // Dense copies: rectangular 10 x 7 (IOP 1) and symmetric 10 x 10 (IOP 0), partitions of 4.
  std::vector<Real> dv;
  for (int i = 1; i <= 10; ++i) dv.push_back(0.5 + i);
  const Int ipd = diagonal(dv, 4);
  for (Int iop : {0, 1}) {
    const int nc = iop == 0 ? 10 : 7;
    const Dense a = iop == 0 ? testing::randomSpd(10, 41) : testing::randomDense(10, nc, 42);
    const Int ipa = establish(iop == 0 ? 4 : 5, 10, nc, 4, 3);
    store(ipa, a);
    Int ierr = 9;
    SUBD25(kMdiArray, ipd, kMdiArray, ipa, iop, 1e-12, ierr);
    ASSERT_EQ(ierr, 0) << "IOP " << iop;
    Dense want = a;
    for (int i = 1; i <= 10; ++i)
      for (int j = 1; j <= nc; ++j) want(i, j) = a(i, j) / dv[i - 1] / (iop == 0 ? dv[j - 1] : 1);
    EXPECT_LT(testing::relDiff(load(ipa), want), 1e-15) << "IOP " << iop;
  }
}

TEST_F(DiagonalOperations, ScalingRefusals) {
  const Int ipd = diagonal({2, -1, 3}, 2);
  const Dense a = testing::randomSpd(3, 43);
  const Int ipa = establish(4, 3, 3, 2, 2);
  store(ipa, a);
  Int ierr = 0;
  SUBD25(kMdiArray, ipd, kMdiArray, ipa, 0, 1e-12, ierr);
  EXPECT_EQ(ierr, -3);
  EXPECT_TRUE(iwHasLine("     ELEMENT OF DIAGONAL MATRIX SMALLER THAN EPS DETECTED"));
  EXPECT_EQ(load(ipa).v, a.v);
  SUBD25(kMdiArray, ipd, kMdiArray, ipa, 1, 1e-12, ierr);
  EXPECT_EQ(ierr, -2) << "IOP 1 with a symmetric A";
  EXPECT_TRUE(iwHasLine("     ERROR IN OPERATION CODE OR MATRIX TYPE"));
  const Int ipd4 = diagonal({1, 2, 3, 4}, 2);
  SUBD25(kMdiArray, ipd4, kMdiArray, ipa, 0, 1e-12, ierr);
  EXPECT_EQ(ierr, -2) << "sizes";
  EXPECT_TRUE(iwHasLine("     INCOMPATIBLE MATRIX DIMENSIONS OR SIZES"));
}

}  // namespace
}  // namespace pelmox
