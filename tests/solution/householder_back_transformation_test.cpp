// HBAK25 on the reflections of a random symmetric A (reduced by HTRI15): with y the eigenvectors
// of the tridiagonal T (dsyev of LAPACK), x = P y must satisfy A x = lambda x with |x| = 1, and
// every work area from 2N words (one vector a pass, batches of single columns) to the whole
// triangle beside all vectors gives the same x. With N 2 the vectors are only scaled.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "datahandling/timers_and_run_log.hpp"
#include "eigen_test_support.hpp"
#include "householder_test_support.hpp"
#include "solution/eigen/householder_back_transformation.hpp"
#include "solution/eigen/householder_tridiagonalisation.hpp"

namespace pelmox {
namespace {

class HouseholderBackTransformation : public testing::EigenSupermatrixFixture {};

TEST_F(HouseholderBackTransformation, EveryWorkAreaGivesTheEigenvectorsOfA) {
  const Int n = 30, k = 7;
  const Real tol = DMCH00(1) / DMCH00(4);
  const auto a = testing::randomSymmetricMatrix(n, 31);
  auto packed = testing::packLower(a, n);
  std::vector<Real> d(n), e2(n);
  Int ierr = 0;
  HTRI15(d.data(), e2.data(), packed.data(), 1, n, static_cast<Int>(packed.size()), tol, ierr);
  ASSERT_EQ(ierr, 0);
  // T dense (E2(j) couples j and j+1 here) and its eigenpairs by LAPACK.
  std::vector<Real> t(n * n, 0.0), lambda(n), work(64 * n);
  for (Int i = 0; i < n; ++i) {
    t[i + i * n] = d[i];
    if (i + 1 < n) t[i + 1 + i * n] = t[i + (i + 1) * n] = std::copysign(std::sqrt(std::abs(e2[i])), e2[i]);
  }
  const int nn = static_cast<int>(n), lwork = static_cast<int>(work.size());
  int info = 0;
  dsyev_("V", "U", &nn, t.data(), &nn, lambda.data(), work.data(), &lwork, &info, 1, 1);
  ASSERT_EQ(info, 0);
  const Int ipa = testing::storeWords(1, packed);
  const std::vector<Real> y(t.begin(), t.begin() + k * n);  // the lowest K vectors of T
  std::vector<Real> first;
  for (Int maxa : {2 * n, 2 * n + 40, 5 * n, n * k + n * (n + 1) / 2, 4 * n * n}) {
    SCOPED_TRACE(maxa);
    const Int ipz = testing::storeWords(2, y);
    std::vector<Real> w(maxa);
    HBAK25(w.data(), n, maxa, 1, ipa, 2, ipz, k, tol, ierr);
    ASSERT_EQ(ierr, 0);
    const auto x = testing::loadWords(2, ipz, k * n);
    for (Int v = 0; v < k; ++v) {
      Real len = 0.0, res = 0.0;
      for (Int i = 0; i < n; ++i) {
        Real ax = 0.0;
        for (Int j = 0; j < n; ++j) ax += a[i + j * n] * x[j + v * n];
        res = std::max(res, std::abs(ax - lambda[v] * x[i + v * n]));
        len += x[i + v * n] * x[i + v * n];
      }
      EXPECT_NEAR(len, 1.0, 1e-13) << v;
      EXPECT_LE(res, 1e-12) << v;
    }
    if (first.empty()) first = x;
    for (std::size_t i = 0; i < x.size(); ++i) EXPECT_NEAR(x[i], first[i], 1e-14);
  }
  std::vector<Real> w(2 * n);
  HBAK25(w.data(), n, 2 * n - 1, 1, ipa, 2, testing::storeWords(2, y), k, tol, ierr);
  EXPECT_EQ(ierr, -1);
  EXPECT_TRUE(iwHasLine(" *** ERROR RETURN FROM HBAK25 ***"));
}

TEST_F(HouseholderBackTransformation, OrderTwoOnlyScales) {
  const Int ipa = testing::storeWords(1, {1.0, 2.0, 3.0});
  const Int ipz = testing::storeWords(2, {3.0, 4.0});
  std::vector<Real> w(4);
  Int ierr = 0;
  HBAK25(w.data(), 2, 4, 1, ipa, 2, ipz, 1, 1e-290, ierr);
  ASSERT_EQ(ierr, 0);
  const auto z = testing::loadWords(2, ipz, 2);
  EXPECT_NEAR(z[0], 0.6, 1e-15);
  EXPECT_NEAR(z[1], 0.8, 1e-15);
}

}  // namespace
}  // namespace pelmox
