// Small dense solutions and inverses. TRIM12 is Crout's method with scaled partial pivoting:
// each row is weighted by the reciprocal of its Euclidean norm when the pivot is chosen, and a
// pivot is accepted only when it exceeds TOL times the same entry before the elimination step,
// so that cancellation down to rounding noise is reported as singularity instead of producing
// a meaningless inverse. Every inner sum is one dot product (DOTP10). SINV12 inverts through the
// in-core Cholesky factor, whose diagonal already holds the reciprocals that the inversion of
// the triangular factor needs.
#include "matrix/incore_lu.hpp"

#include <array>
#include <cmath>

#include "datahandling/safe_parameters.hpp"
#include "deps/blas_lapack.hpp"
#include "matrix/incore_block_operations.hpp"
#include "matrix/incore_cholesky.hpp"
#include "matrix/matrix_messages.hpp"

namespace pelmox {

namespace {

constexpr std::string_view kFlagLine = "(/,'     ERROR FLAG =',I3)";

// Column-major element (I, J), 1-based, of a square matrix of order N.
inline Real& at(Real* a, Int n, Int i, Int j) { return a[(i - 1) + (j - 1) * n]; }

// Interchanges rows R1 and R2 (NCOL columns) of a matrix with leading dimension LD.
void swapRows(Real* a, Int ld, Int ncol, Int r1, Int r2) {
  const int n = static_cast<int>(ncol), inc = static_cast<int>(ld);
  dswap_(&n, a + (r1 - 1), &inc, a + (r2 - 1), &inc);
}

}  // namespace

// SOLV12 and INVM12 factorise through this routine too; IPVT receives the pivot sequence
// (MA >= 2).
void TRIM12(Real* A, Int MA, Real TOL, Int& IERR, Int* IPVT) {
  if (safe.IPSW01() > 0) writeIW("(/,/,/,' ENTERING TRIM12 :   MA =',I4)", {MA});
  constexpr std::string_view errorLine = "(/,/,/,' *** ERROR RETURN FROM TRIM12 ***')";
  if (MA < 1 || MA > kCroutMaxOrder) {
    IERR = -1;
    writeIW(errorLine);
    writeIW(kFlagLine, {IERR});
    writeIW("(/,'     INPUT PARAMETER MA =',I4)", {MA});
    return;
  }
  auto singular = [&]() {
    IERR = -2;
    writeIW(errorLine);
    writeIW(kFlagLine, {IERR});
  };
  const Int n = MA;
  if (n == 1) {
    if (A[0] != 0.0)
      IERR = 0;
    else
      singular();
    return;
  }

  // Row scales 1 / ||row i||.
  std::array<Real, kCroutMaxOrder> scale{};
  std::array<Real, kCroutMaxOrder> column{};
  const int nn = static_cast<int>(n), ld = static_cast<int>(n);
  for (Int i = 1; i <= n; ++i) {
    const Real norm = dnrm2_(&nn, &at(A, n, i, 1), &ld);
    if (!(norm > 0.0)) return singular();
    scale[i - 1] = 1.0 / norm;
  }

  // Column 1: the first row of largest scaled magnitude becomes the pivot row.
  Int h = 1;
  Real best = std::fabs(at(A, n, 1, 1)) * scale[0];
  for (Int i = 2; i <= n; ++i) {
    const Real v = std::fabs(at(A, n, i, 1)) * scale[i - 1];
    if (v > best) {
      best = v;
      h = i;
    }
  }
  if (!(best > 0.0)) return singular();
  if (h != 1) {
    swapRows(A, n, n, 1, h);
    std::swap(scale[0], scale[h - 1]);
  }
  IPVT[0] = h;
  for (Int j = 2; j <= n; ++j) at(A, n, 1, j) /= at(A, n, 1, 1);

  for (Int k = 2; k <= n - 1; ++k) {
    // Column k of L into the scratch column; the candidate pivot row v.
    Int v = k;
    Real bestScaled = -1.0;
    for (Int i = k; i <= n; ++i) {
      const Real l = DOTP10(&at(A, n, i, 1), &at(A, n, 1, k), at(A, n, i, k), n, 1, k - 1, -1);
      column[i - 1] = l;
      const Real sv = std::fabs(l) * scale[i - 1];
      if (sv > bestScaled) {
        bestScaled = sv;
        v = i;
      }
    }
    if (!(bestScaled > std::fabs(at(A, n, v, k)) * scale[v - 1] * TOL)) return singular();
    for (Int i = k; i <= n; ++i) at(A, n, i, k) = column[i - 1];
    if (v != k) {
      swapRows(A, n, n, k, v);
      std::swap(scale[k - 1], scale[v - 1]);
    }
    IPVT[k - 1] = v;
    const Real lkk = at(A, n, k, k);
    for (Int j = k + 1; j <= n; ++j)
      at(A, n, k, j) =
          DOTP10(&at(A, n, k, 1), &at(A, n, 1, j), at(A, n, k, j), n, 1, k - 1, -1) / lkk;
  }

  // Last column.
  const Real ann = at(A, n, n, n);
  const Real lnn = DOTP10(&at(A, n, n, 1), &at(A, n, 1, n), ann, n, 1, n - 1, -1);
  IPVT[n - 1] = n;
  if (!(std::fabs(lnn) > std::fabs(ann) * TOL)) return singular();
  at(A, n, n, n) = lnn;
  IERR = 0;
}

namespace {

// Solves L U x = e-permuted in place for one vector X already permuted: forward with L, then
// backward with the unit U.
void solveFactored(Real* A, Int n, Real* x) {
  x[0] /= at(A, n, 1, 1);
  for (Int i = 2; i <= n; ++i)
    x[i - 1] = DOTP10(&at(A, n, i, 1), x, x[i - 1], n, 1, i - 1, -1) / at(A, n, i, i);
  for (Int i = n - 1; i >= 1; --i)
    x[i - 1] = DOTP10(&at(A, n, i, i + 1), x + i, x[i - 1], n, 1, n - i, -1);
}

}  // namespace

void TRIM12(Real* A, Int MA, Real TOL, Int& IERR) {
  std::array<Int, kCroutMaxOrder> pivots{};
  TRIM12(A, MA, TOL, IERR, pivots.data());
}

void SOLV12(Real* A, Real* B, Int MA, Int NB, Real TOL, Int& IERR) {
  if (safe.IPSW01() > 0) writeIW("(/,/,/,' ENTERING SOLV12 :   MA =',I4,' ,   NB =',I4)", {MA, NB});
  constexpr std::string_view errorLine = "(/,/,/,' *** ERROR RETURN FROM SOLV12 ***')";
  if (NB < 1 || NB > kCroutMaxOrder) {
    IERR = -1;
    writeIW(errorLine);
    writeIW(kFlagLine, {IERR});
    writeIW("(/,'     INPUT PARAMETER NB =',I4)", {NB});
    return;
  }
  std::array<Int, kCroutMaxOrder> pivots{};
  TRIM12(A, MA, TOL, IERR, pivots.data());
  if (IERR < 0) {
    writeIW(errorLine);
    return;
  }
  if (MA == 1) {
    for (Int j = 0; j < NB; ++j) B[j] /= A[0];
  } else {
    for (Int k = 1; k <= MA - 1; ++k)
      if (pivots[k - 1] > k) swapRows(B, MA, NB, k, pivots[k - 1]);
    for (Int j = 0; j < NB; ++j) solveFactored(A, MA, B + j * MA);
  }
  IERR = 0;
  if (safe.IPSW01() > 0) writeIW("(/,' LEAVING SOLV12')");
}

void INVM12(Real* A, Real* AINV, Int MA, Real TOL, Int& IERR) {
  if (safe.IPSW01() > 0) writeIW("(/,/,/,' ENTERING INVM12 :   MA =',I4)", {MA});
  std::array<Int, kCroutMaxOrder> pivots{};
  TRIM12(A, MA, TOL, IERR, pivots.data());
  if (IERR < 0) {
    writeIW("(/,/,/,' *** ERROR RETURN FROM INVM12 ***')");
    return;
  }
  if (MA == 1) {
    AINV[0] = 1.0 / A[0];
  } else {
    // Entry k of the permutation names the row of A that ended in position k.
    std::array<Int, kCroutMaxOrder> perm{};
    for (Int k = 1; k <= MA; ++k) perm[k - 1] = k;
    for (Int k = 1; k <= MA; ++k) std::swap(perm[k - 1], perm[pivots[k - 1] - 1]);
    for (Int k = 1; k <= MA; ++k) {
      Real* x = AINV + (perm[k - 1] - 1) * MA;
      for (Int i = 0; i < MA; ++i) x[i] = 0.0;
      x[k - 1] = 1.0 / at(A, MA, k, k);
      for (Int i = k + 1; i <= MA; ++i)
        x[i - 1] = DOTP10(&at(A, MA, i, k), x + (k - 1), 0.0, MA, 1, i - k, -1) / at(A, MA, i, i);
      for (Int i = MA - 1; i >= 1; --i)
        x[i - 1] = DOTP10(&at(A, MA, i, i + 1), x + i, x[i - 1], MA, 1, MA - i, -1);
    }
  }
  if (safe.IPSW01() > 0) writeIW("(/,' LEAVING INVM12')");
}

namespace {
// The inverse of A from its factor by CHOL12 (order N): R = Lt, R^-1, then R^-1 R^-T, the
// whole matrix written.
void inverseFromFactor(Real* A, Int n) {
  // R = Lt into the upper triangle; the diagonal keeps 1/r_kk.
  for (Int j = 2; j <= n; ++j)
    for (Int i = 1; i < j; ++i) at(A, n, i, j) = at(A, n, j, i);
  // R := R^-1 in place, column by column.
  for (Int k = 1; k <= n; ++k) {
    const Real t = -at(A, n, k, k);
    const int km1 = static_cast<int>(k - 1), kk = static_cast<int>(k), one = 1;
    if (km1 > 0) dscal_(&km1, &t, &at(A, n, 1, k), &one);
    for (Int j = k + 1; j <= n; ++j) {
      const Real tj = at(A, n, k, j);
      at(A, n, k, j) = 0.0;
      daxpy_(&kk, &tj, &at(A, n, 1, k), &one, &at(A, n, 1, j), &one);
    }
  }
  // R^-1 R^-T in the upper triangle.
  for (Int j = 1; j <= n; ++j) {
    const int one = 1;
    for (Int k = 1; k <= j - 1; ++k) {
      const Real t = at(A, n, k, j);
      const int kk = static_cast<int>(k);
      daxpy_(&kk, &t, &at(A, n, 1, j), &one, &at(A, n, 1, k), &one);
    }
    const Real t = at(A, n, j, j);
    const int jj = static_cast<int>(j);
    dscal_(&jj, &t, &at(A, n, 1, j), &one);
  }
  for (Int j = 1; j <= n; ++j)
    for (Int i = j + 1; i <= n; ++i) at(A, n, i, j) = at(A, n, j, i);
}
}  // namespace

void SINV12(Real* A, Int4 MA, Real EPS, Int& IERR) {
  const Int n = MA;
  if (safe.IPSW01() > 0) writeIW("(/,/,/,' ENTERING SINV12 :   MA =',I4)", {n});
  Real threshold = EPS;
  Int flag = 0;
  CHOL12(A, n, threshold, flag);
  if (flag < 0) {
    writeIW("(/,/,/,' *** ERROR RETURN FROM SINV12 ***')");
    IERR = flag;
    return;
  }
  inverseFromFactor(A, n);
  if (safe.IPSW01() > 0) writeIW("(/,' LEAVING SINV12')");
}

bool inverseQuietly(Real* A, Int4 MA, Real EPS) {
  Real threshold = EPS;
  if (choleskyQuietly(A, MA, threshold) < 0) return false;
  inverseFromFactor(A, MA);
  return true;
}

}  // namespace pelmox
