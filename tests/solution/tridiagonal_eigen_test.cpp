// Sturm counts, the selection and bisection with inverse iteration on tridiagonal matrices with
// known spectra: the chain tridiag(-1, 2, -1) (lambda_j = 4 sin²(j pi/(2(n+1))), vectors
// sin(i j pi/(n+1))), Wilkinson's W21+ (dstebz of LAPACK for the truth; its top pair differs by
// about 1e-14), a diagonal matrix and a matrix that splits into blocks.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "datahandling/allocation_accounts.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/timers_and_run_log.hpp"
#include "eigen_test_support.hpp"
#include "solution/eigen/tridiagonal_eigen.hpp"

namespace pelmox {
namespace {

struct Tri {
  std::vector<Real> d, e, e2;  // e(1) = e2(1) = 0
};

Tri makeTri(std::vector<Real> d, const std::vector<Real>& off) {
  Tri t;
  t.d = std::move(d);
  t.e.assign(t.d.size(), 0.0);
  for (std::size_t i = 1; i < t.d.size(); ++i) t.e[i] = off[i - 1];
  for (Real x : t.e) t.e2.push_back(x * x);
  return t;
}
Tri chainTri(Int n) { return makeTri(std::vector<Real>(n, 2.0), std::vector<Real>(n - 1, -1.0)); }
Tri wilkinson21() {
  std::vector<Real> d;
  for (int i = 0; i < 21; ++i) d.push_back(std::abs(10.0 - i));
  return makeTri(d, std::vector<Real>(20, 1.0));
}
Real chainValue(Int n, Int j) {
  const Real s = std::sin(j * std::numbers::pi / (2.0 * (n + 1)));
  return 4.0 * s * s;
}
// All eigenvalues of T ascending by LAPACK's bisection.
std::vector<Real> stebz(const Tri& t) {
  const int n = static_cast<int>(t.d.size()), il = 0, iu = 0;
  const double vl = 0, vu = 0, abstol = 2 * std::numeric_limits<double>::min();
  std::vector<double> off(t.e.begin() + 1, t.e.end()), w(n), work(4 * n);
  std::vector<int> iblock(n), isplit(n), iwork(3 * n);
  int m = 0, nsplit = 0, info = 0;
  dstebz_("A", "E", &n, &vl, &vu, &il, &iu, &abstol, t.d.data(), off.data(), &m, &nsplit, w.data(),
          iblock.data(), isplit.data(), work.data(), iwork.data(), &info, 1, 1);
  EXPECT_EQ(info, 0);
  return w;
}

// |cos| of the angle between column K of the N-row vectors Z and the chain's vector
// sin(i j pi / (n + 1)).
Real chainVectorCosine(const std::vector<Real>& z, Int n, Int k, Int j) {
  Real dot = 0.0, nrm = 0.0;
  for (Int i = 0; i < n; ++i) {
    const Real s = std::sin((i + 1) * j * std::numbers::pi / (n + 1));
    dot += s * z[i + k * n];
    nrm += s * s;
  }
  return std::abs(dot) / std::sqrt(nrm);
}

class TridiagonalEigen : public testing::EigenSupermatrixFixture {
 protected:
  struct Result {
    Int ierr = 0, m = 0;
    std::vector<Real> w;
    std::vector<Real> z;  // m vectors of n
  };
  const Real epsm = DMCH00(4);
  // TSTU25 on T over [LOW, HIGH) for at most MM values, with vectors unless NOVEC.
  Result tstu(Tri t, Real low, Real high, Int mm, Int novec = 0) {
    const Int n = static_cast<Int>(t.d.size());
    Result r;
    r.w.assign(n, 0.0);
    std::vector<Real> z(n), rv(6 * n);
    Int file = 1;
    const Int start = IAMD03(file, n * n);
    Int ipz = start;
    Real eps1 = 0.0;
    TSTU25(n, eps1, t.d.data(), t.e.data(), t.e2.data(), low, high, mm, r.m, r.w.data(), z.data(),
           file, ipz, novec, epsm, r.ierr, rv.data(), rv.data() + n, rv.data() + 2 * n,
           rv.data() + 3 * n, rv.data() + 4 * n, rv.data() + 5 * n);
    r.w.resize(std::max<Int>(r.m, 0));
    if (novec == 0 && r.ierr == 0 && r.m > 0) {
      r.z.resize(r.m * n);
      Int at = start;
      MARD02(file, at, r.m * n, r.z.data());
    }
    return r;
  }
};

TEST_F(TridiagonalEigen, SturmCountsTheChain) {
  const Tri t = chainTri(10);
  EXPECT_EQ(STUR15(t.d.data(), t.e.data(), t.e2.data(), epsm, 1.0, 1, 10), 3);
  EXPECT_EQ(STUR15(t.d.data(), t.e.data(), t.e2.data(), epsm, 5.0, 1, 10), 10);
  EXPECT_EQ(STUR15(t.d.data(), t.e.data(), t.e2.data(), epsm, 1.0, 0, 10), -1);
}

// Count mode from the bottom and from the top, and the interval mode, on the chain: the values
// match the closed form to 1e-13 and the vectors sin(i j pi / 11) up to their sign.
TEST_F(TridiagonalEigen, ChainSelectionAndVectors) {
  const Int n = 10;
  const struct {
    const char* name;
    Int mm, mskip;
    Real low, high;
    Int first, last;  // expected mode numbers
  } cases[] = {
      {"lowest three", 3, 0, 0, 0, 1, 3},
      {"all", n, 1, 0, 0, 1, n},
      {"skip two from the bottom", 2, -2, 0, 0, 3, 4},
      {"top two", 2, 1, 0, 0, 9, 10},
      {"interval", 0, 0, 0.5, 2.0, 3, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Tri t = chainTri(n);
    Int m = 0, skip = c.mskip, ierr = 9;
    Real low = c.low, high = c.high, xmin = 0, xmax = 0, eps1 = 0;
    NUME15(t.d.data(), t.e.data(), t.e2.data(), n, c.mm, m, low, high, epsm, xmin, xmax, eps1, skip,
           ierr);
    ASSERT_EQ(ierr, 0);
    EXPECT_EQ(skip, c.first);
    EXPECT_EQ(m, c.last - c.first + 1);
    EXPECT_DOUBLE_EQ(xmin, 0.0);
    EXPECT_DOUBLE_EQ(xmax, 4.0);
    const Result r = tstu(t, low, high, m);
    ASSERT_EQ(r.ierr, 0);
    ASSERT_EQ(r.m, m);
    for (Int k = 0; k < m; ++k) {
      const Int j = c.first + k;
      EXPECT_NEAR(r.w[k], chainValue(n, j), 1e-13) << j;
      EXPECT_NEAR(chainVectorCosine(r.z, n, k, j), 1.0, 1e-12) << j;
    }
  }
}

// The chain scaled by S, as small as the inverse problem's matrices (eigenvalues 1/omega^2) get:
// the links are no smaller against their diagonal entries than at S = 1, so no block splits and
// every value is S times the closed form to 1e-12 relative, with its vector sin(i j pi / 11).
TEST_F(TridiagonalEigen, SmallEntriesSplitNoLink) {
  const Int n = 10;
  for (const Real scale : {1.0e-6, 1.0e-12, 1.0e-20}) {
    SCOPED_TRACE(scale);
    Tri t = chainTri(n);
    for (Real& x : t.d) x *= scale;
    for (Real& x : t.e) x *= scale;
    for (Real& x : t.e2) x *= scale * scale;
    EXPECT_EQ(STUR15(t.d.data(), t.e.data(), t.e2.data(), epsm, 1.0 * scale, 1, n), 3);
    Int m = 0, skip = 1, ierr = 0;
    Real low = 0, high = 0, xmin = 0, xmax = 0, eps1 = 0;
    NUME15(t.d.data(), t.e.data(), t.e2.data(), n, n, m, low, high, epsm, xmin, xmax, eps1, skip, ierr);
    ASSERT_EQ(ierr, 0);
    const Result r = tstu(t, low, high, n);
    ASSERT_EQ(r.ierr, 0);
    ASSERT_EQ(r.m, n);
    for (Int k = 0; k < n; ++k) {
      const Int j = k + 1;
      EXPECT_NEAR(r.w[k] / (scale * chainValue(n, j)), 1.0, 1e-12) << j;
      EXPECT_NEAR(chainVectorCosine(r.z, n, k, j), 1.0, 1e-12) << j;
    }
  }
}

TEST_F(TridiagonalEigen, SelectionRefusesAndWarns) {
  const Tri t = chainTri(10);
  Int m = 0, skip = 2, ierr = 0;
  Real low = 0, high = 0, xmin = 0, xmax = 0, eps1 = 0;
  NUME15(t.d.data(), t.e.data(), t.e2.data(), 10, 10, m, low, high, epsm, xmin, xmax, eps1, skip, ierr);
  EXPECT_EQ(ierr, -1);
  EXPECT_EQ(skip, 0);
  EXPECT_TRUE(iwHasLine("     IS GREATER THAN THE NO. OF DOFS      10 IN THE EIGENVALUE PROBLEM"));
  skip = 0, low = 4.5, high = 6.0;
  NUME15(t.d.data(), t.e.data(), t.e2.data(), 10, 0, m, low, high, epsm, xmin, xmax, eps1, skip, ierr);
  EXPECT_EQ(ierr, 1);
  EXPECT_EQ(m, 0);
  EXPECT_TRUE(iwHasLine(" *** WARNING FROM NUME15 ***"));
  low = 2.0, high = 1.0;
  NUME15(t.d.data(), t.e.data(), t.e2.data(), 10, 0, m, low, high, epsm, xmin, xmax, eps1, skip, ierr);
  EXPECT_EQ(ierr, -1);
  Tri bad = chainTri(10);
  bad.d[4] = std::numeric_limits<Real>::quiet_NaN();
  low = 0.0, high = 1.0;
  NUME15(bad.d.data(), bad.e.data(), bad.e2.data(), 10, 0, m, low, high, epsm, xmin, xmax, eps1, skip,
         ierr);
  EXPECT_EQ(ierr, -1);
  EXPECT_EQ(tstu(bad, 0.0, 1.0, 10).ierr, -1);
  // More eigenvalues in the interval than the caller has room for.
  EXPECT_EQ(tstu(chainTri(10), 0.0, 1.0, 2).ierr, -(3 * 10 + 1));
}

// The matrices of a model without stiffness (Young's modulus 0, or denormal): every
// eigenvalue is 0, or as small as doubles go. The bisections end where doubles can halve the
// interval no more, with the bounds of the lowest values around 0, and the bisection of the
// values counts them all; so much for a search that spun for ever on the first of them.
TEST_F(TridiagonalEigen, MatricesWithoutSizeEndTheirBisections) {
  const Real tiny = std::numeric_limits<Real>::denorm_min();
  const struct {
    const char* name;
    Tri t;
  } cases[] = {
      {"zero", makeTri(std::vector<Real>(8, 0.0), std::vector<Real>(7, 0.0))},
      {"denormal", makeTri(std::vector<Real>(8, 4 * tiny), std::vector<Real>(7, tiny))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Int m = 0, skip = 0, ierr = 9;
    Real low = 0, high = 0, xmin = 0, xmax = 0, eps1 = 0;
    NUME15(c.t.d.data(), c.t.e.data(), c.t.e2.data(), 8, 4, m, low, high, epsm, xmin, xmax, eps1, skip,
           ierr);
    ASSERT_EQ(ierr, 0);
    EXPECT_EQ(m, 4);
    EXPECT_LE(std::abs(low), 1e-300);
    EXPECT_LE(std::abs(high), 1e-300);
    // All eight values lie in any interval around 0: more than the four asked for, refused.
    EXPECT_EQ(tstu(c.t, -1.0, 1.0, 4).ierr, -(3 * 8 + 1));
    const Result all = tstu(c.t, -1.0, 1.0, 8);
    ASSERT_EQ(all.ierr, 0);
    ASSERT_EQ(all.m, 8);
    for (Real w : all.w) EXPECT_LE(std::abs(w), 1e-300);
  }
}

// W21+: its top pair agrees in 14 digits; bisection separates the values and the inverse
// iteration, orthogonalising within the group, gives orthogonal vectors.
TEST_F(TridiagonalEigen, WilkinsonTopPairIsSeparated) {
  const Tri t = wilkinson21();
  const auto truth = stebz(t);
  Int m = 0, skip = 1, ierr = 0;
  Real low = 0, high = 0, xmin = 0, xmax = 0, eps1 = 0;
  NUME15(t.d.data(), t.e.data(), t.e2.data(), 21, 2, m, low, high, epsm, xmin, xmax, eps1, skip, ierr);
  ASSERT_EQ(ierr, 0);
  const Result r = tstu(t, low, high, 21);
  ASSERT_EQ(r.ierr, 0);
  ASSERT_EQ(r.m, 2);
  EXPECT_NEAR(r.w[0], 10.746194182903, 1e-11);
  EXPECT_NEAR(r.w[0], truth[19], 1e-13);
  EXPECT_NEAR(r.w[1], truth[20], 1e-13);
  Real dot = 0.0;
  for (Int i = 0; i < 21; ++i) dot += r.z[i] * r.z[i + 21];
  EXPECT_LE(std::abs(dot), 1e-12);
}

// A diagonal matrix gives every value in row order with unit vectors; a matrix that splits
// gives its values block by block, each block ascending (LAPACK per block for the truth).
TEST_F(TridiagonalEigen, BlocksComeOneAfterTheOther) {
  // All three asked by count: the Gerschgorin bounds are the extreme values themselves.
  const Tri t = makeTri({3.0, 1.0, 2.0}, {0.0, 0.0});
  Int m = 0, skip = 1, ierr = 0;
  Real low = 0, high = 0, xmin = 0, xmax = 0, eps1 = 0;
  NUME15(t.d.data(), t.e.data(), t.e2.data(), 3, 3, m, low, high, epsm, xmin, xmax, eps1, skip, ierr);
  ASSERT_EQ(ierr, 0);
  const Result diag = tstu(t, low, high, m);
  ASSERT_EQ(diag.ierr, 0);
  EXPECT_EQ(diag.w, (std::vector<Real>{3.0, 1.0, 2.0}));
  EXPECT_EQ(diag.z, (std::vector<Real>{1, 0, 0, 0, 1, 0, 0, 0, 1}));
  // Rows 1-3 the chain of order 3 shifted by 5, rows 4-5 the chain of order 2.
  const Tri split = makeTri({7.0, 7.0, 7.0, 2.0, 2.0}, {-1.0, -1.0, 0.0, -1.0});
  const Result r = tstu(split, -10.0, 10.0, 5, 1);
  ASSERT_EQ(r.ierr, 0);
  const std::vector<Real> want{5.0 + chainValue(3, 1), 5.0 + chainValue(3, 2), 5.0 + chainValue(3, 3),
                               chainValue(2, 1), chainValue(2, 2)};
  ASSERT_EQ(r.m, 5);
  for (int k = 0; k < 5; ++k) EXPECT_NEAR(r.w[k], want[k], 1e-13) << k;
}

}  // namespace
}  // namespace pelmox
