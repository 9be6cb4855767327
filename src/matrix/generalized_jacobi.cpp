// Generalized Jacobi eigensolution FALA14. A rotation updates only the stored upper triangles
// and two columns of X (O(N) work); a pair is rotated only when its values exceed thresholds set
// from the last measure, and the rescaling and measuring are done only after a whole cycle of
// pairs without a rotation. The iteration ends by convergence, by an error, or, so that it can
// never hang, with -2 when the measure is not a number or 100 sweeps of pairs have passed
// without convergence.
#include "matrix/generalized_jacobi.hpp"

#include <algorithm>
#include <cmath>

#include "matrix/matrix_messages.hpp"

namespace pelmox {

namespace {

constexpr Int kMaximumSweeps = 100;

class Problem {
 public:
  Problem(Real* a, Real* b, Real* x, Real* w, Int n) : a_(a), b_(b), x_(x), w_(w), n_(n) {}
  Real& A(Int i, Int j) { return a_[(i - 1) + (j - 1) * n_]; }
  Real& B(Int i, Int j) { return b_[(i - 1) + (j - 1) * n_]; }
  Real& X(Int i, Int j) { return x_[(i - 1) + (j - 1) * n_]; }

  // The scaling step: false for a diagonal value of B that is not positive. Sets the measure R
  // (not a number when a value is not finite) and the mean diagonal magnitude D.
  bool scale(Real& R, Real& D) {
    for (Int i = 1; i <= n_; ++i) {
      const Real bii = B(i, i);
      if (!(bii > 0.0)) return false;
      A(i, i) /= bii;
      const Real s = 1.0 / std::sqrt(bii);
      w_[i - 1] = s;
      B(i, i) = 1.0;
      for (Int r = 1; r <= n_; ++r) X(r, i) *= s;
    }
    Real maxA = 0.0, maxB = 0.0, sum = 0.0;
    bool finite = true;
    for (Int j = 1; j <= n_; ++j) {
      for (Int i = 1; i < j; ++i) {
        const Real f = w_[i - 1] * w_[j - 1];
        A(i, j) *= f;
        B(i, j) *= f;
        maxA = std::max(maxA, std::fabs(A(i, j)));
        maxB = std::max(maxB, std::fabs(B(i, j)));
        finite = finite && std::isfinite(A(i, j)) && std::isfinite(B(i, j));
      }
      sum += std::fabs(A(j, j));
      finite = finite && std::isfinite(A(j, j));
    }
    D = sum / static_cast<Real>(n_);
    if (!(D > 0.0)) D = 1.0;
    R = finite ? std::max(maxA / D, maxB) : std::nan("");
    return true;
  }

  // Rotates the pair (P, Q); false on a negative discriminant.
  bool rotate(Int p, Int q) {
    const Real ajj = A(p, p) * B(p, q) - B(p, p) * A(p, q);
    const Real akk = A(q, q) * B(p, q) - B(q, q) * A(p, q);
    const Real ab = A(p, p) * B(q, q) - B(p, p) * A(q, q);
    const Real check = ajj * akk + ab * 0.25 * ab;
    if (check < 0.0) return false;
    const Real root = std::sqrt(check);
    const Real den = ab >= 0.0 ? ab / 2 + root : ab / 2 - root;
    Real alpha = 0.0, gamma = -B(p, q);
    if (den != 0.0) {
      alpha = akk / den;
      gamma = -ajj / den;
    }
    for (Real* m : {a_, b_}) {
      auto M = [&](Int i, Int j) -> Real& { return m[(i - 1) + (j - 1) * n_]; };
      for (Int i = 1; i < p; ++i) {
        const Real ip = M(i, p), iq = M(i, q);
        M(i, p) = ip + gamma * iq;
        M(i, q) = iq + alpha * ip;
      }
      for (Int i = p + 1; i < q; ++i) {
        const Real pi = M(p, i), iq = M(i, q);
        M(p, i) = pi + gamma * iq;
        M(i, q) = iq + alpha * pi;
      }
      for (Int i = q + 1; i <= n_; ++i) {
        const Real pi = M(p, i), qi = M(q, i);
        M(p, i) = pi + gamma * qi;
        M(q, i) = qi + alpha * pi;
      }
      const Real pp = M(p, p), qq = M(q, q), pq = M(p, q);
      M(q, q) = qq + 2 * alpha * pq + alpha * alpha * pp;
      M(p, p) = pp + 2 * gamma * pq + gamma * gamma * qq;
      M(p, q) = 0.0;
    }
    for (Int i = 1; i <= n_; ++i) {
      const Real xp = X(i, p), xq = X(i, q);
      X(i, p) = xp + gamma * xq;
      X(i, q) = xq + alpha * xp;
    }
    return true;
  }

  void finish() {
    for (Int i = 1; i <= n_; ++i) w_[i - 1] = A(i, i);
    for (Int j = 1; j <= n_; ++j)
      for (Int i = 1; i < j; ++i) {
        A(j, i) = A(i, j);
        B(j, i) = B(i, j);
      }
  }

 private:
  Real* a_;
  Real* b_;
  Real* x_;
  Real* w_;
  Int n_;
};

}  // namespace

void FALA14(Real* A, Real* B, Real* X, Real* W, Int N, Real RTOL, Int& IERR) {
  auto fail = [&](Int flag) {
    IERR = flag;
    writeIW("(///' *** ERROR RETURN FROM FALA14 ***')");
    writeIW("(/'     ERROR FLAG =',I3)", {IERR});
  };
  if (N < 0) return fail(-1);
  if (N == 0) return;
  Problem pr(A, B, X, W, N);
  for (Int j = 1; j <= N; ++j)
    for (Int i = 1; i <= N; ++i) pr.X(i, j) = i == j ? 1.0 : 0.0;
  Real R = 0.0, D = 1.0;
  if (!pr.scale(R, D)) return fail(-2);
  if (std::isnan(R)) return fail(-2);
  if (N < 2 || R <= RTOL) return pr.finish();
  Real TB = R / 10, TA = D * R / 10;
  const Int pairs = N * (N - 1) / 2;
  Int skipped = 0, visits = 0;
  while (true) {
    for (Int p = 1; p < N; ++p)
      for (Int q = p + 1; q <= N; ++q) {
        if (++visits > kMaximumSweeps * pairs) return fail(-2);
        if (std::fabs(pr.A(p, q)) > TA || std::fabs(pr.B(p, q)) > TB) {
          if (!pr.rotate(p, q)) return fail(-2);
          skipped = 0;
          continue;
        }
        if (++skipped < pairs) continue;
        if (!pr.scale(R, D) || std::isnan(R)) return fail(-2);
        if (R <= RTOL) return pr.finish();
        TB = R / 10;
        TA = D * R / 10;
        skipped = 0;
      }
  }
}

}  // namespace pelmox
