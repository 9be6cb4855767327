// Dense factorisation kernels (see the header).
#include "solver/factorisation/dense_kernels.hpp"

#include <algorithm>
#include <cmath>

#include "deps/blas_lapack.hpp"

namespace pelmox {

namespace {

bool badArguments(Int4 N, Int4 LDA, Int4& INFO) {
  if (N < 0) return INFO = -1, true;
  if (LDA < std::max<Int4>(1, N)) return INFO = -3, true;
  INFO = 0;
  return false;
}

void stop(Real* PIVCHK, Real value, Int4 j, Int4& INFO, Int4 code) {
  PIVCHK[1] = value;
  PIVCHK[2] = Real(j);
  INFO = code;
}

// The lower triangle (with the diagonal) of an N x N square from FROM to TO.
void copyLower(Int4 N, const Real* from, Int4 ldf, Real* to, Int4 ldt) {
  for (Int4 j = 0; j < N; ++j)
    std::copy(from + Int(j) * ldf + j, from + Int(j) * ldf + N, to + Int(j) * ldt + j);
}

// The ratio a blocked square must exceed in every column to keep its result: clearly above the
// threshold, and not decayed so far that the order of the sums could decide. Below it the
// column kernel decides as it always has.
Real clearRatio(Real threshold) { return std::max(threshold + 1e-6 * std::fabs(threshold), 1e-8); }

// LDLt of the square in steps of 16 columns: one dgemm brings a step up to date, the column
// kernel factorises its square and dtrsm the rows below it; codes as the column kernel's.
void ldltSteps(Int4 N, Real* A, Int4 LDA, Real* W, Int4 LDW, const Real* REF, Real* PIVCHK,
               Int4& INFO) {
  INFO = 0;
  constexpr Int4 kStep = 16;
  const double minusOne = -1.0, one = 1.0;
  for (Int4 j0 = 0; j0 < N; j0 += kStep) {
    const int jb = int(std::min(kStep, N - j0)), below = int(N - j0) - jb;
    Real* D = A + Int(j0) * LDA + j0;
    if (j0 > 0) {
      const int m = int(N - j0), k = int(j0);
      dgemm_("N", "T", &m, &jb, &k, &minusOne, A + j0, &LDA, W + j0, &LDW, &one, D, &LDA, 1, 1);
    }
    Int4 info = 0;
    QFX_COLUMN_LDLT(jb, D, LDA, W + Int(j0) * LDW + j0, LDW, REF + j0, PIVCHK, info);
    if (info < 0) {
      PIVCHK[2] += Real(j0);
      INFO = info;
      return;
    }
    if (info > 0) INFO = j0 + info;
    if (below > 0) {
      dtrsm_("R", "L", "T", "U", &below, &jb, &one, D, &LDA, D + jb, &LDA, 1, 1, 1, 1);
      QFX_SCALE_COPY(below, jb, D, LDA, D + jb, LDA, W + Int(j0) * LDW + j0 + jb, LDW);
    }
  }
}

}  // namespace

void QFX_COLUMN_CHOL(Int4 N, Real* A, Int4 LDA, const Real* REF, Real* PIVCHK, Int4& INFO) {
  if (badArguments(N, LDA, INFO) || N == 0) return;
  auto a = [&](Int4 i, Int4 j) -> Real& { return A[Int(j - 1) * LDA + (i - 1)]; };
  const double minusOne = -1.0, one = 1.0;
  const int inc = 1;
  for (Int4 j = 1; j <= N; ++j) {
    const int k = j - 1;
    const Real h = a(j, j) - (k > 0 ? ddot_(&k, &a(j, 1), &LDA, &a(j, 1), &LDA) : 0.0);
    if (!(h > 0.0) || !std::isfinite(h)) return stop(PIVCHK, h, j, INFO, -11);
    const Real rho = h / REF[j - 1];
    if (!std::isfinite(rho)) return stop(PIVCHK, rho, j, INFO, -11);
    if (PIVCHK[0] > rho) return stop(PIVCHK, rho, j, INFO, -10);
    PIVCHK[1] = std::min(PIVCHK[1], rho);
    const Real root = std::sqrt(h);
    a(j, j) = root;
    if (j < N) {
      const int m = N - j;
      if (k > 0) dgemv_("N", &m, &k, &minusOne, &a(j + 1, 1), &LDA, &a(j, 1), &LDA, &one, &a(j + 1, j), &inc, 1);
      const double s = 1.0 / root;
      dscal_(&m, &s, &a(j + 1, j), &inc);
    }
  }
}

void choleskySquare(Int4 N, Real* A, Int4 LDA, const Real* REF, Real* PIVCHK, Real* SAVE,
                    Int4& INFO) {
  if (badArguments(N, LDA, INFO) || N == 0) return;
  copyLower(N, A, LDA, SAVE, N);
  const int n = N, lda = LDA;
  int info = 0;
  dpotrf_("L", &n, A, &lda, &info, 1);
  const Real guard = clearRatio(PIVCHK[0]);
  Real least = PIVCHK[1];
  bool clear = info == 0;
  for (Int4 j = 0; clear && j < N; ++j) {
    const Real l = A[Int(j) * LDA + j], rho = l * l / REF[j];
    clear = std::isfinite(rho) && rho > guard;
    least = std::min(least, rho);
  }
  if (clear) {
    PIVCHK[1] = least;
    return;
  }
  copyLower(N, SAVE, N, A, LDA);
  QFX_COLUMN_CHOL(N, A, LDA, REF, PIVCHK, INFO);
}

void QFX_COLUMN_LDLT(Int4 N, Real* A, Int4 LDA, Real* W, Int4 LDW, const Real* REF,
                     Real* PIVCHK, Int4& INFO) {
  if (badArguments(N, LDA, INFO) || N == 0) return;
  auto a = [&](Int4 i, Int4 j) -> Real& { return A[Int(j - 1) * LDA + (i - 1)]; };
  auto w = [&](Int4 i, Int4 j) -> Real& { return W[Int(j - 1) * LDW + (i - 1)]; };
  const double minusOne = -1.0, one = 1.0;
  const int inc = 1;
  for (Int4 j = 1; j <= N; ++j) {
    if (j > 1) {
      const int m = N - j + 1, k = j - 1;
      dgemv_("N", &m, &k, &minusOne, &a(j, 1), &LDA, &w(j, 1), &LDW, &one, &a(j, j), &inc, 1);
    }
    const Real d = a(j, j);
    const Real rho = std::fabs(d) / std::fabs(REF[j - 1]);
    // A zero or non-finite pivot would reach the division whatever the threshold.
    if (d == 0.0 || !std::isfinite(d) || !std::isfinite(rho) || PIVCHK[0] > rho) {
      const Int4 code = -10;
      return stop(PIVCHK, rho, j, INFO, code);
    }
    PIVCHK[1] = std::min(PIVCHK[1], rho);
    if (d < 0.0) INFO = j;
    if (j < N) {
      const int m = N - j;
      dcopy_(&m, &a(j + 1, j), &inc, &w(j + 1, j), &inc);
      const double s = 1.0 / d;
      dscal_(&m, &s, &a(j + 1, j), &inc);
    }
  }
}

void ldltSquare(Int4 N, Real* A, Int4 LDA, Real* W, Int4 LDW, const Real* REF, Real* PIVCHK,
                Real* SAVE, Int4& INFO) {
  if (badArguments(N, LDA, INFO) || N == 0) return;
  copyLower(N, A, LDA, SAVE, N);
  Real trial[4] = {clearRatio(PIVCHK[0]), PIVCHK[1], PIVCHK[2], PIVCHK[3]};
  ldltSteps(N, A, LDA, W, LDW, REF, trial, INFO);
  if (INFO >= 0) {
    PIVCHK[1] = trial[1];
    return;
  }
  copyLower(N, SAVE, N, A, LDA);
  QFX_COLUMN_LDLT(N, A, LDA, W, LDW, REF, PIVCHK, INFO);
}

void QFX_SCALE_COPY(Int4 M, Int4 NC, const Real* D, Int4 LDD, Real* X, Int4 LDX, Real* W,
                    Int4 LDW) {
  if (M <= 0 || NC <= 0) return;
  const int inc = 1;
  for (Int4 j = 1; j <= NC; ++j) {
    Real* x = X + Int(j - 1) * LDX;
    dcopy_(&M, x, &inc, W + Int(j - 1) * LDW, &inc);
    const double s = 1.0 / D[Int(j - 1) * LDD + (j - 1)];
    dscal_(&M, &s, x, &inc);
  }
}

void lowerUpdate(int M, int V, int K, const Real* A, int LDA, const Real* B, int LDB, Real* C,
                 int LDC, bool WHOLE) {
  const double minusOne = -1.0, one = 1.0;
  if (M <= 0 || V <= 0 || K <= 0) return;
  // OpenBLAS's dgemm sums a word's products over K in the same order in every call whose rows
  // and columns start where the whole call's register tiles do (a remainder of one row is summed
  // otherwise): the strips and the rows below start at multiples of kQfxSquareStrip, so the
  // square is cut only when its width is one too (every full 64-column block).
  if (WHOLE || M < V || V % kQfxSquareStrip != 0) {
    dgemm_("N", "T", &M, &V, &K, &minusOne, A, &LDA, B, &LDB, &one, C, &LDC, 1, 1);
    return;
  }
  for (int c = 0; c < V; c += kQfxSquareStrip) {
    const int w = std::min(kQfxSquareStrip, V - c), m = V - c;
    dgemm_("N", "T", &m, &w, &K, &minusOne, A + c, &LDA, B + c, &LDB, &one, C + Int(c) * LDC + c, &LDC, 1, 1);
  }
  const int below = M - V;
  if (below > 0) dgemm_("N", "T", &below, &V, &K, &minusOne, A + V, &LDA, B, &LDB, &one, C + V, &LDC, 1, 1);
}

}  // namespace pelmox
