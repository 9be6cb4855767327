// Tests of the generalized Jacobi eigensolution: a 2 x 2 problem by hand, random symmetric
// definite pairs against dsygv (eigenvalues and B-normalised eigenvectors up to sign), diagonal
// input, N = 1 and 0, and the refusals: a zero diagonal of B, negative N, a NaN, all ending
// with -2 or -1 and never hanging.
#include "matrix/generalized_jacobi.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>

#include "iw_print_capture.hpp"
#include "lapack_references.hpp"

namespace pelmox {
namespace {

using testing::Dense;

// Tests go through solve for the raw result and through column for vectors, since an eigenvector's
// sign is arbitrary and two correct answers can differ by a factor of -1.
class GeneralizedJacobi : public testing::IwCaptureFixture {
 protected:
  struct Result {
    Int ierr = 0;
    Dense x;
    std::vector<Real> w;
  };
  // A and B are taken by value, so whatever FALA14 does to its arguments, the caller's matrices
  // stay intact for a reference solution or a second call.
  static Result solve(Dense a, Dense b, Real rtol = 1e-13) {
    const int n = a.rows;
    Result r;
    r.x = Dense(n, n);
    r.w.assign(n, 0.0);
    FALA14(a.data(), b.data(), r.x.data(), r.w.data(), n, rtol, r.ierr);
    return r;
  }
  // Column J of X scaled to a positive largest element.
  static std::vector<Real> column(const Dense& x, int j) {
    std::vector<Real> c(x.rows);
    for (int i = 1; i <= x.rows; ++i) c[i - 1] = x(i, j);
    // Compares magnitudes but returns the signed element, so its sign decides the flip: (1,
    // -2)/sqrt 6 has -2 as largest and becomes (-1, 2)/sqrt 6.
    const auto big = std::max_element(c.begin(), c.end(),
                                      [](Real p, Real q) { return std::fabs(p) < std::fabs(q); });
    if (*big < 0)
      for (Real& v : c) v = -v;
    return c;
  }
};

TEST_F(GeneralizedJacobi, TwoByTwoByHand) {
  Dense a(2, 2), b(2, 2);
  // det(A - lambda B) = (6 - 2 lambda)(4 - lambda) - 4 = 2(lambda - 2)(lambda - 5). B-normalising
  // divides (1, 1) by sqrt(2 + 1) and (1, -2) by sqrt(2 + 4).
  a(1, 1) = 6, a(1, 2) = a(2, 1) = -2, a(2, 2) = 4;
  b(1, 1) = 2, b(2, 2) = 1;
  const Result r = solve(a, b);
  EXPECT_EQ(r.ierr, 0);
  // Closed form: lambda 2 with (1, 1)/sqrt 3, lambda 5 with (1, -2)/sqrt 6.
  const int two = std::fabs(r.w[0] - 2.0) < std::fabs(r.w[1] - 2.0) ? 1 : 2;
  // The two 1-based positions sum to 3; the test accepts the eigenvalues in either order.
  const int five = 3 - two;
  EXPECT_NEAR(r.w[two - 1], 2.0, 1e-14);
  EXPECT_NEAR(r.w[five - 1], 5.0, 1e-14);
  const auto x2 = column(r.x, two), x5 = column(r.x, five);
  EXPECT_NEAR(x2[0], 1 / std::sqrt(3.0), 1e-14);
  EXPECT_NEAR(x2[1], 1 / std::sqrt(3.0), 1e-14);
  EXPECT_NEAR(x5[0], -1 / std::sqrt(6.0), 1e-14);
  EXPECT_NEAR(x5[1], 2 / std::sqrt(6.0), 1e-14);
}

TEST_F(GeneralizedJacobi, RandomPairsAgainstDsygv) {
  for (int n : {3, 6, 12, 20}) {
    const Dense a = testing::randomDense(n, n, unsigned(n));
    Dense as(n, n);
    // Adding the transpose makes the matrix exactly symmetric.
    for (int i = 1; i <= n; ++i)
      for (int j = 1; j <= n; ++j) as(i, j) = a(i, j) + a(j, i);
    const Dense b = testing::randomSpd(n, unsigned(100 + n));
    const Result r = solve(as, b);
    ASSERT_EQ(r.ierr, 0) << n;
    // dsygv overwrites A with the eigenvectors and B with its Cholesky factor, hence the copies.
    Dense za = as, zb = b;
    std::vector<double> lam(n), work(64 * n);
    int itype = 1, info = 0, lwork = int(work.size()), nn = n;
    dsygv_(&itype, "V", "U", &nn, za.data(), &nn, zb.data(), &nn, lam.data(), work.data(), &lwork,
           &info, 1, 1);
    ASSERT_EQ(info, 0);
    // dsygv returns ascending eigenvalues, so the 1-based columns of X are ranked by W before
    // pairing.
    std::vector<int> order(n);
    std::iota(order.begin(), order.end(), 1);
    std::sort(order.begin(), order.end(), [&](int p, int q) { return r.w[p - 1] < r.w[q - 1]; });
    // With ascending values the largest magnitude sits at one end.
    const double scale = std::max(std::fabs(lam.front()), std::fabs(lam.back()));
    for (int k = 1; k <= n; ++k) {
      EXPECT_NEAR(r.w[order[k - 1] - 1], lam[k - 1], 1e-12 * scale) << n << " value " << k;
      const auto mine = column(r.x, order[k - 1]), ref = column(za, k);
      EXPECT_LT(testing::maxDiff(mine, ref), 1e-12 * testing::maxAbs(ref)) << n << " vector " << k;
    }
  }
}

TEST_F(GeneralizedJacobi, DiagonalInputOneAndNone) {
  Dense a(3, 3), b(3, 3);
  a(1, 1) = 2, a(2, 2) = -6, a(3, 3) = 1;
  b(1, 1) = 4, b(2, 2) = 2, b(3, 3) = 0.25;
  // W is A(i,i)/B(i,i) in input order, and X(i,i) is 1/sqrt(B(i,i)): 1/sqrt(4) = 0.5, 1/sqrt(0.25)
  // = 2. These are exact in binary, so equality is tested without a tolerance.
  const Result r = solve(a, b, 0.0);
  EXPECT_EQ(r.ierr, 0);
  EXPECT_EQ(r.w, (std::vector<Real>{0.5, -3, 4}));
  EXPECT_EQ(r.x(1, 1), 0.5);
  EXPECT_EQ(r.x(3, 3), 2.0);
  EXPECT_EQ(r.x(1, 2), 0.0);
  Dense a1(1, 1), b1(1, 1);
  a1(1, 1) = 3, b1(1, 1) = 4;
  const Result one = solve(a1, b1);
  EXPECT_EQ(one.w[0], 0.75);
  EXPECT_EQ(one.x(1, 1), 0.5);
  // With N = 0 the flag keeps its incoming value and the null arrays are not touched.
  Int ierr = 7;
  FALA14(nullptr, nullptr, nullptr, nullptr, 0, 1e-12, ierr);
  EXPECT_EQ(ierr, 7);
}

TEST_F(GeneralizedJacobi, Refusals) {
  Dense a(2, 2), b(2, 2);
  a(1, 1) = 6, a(1, 2) = a(2, 1) = -2, a(2, 2) = 4;
  b(1, 1) = 2;  // B(2, 2) = 0
  EXPECT_EQ(solve(a, b).ierr, -2);
  EXPECT_TRUE(iwHasLine(" *** ERROR RETURN FROM FALA14 ***"));
  EXPECT_TRUE(iwHasLine("     ERROR FLAG = -2"));
  Int ierr = 0;
  FALA14(a.data(), b.data(), a.data(), a.data(), -1, 1e-12, ierr);
  EXPECT_EQ(ierr, -1);
  // B is now definite, leaving the bad element of A as the sole cause of the -2 below.
  b(2, 2) = 1;
  for (double bad : {std::nan(""), double(INFINITY)}) {
    Dense an = a;
    an(1, 2) = bad;
    EXPECT_EQ(solve(an, b).ierr, -2) << bad;
  }
}

}  // namespace
}  // namespace pelmox
