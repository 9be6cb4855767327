// Kernels of the block Lanczos solver (see the header). DRTQ24 keeps the top M rows of the
// block in core and reaches the rows below through the column-vector services, so that a block
// of any length is orthonormalised with M x M words of core. The band eigenpairs come from
// LAPACK's dsbevx (bisection and inverse iteration on the band reduced to tridiagonal form),
// which gives every wanted pair to working accuracy whatever the starting vectors; the Sturm
// count of BFAC24 is the inertia of the symmetric elimination of A - sigma·I.
#include "solution/eigen/block_lanczos_kernels.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "control/line_helpers.hpp"
#include "deps/blas_lapack.hpp"
#include "matrix/column_vectors.hpp"

namespace pelmox {
namespace {


double dot(Int n, const Real* x, const Real* y) {
  const int nn = int(n), one = 1;
  return n > 0 ? ddot_(&nn, x, &one, y, &one) : 0.0;
}
void axpy(Int n, Real a, const Real* x, Real* y) {
  const int nn = int(n), one = 1;
  if (n > 0) daxpy_(&nn, &a, x, &one, y, &one);
}
void scal(Int n, Real a, Real* x) {
  const int nn = int(n), one = 1;
  if (n > 0) dscal_(&nn, &a, x, &one);
}

}  // namespace

void DRTQ24(Int N, Int M, Int* Z, Real* R, Real* W, Int NW, Real* CHUNK, Int& IERR) {
  IERR = 0;
  if (M < 1) return;
  auto w = [&](Int i, Int k) -> Real& { return W[(i - 1) + (k - 1) * M]; };
  auto r = [&](Int i, Int k) -> Real& { return R[(i - 1) + (k - 1) * M]; };
  const Int low = N - M;  // rows below the in-core part
  Int nerr = 0;
  auto failed = [&](Int code) {
    nerr = code;
    IERR = -3;
    writeMessage("*** ERROR RETURN FROM DRTQ24 IN LANCZOS ");
    writeMessage("    ERROR FLAGS  NERR,IERR : " + intField(nerr, 6) + intField(IERR, 6));
    Z[2] = Z[3] = 1;
  };
  // The lower part of column i: from row M + 1.
  Int zi[4] = {Z[0], Z[1], M + 1, 1}, zk[4] = {Z[0], Z[1], M + 1, 1};
  auto lowDot = [&](Int i, Int k, Int& e) {
    if (low < 1) return 0.0;
    zi[3] = i, zk[3] = k;
    return DOTS(low, zi, 1, zk, 1, NW, CHUNK, e);
  };
  auto lowAxpy = [&](Real c, Int i, Int k, Int& e) {
    if (low < 1) return;
    zi[3] = i, zk[3] = k;
    AXPYS(low, c, zi, 1, zk, 1, NW, CHUNK, e);
  };
  Int e = 0;
  // Reflection i (vector in column i, rows i..N; THETA its scale) on the columns i + 1..M.
  auto reflect = [&](Int i, Real theta) {
    const Int len = M - i + 1;
    for (Int k = i + 1; k <= M; ++k) {
      const Real lowPart = lowDot(i, k, e);
      if (e < 0) return false;
      const Real c = (dot(len, &w(i, i), &w(i, k)) + lowPart) / (-theta);
      axpy(len, c, &w(i, i), &w(i, k));
      lowAxpy(c, i, k, e);
      if (e < 0) return false;
    }
    return true;
  };
  // Step 1: the top rows in core.
  Z[2] = 1;
  for (Int i = 1; i <= M; ++i) {
    Z[3] = i;
    GCOL20(M, Z, &w(1, i), e);
    if (e < 0) return failed(e);
  }
  for (Int k = 0; k < M * M; ++k) R[k] = 0.0;
  // Step 2: the reflections.
  for (Int i = 1; i <= M; ++i) {
    const Int len = M - i + 1;
    const Real inCore = dot(len, &w(i, i), &w(i, i));
    const Real outCore = lowDot(i, i, e);
    if (e < 0) return failed(e);
    Real s = std::sqrt(inCore + outCore);
    if (w(i, i) < 0.0) s = -s;
    r(i, i) = -s;
    w(i, i) += s;
    if (i < M) {
      const Real theta = s * w(i, i);
      if (theta != 0.0) {
        if (!reflect(i, theta)) return failed(e);
      }
      for (Int k = i + 1; k <= M; ++k) {
        r(i, k) = w(i, k);
        w(i, k) = 0.0;
      }
    }
  }
  // Step 3: Q accumulated backwards.
  for (Int i = M; i >= 1; --i) {
    const Int len = M - i + 1;
    const Real sigma = -r(i, i);
    const Real theta = w(i, i) * sigma;
    if (theta != 0.0) {
      if (!reflect(i, theta)) return failed(e);
      scal(len, -1.0 / sigma, &w(i, i));
      if (low > 0) {
        zi[3] = i;
        SCALS(low, -1.0 / sigma, zi, 1, NW, CHUNK, e);
        if (e < 0) return failed(e);
      }
    }
    w(i, i) += 1.0;
  }
  // Step 4: the top rows back.
  Z[2] = 1;
  for (Int i = 1; i <= M; ++i) {
    Z[3] = i;
    PCOL20(M, Z, &w(1, i), e);
    if (e < 0) return failed(e);
  }
  Z[2] = Z[3] = 1;
}

void BMUL24(Int N, Int NB, const Real* A, const Real* X, Real* Y) {
  auto a = [&](Int r, Int j) { return A[(r - 1) + (j - 1) * NB]; };
  for (Int i = 0; i < N; ++i) Y[i] = 0.0;
  for (Int j = 1; j <= N; ++j) {
    Y[j - 1] += a(1, j) * X[j - 1];
    for (Int r = 2; r <= NB && j + r - 1 <= N; ++r) {
      const Int i = j + r - 1;
      Y[i - 1] += a(r, j) * X[j - 1];
      Y[j - 1] += a(r, j) * X[i - 1];
    }
  }
}

void GERS24(Int N, Int NB, Int J0, const Real* A, Real& TMIN, Real& TMAX) {
  auto a = [&](Int r, Int j) { return A[(r - 1) + (j - 1) * NB]; };
  for (Int j = std::max<Int>(J0, 1); j <= N; ++j) {
    Real radius = 0.0;
    for (Int r = 2; r <= NB; ++r) radius += std::abs(a(r, j));
    for (Int l = 1; l <= std::min(NB, j) - 1; ++l) radius += std::abs(a(l + 1, j - l));
    TMAX = std::max(TMAX, a(1, j) + radius);
    TMIN = std::min(TMIN, a(1, j) - radius);
  }
}

void BFAC24(Int N, Int NB, const Real* A, Real SIGMA, Int K, Int LDX, Real* X, Int& COUNT,
            Int LDW, Real* FACTOR, Real* WINDOW, Real ATOL) {
  (void)WINDOW;
  (void)LDW;
  // L D L' of A - sigma I in band form: FACTOR(1, k) = d_k, FACTOR(r, k) = l_(k+r-1, k).
  auto a = [&](Int r, Int j) { return A[(r - 1) + (j - 1) * NB]; };
  auto f = [&](Int r, Int j) -> Real& { return FACTOR[(r - 1) + (j - 1) * NB]; };
  COUNT = 0;
  const Real floor = ATOL > 0.0 ? ATOL : 0.0;
  for (Int k = 1; k <= N; ++k) {
    Real d = a(1, k) - SIGMA;
    for (Int j = std::max<Int>(1, k - NB + 1); j < k; ++j) {
      const Real l = f(k - j + 1, j);
      d -= l * l * f(1, j);
    }
    if (std::abs(d) <= floor) d = d < 0.0 ? -floor : floor;
    if (d == 0.0) d = std::numeric_limits<Real>::min();
    f(1, k) = d;
    if (d < 0.0) ++COUNT;
    for (Int i = k + 1; i <= std::min(N, k + NB - 1); ++i) {
      Real s = a(i - k + 1, k);
      for (Int j = std::max<Int>(1, i - NB + 1); j < k; ++j) s -= f(i - j + 1, j) * f(k - j + 1, j) * f(1, j);
      f(i - k + 1, k) = s / d;
    }
  }
  for (Int c = 0; c < K; ++c) {
    Real* x = X + c * LDX;
    for (Int k = 1; k <= N; ++k)
      for (Int j = std::max<Int>(1, k - NB + 1); j < k; ++j) x[k - 1] -= f(k - j + 1, j) * x[j - 1];
    for (Int k = 1; k <= N; ++k) x[k - 1] /= f(1, k);
    for (Int k = N; k >= 1; --k)
      for (Int i = k + 1; i <= std::min(N, k + NB - 1); ++i) x[k - 1] -= f(i - k + 1, k) * x[i - 1];
  }
}

void BEIG24(Int N, Int NB, Int NL, Int NR, const Real* A, Real* EIG, Int LDZ, Real* Z,
            Real* INTERVALS, Real* FACTOR, Real* WINDOW, Real* V, Real ATOL, Real RTOL) {
  (void)FACTOR, (void)WINDOW, (void)V, (void)RTOL;
  const Int k = NR - NL + 1;
  if (k < 1) return;
  std::vector<double> ab(A, A + NB * N);
  std::vector<double> q(static_cast<std::size_t>(N * N)), w(static_cast<std::size_t>(N));
  std::vector<double> z(static_cast<std::size_t>(N * k)), work(static_cast<std::size_t>(7 * N));
  std::vector<int> iwork(static_cast<std::size_t>(5 * N)), ifail(static_cast<std::size_t>(N));
  const int n = int(N), kd = int(NB - 1), ldab = int(NB), il = int(NL), iu = int(NR), ldz = n;
  const double vl = 0.0, vu = 0.0, abstol = 2.0 * dlamch_("S", 1);
  int m = 0, info = 0;
  dsbevx_("V", "I", "L", &n, &kd, ab.data(), &ldab, q.data(), &n, &vl, &vu, &il, &iu, &abstol,
          &m, w.data(), z.data(), &ldz, work.data(), iwork.data(), ifail.data(), &info, 1, 1, 1);
  if (info != 0 || m != int(k)) {
    // Some vector did not converge: the whole spectrum by the QL/QR band solver instead.
    std::vector<double> all(std::size_t(N * N));
    ab.assign(A, A + NB * N);
    dsbev_("V", "L", &n, &kd, ab.data(), &ldab, w.data(), all.data(), &n, work.data(), &info, 1, 1);
    for (Int j = 0; j < k; ++j) {
      w[std::size_t(j)] = w[std::size_t(NL - 1 + j)];
      std::copy_n(all.begin() + (NL - 1 + j) * N, N, z.begin() + j * N);
    }
  }
  for (Int j = 0; j < k; ++j) {
    EIG[j] = w[std::size_t(j)];
    std::copy_n(z.begin() + j * N, N, Z + j * LDZ);
    INTERVALS[2 * (j + 1)] = EIG[j] - ATOL;
    INTERVALS[2 * (j + 1) + 1] = EIG[j] + ATOL;
  }
  INTERVALS[1] = EIG[0] - ATOL;
  INTERVALS[2 * (k + 1)] = EIG[k - 1] + ATOL;
}

void BNDE24(Int N, Int NB, Int NL, Int NR, const Real* A, Real* EIG, Int LDZ, Real* Z,
            Real* INTERVALS, Real* FACTOR, Real* WINDOW, Real* V, Real EPS, Real TMIN, Real TMAX) {
  // The absolute tolerance never falls below a multiple of eps times the size of A, so that a
  // zero matrix (a zero mass) still has a positive tolerance.
  Real norm = 0.0;
  for (Int j = 0; j < NB * N; ++j) norm = std::max(norm, std::abs(A[j]));
  Real atol = Real(N) * EPS * std::max(TMAX, -TMIN);
  atol = std::max(atol, 10.0 * EPS * std::max(norm * Real(NB), std::numeric_limits<Real>::min()));
  const Real rtol = atol / std::sqrt(EPS);
  if (N == 1) {
    EIG[0] = A[0];
    Z[0] = 1.0;
    return;
  }
  const Int k = NR - NL + 1;
  for (Int p = 2; p <= k + 1; ++p) INTERVALS[2 * (p - 1)] = TMIN, INTERVALS[2 * (p - 1) + 1] = TMAX;
  INTERVALS[1] = NL == 1 ? TMIN : TMAX;
  INTERVALS[2 * (k + 1)] = NR == N ? TMAX : TMIN;
  BEIG24(N, NB, NL, NR, A, EIG, LDZ, Z, INTERVALS, FACTOR, WINDOW, V, atol, rtol);
}

void RESN24(Int NBLOCK, const Real* BETA, Int LDS, Int J, const Real* S, Int K, Real* R,
            Real* O, Real* V) {
  const Int m = J - NBLOCK + 1;
  for (Int i = 1; i <= K; ++i) {
    const Real* s = S + (i - 1) * LDS + (m - 1);
    Real sum = 0.0, least = 0.0;
    for (Int l = 1; l <= NBLOCK; ++l) {
      Real v = 0.0;
      for (Int c = 1; c <= NBLOCK; ++c) v += BETA[(l - 1) + (c - 1) * NBLOCK] * s[c - 1];
      V[l - 1] = v;
      sum += v * v;
      least = l == 1 ? std::abs(v) : std::min(least, std::abs(v));
    }
    R[i - 1] = std::sqrt(sum);
    O[i - 1] = least;
  }
}

namespace {

// The bubble sort of VSRT24 and VSRS24; SWAP exchanges the carried columns p and p + 1.
template <class Swap>
void bubbleSort(Int K, Real* V, Real* R, Int FLAG, Real* THIRD, Swap swapColumns) {
  for (Int pass = 2; pass <= K; ++pass) {
    for (Int p = 1; p <= K - pass + 1; ++p) {
      if (!(V[p] < V[p - 1])) continue;
      std::swap(V[p], V[p - 1]);
      std::swap(R[p], R[p - 1]);
      if (FLAG != 0) std::swap(THIRD[p], THIRD[p - 1]);
      swapColumns(p);
    }
  }
}

}  // namespace

void VSRT24(Int K, Real* V, Real* R, Int FLAG, Real* THIRD, Int LDS, Int NROWS, Real* S) {
  bubbleSort(K, V, R, FLAG, THIRD, [&](Int p) {
    const int n = int(NROWS), one = 1;
    if (n > 0) dswap_(&n, S + (p - 1) * LDS, &one, S + p * LDS, &one);
  });
}

void VSRS24(Int K, Real* V, Real* R, Int FLAG, Real* THIRD, Int N, Int* VEC, Int NW, Real* CHUNK,
            Int& IERR) {
  IERR = 0;
  bubbleSort(K, V, R, FLAG, THIRD, [&](Int p) {
    Int x[4] = {VEC[0], VEC[1], VEC[2], p}, y[4] = {VEC[0], VEC[1], VEC[2], p + 1};
    Int e = 0;
    SWAPS(N, x, 1, y, 1, NW, CHUNK, e);
    if (e < 0 && IERR == 0) IERR = e;
  });
}

}  // namespace pelmox
