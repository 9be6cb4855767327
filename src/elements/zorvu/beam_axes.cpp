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

void TRBL30(Real* A, const Real* T, Int N) {
  if (N < 3) return;
  const Int NB = N / 3;
  auto t = [T](int i, int j) { return T[j * 3 + i]; };
  for (Int I = 0; I < NB; ++I) {
    for (Int J = I; J < NB; ++J) {
      const Int r0 = 3 * I, c0 = 3 * J;
      Real B[3][3];
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
          // Diagonal blocks are read from their lower triangle.
          const Int ri = (I == J && i < j) ? r0 + j : r0 + i;
          const Int cj = (I == J && i < j) ? c0 + i : c0 + j;
          B[i][j] = A[cj * N + ri];
        }
      Real BT[3][3];  // B T
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) BT[i][j] = B[i][0] * t(0, j) + B[i][1] * t(1, j) + B[i][2] * t(2, j);
      Real R[3][3];  // T^T (B T)
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) R[i][j] = t(0, i) * BT[0][j] + t(1, i) * BT[1][j] + t(2, i) * BT[2][j];
      if (I == J) {
        // Exactly symmetric: the upper entry is the mirror of the lower one.
        for (int i = 0; i < 3; ++i)
          for (int j = 0; j <= i; ++j) {
            A[(c0 + j) * N + r0 + i] = R[i][j];
            A[(c0 + i) * N + r0 + j] = R[i][j];
          }
      } else {
        for (int i = 0; i < 3; ++i)
          for (int j = 0; j < 3; ++j) {
            A[(c0 + j) * N + r0 + i] = R[i][j];
            A[(r0 + i) * N + c0 + j] = R[i][j];
          }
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

bool lineTooShort(const Real* X, const Real* Y, const Real* Z) {
  const Real sum = std::fabs(X[0]) + std::fabs(X[1]) + std::fabs(Y[0]) + std::fabs(Y[1]) +
                   std::fabs(Z[0]) + std::fabs(Z[1]);
  return !(lineLength(X, Y, Z) > numcon.word(33) * sum);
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
