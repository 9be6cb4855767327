// The substitution sweeps' front kernels against a dense LAPACK solve: a random front's factor
// block (dpotrf of the whole matrix, stored in the blocked layout) solved forward, its update
// rows solved densely with the Schur complement, then backward, must give dposv's solution of
// the whole matrix, for Cholesky and LDLt factors. Fronts and right-hand-side counts are chosen
// so that every tile of the products meets its remainders (rows past a multiple of eight and
// four, vectors past a multiple of five, an odd number of columns in a block), and the blocks
// are also passed in two pieces, as a factor stored in partitions is.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "deps/blas_lapack.hpp"
#include "solver/factorisation/front_layout.hpp"
#include "solver/substitution/front_substitution_kernels.hpp"

namespace pelmox {
namespace {

// A random symmetric matrix of order N with entries in (-1, 1) off the diagonal and N on it:
// positive definite by its dominant diagonal.
std::vector<Real> dominantSymmetric(int n, unsigned seed) {
  std::mt19937 rng{seed};
  std::uniform_real_distribution<Real> u(-1.0, 1.0);
  std::vector<Real> a(std::size_t(n * n));
  for (int j = 0; j < n; ++j) {
    a[std::size_t(j * n + j)] = n;
    for (int i = j + 1; i < n; ++i) a[std::size_t(j * n + i)] = a[std::size_t(i * n + j)] = u(rng);
  }
  return a;
}

struct FrontCase {
  int n, ncol, nrhs;
  bool split;  // the pivot blocks passed in two calls (first block, then the rest)
};

TEST(SubstitutionKernels, FrontSolvesReproduceADenseSolve) {
  const FrontCase cases[] = {
      {200, 130, 10, false}, {200, 130, 11, true}, {77, 65, 4, true}, {13, 13, 7, false},
      {9, 3, 1, false},      {140, 64, 5, false},  {31, 1, 3, false}, {70, 69, 12, true},
  };
  for (const FrontCase& c : cases) {
    const int n = c.n, ncol = c.ncol, m = n - ncol, nrhs = c.nrhs;
    SCOPED_TRACE("front " + std::to_string(n) + " x " + std::to_string(ncol) + ", " +
                 std::to_string(nrhs) + " vectors" + (c.split ? ", split" : ""));
    const std::vector<Real> A = dominantSymmetric(n, unsigned(n * 31 + ncol));
    std::vector<Real> b(std::size_t(n * nrhs));
    std::mt19937 rng{unsigned(nrhs)};
    std::uniform_real_distribution<Real> u(-1.0, 1.0);
    for (auto& x : b) x = u(rng);
    std::vector<Real> expected = b, a = A, chol = A;
    int info = 0;
    dposv_("L", &n, &nrhs, a.data(), &n, expected.data(), &n, &info, 1);
    ASSERT_EQ(info, 0);
    dpotrf_("L", &n, chol.data(), &n, &info, 1);  // its first NCOL columns are the factor block
    ASSERT_EQ(info, 0);
    std::vector<Real> S(std::size_t(std::max(m * m, 1)));  // Schur complement A22 - L21 L21ᵀ
    for (int j = 0; j < m; ++j)
      for (int i = 0; i < m; ++i) {
        Real s = A[std::size_t((ncol + j) * n + ncol + i)];
        for (int k = 0; k < ncol; ++k) s -= chol[std::size_t(k * n + ncol + i)] * chol[std::size_t(k * n + ncol + j)];
        S[std::size_t(j * m + i)] = s;
      }
    std::vector<Int> dpos(std::size_t(n + 1));
    std::vector<Int4> blk(std::size_t(n / 64 + 8));
    Int lenFac = 0, lenUpd = 0;
    Int4 npb = 0, nb = 0;
    QFX_FRONT_LAYOUT(n, ncol, dpos.data(), lenFac, lenUpd, npb, nb, blk.data());
    ASSERT_TRUE(!c.split || npb >= 2);
    for (bool ldlt : {false, true}) {
      SCOPED_TRACE(ldlt ? "LDLt" : "Cholesky");
      std::vector<Real> L(static_cast<std::size_t>(lenFac));
      for (Int4 j = 1; j <= ncol; ++j)
        for (Int4 i = j; i <= n; ++i) {
          const Real l = chol[std::size_t((j - 1) * n + i - 1)], d = chol[std::size_t((j - 1) * n + j - 1)];
          L[std::size_t(dpos[std::size_t(j - 1)] - 1 + (i - j))] = !ldlt ? l : (i == j ? d * d : l / d);
        }
      // The pieces of blocks passed: [first, last) of the NPB pivot blocks, from block first's
      // first entry.
      std::vector<std::pair<Int4, Int4>> pieces{{0, npb}};
      if (c.split) pieces = {{0, 1}, {1, npb}};
      const int ldy = std::max(m, 1);
      std::vector<Real> X(std::size_t(ncol * nrhs)), Y(std::size_t(ldy * nrhs), 0.0), XF(std::size_t(n * nrhs));
      for (int k = 0; k < nrhs; ++k) {
        for (int i = 0; i < ncol; ++i) X[std::size_t(k * ncol + i)] = b[std::size_t(k * n + i)];
        for (int i = 0; i < m; ++i) Y[std::size_t(k * ldy + i)] = b[std::size_t(k * n + ncol + i)];
      }
      Int4 status = 9;
      for (const auto& [p0, p1] : pieces) {
        frontForwardSolve(ldlt, n, ncol, p1 - p0, blk.data() + p0, dpos.data(),
                          L.data() + (dpos[std::size_t(blk[std::size_t(p0)] - 1)] - 1), nrhs, X.data(), ncol,
                          Y.data(), ldy, status);
        ASSERT_EQ(status, 0);
      }
      if (m > 0) {
        std::vector<Real> s = S;
        dposv_("L", &m, &nrhs, s.data(), &m, Y.data(), &m, &info, 1);
        ASSERT_EQ(info, 0);
      }
      for (int k = 0; k < nrhs; ++k)
        for (int i = 0; i < m; ++i) XF[std::size_t(k * n + ncol + i)] = Y[std::size_t(k * ldy + i)];
      for (auto it = pieces.rbegin(); it != pieces.rend(); ++it) {
        const auto [p0, p1] = *it;
        frontBackwardSolve(ldlt, n, ncol, p1 - p0, blk.data() + p0, dpos.data(),
                           L.data() + (dpos[std::size_t(blk[std::size_t(p0)] - 1)] - 1), nrhs, X.data(), ncol,
                           XF.data(), n, status);
        ASSERT_EQ(status, 0);
      }
      for (int k = 0; k < nrhs; ++k)
        for (int i = 0; i < n; ++i) {
          const Real got = i < ncol ? X[std::size_t(k * ncol + i)] : XF[std::size_t(k * n + i)];
          EXPECT_NEAR(got, expected[std::size_t(k * n + i)], 1e-12) << "(" << i << ", " << k << ")";
          if (m > 0 && i < ncol) {
            EXPECT_EQ(XF[std::size_t(k * n + i)], got) << "pivot row " << i << " copied";
          }
        }
    }
  }
}

TEST(SubstitutionKernels, ZeroPivotAndShortFront) {
  // A zero diagonal entry of an LDLt factor: -2, also without right-hand sides; N < NCOL: -1
  // before anything is read.
  std::vector<Int> dpos(21);
  std::vector<Int4> blk(8);
  Int lenFac = 0, lenUpd = 0;
  Int4 npb = 0, nb = 0;
  QFX_FRONT_LAYOUT(20, 12, dpos.data(), lenFac, lenUpd, npb, nb, blk.data());
  std::vector<Real> zero(std::size_t(lenFac), 0.0);
  Real dummy[1] = {0.0};
  Int4 status = 0;
  frontForwardSolve(true, 20, 12, npb, blk.data(), dpos.data(), zero.data(), 0, dummy, 12, dummy, 8, status);
  EXPECT_EQ(status, -2);
  frontForwardSolve(false, 11, 12, npb, blk.data(), dpos.data(), nullptr, 0, dummy, 12, dummy, 1, status);
  EXPECT_EQ(status, -1);
  frontBackwardSolve(false, 11, 12, npb, blk.data(), dpos.data(), nullptr, 0, dummy, 12, dummy, 11, status);
  EXPECT_EQ(status, -1);
}

}  // namespace
}  // namespace pelmox
