// In-core Cholesky kernels with condition estimate. The factor is kept in place of the lower
// triangle with the reciprocals of the diagonal, so that the substitutions multiply instead of
// divide. Before factorising, CHOC12 equilibrates the matrix to a unit diagonal, which makes the
// LINPACK-style condition estimate independent of the scaling of the freedoms; the equilibration
// is undone on the factor afterwards. The factorisation itself is LAPACK's dpotrf, whose INFO
// is the order of the first leading minor that is not positive definite. Substitutions with
// several right-hand sides go through dtrsm; single vectors through kernels that skip groups of
// four zero entries, which keeps sparse right-hand sides cheap.
#include "matrix/incore_cholesky.hpp"

#include <array>
#include <cmath>
#include <string_view>
#include <vector>

#include "datahandling/safe_parameters.hpp"
#include "deps/blas_lapack.hpp"
#include "matrix/matrix_messages.hpp"
#include "platform/format_engine.hpp"

namespace pelmox {

namespace {

constexpr Int kMaxOrder = 300;      // largest order of CHOL12 (its scratch vector)
constexpr Int kTrsmMinColumns = 4;  // from this many right-hand sides SUBS12 uses dtrsm

// Column-major element (I, J), 1-based, of a matrix with leading dimension LDA.
inline Real& at(Real* a, Int lda, Int i, Int j) { return a[(i - 1) + (j - 1) * lda]; }
inline const Real& at(const Real* a, Int lda, Int i, Int j) { return a[(i - 1) + (j - 1) * lda]; }

// BLAS level 1 with program integers.
inline void scal(Int n, Real s, Real* x, Int inc) {
  if (n <= 0) return;
  const int nn = static_cast<int>(n), ii = static_cast<int>(inc);
  dscal_(&nn, &s, x, &ii);
}
inline Real asum(Int n, const Real* x, Int inc) {
  if (n <= 0) return 0.0;
  const int nn = static_cast<int>(n), ii = static_cast<int>(inc);
  return dasum_(&nn, x, &ii);
}
inline Real dot(Int n, const Real* x, Int incx, const Real* y, Int incy) {
  if (n <= 0) return 0.0;
  const int nn = static_cast<int>(n), ix = static_cast<int>(incx), iy = static_cast<int>(incy);
  return ddot_(&nn, x, &ix, y, &iy);
}
inline void axpy(Int n, Real a, const Real* x, Int incx, Real* y, Int incy) {
  if (n <= 0) return;
  const int nn = static_cast<int>(n), ix = static_cast<int>(incx), iy = static_cast<int>(incy);
  daxpy_(&nn, &a, x, &ix, y, &iy);
}
// y := y - op(M) x with M of ROWS x COLS (leading dimension LD); TRANS 'N' or 'T'.
inline void gemvSubtract(char trans, Int rows, Int cols, const Real* m, Int ld, const Real* x,
                         Real* y) {
  if (rows <= 0 || cols <= 0) return;
  const int r = static_cast<int>(rows), c = static_cast<int>(cols), l = static_cast<int>(ld);
  const int one = 1;
  const Real minus = -1.0, plus = 1.0;
  dgemv_(&trans, &r, &c, &minus, m, &l, x, &one, &plus, y, &one, 1);
}

// Scales Z to unit 1-norm and returns the factor used.
Real normaliseToUnitSum(Int n, Real* z) {
  const Real s = 1.0 / asum(n, z, 1);
  scal(n, s, z, 1);
  return s;
}

// Reciprocal condition estimate of the factored (equilibrated) matrix, after LINPACK's DPOCO
// on R = Lt: R(k, j) = L(j, k) for j > k, r_kk = 1 / stored reciprocal. Z receives an
// approximate null vector of unit 1-norm.
Real estimateReciprocalCondition(const Real* a, Int lda, Int n, Real anorm, Real* z) {
  auto rkk = [&](Int k) { return 1.0 / at(a, lda, k, k); };
  for (Int j = 0; j < n; ++j) z[j] = 0.0;

  // Solve Rt w = e, the signs of e chosen to make w grow.
  Real ek = 1.0;
  for (Int k = 1; k <= n; ++k) {
    Real& zk = z[k - 1];
    if (zk != 0.0) ek = std::copysign(ek, -zk);
    const Real r = rkk(k);
    if (std::fabs(ek - zk) > r) {
      const Real s = r / std::fabs(ek - zk);
      scal(n, s, z, 1);
      ek = s * ek;
    }
    Real wk = ek - zk;
    Real wkm = -ek - zk;
    Real s = std::fabs(wk);
    Real sm = std::fabs(wkm);
    wk /= r;
    wkm /= r;
    if (k < n) {
      const Real* col = &at(a, lda, k + 1, k);  // R(k, k+1..n) = L(k+1..n, k)
      for (Int j = k + 1; j <= n; ++j) {
        const Real rkj = col[j - k - 1];
        sm += std::fabs(z[j - 1] + wkm * rkj);
        z[j - 1] += wk * rkj;
        s += std::fabs(z[j - 1]);
      }
      if (s < sm) {
        const Real t = wkm - wk;
        wk = wkm;
        for (Int j = k + 1; j <= n; ++j) z[j - 1] += t * col[j - k - 1];
      }
    }
    z[k - 1] = wk;
  }
  normaliseToUnitSum(n, z);

  // Solve R y = w. R(1..k-1, k) = L(k, 1..k-1), a row of the stored factor.
  auto solveR = [&](Real& ynorm, bool count) {
    for (Int k = n; k >= 1; --k) {
      const Real r = rkk(k);
      if (std::fabs(z[k - 1]) > r) {
        const Real s = r / std::fabs(z[k - 1]);
        scal(n, s, z, 1);
        if (count) ynorm *= s;
      }
      z[k - 1] /= r;
      axpy(k - 1, -z[k - 1], &at(a, lda, k, 1), lda, z, 1);
    }
  };
  Real ynorm = 1.0;
  solveR(ynorm, false);
  normaliseToUnitSum(n, z);
  ynorm = 1.0;

  // Solve Rt v = y.
  for (Int k = 1; k <= n; ++k) {
    z[k - 1] -= dot(k - 1, &at(a, lda, k, 1), lda, z, 1);
    const Real r = rkk(k);
    if (std::fabs(z[k - 1]) > r) {
      const Real s = r / std::fabs(z[k - 1]);
      scal(n, s, z, 1);
      ynorm *= s;
    }
    z[k - 1] /= r;
  }
  ynorm *= normaliseToUnitSum(n, z);

  // Solve R z = v.
  solveR(ynorm, true);
  ynorm *= normaliseToUnitSum(n, z);

  return anorm != 0.0 ? ynorm / anorm : 0.0;
}

// The lower triangle of the factor with its true diagonal, for dtrsm (kept between calls).
std::vector<Real>& trueFactorScratch() {
  static std::vector<Real> scratch;
  return scratch;
}

}  // namespace

void CHFA12(Real* A, Int LDA, Int N, Int& INFO) {
  INFO = 0;
  if (N < 1) return;
  const int n = static_cast<int>(N), lda = static_cast<int>(LDA);
  int info = 0;
  dpotrf_("L", &n, A, &lda, &info, 1);
  // Columns before a failing one are complete; they get the reciprocal diagonal like the rest.
  const Int done = info > 0 ? info - 1 : N;
  for (Int k = 1; k <= done; ++k) at(A, LDA, k, k) = 1.0 / at(A, LDA, k, k);
  INFO = info > 0 ? info : 0;
}

void CHOC12(Real* A, Int LDA, Int N, Real& RCOND, Real* Z, Int& INFO) {
  const bool factorOnly = INFO == -1;
  INFO = 0;
  if (N < 1) return;
  if (factorOnly) {
    CHFA12(A, LDA, N, INFO);
    return;
  }

  // Equilibration to a unit diagonal; sqrt(d_k) kept in row k-1 of the last column.
  Real s1 = 1.0;
  for (Int k = 1; k <= N; ++k) {
    const Real d = at(A, LDA, k, k);
    if (!(d > 0.0)) {
      INFO = k;
      return;
    }
    const Real root = std::sqrt(d);
    const Real s = 1.0 / root;
    scal(N - k + 1, s, &at(A, LDA, k, k), 1);
    scal(k, s, &at(A, LDA, k, 1), LDA);
    if (k == 1)
      s1 = s;
    else
      at(A, LDA, k - 1, N) = root;
  }

  // 1-norm of the equilibrated matrix from its lower triangle (symmetric column sums).
  Real anorm = 0.0;
  for (Int j = 1; j <= N; ++j) {
    const Real sum = asum(N - j + 1, &at(A, LDA, j, j), 1) + asum(j - 1, &at(A, LDA, j, 1), LDA);
    if (sum > anorm) anorm = sum;
  }

  CHFA12(A, LDA, N, INFO);
  if (INFO > 0) return;

  RCOND = estimateReciprocalCondition(A, LDA, N, anorm, Z);

  // Undo the equilibration: L = D^(1/2) L_equilibrated.
  at(A, LDA, 1, 1) *= s1;
  for (Int k = 2; k <= N; ++k) {
    const Real root = at(A, LDA, k - 1, N);
    scal(k - 1, root, &at(A, LDA, k, 1), LDA);
    at(A, LDA, k, k) /= root;
  }
}

namespace {
std::vector<Real>& zeroVector() {
  static std::vector<Real> z;
  return z;
}
}  // namespace

const std::vector<Real>& lastZeroVector() { return zeroVector(); }

namespace {
// What CHOL12 finds: its flag, the leading minor that failed (0 none) and the estimate.
struct CholeskyOutcome {
  Int ierr = 0, info = 0;
  Real estimate = 0.0;
};

// CHOL12's work on A without its lines: THRESHOLD 0 factors only, otherwise the estimate is
// formed into ESTIMATE and Z (kMaxOrder words) and compared with it.
CholeskyOutcome choleskyOf(Real* A, Int MA, Real threshold, Real* z) {
  CholeskyOutcome o;
  if (MA < 1 || MA > kMaxOrder) {
    o.ierr = -1001;
    return o;
  }
  Int info = threshold == 0.0 ? -1 : 0;
  CHOC12(A, MA, MA, o.estimate, z, info);
  o.info = info;
  if (info > 0) o.ierr = -info;
  else if (threshold != 0.0 && !(o.estimate > threshold)) o.ierr = -1003;
  return o;
}
}  // namespace

void CHOL12(Real* A, Int MA, Real& RCOND, Int& IERR) {
  IERR = 0;
  const Real threshold = RCOND;
  if (safe.IPSW01() > 0) writeIW("(/,1X,'ENTERING KELDAT ROUTINE CHOL12 WITH MA = ',I5,/)", {MA});
  constexpr std::string_view errorBlock =
      "(/,1X,'*** ERROR RETURN FROM KELDAT ROUTINE CHOL12 ***',/,5X,'ERROR FLAG IERR=',I5,/)";

  std::array<Real, kMaxOrder> z{};
  const CholeskyOutcome o = choleskyOf(A, MA, threshold, z.data());
  IERR = o.ierr;
  if (IERR == -1001) {
    writeIW(errorBlock, {IERR});
    writeIW("(5X,'INPUT ERROR , MA = ',1X,I6)", {MA});
  } else if (o.info > 0) {
    writeIW(errorBlock, {IERR});
    writeIW(
        "(5X,'THE MATRIX A IS NOT POSITIVE DEFINITE.',/,5X,'MORE PRECISELY, THE LEADING "
        "PRINCIPAL MINOR',/,5X,'OF ORDER',1X,I4,1X,'IS NOT POSITIVE DEFINITE.')",
        {o.info});
  } else if (IERR == -1003) {
    zeroVector().assign(z.begin(), z.begin() + MA);
    writeIW(errorBlock, {IERR});
    writeIW("(5X,'THE RECIPROCAL CONDITION NUMBER OF A IS',E14.4)", {o.estimate});
    writeIW("(5X,'AN APPROXIMATE ZERO-VECTOR OF A IS:',/)");
    std::vector<FmtItem> items;
    appendItems(items, z.data(), static_cast<std::size_t>(MA));
    writeIWItems("(60(1X,5(E12.3,2X)/))", items);
  } else if (threshold != 0.0) {
    RCOND = o.estimate;
  }
  if (safe.IPSW01() > 0) writeIW("(/,1X,'LEAVING KELDAT ROUTINE CHOL12',/)");
}

Int choleskyQuietly(Real* A, Int MA, Real& RCOND) {
  std::array<Real, kMaxOrder> z{};
  const CholeskyOutcome o = choleskyOf(A, MA, RCOND, z.data());
  if (o.ierr == 0 && RCOND != 0.0) RCOND = o.estimate;
  return o.ierr;
}

void FSUB12(const Real* A, Int LDA, Int N, Real* b) {
  const Int groups = N / 4;
  for (Int g = 0; g < groups; ++g) {
    const Int i0 = 4 * g + 1;  // first row of the group
    Real* y = b + (i0 - 1);
    if (y[0] == 0.0 && y[1] == 0.0 && y[2] == 0.0 && y[3] == 0.0) continue;
    for (Int t = 0; t < 4; ++t) {
      const Int i = i0 + t;
      Real v = y[t];
      for (Int m = 0; m < t; ++m) v -= at(A, LDA, i, i0 + m) * y[m];
      y[t] = v * at(A, LDA, i, i);
    }
    gemvSubtract('N', N - (i0 + 3), 4, &at(A, LDA, i0 + 4, i0), LDA, y, y + 4);
  }
  for (Int i = 4 * groups + 1; i <= N; ++i) {
    if (b[i - 1] == 0.0) continue;
    b[i - 1] *= at(A, LDA, i, i);
    axpy(N - i, -b[i - 1], &at(A, LDA, i + 1, i), 1, b + i, 1);
  }
}

void BSUB12(const Real* A, Int LDA, Int N, Real* y) {
  const Int rest = N % 4;  // the top rows, handled one by one after the groups
  for (Int i1 = N; i1 - 3 > rest; i1 -= 4) {
    const Int i0 = i1 - 3;
    Real* x = y + (i0 - 1);
    if (x[0] == 0.0 && x[1] == 0.0 && x[2] == 0.0 && x[3] == 0.0) continue;
    for (Int t = 3; t >= 0; --t) {
      const Int i = i0 + t;
      Real v = x[t];
      for (Int m = t + 1; m < 4; ++m) v -= at(A, LDA, i0 + m, i) * x[m];
      x[t] = v * at(A, LDA, i, i);
    }
    gemvSubtract('T', 4, i0 - 1, &at(A, LDA, i0, 1), LDA, x, y);
  }
  for (Int i = rest; i >= 1; --i) {
    if (y[i - 1] == 0.0) continue;
    y[i - 1] *= at(A, LDA, i, i);
    axpy(i - 1, -y[i - 1], &at(A, LDA, i, 1), LDA, y, 1);
  }
}

void SUBS12(const Real* A, Real* B, Int MA, Int NB, Int IOP, Int& IERR) {
  IERR = 0;
  constexpr std::string_view entering =
      "(/,1X,'ENTERING KELDAT ROUTINE SUBS12',' WITH MA,NB,IOP=',I5,/)";
  constexpr std::string_view leaving = "(/,1X,'LEAVING KELDAT ROUTINE SUBS12',/)";
  if (safe.IPSW01() > 0) writeIW(entering, {MA, NB, IOP});
  if (MA < 1 || NB < 1) {
    IERR = -1;
    writeIW(
        "(/,1X,'*** ERROR RETURN FROM KELDAT ROUTINE SUBS12 ***',/,5X,'ERROR FLAG IERR = ',I4,/)",
        {IERR});
    writeIW(entering, {MA, NB, IOP});
    writeIW(leaving);
    return;
  }

  if (NB >= kTrsmMinColumns) {
    // Several right-hand sides: dtrsm on a copy of L with its true diagonal.
    std::vector<Real>& l = trueFactorScratch();
    if (static_cast<Int>(l.size()) < MA * MA) l.resize(static_cast<std::size_t>(MA * MA));
    for (Int j = 1; j <= MA; ++j) {
      Real* col = l.data() + (j - 1) * MA;
      col[j - 1] = 1.0 / at(A, MA, j, j);
      for (Int i = j + 1; i <= MA; ++i) col[i - 1] = at(A, MA, i, j);
    }
    const int m = static_cast<int>(MA), n = static_cast<int>(NB);
    const Real one = 1.0;
    if (IOP >= 0) dtrsm_("L", "L", "N", "N", &m, &n, &one, l.data(), &m, B, &m, 1, 1, 1, 1);
    if (IOP <= 0) dtrsm_("L", "L", "T", "N", &m, &n, &one, l.data(), &m, B, &m, 1, 1, 1, 1);
  } else {
    for (Int c = 0; c < NB; ++c) {
      Real* col = B + c * MA;
      if (IOP >= 0) FSUB12(A, MA, MA, col);
      if (IOP <= 0) BSUB12(A, MA, MA, col);
    }
  }
  if (safe.IPSW01() > 0) writeIW(leaving);
}

}  // namespace pelmox
