// Chebyshev iteration on the spring chain of 50 freedoms: A = K + 4I preconditioned by the
// Cholesky factor of K + 2I, the interval from the extreme eigenvalues of the pencil
// (A, K + 2I) by dsygv; convergence within twice the iterations of the Chebyshev bound, the
// solution against dposv, one iteration when A is the preconditioner's matrix, and the
// iteration limit.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "eigen_test_support.hpp"
#include "matrix/block_cholesky.hpp"
#include "solution/dynamic/chebyshev_iteration.hpp"

namespace pelmox::testing {
namespace {

class ChebyshevIteration : public EigenSupermatrixFixture {
 protected:
  static constexpr Int n = 50;
  // K + S·I, K = tridiag(-1, 2, -1).
  static std::vector<Real> chain(Real s) {
    std::vector<Real> a(static_cast<std::size_t>(n * n), 0.0);
    for (Int i = 0; i < n; ++i) {
      a[i + i * n] = 2.0 + s;
      if (i + 1 < n) a[i + 1 + i * n] = a[i + (i + 1) * n] = -1.0;
    }
    return a;
  }
  struct Run {
    Int ipr = 0, ierr = 9;
    Real rnorm = 0.0;
    std::vector<Real> x, u;
  };
  // PCIS80 for A = chain(SA), G = chol(chain(SG)), b random, x from 0.
  Run solve(Real sa, Real sg, Real alfa, Real beta, Int maxit, const std::vector<Real>& b) {
    const Int ipa = store(4, n, n, 20, chain(sa)), ipg = store(4, n, n, 20, chain(sg));
    std::array<Int, 21> rec{};
    CHOL22(kMdiArray, ipg, 1e-12, rec.data());
    EXPECT_EQ(rec[0], 0);
    const std::vector<Real> zero(static_cast<std::size_t>(n), 0.0);
    const Int ipx = store(5, n, 1, 20, zero), ipb = store(5, n, 1, 20, b);
    const Int ipu = store(5, n, 1, 20, b), ipv = store(5, n, 1, 20, zero);
    Run r;
    Int id1[4] = {}, id2[4] = {};
    PCIS80(ipa, ipg, ipx, ipb, ipu, ipv, 1e-10, maxit, alfa, beta, r.ipr, r.rnorm, kMdiArray,
           id1, id2, r.ierr);
    r.x = dense(ipx, n, 1);
    r.u = dense(ipu, n, 1);
    return r;
  }
};

TEST_F(ChebyshevIteration, ConvergesAtTheChebyshevRate) {
  std::vector<Real> w, z;
  referencePencil(n, chain(4.0), chain(2.0), w, z);
  const Real alfa = w.back(), beta = w.front();
  const auto b = randomValues(static_cast<std::size_t>(n), 4);
  Real rho0 = 0.0;
  for (Real v : b) rho0 += v * v;
  rho0 = std::sqrt(rho0 / n);
  const Real kappa = alfa / beta, q = (std::sqrt(kappa) - 1.0) / (std::sqrt(kappa) + 1.0);
  Int k = 1;
  while (2.0 * std::pow(q, static_cast<Real>(k)) * rho0 > 1e-10) ++k;
  const Run r = solve(4.0, 2.0, alfa, beta, 500, b);
  ASSERT_EQ(r.ierr, 0);
  EXPECT_GT(r.ipr, 0);
  EXPECT_LE(r.ipr, 2 * k);
  EXPECT_LT(r.rnorm, 1e-10);
  // dposv of the same system.
  auto a = chain(4.0);
  auto x = b;
  const int nn = n, one = 1;
  int info = 0;
  dposv_("U", &nn, &one, a.data(), &nn, x.data(), &nn, &info, 1);
  ASSERT_EQ(info, 0);
  EXPECT_LE(relativeDifference(r.x, x), 1e-9);
}

TEST_F(ChebyshevIteration, PreconditionerOfTheSameMatrixAndTheIterationLimit) {
  const auto b = randomValues(static_cast<std::size_t>(n), 5);
  const Run exact = solve(2.0, 2.0, 1.0, 1.0, 10, b);
  EXPECT_EQ(exact.ierr, 0);
  EXPECT_EQ(exact.ipr, 1);
  std::vector<Real> w, z;
  referencePencil(n, chain(4.0), chain(2.0), w, z);
  const Run limited = solve(4.0, 2.0, w.back(), w.front(), 2, b);
  EXPECT_EQ(limited.ierr, 0);
  EXPECT_EQ(limited.ipr, -1);
  Real uu = 0.0;
  for (Real v : limited.u) uu += v * v;
  EXPECT_GT(limited.rnorm, 1e-10);
  EXPECT_NEAR(limited.rnorm, std::sqrt(uu / n), 1e-15 * limited.rnorm);
}

}  // namespace
}  // namespace pelmox::testing
