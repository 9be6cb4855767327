// The element force product QFXMLT against a dense dgemm of the full symmetric matrix, and its
// edge cases: the identity, an order of 1, no rows, and a row selector beyond the matrix.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "deps/blas_lapack.hpp"
#include "solver/constraints/element_force_product.hpp"

namespace pelmox::testing {
namespace {

// Lower packed columns of the symmetric M x M matrix A.
std::vector<Real> packed(const std::vector<Real>& a, Int m) {
  std::vector<Real> k;
  for (Int c = 0; c < m; ++c)
    for (Int r = c; r < m; ++r) k.push_back(a[r + m * c]);
  return k;
}

TEST(FixedSubelements, ElementForcesEqualTheDenseProduct) {
  const Int m = 7, nrhs = 3;
  std::mt19937 gen(5);
  std::uniform_real_distribution<Real> d(-1, 1);
  std::vector<Real> a(m * m), u(m * nrhs), f(m * nrhs);
  for (Int j = 0; j < m; ++j)
    for (Int i = 0; i <= j; ++i) a[i + m * j] = a[j + m * i] = d(gen);
  for (auto& v : u) v = d(gen);
  for (auto& v : f) v = d(gen);
  // Reference: R = A·U − F by dgemm of the full matrix.
  std::vector<Real> ref = f;
  int M = m, N = nrhs;
  const Real alpha = 1.0, beta = -1.0;
  dgemm_("N", "N", &M, &N, &M, &alpha, a.data(), &M, u.data(), &M, &beta, ref.data(), &M, 1, 1);
  const std::vector<Int4> list(m, 0);
  std::vector<Real> r = f;
  Int e = 9;
  QFXMLT(m, nrhs, m, list.data(), r.data(), packed(a, m).data(), u.data(), e);
  ASSERT_EQ(e, 0);
  for (std::size_t k = 0; k < r.size(); ++k) EXPECT_NEAR(r[k], ref[k], 1e-13) << k;
  // A selector: rows 1 and 2 of the result use rows 7 and 3 of K (negative: its own row).
  const std::vector<Int4> sel = {7, 3, -1};
  std::vector<Real> r2(3 * nrhs, 0.0);
  QFXMLT(3, nrhs, m, sel.data(), r2.data(), packed(a, m).data(), u.data(), e);
  ASSERT_EQ(e, 0);
  for (Int j = 0; j < nrhs; ++j) {
    EXPECT_NEAR(r2[0 + 3 * j], ref[6 + m * j] + f[6 + m * j], 1e-13);
    EXPECT_NEAR(r2[1 + 3 * j], ref[2 + m * j] + f[2 + m * j], 1e-13);
    EXPECT_NEAR(r2[2 + 3 * j], ref[2 + m * j] + f[2 + m * j], 1e-13);
  }
}

TEST(FixedSubelements, ElementForceEdgeCases) {
  const std::vector<Real> u = {1, 2, 3, 4, 5, 6}, f0 = {0.5, 0.5, 0.5, 1, 1, 1};
  const std::vector<Real> identity = {1, 0, 0, 1, 0, 1};  // packed 3 x 3
  const std::vector<Int4> zeros(3, 0);
  Int e = 9;
  std::vector<Real> f = f0;
  QFXMLT(3, 2, 3, zeros.data(), f.data(), identity.data(), u.data(), e);
  EXPECT_EQ(e, 0);
  EXPECT_EQ(f, (std::vector<Real>{0.5, 1.5, 2.5, 3, 4, 5})) << "identity: U - F";
  // Order 1: every row maps to row 1: K(1,1)·U(1,j) − F.
  const std::vector<Int4> ones = {1, 1, 1};
  const Real k11[] = {2.0};
  const Real u1[] = {3.0, -1.0};
  f = f0;
  QFXMLT(3, 2, 1, ones.data(), f.data(), k11, u1, e);
  EXPECT_EQ(e, 0);
  EXPECT_EQ(f, (std::vector<Real>{5.5, 5.5, 5.5, -3, -3, -3}));
  // No rows: nothing changes.
  f = f0;
  QFXMLT(0, 2, 3, zeros.data(), f.data(), identity.data(), u.data(), e);
  EXPECT_EQ(e, 0);
  EXPECT_EQ(f, f0);
  // A selector beyond the order of K is refused before anything is written.
  const std::vector<Int4> beyond = {1, 4, 0};
  f = f0;
  QFXMLT(3, 2, 3, beyond.data(), f.data(), identity.data(), u.data(), e);
  EXPECT_EQ(e, -1);
  EXPECT_EQ(f, f0);
}

}  // namespace
}  // namespace pelmox::testing
