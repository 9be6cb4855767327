// In-core eigen solution EICO80 on small supermatrix pencils: closed forms, the two problem
// forms against each other, the size limit of /WORK/, eigenvalues only and refusals; with the
// sign normalisation applied to its vectors.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "deps/blas_lapack.hpp"
#include "eigen_test_support.hpp"
#include "solution/eigen/eigen_parameters.hpp"
#include "solution/eigen/in_core_eigen.hpp"
#include "solution/eigen/sign_normalisation.hpp"

namespace pelmox {
namespace {

using testing::kMaArray;
using testing::kMdiArray;

class InCoreEigen : public testing::EigenSupermatrixFixture {
 protected:
  EigenParameters p;
  // The block of a call on K and M (type 4, order N) for NOM pairs.
  void prepare(Int ipk, Int ipm, Int nom, Int valuesOnly = 0) {
    p = EigenParameters{};
    p.jpar(2) = p.jpar(4) = p.jpar(7) = p.jpar(11) = p.jpar(21) = kMdiArray;
    p.jpar(9) = p.jpar(13) = p.jpar(22) = kMaArray;
    p.jpar(3) = ipk;
    p.jpar(5) = ipm;
    p.jpar(10) = 3;
    p.jpar(14) = 4;
    p.jpar(23) = 2;
    p.jpar(24) = nom;
    p.jpar(25) = valuesOnly;
  }
  Int run(Int n, Int iu, Int iw = 1) {
    Int ierr = 0;
    EICO80(p.JPAR.data(), 0, n, iw, iu, 0, ierr);
    return ierr;
  }
};

// K = [[2,-1],[-1,1]], M = I: lambda = (3 -+ sqrt 5)/2 and, with the first component made
// positive, the unit vectors below (hand calculation), by both problem forms.
TEST_F(InCoreEigen, TwoByTwoPencilByBothForms) {
  const Real s5 = std::sqrt(5.0);
  for (Int iu : {0, 2}) {
    SCOPED_TRACE("IU " + std::to_string(iu));
    const Int ipk = store(4, 2, 2, 42, {2, -1, -1, 1});
    const Int ipm = store(4, 2, 2, 42, {1, 0, 0, 1});
    prepare(ipk, ipm, 2);
    ASSERT_EQ(run(2, iu), 0);
    EXPECT_EQ(p.jpar(26), 2);
    const auto w = dense(p.jpar(12), 2, 1);
    EXPECT_NEAR(w[0], (3.0 - s5) / 2.0, 1e-14);
    EXPECT_NEAR(w[1], (3.0 + s5) / 2.0, 1e-14);
    Int nchg = 0, ierr = 0;
    SGNQ81(p.jpar(8), 2.2e-308, 1, nchg, ierr);
    ASSERT_EQ(ierr, 0);
    const auto z = dense(p.jpar(8), 2, 2);
    const std::vector<Real> expected = {0.5257311121, 0.8506508084, 0.8506508084, -0.5257311121};
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(z[k], expected[k], 1e-10) << k;
  }
}

// A random pencil of order 20 in partitions of 7: both problem forms give the lowest
// eigenvalues of LAPACK's dense solve of the same pencil (dsygv), and the inverse form the
// direct form's vectors up to sign, each with x'Mx = 1.
TEST_F(InCoreEigen, InverseFormMatchesDirectForm) {
  const Int n = 20, nom = 6;
  const auto k = testing::randomSpd(n, 5, 0.3), m = testing::randomSpd(n, 6, 1.0);
  std::vector<Real> truth(static_cast<std::size_t>(n));
  {
    std::vector<Real> a = k, b = m, work(static_cast<std::size_t>(8 * n));
    const int itype = 1, order = int(n), lwork = int(work.size());
    int info = 0;
    dsygv_(&itype, "N", "U", &order, a.data(), &order, b.data(), &order, truth.data(),
           work.data(), &lwork, &info, 1, 1);
    ASSERT_EQ(info, 0) << "dsygv";
  }
  std::vector<std::vector<Real>> values, vectors;
  for (Int iu : {0, 2}) {
    prepare(store(4, n, n, 7, k), store(4, n, n, 7, m), nom);
    ASSERT_EQ(run(n, iu), 0) << iu;
    values.push_back(dense(p.jpar(12), nom, 1));
    vectors.push_back(dense(p.jpar(8), n, nom));
  }
  for (Int j = 0; j < nom; ++j) {
    EXPECT_NEAR(values[0][j], truth[std::size_t(j)], 1e-11 * truth[std::size_t(j)])
        << "direct form, eigenvalue " << j + 1 << " against dsygv";
    EXPECT_NEAR(values[1][j], truth[std::size_t(j)], 1e-11 * truth[std::size_t(j)])
        << "inverse form, eigenvalue " << j + 1 << " against dsygv";
    EXPECT_NEAR(values[1][j], values[0][j], 1e-11 * values[0][j]) << j;
    Real dot = 0.0, mass = 0.0;
    for (Int r = 0; r < n; ++r) {
      dot += vectors[0][r + j * n] * vectors[1][r + j * n];
      Real mx = 0.0;
      for (Int c = 0; c < n; ++c) mx += m[r + c * n] * vectors[1][c + j * n];
      mass += vectors[1][r + j * n] * mx;
    }
    EXPECT_NEAR(mass, 1.0, 1e-11) << j;
    Real sameDirection = 0.0;
    for (Int r = 0; r < n; ++r) {
      Real mx = 0.0;
      for (Int c = 0; c < n; ++c) mx += m[r + c * n] * vectors[0][c + j * n];
      sameDirection += vectors[1][r + j * n] * mx;
    }
    EXPECT_NEAR(std::abs(sameDirection), 1.0, 1e-10) << j;
  }
}

// The limit of /WORK/ (1,000,000 words from word 1): 576 freedoms are solved, 577 refused.
TEST_F(InCoreEigen, WorkLimitAdmits576Refuses577) {
  ASSERT_EQ(safe.NWORK(), 1000000);
  const Int n = 576;
  std::vector<Real> k(static_cast<std::size_t>(n * n), 0.0), m = k;
  for (Int i = 0; i < n; ++i) {
    k[i + i * n] = static_cast<Real>(n - i);
    m[i + i * n] = 1.0;
  }
  prepare(store(4, n, n, 42, k), store(4, n, n, 42, m), 3);
  ASSERT_EQ(run(n, 0), 0);
  const auto w = dense(p.jpar(12), 3, 1);
  EXPECT_DOUBLE_EQ(w[0], 1.0);
  EXPECT_DOUBLE_EQ(w[2], 3.0);
  clearIw();
  Int ierr = 0;
  EICO80(p.JPAR.data(), 0, 577, 1, 0, 0, ierr);
  EXPECT_EQ(ierr, -8);
  EXPECT_TRUE(iwHasLine(" COMMON WORK TOO SMALL TO HANDLE  577  DEGREES OF"));
  EXPECT_TRUE(iwHasLine(" SOLUTION IS  577"));
  EXPECT_TRUE(iwHasLine(" USE OUT OF CORE SOLUTIONS"));
  EXPECT_TRUE(iwHasLine(" *** ERROR RETURN FROM EICO80"));
}

// Eigenvalues only: no vector matrix (JPAR 8 = 0), the values stored; IERR keeps its value.
TEST_F(InCoreEigen, EigenvaluesOnlyStoreNoVectors) {
  prepare(store(4, 2, 2, 42, {2, -1, -1, 1}), store(4, 2, 2, 42, {1, 0, 0, 1}), 1, 1);
  p.jpar(8) = 99;
  ASSERT_EQ(run(2, 0), 0);
  EXPECT_EQ(p.jpar(8), 0);
  EXPECT_NEAR(dense(p.jpar(12), 1, 1)[0], (3.0 - std::sqrt(5.0)) / 2.0, 1e-14);
}

// M = diag(1, 2, -1) is not definite: the direct form fails with -9; the inverse form solves
// it, the two stored pairs coming from the positive mu (K = I: lambda 0.5 and 1).
TEST_F(InCoreEigen, IndefiniteMassNeedsInverseForm) {
  const std::vector<Real> k = {1, 0, 0, 0, 1, 0, 0, 0, 1}, m = {1, 0, 0, 0, 2, 0, 0, 0, -1};
  prepare(store(4, 3, 3, 42, k), store(4, 3, 3, 42, m), 2);
  EXPECT_EQ(run(3, 0), -9);
  prepare(store(4, 3, 3, 42, k), store(4, 3, 3, 42, m), 2);
  ASSERT_EQ(run(3, 2), 0);
  const auto w = dense(p.jpar(12), 2, 1);
  EXPECT_DOUBLE_EQ(w[0], 0.5);
  EXPECT_DOUBLE_EQ(w[1], 1.0);
  // Asking for the third pair (mu = -1) is refused instead of giving a vector of NaN.
  prepare(store(4, 3, 3, 42, k), store(4, 3, 3, 42, m), 3);
  EXPECT_EQ(run(3, 2), -9);
}

}  // namespace
}  // namespace pelmox
