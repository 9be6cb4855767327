// Dense symmetric generalised eigen kernels: see the header. The reduction C = L^-1 A L^-T is
// formed in the lower triangle of A, the standard problem C y = lambda y is solved by the
// divide-and-conquer driver (eigenvalues ascending), and x = L^-T y. The diagonal of B is kept
// in FV1 while L occupies B's lower triangle, and put back at the end.
#include "solution/eigen/dense_eigen_kernels.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "deps/blas_lapack.hpp"

namespace pelmox {
namespace {

inline Real& at(Real* a, Int ld, Int i, Int j) { return a[(i - 1) + (j - 1) * ld]; }

// The symmetric eigenproblem of the lower triangle of S (order n, leading dimension ld):
// eigenvalues into w, with vectors (jobz 'V') into S. LAPACK's INFO.
int symmetricEigen(char jobz, int n, Real* s, int ld, Real* w) {
  int info = 0, lwork = -1, liwork = -1, iworkSize = 0;
  Real workSize = 0.0;
  dsyevd_(&jobz, "L", &n, s, &ld, w, &workSize, &lwork, &iworkSize, &liwork, &info, 1, 1);
  if (info != 0) return info;
  lwork = static_cast<int>(workSize) + 1;
  liwork = iworkSize > 0 ? iworkSize : 1;
  std::vector<Real> work(static_cast<std::size_t>(lwork));
  std::vector<int> iwork(static_cast<std::size_t>(liwork));
  dsyevd_(&jobz, "L", &n, s, &ld, w, work.data(), &lwork, iwork.data(), &liwork, &info, 1, 1);
  return info;
}

}  // namespace

void rsg(Int NM, Int N, Real* A, Real* B, Real* W, Int MATZ, Real* Z, Real* FV1, Real* FV2,
         Int& IERR) {
  IERR = 0;
  if (N > NM) {
    IERR = 10 * N;
    return;
  }
  if (N < 1) return;
  // A value that is not finite would make every later stage meaningless: refused like a B that
  // is not positive definite, before anything is changed.
  for (Int j = 1; j <= N; ++j) {
    for (Int i = 1; i <= j; ++i) {
      if (!std::isfinite(at(A, NM, i, j)) || !std::isfinite(at(B, NM, i, j))) {
        IERR = 7 * N + 1;
        return;
      }
    }
  }
  // Cholesky factor L of B in B's lower triangle (its diagonal kept in FV1 meanwhile).
  for (Int j = 1; j <= N; ++j) {
    FV1[j - 1] = at(B, NM, j, j);
    for (Int i = j + 1; i <= N; ++i) at(B, NM, i, j) = at(B, NM, j, i);
  }
  const int n = static_cast<int>(N), ld = static_cast<int>(NM);
  int info = 0;
  dpotrf_("L", &n, B, &ld, &info, 1);
  auto restoreDiagonal = [&] {
    for (Int j = 1; j <= N; ++j) at(B, NM, j, j) = FV1[j - 1];
  };
  if (info != 0) {
    restoreDiagonal();
    IERR = 7 * N + 1;
    return;
  }
  for (Int j = 1; j <= N; ++j) {
    FV2[j - 1] = at(B, NM, j, j);
    for (Int i = j + 1; i <= N; ++i) at(A, NM, i, j) = at(A, NM, j, i);
  }
  // C = L^-1 A L^-T into the lower triangle of A.
  const int itype = 1;
  dsygst_(&itype, "L", &n, A, &ld, B, &ld, &info, 1);
  if (MATZ == 0) {
    info = symmetricEigen('N', n, A, ld, W);
    restoreDiagonal();
    IERR = info;
    return;
  }
  for (Int j = 1; j <= N; ++j) {
    for (Int i = j; i <= N; ++i) at(Z, NM, i, j) = at(A, NM, i, j);
  }
  info = symmetricEigen('V', n, Z, ld, W);
  if (info != 0) {
    restoreDiagonal();
    IERR = info;
    return;
  }
  // x = L^-T y.
  const Real one = 1.0;
  dtrsm_("L", "L", "T", "N", &n, &n, &one, B, &ld, Z, &ld, 1, 1, 1, 1);
  restoreDiagonal();
}

Real pythag(Real A, Real B) {
  if (!std::isfinite(A) || !std::isfinite(B)) return std::abs(A) + std::abs(B);
  Real p = std::max(std::abs(A), std::abs(B));
  if (p == 0.0) return 0.0;
  Real r = std::min(std::abs(A), std::abs(B)) / p;
  r *= r;
  for (;;) {
    const Real t = 4.0 + r;
    if (t == 4.0) break;
    const Real s = r / t;
    const Real u = 1.0 + 2.0 * s;
    p = u * p;
    const Real v = s / u;
    r = v * v * r;
  }
  return p;
}

Real epslon(Real X) { return std::ldexp(std::abs(X), -52); }

}  // namespace pelmox
