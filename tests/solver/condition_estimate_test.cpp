// Condition estimate: the block 1-norm estimator driven with dense LAPACK solves of matrices
// whose inverse norm is known in closed form, the row-sum maximum of a packed element matrix,
// and the report through the call layer (blocks sent but not received under configuration
// 1015, and a failing solve).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "deps/blas_lapack.hpp"
#include "qfx_test_support.hpp"

namespace pelmox::testing {
namespace {

using ConditionEstimate = QfxTest;

// Runs the estimator on the dense column-major matrix A of order N; every request is served
// by a LAPACK solve (dgesv) of A with the block.
Real estimate(int n, const std::vector<Real>& a) {
  std::unique_ptr<QfxNormState> state;
  std::vector<Real> x(std::size_t(n) * 2);
  for (int guard = 0; guard < 20; ++guard) {
    QFX_NORM_STEP(state, n, x.data(), 2);
    if (state->KASE == 0) break;
    std::vector<Real> lu = a;
    std::vector<int> piv(static_cast<std::size_t>(n));
    const int two = 2;
    int info = 0;
    dgesv_(&n, &two, lu.data(), &n, piv.data(), x.data(), &n, &info);
    EXPECT_EQ(info, 0);
  }
  EXPECT_EQ(state->KASE, 0) << "the estimate ends within eleven solves";
  const Real est = state->EST;
  QFX_NORM_RELEASE(state);
  EXPECT_FALSE(state);
  return est;
}

TEST_F(ConditionEstimate, InverseNormsAgainstClosedForms) {
  // tridiag(-1, 2, -1) of order 9: the inverse has entries i(10-j)/10 (i <= j); its largest
  // column sum, of the middle column, is 12.5.
  std::vector<Real> t(81, 0.0);
  for (int i = 0; i < 9; ++i) {
    t[std::size_t(i * 9 + i)] = 2.0;
    if (i > 0) t[std::size_t(i * 9 + i - 1)] = t[std::size_t((i - 1) * 9 + i)] = -1.0;
  }
  EXPECT_NEAR(estimate(9, t), 12.5, 1e-9);
  // Hilbert matrix of order 4: the inverse has integer entries, largest column sum 13620.
  std::vector<Real> h(16);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) h[std::size_t(j * 4 + i)] = 1.0 / (i + j + 1);
  EXPECT_NEAR(estimate(4, h), 13620.0, 1e-6);
  // Diagonal matrix: the largest |1/a_ii|.
  const Real d[] = {4.0, -0.5, 8.0, 2.0, 0.25, -16.0};
  std::vector<Real> g(36, 0.0);
  for (int i = 0; i < 6; ++i) g[std::size_t(i * 6 + i)] = d[i];
  EXPECT_NEAR(estimate(6, g), 4.0, 1e-12);
  // One equation: |1/a| after the first solve.
  EXPECT_NEAR(estimate(1, {-0.125}), 8.0, 1e-12);
}

TEST_F(ConditionEstimate, RowSumMaximumOfAPackedElement) {
  // The tridiagonal matrix of order 9 as one element, packed lower by columns: every inner row
  // sums to |-1| + 2 + |-1| = 4 (by hand).
  std::vector<Int4> e(9);
  std::vector<Real> a;
  for (int j = 0; j < 9; ++j) {
    e[std::size_t(j)] = j + 1;
    for (int i = j; i < 9; ++i) a.push_back(i == j ? 2.0 : (i == j + 1 ? -1.0 : 0.0));
  }
  std::vector<Real> dg(9, 0.0), r(9, 0.0);
  std::array<Real, 4> s{0.0, 1.0, 0.0, 0.0};
  QFX_ROW_SUM_MAX(9, e.data(), a.data(), dg.data(), r.data(), s);
  EXPECT_EQ(s[3], 4.0);
  EXPECT_EQ(dg, std::vector<Real>(9, 2.0));
  // A second element on equation 2 adds to that row's whole sum: 1 + 2 + 1 + 5 = 9.
  const Int4 one = 2;
  const Real five = -5.0;
  QFX_ROW_SUM_MAX(1, &one, &five, dg.data(), r.data(), s);
  EXPECT_EQ(s[3], 9.0);
  EXPECT_EQ(dg[1], -3.0);
}

TEST_F(ConditionEstimate, RowSumMaximumOverElementsSharingAnEquation) {
  // Springs k (1-2), 2k (2-3) and k (3-4) in a chain: the assembled rows sum to 2k, 6k, 6k, 2k
  // (by hand); the middle rows only reach theirs after both of their elements are in.
  const Real k = 3.0;
  const std::vector<std::vector<Int4>> vars = {{1, 2}, {2, 3}, {3, 4}};
  const std::vector<Real> stiff = {k, 2 * k, k};
  std::vector<Real> dg(4, 0.0), r(4, 0.0);
  std::array<Real, 4> s{0.0, 1.0, 0.0, 0.0};
  for (std::size_t e = 0; e < vars.size(); ++e) {
    const Real a[3] = {stiff[e], -stiff[e], stiff[e]};
    QFX_ROW_SUM_MAX(2, vars[e].data(), a, dg.data(), r.data(), s);
  }
  EXPECT_EQ(s[3], 6 * k);
  EXPECT_EQ(r, (std::vector<Real>{2 * k, 6 * k, 6 * k, 2 * k}));
  EXPECT_EQ(dg, (std::vector<Real>{k, 3 * k, 3 * k, k}));
}

TEST_F(ConditionEstimate, IndexSortDecreasing) {
  std::vector<Real> d(40);
  for (int i = 0; i < 40; ++i) d[std::size_t(i)] = std::fmod(i * 17.0, 23.0);
  std::vector<Int4> idx(40);
  Int4 info = 0;
  DLAPST('D', 40, d.data(), idx.data(), info);
  EXPECT_EQ(info, 0);
  for (int k = 1; k < 40; ++k)
    EXPECT_GE(d[std::size_t(idx[std::size_t(k - 1)] - 1)], d[std::size_t(idx[std::size_t(k)] - 1)]);
}

TEST_F(ConditionEstimate, ReportOnSentBlocksAndOnAFailingSolve) {
  // Configuration 1015: the blocks go out and nothing comes back, so the estimate works on the
  // starting block (column sums 1) and the unit vectors: EST 1, RCOND 1/50.
  PslControl inst = control(1015);
  PslDescriptor ides;
  std::vector<Real> stats(6, 0.0);
  stats[3] = 50.0;
  stats[5] = -1.0;
  Int ierr = 0;
  QFX_CONDITION_REPORT(9, stats.data(), inst, ides, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_DOUBLE_EQ(stats[5], 0.02);
  const auto lines = print_.fresh();
  EXPECT_TRUE(
      contains(lines, "     Maximum column sum is same as maximum row sum :         5.00000E+01"));
  EXPECT_TRUE(
      contains(lines, "     Inverse Norm                                  :         1.00000E+00"));
  EXPECT_TRUE(
      contains(lines, "     Estimated smallest reciprocal condition number:         0.20000E-01"));
  // A solve that fails (the forward substitution is not available): -4, entry 6 untouched.
  inst = control(1005);
  Int init = 0;
  QFX_INIT(inst, init);
  print_.fresh();
  stats[5] = -1.0;
  QFX_CONDITION_REPORT(9, stats.data(), inst, ides, ierr);
  EXPECT_EQ(ierr, -4);
  EXPECT_EQ(stats[5], -1.0);
  EXPECT_TRUE(
      contains(print_.fresh(), " *** Error from qfx subroutine with with error flag =   -1"));
}

}  // namespace
}  // namespace pelmox::testing
