// Tests of the modified Gram-Schmidt orthonormalisation against LAPACK's QR factorisation
// (dgeqrf, dorgqr): the Q whose R has a positive diagonal; the zero column and its message;
// no columns; an orthonormal matrix kept.
#include "matrix/gram_schmidt.hpp"

#include <gtest/gtest.h>

#include "iw_print_capture.hpp"
#include "lapack_references.hpp"

namespace pelmox {
namespace {

using testing::Dense;

class GramSchmidt : public testing::IwCaptureFixture {};

// Q of A = QR with diag(R) > 0, by dgeqrf and dorgqr.
Dense lapackQ(Dense a) {
  int m = a.rows, n = a.cols, info = 0, lwork = 64 * n;
  std::vector<double> tau(n), work(lwork);
  dgeqrf_(&m, &n, a.data(), &m, tau.data(), work.data(), &lwork, &info);
  std::vector<double> rdiag(n);
  for (int j = 1; j <= n; ++j) rdiag[j - 1] = a(j, j);
  dorgqr_(&m, &n, &n, a.data(), &m, tau.data(), work.data(), &lwork, &info);
  for (int j = 1; j <= n; ++j)
    if (rdiag[j - 1] < 0)
      for (int i = 1; i <= m; ++i) a(i, j) = -a(i, j);
  return a;
}

TEST_F(GramSchmidt, EqualsTheQOfLapacksQr) {
  for (auto [m, n] : {std::pair{3, 3}, {8, 5}, {40, 12}}) {
    Dense a = testing::randomDense(m, n, unsigned(m * 100 + n));
    const Dense q = lapackQ(a);
    Int ierr = 5;
    MODG11(m, n, a.data(), safe.IW(), ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_LT(testing::maxDiff(a.v, q.v), 1e-12) << m << " x " << n;
  }
}

TEST_F(GramSchmidt, ZeroThirdColumn) {
  Dense a(3, 3);
  a(1, 1) = 2, a(2, 1) = 1, a(1, 2) = 1, a(3, 2) = 3;
  Dense q = lapackQ([&] {
    Dense two(3, 2);
    for (int i = 1; i <= 3; ++i) two(i, 1) = a(i, 1), two(i, 2) = a(i, 2);
    return two;
  }());
  Int ierr = 0;
  MODG11(3, 3, a.data(), safe.IW(), ierr);
  EXPECT_EQ(ierr, -1);
  EXPECT_TRUE(iwHasLine("     ERROR FLAG =  -1"));
  EXPECT_TRUE(iwHasLine(" *** ERROR RETURN FROM MODG11"));
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 2; ++j) EXPECT_NEAR(a(i, j), q(i, j), 1e-14) << i << "," << j;
}

TEST_F(GramSchmidt, NoColumnsAndOrthonormalInput) {
  Dense a = testing::randomDense(3, 3, 7);
  const Dense before = a;
  Int ierr = 4;
  MODG11(3, 0, a.data(), safe.IW(), ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(a.v, before.v);
  Dense rot(3, 3);  // a rotation about z by 30 degrees
  const double c = std::sqrt(3.0) / 2, s = 0.5;
  rot(1, 1) = c, rot(2, 1) = s, rot(1, 2) = -s, rot(2, 2) = c, rot(3, 3) = 1;
  Dense r = rot;
  MODG11(3, 3, r.data(), safe.IW(), ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_LT(testing::maxDiff(r.v, rot.v), 1e-15);
}

}  // namespace
}  // namespace pelmox
