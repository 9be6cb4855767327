// Beam axes, cross product and block transformation (see the header). Each block is formed as
// T^T (B T) with a few scalars of work, so the routines allocate nothing.
#include "elements/zorvu/beam_axes.hpp"

#include <cmath>

#include "elements/numeric_constants.hpp"

namespace pelmox {

void BAXS30(Real* T, const Real* X, const Real* Y, const Real* Z) {
  for (int k = 0; k < 9; ++k) T[k] = 0.0;
  const Real d[3] = {X[1] - X[0], Y[1] - Y[0], Z[1] - Z[0]};
  const Real L = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  if (!(L > 0.0)) return;
  const Real e1[3] = {d[0] / L, d[1] / L, d[2] / L};
  for (int j = 0; j < 3; ++j) T[3 * j] = e1[j];
  const Real r[3] = {X[2] - X[0], Y[2] - Y[0], Z[2] - Z[0]};
  const Real w[3] = {r[1] * e1[2] - r[2] * e1[1], r[2] * e1[0] - r[0] * e1[2],
                     r[0] * e1[1] - r[1] * e1[0]};
  const Real wl = std::sqrt(w[0] * w[0] + w[1] * w[1] + w[2] * w[2]);
  if (!(wl > 0.0)) return;
  const Real e2[3] = {w[0] / wl, w[1] / wl, w[2] / wl};
  for (int j = 0; j < 3; ++j) T[3 * j + 1] = e2[j];
  const Real u[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                     e1[0] * e2[1] - e1[1] * e2[0]};
  const Real ul = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
  for (int j = 0; j < 3; ++j) T[3 * j + 2] = u[j] / ul;
}

namespace {

// R = T^T B T for one 3x3 block, all in scalars so that the block stays in registers;
// t is T by columns (t[3j+i] = T(i,j)), b and r row-major.
inline void congruence3(const Real* t, const Real* b, Real* r) {
  const Real t00 = t[0], t10 = t[1], t20 = t[2], t01 = t[3], t11 = t[4], t21 = t[5], t02 = t[6],
             t12 = t[7], t22 = t[8];
  // BT = B T.
  const Real p00 = b[0] * t00 + b[1] * t10 + b[2] * t20;
  const Real p01 = b[0] * t01 + b[1] * t11 + b[2] * t21;
  const Real p02 = b[0] * t02 + b[1] * t12 + b[2] * t22;
  const Real p10 = b[3] * t00 + b[4] * t10 + b[5] * t20;
  const Real p11 = b[3] * t01 + b[4] * t11 + b[5] * t21;
  const Real p12 = b[3] * t02 + b[4] * t12 + b[5] * t22;
  const Real p20 = b[6] * t00 + b[7] * t10 + b[8] * t20;
  const Real p21 = b[6] * t01 + b[7] * t11 + b[8] * t21;
  const Real p22 = b[6] * t02 + b[7] * t12 + b[8] * t22;
  // R = T^T (B T).
  r[0] = t00 * p00 + t10 * p10 + t20 * p20;
  r[1] = t00 * p01 + t10 * p11 + t20 * p21;
  r[2] = t00 * p02 + t10 * p12 + t20 * p22;
  r[3] = t01 * p00 + t11 * p10 + t21 * p20;
  r[4] = t01 * p01 + t11 * p11 + t21 * p21;
  r[5] = t01 * p02 + t11 * p12 + t21 * p22;
  r[6] = t02 * p00 + t12 * p10 + t22 * p20;
  r[7] = t02 * p01 + t12 * p11 + t22 * p21;
  r[8] = t02 * p02 + t12 * p12 + t22 * p22;
}

}  // namespace

void TRBL30(Real* A, const Real* T, Int N) {
  if (N < 3) return;
  const Int NB = N / 3;
  for (Int I = 0; I < NB; ++I) {
    for (Int J = I; J < NB; ++J) {
      Real* a0 = A + (3 * J) * N + 3 * I;  // the block's (1,1) entry
      Real* a1 = a0 + N;
      Real* a2 = a1 + N;
      Real b[9], r[9];
      if (I == J) {
        // Diagonal blocks are read from their lower triangle and written exactly symmetric.
        b[0] = a0[0];
        b[1] = b[3] = a0[1];
        b[2] = b[6] = a0[2];
        b[4] = a1[1];
        b[5] = b[7] = a1[2];
        b[8] = a2[2];
        congruence3(T, b, r);
        a0[0] = r[0];
        a0[1] = a1[0] = r[3];
        a0[2] = a2[0] = r[6];
        a1[1] = r[4];
        a1[2] = a2[1] = r[7];
        a2[2] = r[8];
      } else {
        b[0] = a0[0], b[1] = a1[0], b[2] = a2[0];
        b[3] = a0[1], b[4] = a1[1], b[5] = a2[1];
        b[6] = a0[2], b[7] = a1[2], b[8] = a2[2];
        congruence3(T, b, r);
        a0[0] = r[0], a1[0] = r[1], a2[0] = r[2];
        a0[1] = r[3], a1[1] = r[4], a2[1] = r[5];
        a0[2] = r[6], a1[2] = r[7], a2[2] = r[8];
        // The mirrored block below the diagonal gets the transpose.
        Real* m0 = A + (3 * I) * N + 3 * J;
        Real* m1 = m0 + N;
        Real* m2 = m1 + N;
        m0[0] = r[0], m0[1] = r[1], m0[2] = r[2];
        m1[0] = r[3], m1[1] = r[4], m1[2] = r[5];
        m2[0] = r[6], m2[1] = r[7], m2[2] = r[8];
      }
    }
  }
}

void CROS30(const Real* A, const Real* B, Real* C, Real& CLEN, Real* CUNIT) {
  C[0] = A[1] * B[2] - A[2] * B[1];
  C[1] = A[2] * B[0] - A[0] * B[2];
  C[2] = A[0] * B[1] - A[1] * B[0];
  CLEN = std::sqrt(C[0] * C[0] + C[1] * C[1] + C[2] * C[2]);
  const Real r = CLEN > 0.0 ? 1.0 / CLEN : 0.0;
  for (int i = 0; i < 3; ++i) CUNIT[i] = C[i] * r;
}

namespace zorvu {

Real lineLength(const Real* X, const Real* Y, const Real* Z) {
  const Real dx = X[1] - X[0], dy = Y[1] - Y[0], dz = Z[1] - Z[0];
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

bool lengthTooShort(Real L, const Real* X, const Real* Y, const Real* Z) {
  const Real sum = std::fabs(X[0]) + std::fabs(X[1]) + std::fabs(Y[0]) + std::fabs(Y[1]) +
                   std::fabs(Z[0]) + std::fabs(Z[1]);
  return !(L > numcon.word(33) * sum);
}

bool lineTooShort(const Real* X, const Real* Y, const Real* Z) {
  return lengthTooShort(lineLength(X, Y, Z), X, Y, Z);
}

void rotateToGlobal(Real* V, const Real* T, Int NB) {
  for (Int b = 0; b < NB; ++b) {
    Real* v = V + 3 * b;
    const Real l[3] = {v[0], v[1], v[2]};
    for (int j = 0; j < 3; ++j) v[j] = T[3 * j] * l[0] + T[3 * j + 1] * l[1] + T[3 * j + 2] * l[2];
  }
}

}  // namespace zorvu
}  // namespace pelmox
