// Dense generalised eigen kernel rsg against LAPACK's dsygv on random definite pencils, its
// closed-form cases and refusals, and pythag.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "eigen_test_support.hpp"
#include "solution/eigen/dense_eigen_kernels.hpp"

namespace pelmox {
namespace {

using testing::randomSpd;
using testing::referencePencil;

// The outputs of one rsg call. FV1 and FV2 are its work arrays, kept because the order-one test
// reads the diagonal of L from FV2.
struct RsgRun {
  Int ierr = 0;
  std::vector<Real> w, z, fv1, fv2;
};

// A and B are overwritten in place, so a caller that needs the pencil again passes copies. W and Z
// start at -7, which lets the refusal test tell an untouched result from a computed one.
RsgRun runRsg(Int nm, Int n, std::vector<Real>& a, std::vector<Real>& b, Int matz) {
  RsgRun r;
  r.w.assign(static_cast<std::size_t>(std::max<Int>(n, 1)), -7.0);
  r.z.assign(static_cast<std::size_t>(std::max<Int>(nm * n, 1)), -7.0);
  r.fv1.assign(r.w.size(), 0.0);
  r.fv2.assign(r.w.size(), 0.0);
  rsg(nm, n, a.data(), b.data(), r.w.data(), matz, r.z.data(), r.fv1.data(), r.fv2.data(),
      r.ierr);
  return r;
}

// Twenty pencils of five orders: eigenvalues as dsygv's, residuals, B-orthonormal vectors.
TEST(DenseEigenKernels, RandomPencilsAgreeWithLapack) {
  for (Int n : {1, 7, 42, 43, 100}) {
    for (unsigned seed = 1; seed <= 4; ++seed) {
      SCOPED_TRACE("N " + std::to_string(n) + " seed " + std::to_string(seed));
      const auto a0 = randomSpd(n, seed, 0.5), b0 = randomSpd(n, 100 + seed, 1.0);
      std::vector<Real> wRef, zRef;
      referencePencil(n, a0, b0, wRef, zRef);
      auto a = a0, b = b0;
      const RsgRun r = runRsg(n, n, a, b, 1);
      ASSERT_EQ(r.ierr, 0);
      // Values are compared index by index, so rsg must return them ascending, as dsygv does.
      for (Int j = 0; j < n; ++j)
        EXPECT_NEAR(r.w[j], wRef[j], 1e-12 * std::abs(wRef[j])) << "value " << j + 1;
      // B's upper triangle and A's strict upper triangle are as given.
      for (Int j = 0; j < n; ++j)
        for (Int i = 0; i <= j; ++i) {
          // The diagonal of A is left out because rsg may overwrite it, while that of B must
          // survive: the diagonal of L goes to FV2 instead.
          if (i < j) { EXPECT_EQ(a[i + j * n], a0[i + j * n]); }
          EXPECT_EQ(b[i + j * n], b0[i + j * n]);
        }
      for (Int j = 0; j < n; ++j) {
        // The products use A0 and B0, since the lower triangles of a and b no longer hold the
        // pencil.
        std::vector<Real> ax(n, 0.0), bx(n, 0.0);
        for (Int k = 0; k < n; ++k)
          for (Int i = 0; i < n; ++i) {
            ax[i] += a0[i + k * n] * r.z[k + j * n];
            bx[i] += b0[i + k * n] * r.z[k + j * n];
          }
        Real res = 0.0, nb = 0.0;
        for (Int i = 0; i < n; ++i) {
          res += (ax[i] - r.w[j] * bx[i]) * (ax[i] - r.w[j] * bx[i]);
          nb += bx[i] * bx[i];
        }
        // Dividing by |w|·‖Bx‖ makes the bound independent of the scale of the eigenvalue and of
        // the vector.
        EXPECT_LE(std::sqrt(res) / (std::abs(r.w[j]) * std::sqrt(nb)), 1e-12) << "pair " << j;
        // The vectors are checked through X'BX and not against zRef, because the sign of an
        // eigenvector is arbitrary.
        for (Int l = 0; l < n; ++l) {
          Real g = 0.0;
          for (Int i = 0; i < n; ++i) g += r.z[i + l * n] * bx[i];
          EXPECT_NEAR(g, l == j ? 1.0 : 0.0, 1e-12) << "X'BX " << l << "," << j;
        }
      }
      // Without vectors: the same values.
      auto a2 = a0, b2 = b0;
      const RsgRun v = runRsg(n, n, a2, b2, 0);
      ASSERT_EQ(v.ierr, 0);
      for (Int j = 0; j < n; ++j) EXPECT_NEAR(v.w[j], wRef[j], 1e-12 * std::abs(wRef[j]));
    }
  }
}

// N 1 by hand: W = A/B, Z = 1/sqrt(B); L's diagonal in FV2.
TEST(DenseEigenKernels, OrderOneIsTheQuotient) {
  // Here L = sqrt(4) = 2, so W = 6/4 = 1.5 and Z = 1/2 = 0.5.
  std::vector<Real> a = {6.0}, b = {4.0};
  const RsgRun r = runRsg(1, 1, a, b, 1);
  ASSERT_EQ(r.ierr, 0);
  EXPECT_DOUBLE_EQ(r.w[0], 1.5);
  EXPECT_DOUBLE_EQ(r.z[0], 0.5);
  EXPECT_DOUBLE_EQ(r.fv2[0], 2.0);
  EXPECT_DOUBLE_EQ(b[0], 4.0);
}

// Refusals: nothing is computed (W keeps its marks), and N > NM touches no array.
TEST(DenseEigenKernels, RefusalsComputeNothing) {
  const Real inf = std::numeric_limits<Real>::infinity();
  const Real nan = std::numeric_limits<Real>::quiet_NaN();
  struct Case {
    const char* name;
    std::vector<Real> a, b;
    Int nm, n, ierr;
  };
  // Matrices are column-major, so the NaN at index 2 lies in the upper triangle of B. The codes
  // follow the order: 7N + 1 for a pencil that cannot be factorised or is not finite (22 for N 3,
  // 15 for N 2), and 10N for N above NM (30).
  const Case cases[] = {
      {"zero pivot of B", {2, 0, 0, 3, 0, 0, 0, 0, 1}, {1, 0, 0, 0, 0, 0, 0, 0, 1}, 3, 3, 22},
      {"negative pivot of B", {2, 0, 0, 3}, {1, 0, 0, -1}, 2, 2, 15},
      {"infinite A", {inf, 0, 0, 3}, {1, 0, 0, 1}, 2, 2, 15},
      {"NaN in B", {1, 0, 0, 3}, {1, 0, nan, 1}, 2, 2, 15},
      {"N above NM", {1, 2, 3, 4}, {1, 0, 0, 1}, 2, 3, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto a = c.a, b = c.b;
    const RsgRun r = runRsg(c.nm, c.n, a, b, 1);
    EXPECT_EQ(r.ierr, c.ierr);
    for (Real x : r.w) EXPECT_EQ(x, -7.0);
    for (Real x : r.z) EXPECT_EQ(x, -7.0);
    // Only this refusal promises unchanged inputs: the arrays hold 2 x 2 values, too few for N 3.
    // The comparison could not serve the NaN case anyway, as NaN is unequal to itself.
    if (c.n > c.nm) {
      EXPECT_EQ(a, c.a);
      EXPECT_EQ(b, c.b);
    }
  }
}

// pythag: hand values, no overflow, and an immediate answer for arguments that are not finite.
TEST(DenseEigenKernels, PythagCases) {
  const Real inf = std::numeric_limits<Real>::infinity();
  const Real nan = std::numeric_limits<Real>::quiet_NaN();
  EXPECT_NEAR(pythag(3.0, 4.0), 5.0, 1e-15);
  EXPECT_NEAR(pythag(-5.0, 12.0), 13.0, 1e-14);
  EXPECT_EQ(pythag(0.0, 0.0), 0.0);
  // Squaring 1e300 would overflow and squaring 1e-300 would underflow to zero, so both calls fail
  // if the sum of squares is formed directly.
  EXPECT_NEAR(pythag(1e300, 1e300) / 1e300, std::sqrt(2.0), 1e-15);
  EXPECT_NEAR(pythag(1e-300, 1e-300) / 1e-300, std::sqrt(2.0), 1e-15);
  EXPECT_EQ(pythag(inf, 1.0), inf);
  EXPECT_TRUE(std::isnan(pythag(nan, 1.0)));
  EXPECT_TRUE(std::isnan(pythag(2.0, nan)));
  // The result is the spacing of doubles at |x|: 8 = 2^3 gives 2^(3 - 52) = 2^-49, and the sign is
  // dropped.
  EXPECT_EQ(epslon(1.0), std::ldexp(1.0, -52));
  EXPECT_EQ(epslon(-8.0), std::ldexp(1.0, -49));
}

}  // namespace
}  // namespace pelmox
