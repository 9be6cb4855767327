// The front layout of the numeric factorisation and its dense kernels: positions by hand, the
// tridiagonal matrix (-1, 2, -1) against its closed forms, inertia against its eigenvalues,
// and one pivot block of a random front against LAPACK (dpotrf of the block, the Schur
// complement of the rest).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

#include "common/real_bits.hpp"
#include "deps/blas_lapack.hpp"
#include "solver/factorisation/dense_kernels.hpp"
#include "solver/factorisation/front_elimination.hpp"
#include "solver/factorisation/front_team.hpp"
#include "solver/factorisation/front_layout.hpp"
#include "solver/factorisation/front_solve_kernels.hpp"

namespace pelmox {
namespace {

TEST(FrontLayout, BlocksAndDiagonalPositionsOfAFront) {
  std::vector<Int> dpos(151);
  std::vector<Int4> blk(8);
  Int lenFac = 0, lenUpd = 0;
  Int4 npb = 0, nb = 0;
  QFX_FRONT_LAYOUT(150, 100, dpos.data(), lenFac, lenUpd, npb, nb, blk.data());
  EXPECT_EQ(std::vector<Int4>(blk.begin(), blk.begin() + 4), (std::vector<Int4>{1, 37, 101, 151}));
  EXPECT_EQ(npb, 2);
  EXPECT_EQ(nb, 3);
  EXPECT_EQ(lenFac, 12696);
  EXPECT_EQ(lenUpd, 2500);
  EXPECT_EQ(dpos[1], 152);
  EXPECT_EQ(dpos[36], 5401);
  EXPECT_EQ(dpos[37], 5516);
  EXPECT_EQ(dpos[100], 12697);
  EXPECT_EQ(dpos[150], 15197);
  QFX_FRONT_LAYOUT(128, 128, dpos.data(), lenFac, lenUpd, npb, nb, blk.data());
  EXPECT_EQ(lenFac, 12288);
  EXPECT_EQ(lenUpd, 0);
  EXPECT_EQ(nb, 2);
  EXPECT_EQ(blk[2], 129);
  std::vector<Int> upd(66);
  QFX_UPDATE_POSITIONS(3, upd.data());
  EXPECT_EQ(std::vector<Int>(upd.begin(), upd.begin() + 4), (std::vector<Int>{1, 5, 9, 10}));
  QFX_UPDATE_POSITIONS(64, upd.data());
  EXPECT_EQ(upd[63], 4096);
  EXPECT_EQ(upd[64], 4097);
}

// tridiag(-1, 2, -1) of order n, column-major.
std::vector<Real> tridiagonal(int n, Real shift = 0.0) {
  std::vector<Real> a(std::size_t(n * n), 0.0);
  for (int i = 0; i < n; ++i) {
    a[std::size_t(i * n + i)] = 2.0 - shift;
    if (i + 1 < n) a[std::size_t(i * n + i + 1)] = a[std::size_t((i + 1) * n + i)] = -1.0;
  }
  return a;
}

TEST(FrontKernel, TridiagonalAgainstClosedForms) {
  const int n = 10;
  const std::vector<Real> ref(n, 2.0);
  // Cholesky: L(k,k) = sqrt((k+1)/k).
  std::vector<Real> a = tridiagonal(n);
  Real pivchk[4] = {0.0, 1.0, 0.0, 0.0};
  Int4 info = 9;
  QFX_COLUMN_CHOL(n, a.data(), n, ref.data(), pivchk, info);
  ASSERT_EQ(info, 0);
  for (int k = 1; k <= n; ++k)
    EXPECT_NEAR(a[std::size_t((k - 1) * n + k - 1)], std::sqrt(Real(k + 1) / k), 1e-14) << k;
  EXPECT_NEAR(pivchk[1], 0.55, 1e-14);
  // LDLt: d_k = (k+1)/k, L(k+1,k) = -k/(k+1), W = L·D.
  a = tridiagonal(n);
  std::vector<Real> w(std::size_t(n * n), 0.0);
  pivchk[1] = 1.0;
  QFX_COLUMN_LDLT(n, a.data(), n, w.data(), n, ref.data(), pivchk, info);
  ASSERT_EQ(info, 0);
  for (int k = 1; k <= n; ++k) {
    EXPECT_NEAR(a[std::size_t((k - 1) * n + k - 1)], Real(k + 1) / k, 1e-14) << k;
    if (k < n) {
      EXPECT_NEAR(a[std::size_t((k - 1) * n + k)], -Real(k) / (k + 1), 1e-14) << k;
      EXPECT_NEAR(w[std::size_t((k - 1) * n + k)], -1.0, 1e-14) << k;
    }
  }
  EXPECT_NEAR(pivchk[1], 0.55, 1e-14);
  // Minus sigma I: the negative pivots count the eigenvalues 2 - 2cos(k pi/11) below sigma.
  for (Real sigma : {0.5, 1.5, 2.5, 3.9}) {
    a = tridiagonal(n, sigma);
    pivchk[0] = 0.0;
    QFX_COLUMN_LDLT(n, a.data(), n, w.data(), n, ref.data(), pivchk, info);
    int negative = 0, below = 0, last = 0;
    for (int k = 1; k <= n; ++k) {
      if (a[std::size_t((k - 1) * n + k - 1)] < 0.0) ++negative, last = k;
      below += 2.0 - 2.0 * std::cos(k * M_PI / (n + 1)) < sigma;
    }
    EXPECT_EQ(negative, below) << sigma;
    EXPECT_EQ(info, last) << sigma;
  }
}

TEST(FrontKernel, EdgeCasesOfTheColumnKernels) {
  Real one[1] = {1.0}, ref[5] = {1, 1, 1, 1, 1};
  Real pivchk[4] = {0.0, 1.0, 0.0, 0.0};
  Int4 info = 9;
  QFX_COLUMN_CHOL(0, one, 1, ref, pivchk, info);
  EXPECT_EQ(info, 0);
  QFX_COLUMN_CHOL(-1, one, 1, ref, pivchk, info);
  EXPECT_EQ(info, -1);
  QFX_COLUMN_CHOL(1, one, 0, ref, pivchk, info);
  EXPECT_EQ(info, -3);
  // A zero Cholesky pivot: -11, not -10.
  Real zero[4] = {1.0, 1.0, 1.0, 1.0};
  pivchk[0] = 0.5;
  QFX_COLUMN_CHOL(2, zero, 2, ref, pivchk, info);
  EXPECT_EQ(info, -11);
  EXPECT_EQ(pivchk[1], 0.0);
  EXPECT_EQ(pivchk[2], 2.0);
  // A ratio equal to the threshold passes; below it stops with -10.
  Real d[1] = {0.5};
  pivchk[0] = 0.5, pivchk[1] = 1.0;
  QFX_COLUMN_CHOL(1, d, 1, ref, pivchk, info);
  EXPECT_EQ(info, 0);
  d[0] = 0.25;
  QFX_COLUMN_CHOL(1, d, 1, ref, pivchk, info);
  EXPECT_EQ(info, -10);
  // LDLt: negative pivots in columns 2 and 5 give 5; a zero pivot fails even without a
  // threshold (it would be divided by).
  Real diag[25] = {}, w[25] = {};
  const Real values[5] = {1, -2, 3, 4, -5};
  for (int k = 0; k < 5; ++k) diag[k * 6] = values[k];
  pivchk[0] = 0.0, pivchk[1] = 1.0;
  QFX_COLUMN_LDLT(5, diag, 5, w, 5, ref, pivchk, info);
  EXPECT_EQ(info, 5);
  Real singular[4] = {0.0, 1.0, 1.0, 0.0};
  QFX_COLUMN_LDLT(2, singular, 2, w, 2, ref, pivchk, info);
  EXPECT_EQ(info, -10);
  EXPECT_EQ(pivchk[2], 1.0);
}

// A random symmetric positive definite matrix of order n (column-major).
std::vector<Real> randomSpd(int n, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<Real> u(-1.0, 1.0);
  std::vector<Real> b(std::size_t(n * n)), a(std::size_t(n * n), 0.0);
  for (auto& x : b) x = u(rng);
  const double one = 1.0, zero = 0.0;
  dgemm_("N", "T", &n, &n, &n, &one, b.data(), &n, b.data(), &n, &zero, a.data(), &n, 1, 1);
  for (int i = 0; i < n; ++i) a[std::size_t(i * n + i)] += n;
  return a;
}

// The blocked squares (dpotrf; 16-column steps of LDLt) against the column kernels on the same
// square, stored with a leading dimension larger than its order: factor, L·D, the code, the
// smallest ratio and the failing column. (The column kernels are checked against closed forms
// and LAPACK above.) Cases: positive definite squares; a negative diagonal (an indefinite LDLt;
// a Cholesky that stops there with the column kernel's code); a zero pivot in a later step (row
// and column zero before it); a threshold equal to the smallest ratio (passes) and just above
// it (fails at that column).
TEST(FrontKernel, BlockedSquaresAgreeWithTheColumnKernels) {
  enum Kind { kDefinite, kNegative, kZero, kThresholdMet, kThresholdMissed };
  struct Case {
    const char* name;
    int n, column;
    Kind kind;
  };
  const Case cases[] = {
      {"definite 64", 64, 0, kDefinite},          {"definite 37", 37, 0, kDefinite},
      {"definite 1", 1, 0, kDefinite},            {"negative at 40", 64, 40, kNegative},
      {"negative at 3", 20, 3, kNegative},        {"zero pivot at 21", 64, 21, kZero},
      {"threshold met", 50, 0, kThresholdMet},    {"threshold missed", 50, 0, kThresholdMissed},
  };
  for (const Case& c : cases)
    for (const bool ldlt : {false, true}) {
      SCOPED_TRACE(::testing::Message() << c.name << (ldlt ? " LDLt" : " Cholesky"));
      const int n = c.n, ld = n + 5;
      const std::vector<Real> spd = randomSpd(n, unsigned(n + c.column));
      std::vector<Real> A(std::size_t(ld) * n, 0.0), ref(static_cast<std::size_t>(n));
      for (int j = 0; j < n; ++j) {
        ref[std::size_t(j)] = spd[std::size_t(j) * n + j];
        for (int i = 0; i < n; ++i) A[std::size_t(j) * ld + i] = spd[std::size_t(j) * n + i];
      }
      const int k = c.column - 1;
      if (c.kind == kNegative) A[std::size_t(k) * ld + k] = -500.0;
      if (c.kind == kZero)
        for (int i = 0; i <= k; ++i) A[std::size_t(i) * ld + k] = A[std::size_t(k) * ld + i] = 0.0;
      // The thresholds from the column kernel's smallest ratio.
      Real threshold = 0.0;
      if (c.kind == kThresholdMet || c.kind == kThresholdMissed) {
        std::vector<Real> B(A), W(A.size(), 0.0);
        Real p[4] = {0.0, 1e300, 0.0, 0.0};
        Int4 info = 0;
        if (ldlt) QFX_COLUMN_LDLT(n, B.data(), ld, W.data(), ld, ref.data(), p, info);
        else QFX_COLUMN_CHOL(n, B.data(), ld, ref.data(), p, info);
        threshold = c.kind == kThresholdMet ? p[1] : p[1] * (1.0 + 1e-12);
      }
      std::vector<Real> colA(A), blkA(A), colW(A.size(), 0.0), blkW(A.size(), 0.0);
      std::vector<Real> save(static_cast<std::size_t>(n) * n);
      Real colP[4] = {threshold, 1e300, 0.0, 0.0}, blkP[4] = {threshold, 1e300, 0.0, 0.0};
      Int4 colInfo = 0, blkInfo = 0;
      if (ldlt) {
        QFX_COLUMN_LDLT(n, colA.data(), ld, colW.data(), ld, ref.data(), colP, colInfo);
        ldltSquare(n, blkA.data(), ld, blkW.data(), ld, ref.data(), blkP, save.data(), blkInfo);
      } else {
        QFX_COLUMN_CHOL(n, colA.data(), ld, ref.data(), colP, colInfo);
        choleskySquare(n, blkA.data(), ld, ref.data(), blkP, save.data(), blkInfo);
      }
      EXPECT_EQ(blkInfo, colInfo);
      const bool fails = c.kind == kZero || c.kind == kThresholdMissed || (c.kind == kNegative && !ldlt);
      EXPECT_EQ(colInfo < 0, fails);
      if (ldlt && c.kind == kNegative) {
        EXPECT_GE(colInfo, c.column);
      }
      if (fails) {
        EXPECT_EQ(blkP[2], colP[2]);  // the failing column
        EXPECT_EQ(blkP[1], colP[1]);  // its ratio
        if (c.column > 0) {
          EXPECT_EQ(colP[2], Real(c.column));
        }
        continue;
      }
      EXPECT_NEAR(blkP[1], colP[1], 1e-12 * std::fabs(colP[1]));
      Real worst = 0.0;
      for (int j = 0; j < n; ++j)
        for (int i = j; i < n; ++i) {
          const std::size_t at = std::size_t(j) * ld + i;
          worst = std::max(worst, std::fabs(blkA[at] - colA[at]));
          if (ldlt && i > j) worst = std::max(worst, std::fabs(blkW[at] - colW[at]));
        }
      EXPECT_LT(worst, 1e-12);
    }
}

TEST(FrontKernel, OnePivotBlockAgainstLapack) {
  // Front of order 80 with a pivot block of 16 columns and update blocks 17-80 (64) and none
  // else: column kernel, triangular solve below it, and the update of the later block equal
  // dpotrf of the block and the Schur complement (LDLt: D = diag(L)², W = L·D).
  const int n = 80, w = 16, m = n - w;
  const std::vector<Real> A = randomSpd(n, 7);
  const std::vector<Int4> blk{1, 17, 81};
  std::vector<Int> dpos(n + 1);
  Int lenFac = 0, lenUpd = 0;
  Int4 npb = 0, nb = 0;
  std::vector<Int4> b(4);
  QFX_FRONT_LAYOUT(n, w, dpos.data(), lenFac, lenUpd, npb, nb, b.data());
  // Reference: dpotrf of A11, L21 = A21 L11⁻ᵀ, S = A22 - L21 L21ᵀ.
  std::vector<Real> ref = A;
  int info = 0;
  dpotrf_("L", &n, ref.data(), &n, &info, 1);  // the leading w columns are L11 and L21
  std::vector<Real> S(std::size_t(m * m));
  for (int j = 0; j < m; ++j)
    for (int i = 0; i < m; ++i) {
      Real s = A[std::size_t((w + j) * n + w + i)];
      for (int k = 0; k < w; ++k) s -= ref[std::size_t(k * n + w + i)] * ref[std::size_t(k * n + w + j)];
      S[std::size_t(j * m + i)] = s;
    }
  for (bool ldlt : {false, true}) {
    // The front: pivot block (n x w) then the update block (m x m), both from their diagonal.
    std::vector<Real> L(std::size_t(n * w)), T(std::size_t(m * m)), W(std::size_t(n * w), 0.0);
    for (int j = 0; j < w; ++j)
      for (int i = 0; i < n; ++i) L[std::size_t(j * n + i)] = A[std::size_t(j * n + i)];
    for (int j = 0; j < m; ++j)
      for (int i = 0; i < m; ++i) T[std::size_t(j * m + i)] = A[std::size_t((w + j) * n + w + i)];
    std::vector<Real> diag(w);
    for (int k = 0; k < w; ++k) diag[std::size_t(k)] = A[std::size_t(k * n + k)];
    Real pivchk[4] = {0.0, 1.0, 0.0, 0.0};
    Int4 status = 0;
    const double one = 1.0;
    if (!ldlt) {
      QFX_COLUMN_CHOL(w, L.data(), n, diag.data(), pivchk, status);
      ASSERT_EQ(status, 0);
      dtrsm_("R", "L", "T", "N", &m, &w, &one, L.data(), &n, L.data() + w, &n, 1, 1, 1, 1);
      QFX_UPDATE_CHOL(n, 1, 1, 2, 2, blk.data(), dpos.data(), L.data(), T.data());
    } else {
      QFX_COLUMN_LDLT(w, L.data(), n, W.data(), n, diag.data(), pivchk, status);
      ASSERT_EQ(status, 0);
      dtrsm_("R", "L", "T", "U", &m, &w, &one, L.data(), &n, L.data() + w, &n, 1, 1, 1, 1);
      QFX_SCALE_COPY(m, w, L.data(), n, L.data() + w, n, W.data() + w, n);
      QFX_UPDATE_LDLT(n, 1, 1, 2, 2, blk.data(), dpos.data(), L.data(), T.data(), W.data());
    }
    for (int j = 0; j < w; ++j) {
      const Real djj = L[std::size_t(j * n + j)];
      const Real s = ldlt ? std::sqrt(djj) : 1.0;
      EXPECT_NEAR(ldlt ? s : djj, ref[std::size_t(j * n + j)], 1e-12) << ldlt << " " << j;
      for (int i = j + 1; i < n; ++i)
        EXPECT_NEAR(L[std::size_t(j * n + i)] * s, ref[std::size_t(j * n + i)], 1e-12)
            << ldlt << " (" << i << ", " << j << ")";
    }
    for (int j = 0; j < m; ++j)
      for (int i = j; i < m; ++i)
        EXPECT_NEAR(T[std::size_t(j * m + i)], S[std::size_t(j * m + i)], 1e-10)
            << ldlt << " (" << i << ", " << j << ")";
  }
}

TEST(FrontKernel, LowerUpdateTakesTheSquareInStripsToTheBit) {
  // C -= A·Bᵀ on and below the diagonal of C's first V rows: every such word equals, bit for bit,
  // the word of one dgemm over the whole target, and agrees with the sums written out. A square
  // whose width is a multiple of the strips is cut: its upper triangle outside the strips (rows
  // above a strip's first column) is left as it was, so those products are not computed; any
  // other width is one dgemm, every word as the reference's. Cases: one strip, several, a
  // square with no rows below, odd row counts below, the panel's inner dimensions (64, 192, 320)
  // and odd ones; widths that are not cut (narrow blocks). BLAS on one thread, as the
  // factorisation calls it wherever it promises the same bits.
  const OneBlasThread blas(true);
  struct Case {
    int M, V, K;
  };
  const Case cases[] = {{16, 16, 1},   {41, 16, 64},   {64, 64, 64},   {64, 64, 192},  {201, 64, 192},
                        {333, 48, 320}, {600, 64, 100}, {131, 32, 257}, {1, 1, 1},      {9, 7, 3},
                        {70, 17, 5},    {333, 50, 320}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "M " << c.M << " V " << c.V << " K " << c.K);
    std::mt19937 rng(unsigned(c.M * 7 + c.V * 3 + c.K));
    std::uniform_real_distribution<Real> u(-1.0, 1.0);
    const int lda = c.M + 3, ldb = c.V + 2, ldc = c.M + 1;
    std::vector<Real> A(std::size_t(lda) * c.K), B(std::size_t(ldb) * c.K), C0(std::size_t(ldc) * c.V);
    for (Real& x : A) x = u(rng);
    for (Real& x : B) x = u(rng);
    for (Real& x : C0) x = u(rng);
    std::vector<Real> whole = C0, strips = C0;
    lowerUpdate(c.M, c.V, c.K, A.data(), lda, B.data(), ldb, whole.data(), ldc, true);
    lowerUpdate(c.M, c.V, c.K, A.data(), lda, B.data(), ldb, strips.data(), ldc);
    for (int j = 0; j < c.V; ++j)
      for (int i = 0; i < c.M; ++i) {
        const std::size_t w = std::size_t(j) * ldc + i;
        if (i >= j) {
          Real sum = 0.0;
          for (int k = 0; k < c.K; ++k) sum += A[std::size_t(k) * lda + i] * B[std::size_t(k) * ldb + j];
          ASSERT_NEAR(whole[w], C0[w] - sum, 1e-12 * c.K) << "(" << i << ", " << j << ") against the sums";
          ASSERT_EQ(std::memcmp(&whole[w], &strips[w], sizeof(Real)), 0) << "(" << i << ", " << j << ")";
        } else if (c.V % kQfxSquareStrip != 0) {
          ASSERT_EQ(std::memcmp(&whole[w], &strips[w], sizeof(Real)), 0) << "(" << i << ", " << j << ") not one call";
        } else if (i < j / kQfxSquareStrip * kQfxSquareStrip) {
          ASSERT_EQ(strips[w], C0[w]) << "(" << i << ", " << j << ") above the strip was computed";
        }
      }
  }
}

TEST(FrontKernel, SubstitutionKernelsReproduceADenseSolve) {
  // Front of order 200 with 130 pivot columns (blocks of 2, 64 and 64): the forward kernel, a
  // dense solve of the update rows with the Schur complement, and the backward kernel give the
  // solution of dposv on the whole matrix, for Cholesky and LDLt factors.
  const int n = 200, ncol = 130, m = n - ncol, nrhs = 10;
  const std::vector<Real> A = randomSpd(n, 11);
  std::vector<Real> b(std::size_t(n * nrhs));
  std::mt19937 rng(5);
  std::uniform_real_distribution<Real> u(-1.0, 1.0);
  for (auto& x : b) x = u(rng);
  std::vector<Real> expected = b, a = A;
  std::vector<int> ipiv(n);
  int info = 0;
  dposv_("L", &n, &nrhs, a.data(), &n, expected.data(), &n, &info, 1);
  ASSERT_EQ(info, 0);
  std::vector<Real> chol = A;
  dpotrf_("L", &n, chol.data(), &n, &info, 1);  // its first 130 columns are the factor block
  std::vector<Real> S(std::size_t(m * m));       // Schur complement A22 - L21 L21ᵀ
  for (int j = 0; j < m; ++j)
    for (int i = 0; i < m; ++i) {
      Real s = A[std::size_t((ncol + j) * n + ncol + i)];
      for (int k = 0; k < ncol; ++k)
        s -= chol[std::size_t(k * n + ncol + i)] * chol[std::size_t(k * n + ncol + j)];
      S[std::size_t(j * m + i)] = s;
    }
  std::vector<Int> dpos(n + 1);
  std::vector<Int4> blk(8);
  Int lenFac = 0, lenUpd = 0;
  Int4 npb = 0, nb = 0;
  QFX_FRONT_LAYOUT(n, ncol, dpos.data(), lenFac, lenUpd, npb, nb, blk.data());
  ASSERT_EQ(std::vector<Int4>(blk.begin(), blk.begin() + 4), (std::vector<Int4>{1, 3, 67, 131}));
  for (bool ldlt : {false, true}) {
    // The factor block in the blocked layout.
    std::vector<Real> L(static_cast<std::size_t>(lenFac));
    for (Int4 bk = 0; bk < npb; ++bk)
      for (Int4 j = blk[bk]; j < blk[bk + 1]; ++j)
        for (Int4 i = j; i <= n; ++i) {
          const Real l = chol[std::size_t((j - 1) * n + i - 1)];
          const Real d = chol[std::size_t((j - 1) * n + j - 1)];
          L[std::size_t(dpos[j - 1] - 1 + (i - j))] = !ldlt ? l : (i == j ? d * d : l / d);
        }
    std::vector<Real> X(static_cast<std::size_t>(ncol * nrhs)), Y(static_cast<std::size_t>(m * nrhs)),
        XF(static_cast<std::size_t>(n * nrhs));
    for (int k = 0; k < nrhs; ++k) {
      for (int i = 0; i < ncol; ++i) X[std::size_t(k * ncol + i)] = b[std::size_t(k * n + i)];
      for (int i = 0; i < m; ++i) Y[std::size_t(k * m + i)] = b[std::size_t(k * n + ncol + i)];
    }
    Int4 status = 9;
    (ldlt ? QFX_FRONT_SOLVE_LDLT_F : QFX_FRONT_SOLVE_CHOL_F)(n, ncol, npb, blk.data(), dpos.data(),
                                                             L.data(), nrhs, X.data(), ncol,
                                                             Y.data(), m, status, nullptr);
    ASSERT_EQ(status, 0);
    std::vector<Real> s = S;
    dposv_("L", &m, &nrhs, s.data(), &m, Y.data(), &m, &info, 1);
    for (int k = 0; k < nrhs; ++k)
      for (int i = 0; i < m; ++i) XF[std::size_t(k * n + ncol + i)] = Y[std::size_t(k * m + i)];
    (ldlt ? QFX_FRONT_SOLVE_LDLT_B : QFX_FRONT_SOLVE_CHOL_B)(n, ncol, npb, blk.data(), dpos.data(),
                                                             L.data(), nrhs, X.data(), ncol,
                                                             XF.data(), n, status, nullptr);
    ASSERT_EQ(status, 0);
    for (int k = 0; k < nrhs; ++k)
      for (int i = 0; i < n; ++i)
        EXPECT_NEAR(XF[std::size_t(k * n + i)], expected[std::size_t(k * n + i)], 1e-12)
            << ldlt << " (" << i << ", " << k << ")";
  }
  // A zero diagonal entry of an LDLt factor: -2, also without right-hand sides; N < NCOL: -1.
  std::vector<Real> zero(std::size_t(lenFac), 0.0);
  Real dummy[1] = {0.0};
  Int4 status = 0;
  QFX_FRONT_SOLVE_LDLT_F(n, ncol, npb, blk.data(), dpos.data(), zero.data(), 0, dummy, ncol,
                         dummy, m, status);
  EXPECT_EQ(status, -2);
  QFX_FRONT_SOLVE_CHOL_B(ncol - 1, ncol, npb, blk.data(), dpos.data(), zero.data(), 0, dummy,
                         ncol, dummy, n, status);
  EXPECT_EQ(status, -1);
}

TEST(FrontKernel, OneVectorTriangularSolveUndoesTheTriangle) {
  // B = op(L) X by plain sums (L lower, leading dimension W + 5, stored or unit diagonal), then
  // the solve must give X back to 1e-13, for widths up to a block and every flag.
  std::mt19937 rng(17);
  std::uniform_real_distribution<Real> u(-1.0, 1.0);
  for (const Int4 w : {1, 2, 3, 4, 5, 7, 8, 9, 63, 64}) {
    const Int4 ld = w + 5;
    std::vector<Real> L(std::size_t(ld) * std::size_t(w)), x(static_cast<std::size_t>(w));
    for (Int4 j = 0; j < w; ++j) {
      for (Int4 i = 0; i < ld; ++i) L[std::size_t(j) * ld + i] = u(rng) / w;
      L[std::size_t(j) * ld + j] = 1.5 + 0.5 * u(rng);
    }
    for (auto& v : x) v = u(rng);
    for (const bool transposed : {false, true})
      for (const bool unit : {false, true}) {
        SCOPED_TRACE(::testing::Message() << "width " << w << (transposed ? " transposed" : "")
                                          << (unit ? " unit diagonal" : ""));
        auto l = [&](Int4 i, Int4 j) { return i == j && unit ? 1.0 : L[std::size_t(j) * ld + i]; };
        std::vector<Real> b(std::size_t(w), 0.0);
        for (Int4 i = 0; i < w; ++i)
          for (Int4 j = 0; j < w; ++j)
            if (transposed ? j >= i : j <= i) b[std::size_t(i)] += (transposed ? l(j, i) : l(i, j)) * x[std::size_t(j)];
        oneVectorTriangularSolve(transposed, unit, w, L.data(), ld, b.data());
        for (Int4 i = 0; i < w; ++i) EXPECT_NEAR(b[std::size_t(i)], x[std::size_t(i)], 1e-13) << "row " << i;
      }
  }
}

// A W x W lower triangle (leading dimension LD), well conditioned, and a vector of W, drawn
// from SEED.
struct OneVectorTriangle {
  Int4 w = 0, ld = 0;
  std::vector<Real> L, x;
  OneVectorTriangle(Int4 width, Int4 lead, unsigned seed) : w(width), ld(lead) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<Real> u(-1.0, 1.0);
    L.resize(std::size_t(ld) * std::size_t(w));
    x.resize(std::size_t(w));
    for (Int4 j = 0; j < w; ++j) {
      for (Int4 i = 0; i < ld; ++i) L[std::size_t(j) * ld + i] = u(rng) / w;
      L[std::size_t(j) * ld + j] = 1.5 + 0.5 * u(rng);
    }
    for (auto& v : x) v = u(rng);
  }
  // X solved by dtrsv_ itself.
  std::vector<Real> byDtrsv(bool transposed, bool unit) const {
    std::vector<Real> b = x;
    const int one = 1;
    dtrsv_("L", transposed ? "T" : "N", unit ? "U" : "N", &w, L.data(), &ld, b.data(), &one, 1, 1, 1);
    return b;
  }
  std::vector<Real> byRoutine(bool transposed, bool unit) const {
    std::vector<Real> b = x;
    oneVectorTriangularSolve(transposed, unit, w, L.data(), ld, b.data());
    return b;
  }
};

TEST(FrontKernel, OneVectorTriangularSolveGivesDtrsvsWords) {
  // The driver behind dtrsv_ with the thread's own buffer, and dtrsv_ itself when the switch is
  // off, give dtrsv_'s words bit for bit: widths within one of the driver's blocks, across
  // block ends (its matrix-vector kernel then works in the buffer) and well past them, every
  // flag. This build's BLAS has the drivers, so the own-buffer path is the one tested.
  ASSERT_NE(dtrsv_NLN, nullptr);
  ASSERT_NE(dtrsv_NLU, nullptr);
  ASSERT_NE(dtrsv_TLN, nullptr);
  ASSERT_NE(dtrsv_TLU, nullptr);
  for (const bool own : {true, false}) {
    oneVectorTriangleOwnBuffer = own;
    for (const Int4 w : {1, 2, 5, 31, 32, 33, 63, 64, 65, 129, 300, 1000}) {
      const OneVectorTriangle t(w, w + 3, unsigned(w));
      for (const bool transposed : {false, true})
        for (const bool unit : {false, true}) {
          SCOPED_TRACE(::testing::Message() << "width " << w << (transposed ? " transposed" : "")
                                            << (unit ? " unit diagonal" : "") << (own ? " own buffer" : " dtrsv_"));
          EXPECT_EQ(testing::bitsOf(t.byRoutine(transposed, unit)), testing::bitsOf(t.byDtrsv(transposed, unit)));
        }
    }
  }
  oneVectorTriangleOwnBuffer = true;
}

TEST(FrontKernel, OneVectorTrianglesOnSeveralThreadsAtOnceGiveOneThreadsWords) {
  // Threads solving triangles at the same time, each in its own buffer (a small one first, then
  // a larger one that makes it grow), give the words of one thread solving them in turn.
  const Int4 widths[] = {7, 64, 200, 65, 900, 3};
  std::vector<OneVectorTriangle> triangles;
  for (const Int4 w : widths) triangles.emplace_back(w, w + 1, unsigned(100 + w));
  std::vector<std::vector<std::uint64_t>> expected;
  for (const OneVectorTriangle& t : triangles)
    for (const bool transposed : {false, true}) expected.push_back(testing::bitsOf(t.byDtrsv(transposed, false)));
  for (const int threads : {1, 2, 4}) {
    std::vector<std::vector<std::vector<std::uint64_t>>> got{std::size_t(threads)};
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t)
      pool.emplace_back([&, t] {
        for (int round = 0; round < 50; ++round)
          for (const OneVectorTriangle& tri : triangles)
            for (const bool transposed : {false, true}) {
              std::vector<std::uint64_t> bits = testing::bitsOf(tri.byRoutine(transposed, false));
              if (round == 49) got[std::size_t(t)].push_back(std::move(bits));
            }
      });
    for (std::thread& p : pool) p.join();
    for (int t = 0; t < threads; ++t) EXPECT_EQ(got[std::size_t(t)], expected) << threads << " threads, thread " << t;
  }
}

TEST(FrontKernel, OneVectorSweepsRunBlasOnOneThread) {
  // Cases: one right-hand side at three threads (one inside, three after), several right-hand
  // sides (left alone), one thread already (nothing to do). A team of the threads BLAS had
  // comes with one vector at more than one thread.
  const int before = openblas_get_num_threads();
  struct Case {
    const char* name;
    Int nrhs;
    int threads, inside;
    Int team;  // threads of the guard's team, 0 none
  };
  const Case cases[] = {{"one vector", 1, 3, 1, 3}, {"ten vectors", 10, 3, 3, 0}, {"one thread", 1, 1, 1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    openblas_set_num_threads(c.threads);
    if (openblas_get_num_threads() != c.threads) continue;  // a BLAS built for fewer threads
    {
      const OneVectorBlasThreads guard(c.nrhs);
      EXPECT_EQ(openblas_get_num_threads(), c.inside);
      EXPECT_EQ(guard.team() ? guard.team()->size() : 0, c.team);
    }
    EXPECT_EQ(openblas_get_num_threads(), c.threads);
  }
  openblas_set_num_threads(before);
}

TEST(FrontKernel, SharedMatrixVectorProductsEqualOneCall) {
  // Y := Y - op(A) X on a team of four against one dgemv on one thread (bitwise: each element of
  // Y takes the same kernel path) and against a plain sum (1e-12). Shapes whose cut dimension
  // is not a multiple of the piece, a leading dimension above M, and a block too small to share.
  struct Case {
    const char* name;
    const char* trans;
    Int4 m, k, lda;
  };
  const Case cases[] = {{"N, 64 columns", "N", 2000, 64, 2000}, {"N, odd rows", "N", 1999, 37, 2011},
                        {"T, 64 columns", "T", 1500, 64, 1503}, {"T, 50 columns", "T", 3001, 50, 3001},
                        {"N, small", "N", 100, 64, 100},          {"T, small", "T", 100, 20, 100}};
  const int before = openblas_get_num_threads();
  openblas_set_num_threads(1);
  QfxFrontTeam team(4);
  std::mt19937 rng(3);
  std::uniform_real_distribution<Real> u(-1.0, 1.0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const bool t = c.trans[0] == 'T';
    const Int4 nx = t ? c.m : c.k, ny = t ? c.k : c.m;
    std::vector<Real> A(static_cast<std::size_t>(c.lda) * c.k), X(static_cast<std::size_t>(nx)),
        Y0(static_cast<std::size_t>(ny));
    for (auto& v : A) v = u(rng);
    for (auto& v : X) v = u(rng);
    for (auto& v : Y0) v = u(rng);
    std::vector<Real> one = Y0, shared = Y0, plain = Y0;
    sharedMatrixVector(c.trans, c.m, c.k, A.data(), c.lda, X.data(), one.data(), nullptr);
    sharedMatrixVector(c.trans, c.m, c.k, A.data(), c.lda, X.data(), shared.data(), &team);
    for (Int4 j = 0; j < c.k; ++j)
      for (Int4 i = 0; i < c.m; ++i) {
        const Real a = A[std::size_t(j) * c.lda + i];
        if (t) plain[std::size_t(j)] -= a * X[std::size_t(i)];
        else plain[std::size_t(i)] -= a * X[std::size_t(j)];
      }
    for (Int4 i = 0; i < ny; ++i) {
      EXPECT_EQ(shared[std::size_t(i)], one[std::size_t(i)]) << "element " << i;
      EXPECT_NEAR(one[std::size_t(i)], plain[std::size_t(i)], 1e-12) << "element " << i;
    }
  }
  openblas_set_num_threads(before);
}

}  // namespace
}  // namespace pelmox
