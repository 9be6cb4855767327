// The 8-node hexahedron with incompatible modes (see the header). The mode derivatives are
// always taken with the inverse Jacobian at the element centre and integrated with the centre
// determinant, so that a constant strain state excites no mode amplitude (the patch test
// passes on distorted elements).
#include "elements/zorvu/hexahedron8.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "elements/matrix_trace_prints.hpp"
#include "elements/numeric_constants.hpp"
#include "elements/zorvu/element_trace.hpp"
#include "matrix/incore_lu.hpp"

namespace pelmox {

namespace {

constexpr Real kXi[8] = {1, -1, -1, 1, 1, -1, -1, 1};
constexpr Real kEta[8] = {1, 1, -1, -1, 1, 1, -1, -1};
constexpr Real kZeta[8] = {-1, -1, -1, -1, 1, 1, 1, 1};

// Shape functions and their natural derivatives at a point.
[[gnu::hot]] void shape(Real xi, Real eta, Real zeta, Real* N, Real (*dn)[8]) {
  for (int k = 0; k < 8; ++k) {
    const Real a = 1.0 + xi * kXi[k], b = 1.0 + eta * kEta[k], c = 1.0 + zeta * kZeta[k];
    if (N) N[k] = 0.125 * a * b * c;
    if (dn) {
      dn[0][k] = 0.125 * kXi[k] * b * c;
      dn[1][k] = 0.125 * kEta[k] * a * c;
      dn[2][k] = 0.125 * kZeta[k] * a * b;
    }
  }
}

// Cartesian derivatives d/dx_j = sum_i AJI(j,i) d/d(natural i) of the eight functions.
[[gnu::hot]] void cartesian(const Real* aji, const Real (*dn)[8], Real (*dx)[8]) {
  for (int k = 0; k < 8; ++k)
    for (int j = 0; j < 3; ++j)
      dx[j][k] = aji[j] * dn[0][k] + aji[j + 3] * dn[1][k] + aji[j + 6] * dn[2][k];
}

// Mode derivatives dP_m/dx_j at (xi, eta, zeta) with the centre inverse AJI0.
[[gnu::hot]] void modeDerivatives(const Real* aji0, Real xi, Real eta, Real zeta, Real (*dp)[3]) {
  const Real f[3] = {-2.0 * xi, -2.0 * eta, -2.0 * zeta};
  for (int m = 0; m < 3; ++m)
    for (int j = 0; j < 3; ++j) dp[j][m] = f[m] * aji0[j + 3 * m];
}

// B column (6 strains, order xx, yy, zz, xy, yz, zx) of direction d with derivatives (x, y, z).
std::array<Real, 6> bColumn(Real x, Real y, Real z, int d) {
  if (d == 0) return {x, 0, 0, y, 0, z};
  if (d == 1) return {0, y, 0, x, z, 0};
  return {0, 0, z, 0, y, x};
}

// D' : rows and columns 5 and 6 of D exchanged (order xx, yy, zz, xy, xz, yz).
[[gnu::hot]] void swappedElasticity(const Real* D, Real* Dp) {
  static constexpr int kSwap[6] = {0, 1, 2, 3, 5, 4};
  for (int c = 0; c < 6; ++c)
    for (int r = 0; r < 6; ++r) Dp[r + 6 * c] = D[kSwap[r] + 6 * kSwap[c]];
}

// Gauss rule of n points from GAUS30 (positive abscissa first); false for n other than 2, 3.
bool gaussRule(Int n, Real* x, Real* w) {
  if (n != 2 && n != 3) return false;
  GAUS30(std::span<Real>(x, 3), std::span<Real>(w, 3), n);
  return true;
}

void valueLine(Int unit, std::string_view label, Int v) { zorvu::traceInt(unit, label, v); }

// B column of direction d (0 u, 1 v, 2 w) with derivatives (x, y, z), strains in the element
// order xx, yy, zz, xy, xz, yz.
std::array<Real, 6> strainColumn(Real x, Real y, Real z, int d) {
  if (d == 0) return {x, 0, 0, y, z, 0};
  if (d == 1) return {0, y, 0, x, 0, z};
  return {0, 0, z, 0, x, y};
}

// The mode terms of rule point (A, B, C) of GX, GW: the mode strain columns G (mode, direction)
// from the centre inverse AJI0, and its weight F = det J0 w.
[[gnu::hot]] inline void modeTerms(const Real* aji0, Real det0, const Real* gx, const Real* gw, Int a, Int b, Int c,
                                   std::array<Real, 6> (&g)[3][3], Real& f) {
  Real dm[3][3];
  f = det0 * gw[a] * gw[b] * gw[c];
  modeDerivatives(aji0, gx[a], gx[b], gx[c], dm);
  for (int m = 0; m < 3; ++m)
    for (int d = 0; d < 3; ++d) g[m][d] = strainColumn(dm[0][m], dm[1][m], dm[2][m], d);
}

// R (9) := sum over the n^3 rule GX, GW of w det J0 G0^T D' eps0 with the centre inverse AJI0
// and determinant DET0: the loads of the nodal initial strains EPS (6x8) on the nine modes.
[[gnu::hot]] void modeInitialStrainLoads(Real* R, const Real* aji0, Real det0, const Real* gx, const Real* gw,
                            Int n, const Real* EPS, const Real* dp) {
  for (Int k = 0; k < 9; ++k) R[k] = 0.0;
  for (Int a = 0; a < n; ++a)
    for (Int b = 0; b < n; ++b)
      for (Int c = 0; c < n; ++c) {
        Real N[8], f;
        shape(gx[a], gx[b], gx[c], N, nullptr);
        std::array<Real, 6> g[3][3];
        modeTerms(aji0, det0, gx, gw, a, b, c, g, f);
        Real e0[6] = {};
        for (int k = 0; k < 8; ++k)
          for (int q = 0; q < 6; ++q) e0[q] += N[k] * EPS[q + 6 * k];
        Real s[6];
        for (int q = 0; q < 6; ++q) {
          s[q] = 0.0;
          for (int t = 0; t < 6; ++t) s[q] += dp[q + 6 * t] * e0[t];
          s[q] *= f;
        }
        for (int m = 0; m < 3; ++m)
          for (int d = 0; d < 3; ++d)
            for (int q = 0; q < 6; ++q) R[3 * m + d] += g[m][d][static_cast<std::size_t>(q)] * s[q];
      }
}

// EKK(row, col) += W sum_r B(r, row) DB(r, col) over the upper block triangle (rows up to the
// end of col's node or mode) of the columns from FIRST to N - 1, four rows at a time: every
// word gets the plain loop's operations in its order (the sum from 0 over r, then the weighted
// add), only words of different rows share an instruction.
[[gnu::hot]] void addPointStiffness(Real* EKK, const Real (*B)[33], const Real* DB, Real w, int n,
                                    int first) {
  for (int col = first; col < n; ++col) {
    const int rows = 3 * (col / 3) + 3;
    const Real* dbc = DB + 6 * col;
    Real* e = EKK + 33 * col;
    int row = 0;
    for (; row + 4 <= rows; row += 4) {
      RealPair s0 = {0.0, 0.0}, s1 = {0.0, 0.0};
#pragma GCC unroll 6
      for (int r = 0; r < 6; ++r) {
        RealPair b0, b1;
        std::memcpy(&b0, &B[r][row], sizeof b0);
        std::memcpy(&b1, &B[r][row + 2], sizeof b1);
        s0 += b0 * dbc[r];
        s1 += b1 * dbc[r];
      }
      RealPair e0, e1;
      std::memcpy(&e0, e + row, sizeof e0);
      std::memcpy(&e1, e + row + 2, sizeof e1);
      e0 += w * s0;
      e1 += w * s1;
      std::memcpy(e + row, &e0, sizeof e0);
      std::memcpy(e + row + 2, &e1, sizeof e1);
    }
    if (row + 2 <= rows) {
      RealPair s0 = {0.0, 0.0};
#pragma GCC unroll 6
      for (int r = 0; r < 6; ++r) {
        RealPair b0;
        std::memcpy(&b0, &B[r][row], sizeof b0);
        s0 += b0 * dbc[r];
      }
      RealPair e0;
      std::memcpy(&e0, e + row, sizeof e0);
      e0 += w * s0;
      std::memcpy(e + row, &e0, sizeof e0);
      row += 2;
    }
    for (; row < rows; ++row) {
      Real s = 0.0;
      for (int r = 0; r < 6; ++r) s += B[r][row] * dbc[r];
      e[row] += w * s;
    }
  }
}

// Adds to EKK (leading dimension 33) the upper triangle of the stiffness of the NIP^3 rule GX,
// GW over n freedoms (24 nodal, 33 with the modes of the centre inverse AJI0 and determinant
// DET0), in the columns from FIRST on: 0 forms every block, 24 only the node-mode coupling and
// the mode block. Every word formed gets the same operations in the same order whatever FIRST
// is. DB (6 x 33) is work. False at a point whose determinant is not positive.
[[gnu::hot]] bool integrateStiffness(Real* EKK, Real* DB, const Real* D, const Real* XG, const Real* YG,
                                     const Real* ZG, Int NIP, const Real* gx, const Real* gw, int n,
                                     const Real* aji0, Real det0, int first) {
  const bool modes = n > 24;
  Real aji[9], det = 0.0;
  for (Int c = 0; c < NIP; ++c)
    for (Int b = 0; b < NIP; ++b)
      for (Int a = 0; a < NIP; ++a) {
        const Real w = gw[a] * gw[b] * gw[c];
        Real dn[3][8], dx[3][8], dm[3][3];
        shape(gx[a], gx[b], gx[c], nullptr, dn);
        JALH30(aji, XG, YG, ZG, gx[a], gx[b], gx[c], det, 1);
        if (!(det > 0.0)) return false;
        cartesian(aji, dn, dx);
        if (modes) modeDerivatives(aji0, gx[a], gx[b], gx[c], dm);
        // Unscaled B columns and DB = D B times DETJ (nodes) or DETJ0 (modes).
        Real B[6][33];
        for (int f = 0; f < n; ++f) {
          const int d = f % 3, block = f / 3;
          const auto col = block < 8 ? bColumn(dx[0][block], dx[1][block], dx[2][block], d)
                                     : bColumn(dm[0][block - 8], dm[1][block - 8],
                                               dm[2][block - 8], d);
          for (int r = 0; r < 6; ++r) B[r][f] = col[r];
          if (f < first) continue;
          const Real scale = block < 8 ? det : det0;
          if (lhexStiffnessInQuads) {
            // The six sums side by side, each over q in order.
            RealPair s[3] = {{0.0, 0.0}, {0.0, 0.0}, {0.0, 0.0}};
#pragma GCC unroll 6
            for (int q = 0; q < 6; ++q)
              for (int k = 0; k < 3; ++k) {
                RealPair d;
                std::memcpy(&d, D + 6 * q + 2 * k, sizeof d);
                s[k] += d * col[static_cast<std::size_t>(q)];
              }
            for (int k = 0; k < 3; ++k) {
              const RealPair v = s[k] * scale;
              std::memcpy(DB + 6 * f + 2 * k, &v, sizeof v);
            }
          } else {
            for (int r = 0; r < 6; ++r) {
              Real s = 0.0;
              for (int q = 0; q < 6; ++q) s += D[r + 6 * q] * col[q];
              DB[r + 6 * f] = s * scale;
            }
          }
        }
        if (lhexStiffnessInQuads)
          addPointStiffness(EKK, B, DB, w, n, first);
        else
          for (int row = 0; row < n; ++row)
            for (int col = std::max((row / 3) * 3, first); col < n; ++col) {
              Real s = 0.0;
              for (int r = 0; r < 6; ++r) s += B[r][row] * DB[r + 6 * col];
              EKK[row + 33 * col] += w * s;
            }
      }
  return true;
}

// A2 := the inverse of the mode block of EKK (rows and columns 25 to 33, its lower triangle
// taken from the upper) and A1 := K_ci A2. False when the mode block cannot be inverted (its
// lines written unless QUIET).
bool condensationMatrices(const Real* EKK, Real* A1, Real* A2, bool quiet) {
  for (int c = 0; c < 9; ++c)
    for (int r = 0; r < 9; ++r)
      A2[r + 9 * c] = r > c ? EKK[(24 + c) + 33 * (24 + r)] : EKK[(24 + r) + 33 * (24 + c)];
  Int flag = 0;
  if (quiet)
    flag = symmetricInverseQuietly(A2, 9, numcon.word(33));
  else
    SINV12(A2, 9, numcon.word(33), flag);
  if (flag < 0) return false;
  for (int c = 0; c < 9; ++c)
    for (int r = 0; r < 24; ++r) {
      Real s = 0.0;
      for (int k = 0; k < 9; ++k) s += EKK[r + 33 * (24 + k)] * A2[k + 9 * c];
      A1[r + 24 * c] = s;
    }
  return true;
}

// LHEX31's matrices without its lines (but those of a failed mode inversion unless QUIET): 0,
// -1 (NIP illegal), -2 (a determinant not positive), -3 (mode block not invertible).
Int lhexStiffness(Real* EK, Real* A1, Real* A2, const Real* D, const Real* XG, const Real* YG,
                  const Real* ZG, Int NIP, Int IOP, Real* EKK, Real* DB, bool quiet) {
  if (NIP != 2 && NIP != 3) return -1;
  // No test at the corner nodes: a strongly distorted but valid brick (the seven-element patch
  // of the constant-strain test has one) may have a negative determinant at a corner; every
  // integration point and the centre must have a positive one.
  Real gx[3], gw[3];
  gaussRule(NIP, gx, gw);
  const bool modes = IOP >= 1;
  Real aji0[9] = {}, det0 = 0.0;
  const int n = modes ? 33 : 24;
  if (modes) {
    JALH30(aji0, XG, YG, ZG, 0.0, 0.0, 0.0, det0, 1);
    if (!(det0 > 0.0)) return -2;
  }
  for (int c = 0; c < n; ++c)
    for (int r = 0; r < n; ++r) EKK[r + 33 * c] = 0.0;
  if (!integrateStiffness(EKK, DB, D, XG, YG, ZG, NIP, gx, gw, n, aji0, det0, 0)) return -2;
  for (int c = 0; c < n; ++c)
    for (int r = c + 1; r < n; ++r) EKK[r + 33 * c] = EKK[c + 33 * r];
  if (!modes) {
    for (int c = 0; c < 24; ++c)
      for (int r = 0; r < 24; ++r) EK[r + 24 * c] = EKK[r + 33 * c];
  } else {
    if (!condensationMatrices(EKK, A1, A2, quiet)) return -3;
    for (int c = 0; c < 24; ++c)
      for (int r = 0; r <= c; ++r) {
        Real s = 0.0;
        for (int k = 0; k < 9; ++k) s += A1[r + 24 * k] * EKK[(24 + k) + 33 * c];
        EK[r + 24 * c] = EK[c + 24 * r] = EKK[r + 33 * c] - s;
      }
  }
  return 0;
}

}  // namespace

[[gnu::hot]] void JALH30(Real* AJI, const Real* X, const Real* Y, const Real* Z, Real XI, Real ET, Real ZE,
            Real& DET, Int IOPT) {
  if (IOPT > 0)
    for (int k = 0; k < 9; ++k) AJI[k] = 0.0;
  const Real* C[3] = {X, Y, Z};
  const Real e = numcon.eighth();
  // Node-pair differences per natural direction, with their weights.
  const int pxi[4][2] = {{0, 1}, {3, 2}, {4, 5}, {7, 6}};
  const Real wxi[4] = {(1 + ET) * (1 - ZE), (1 - ET) * (1 - ZE), (1 + ET) * (1 + ZE),
                       (1 - ET) * (1 + ZE)};
  const int pet[4][2] = {{0, 3}, {1, 2}, {4, 7}, {5, 6}};
  const Real wet[4] = {(1 + XI) * (1 - ZE), (1 - XI) * (1 - ZE), (1 + XI) * (1 + ZE),
                       (1 - XI) * (1 + ZE)};
  const int pze[4][2] = {{4, 0}, {5, 1}, {6, 2}, {7, 3}};
  const Real wze[4] = {(1 + XI) * (1 + ET), (1 - XI) * (1 + ET), (1 - XI) * (1 - ET),
                       (1 + XI) * (1 - ET)};
  Real J[3][3];
  for (int j = 0; j < 3; ++j) {
    Real s[3] = {0.0, 0.0, 0.0};
    for (int k = 0; k < 4; ++k) {
      s[0] += wxi[k] * (C[j][pxi[k][0]] - C[j][pxi[k][1]]);
      s[1] += wet[k] * (C[j][pet[k][0]] - C[j][pet[k][1]]);
      s[2] += wze[k] * (C[j][pze[k][0]] - C[j][pze[k][1]]);
    }
    for (int i = 0; i < 3; ++i) J[i][j] = s[i] * e;
  }
  const Real c11 = J[1][1] * J[2][2] - J[1][2] * J[2][1];
  const Real c12 = J[1][2] * J[2][0] - J[1][0] * J[2][2];
  const Real c13 = J[1][0] * J[2][1] - J[1][1] * J[2][0];
  DET = J[0][0] * c11 + J[0][1] * c12 + J[0][2] * c13;
  if (DET <= 0.0 || IOPT <= 0) return;
  // AJI(r, c) = adj(J)(r, c) / det, column-major.
  auto set = [&](int r, int c, Real v) { AJI[r + 3 * c] = v / DET; };
  set(0, 0, c11);
  set(1, 0, c12);
  set(2, 0, c13);
  set(0, 1, J[2][1] * J[0][2] - J[2][2] * J[0][1]);
  set(1, 1, J[2][2] * J[0][0] - J[0][2] * J[2][0]);
  set(2, 1, J[2][0] * J[0][1] - J[2][1] * J[0][0]);
  set(0, 2, J[0][1] * J[1][2] - J[0][2] * J[1][1]);
  set(1, 2, J[0][2] * J[1][0] - J[1][2] * J[0][0]);
  set(2, 2, J[0][0] * J[1][1] - J[0][1] * J[1][0]);
}

void LHEX31(Real* EK, Real* A1, Real* A2, const Real* D, const Real* XG, const Real* YG,
            const Real* ZG, Int NIP, Int IOP, Real* EKK, Real* DB, Int IDE, Int IW, Int IPSW,
            Int& IERR) {
  Real dp[36];
  swappedElasticity(D, dp);
  auto inputBlock = [&] {
    zorvu::traceLine(IW, "     WITH INPUT PARAMETERS:");
    zorvu::traceLine(IW, "     ELASTICITY MATRIX ");
    PRM630(dp, 6, 6, IW);
    zorvu::traceReals(IW, "     X-COORD  : ", {XG, 8});
    zorvu::traceReals(IW, "     Y-COORD  : ", {YG, 8});
    zorvu::traceReals(IW, "     Z-COORD  : ", {ZG, 8});
    valueLine(IW, "     NIP      : ", NIP);
    valueLine(IW, "     IOP      : ", IOP);
    valueLine(IW, "     IDE      : ", IDE);
    valueLine(IW, "     IW       : ", IW);
    valueLine(IW, "     IPSW     : ", IPSW);
  };
  if (IPSW >= 2) {
    zorvu::traceLine(IW, std::string(100, '-'));
    zorvu::traceLine(IW, " ENTERING SUBROUTINE LHEX31");
    inputBlock();
  }
  auto errorExit = [&](Int flag) {
    IERR = flag;
    zorvu::traceLine(IW, " *** ERROR RETURN FROM LHEX31");
    valueLine(IW, "     ERROR FLAG = ", IERR);
    inputBlock();
    zorvu::traceLine(IW, " LEAVING SUBROUTINE LHEX31");
  };
  IERR = lhexStiffness(EK, A1, A2, D, XG, YG, ZG, NIP, IOP, EKK, DB, false);
  if (IERR < 0) return errorExit(IERR);
  if (IPSW >= 2) zorvu::traceLine(IW, " LEAVING SUBROUTINE LHEX31");
  if (IPSW >= 3) {
    zorvu::traceLine(IW, "     WITH OUTPUT PARAMETERS:");
    valueLine(IW, "     IERR   = ", IERR);
    zorvu::traceLine(IW, "     ELEMENT STIFFNESS MATRIX : ");
    PRM630(EK, 24, 24, IW);
  }
  if (IPSW >= 4 && IOP >= 1) {
    zorvu::traceLine(IW, "     A1 AND A2 MATRIX: ");
    PRM630(A1, 24, 9, IW);
    PRM630(A2, 9, 9, IW);
  }
}

namespace {
// lhexCondensation's work; QUIET as condensationMatrices.
void condensation(Real* A1, Real* A2, const Real* D, const Real* XG, const Real* YG,
                  const Real* ZG, Int NIP, bool quiet, Int& IERR) {
  IERR = 0;
  Real gx[3], gw[3];
  if (!gaussRule(NIP, gx, gw)) {
    IERR = -1;
    return;
  }
  static thread_local std::array<Real, 33 * 33> ekk;
  static thread_local std::array<Real, 6 * 33> db;
  Real aji0[9] = {}, det0 = 0.0;
  JALH30(aji0, XG, YG, ZG, 0.0, 0.0, 0.0, det0, 1);
  if (!(det0 > 0.0)) {
    IERR = -2;
    return;
  }
  for (int c = 24; c < 33; ++c)
    for (int r = 0; r <= c; ++r) ekk[static_cast<std::size_t>(r + 33 * c)] = 0.0;
  if (!integrateStiffness(ekk.data(), db.data(), D, XG, YG, ZG, NIP, gx, gw, 33, aji0, det0, 24)) {
    IERR = -2;
    return;
  }
  if (!condensationMatrices(ekk.data(), A1, A2, quiet)) IERR = -3;
}
}  // namespace

void lhexCondensation(Real* A1, Real* A2, const Real* D, const Real* XG, const Real* YG,
                      const Real* ZG, Int NIP, Int& IERR) {
  condensation(A1, A2, D, XG, YG, ZG, NIP, false, IERR);
}

bool lhexCondensationQuietly(Real* A1, Real* A2, const Real* D, const Real* XG, const Real* YG,
                             const Real* ZG, Int NIP) {
  Int flag = 0;
  condensation(A1, A2, D, XG, YG, ZG, NIP, true, flag);
  return flag == 0;
}

bool lhexStressPointsValid(const Real* X, const Real* Y, const Real* Z, Int INT) {
  Real gx[3], gw[3];
  if (!gaussRule(INT, gx, gw)) return false;
  Real det = 0.0;
  JALH30(nullptr, X, Y, Z, 0.0, 0.0, 0.0, det, 0);
  if (!(det > 0.0)) return false;
  for (Int k = 0; k < INT; ++k)
    for (Int j = 0; j < INT; ++j)
      for (Int i = 0; i < INT; ++i) {
        JALH30(nullptr, X, Y, Z, gx[i], gx[j], gx[INT - 1 - k], det, 0);
        if (!(det > 0.0)) return false;
      }
  return true;
}

void lhexStiffnessQuietly(Real* EK, Real* A1, Real* A2, const Real* D, const Real* XG,
                          const Real* YG, const Real* ZG, Int NIP, Int IOP, Real* EKK, Real* DB,
                          Int& IERR) {
  IERR = lhexStiffness(EK, A1, A2, D, XG, YG, ZG, NIP, IOP, EKK, DB, true);
}

void LHEX35(Real* EM, const Real* XG, const Real* YG, const Real* ZG, Real RHO, Int INT,
            Int LUMP, Int ID, Int IWR, Int IPSW, Int& IERR) {
  auto inputBlock = [&] {
    zorvu::traceLine(IWR, "     WITH INPUT PARAMETERS:");
    zorvu::traceReals(IWR, "     X-COORD= ", {XG, 8});
    zorvu::traceReals(IWR, "     Y-COORD= ", {YG, 8});
    zorvu::traceReals(IWR, "     Z-COORD= ", {ZG, 8});
    const Real r[] = {RHO};
    zorvu::traceReals(IWR, "     RHO    = ", r);
    valueLine(IWR, "     INT    = ", INT);
    valueLine(IWR, "     LUMP   = ", LUMP);
    valueLine(IWR, "     ID     = ", ID);
    valueLine(IWR, "     IWR    = ", IWR);
    valueLine(IWR, "     IPSW   = ", IPSW);
  };
  if (IPSW >= 2) {
    zorvu::traceLine(IWR, std::string(100, '-'));
    zorvu::traceLine(IWR, " ENTERING SUBROUTINE LHEX35");
    inputBlock();
  }
  auto outputBlock = [&] {
    zorvu::traceLine(IWR, "     WITH OUTPUT PARAMETERS:");
    zorvu::traceLine(IWR, "     MASS MATRIX : ");
    PRM630(EM, 24, 24, IWR);
    valueLine(IWR, "     IERR   = ", IERR);
  };
  IERR = 0;
  for (int k = 0; k < 576; ++k) EM[k] = 0.0;
  if (LUMP < 2) {
    Real gx[3], gw[3];
    if (!gaussRule(INT, gx, gw)) {
      IERR = -1;
      zorvu::traceLine(IWR, " *** ERROR RETURN FROM LHEX35");
      valueLine(IWR, "     ERROR FLAG = ", IERR);
      inputBlock();
      zorvu::traceLine(IWR, " LEAVING SUBROUTINE LHEX35");
      return outputBlock();
    }
    Real m[8][8] = {};
    for (Int a = 0; a < INT; ++a)
      for (Int b = 0; b < INT; ++b)
        for (Int c = 0; c < INT; ++c) {
          Real N[8], aji[9], det = 0.0;
          shape(gx[a], gx[b], gx[c], N, nullptr);
          JALH30(aji, XG, YG, ZG, gx[a], gx[b], gx[c], det, 0);
          const Real f = RHO * gw[a] * gw[b] * gw[c] * det;
          for (int k = 0; k < 8; ++k)
            for (int l = k; l < 8; ++l) m[k][l] += N[k] * N[l] * f;
        }
    for (int k = 0; k < 8; ++k)
      for (int l = 0; l < 8; ++l) {
        const Real v = l >= k ? m[k][l] : m[l][k];
        for (int d = 0; d < 3; ++d) EM[(3 * k + d) + 24 * (3 * l + d)] = v;
      }
    if (LUMP == 1) {
      for (int i = 0; i < 24; ++i) {
        Real s = 0.0;
        for (int j = 0; j < 24; ++j) {
          s += EM[i + 24 * j];
          EM[i + 24 * j] = 0.0;
        }
        EM[i + 24 * i] = s;
      }
    }
  } else {
    Real aji[9], det0 = 0.0;
    JALH30(aji, XG, YG, ZG, 0.0, 0.0, 0.0, det0, 0);
    const Real share = RHO * 8.0 * det0 / 8.0;
    for (int i = 0; i < 24; ++i) EM[i + 24 * i] = share;
  }
  if (IPSW >= 2) zorvu::traceLine(IWR, " LEAVING SUBROUTINE LHEX35");
  if (IPSW >= 3) outputBlock();
}

void LHEX32(Real* SIG, Real* XS, Real* YS, Real* ZS, const Real* A1, const Real* A2,
            const Real* D, const Real* X, const Real* Y, const Real* Z, const Real* U, Int IPSO,
            const Real* EPS0, const Real* SIG0, Int IOP, Int INT, Int ID, Int IWR, Int IPSW,
            Int& IERR) {
  IERR = 0;
  Real dp[36];
  swappedElasticity(D, dp);
  auto integers = [&] {
    valueLine(IWR, "IPSO   =", IPSO);
    valueLine(IWR, "IOP    =", IOP);
    valueLine(IWR, "INT    =", INT);
    valueLine(IWR, "ID     =", ID);
    valueLine(IWR, "IWR    =", IWR);
    valueLine(IWR, "IPSW   =", IPSW);
  };
  auto coordinates = [&] {
    zorvu::traceReals(IWR, "X-COORD", {X, 8});
    zorvu::traceReals(IWR, "Y-COORD", {Y, 8});
    zorvu::traceReals(IWR, "Z-COORD", {Z, 8});
  };
  if (IPSW >= 2) {
    zorvu::traceLine(IWR, "ENTERING SUBROUTINE LHEX32");
    zorvu::traceLine(IWR, "WITH INPUT PARAMETERS:");
    zorvu::traceLine(IWR, "ELASTICITY MATRIX :");
    PRM630(D, 6, 6, IWR);
    PRM630(dp, 6, 6, IWR);
    zorvu::traceLine(IWR, "DISPLACEMENTS :");
    PRM630(U, 1, 24, IWR);
    if (IPSO == 1 || IPSO == 2) {
      zorvu::traceLine(IWR, "INITIAL STRAIN :");
      PRM630(EPS0, 1, 48, IWR);
    }
    if (IPSO >= 2) {
      zorvu::traceLine(IWR, "INITIAL STRESS :");
      PRM630(SIG0, 1, 48, IWR);
    }
    coordinates();
    integers();
    if (IPSW >= 4 && IOP > 0) {
      zorvu::traceLine(IWR, "A1-MATRIX :");
      PRM630(A1, 24, 9, IWR);
      zorvu::traceLine(IWR, "A2-MATRIX :");
      PRM630(A2, 9, 9, IWR);
    }
  }
  auto errorExit = [&](Int flag) {
    IERR = flag;
    zorvu::traceLine(IWR, "*** ERROR FROM LHEX32");
    valueLine(IWR, "ERROR FLAG =", IERR);
    zorvu::traceLine(IWR, "WITH INPUT PARAMETERS:");
    PRM630(dp, 6, 6, IWR);
    PRM630(U, 1, 24, IWR);
    PRM630(EPS0, 1, 48, IWR);
    PRM630(SIG0, 1, 48, IWR);
    coordinates();
    integers();
    if (IOP > 0) {
      PRM630(A1, 24, 9, IWR);
      PRM630(A2, 9, 9, IWR);
    }
    zorvu::traceLine(IWR, "LEAVING SUBROUTINE LHEX32");
  };
  Real gx[3], gw[3];
  if (!gaussRule(INT, gx, gw)) return errorExit(-1);
  const Int npts = INT * INT * INT;
  for (Int p = 0; p < npts; ++p) {
    XS[p] = YS[p] = ZS[p] = 0.0;
    for (int r = 0; r < 6; ++r) SIG[r + 6 * p] = 0.0;
  }
  Real aji0[9] = {}, det0 = 0.0, alpha[9] = {};
  const bool modes = IOP > 0;
  if (modes) {
    JALH30(aji0, X, Y, Z, 0.0, 0.0, 0.0, det0, 1);
    if (!(det0 > 0.0)) return errorExit(-2);
    for (int k = 0; k < 9; ++k) {
      Real s = 0.0;
      for (int i = 0; i < 24; ++i) s += A1[i + 24 * k] * U[i];
      alpha[k] = -s;
    }
    if (IPSO == 1 || IPSO == 2) {
      Real R[9];
      modeInitialStrainLoads(R, aji0, det0, gx, gw, INT, EPS0, dp);
      for (int k = 0; k < 9; ++k)
        for (int j = 0; j < 9; ++j) alpha[k] += A2[j + 9 * k] * R[j];
    }
  }
  for (Int k = 0; k < INT; ++k)
    for (Int j = 0; j < INT; ++j)
      for (Int i = 0; i < INT; ++i) {
        const Int p = i + INT * j + INT * INT * k;
        const Real xi = gx[i], eta = gx[j], zeta = gx[INT - 1 - k];
        Real aji[9], det = 0.0, N[8], dn[3][8], dx[3][8];
        JALH30(aji, X, Y, Z, xi, eta, zeta, det, 1);
        if (!(det > 0.0)) return errorExit(-2);
        shape(xi, eta, zeta, N, dn);
        cartesian(aji, dn, dx);
        Real eps[6] = {}, e0[6] = {}, s0[6] = {};
        for (int n = 0; n < 8; ++n) {
          XS[p] += N[n] * X[n];
          YS[p] += N[n] * Y[n];
          ZS[p] += N[n] * Z[n];
          if (IPSO >= 1)
            for (int r = 0; r < 6; ++r) {
              e0[r] += N[n] * EPS0[r + 6 * n];
              s0[r] += N[n] * SIG0[r + 6 * n];
            }
          for (int d = 0; d < 3; ++d) {
            const auto b = strainColumn(dx[0][n], dx[1][n], dx[2][n], d);
            for (int r = 0; r < 6; ++r) eps[r] += b[r] * U[3 * n + d];
          }
        }
        if (modes) {
          Real dm[3][3];
          modeDerivatives(aji0, xi, eta, zeta, dm);
          for (int m = 0; m < 3; ++m)
            for (int d = 0; d < 3; ++d) {
              const auto g = strainColumn(dm[0][m], dm[1][m], dm[2][m], d);
              for (int r = 0; r < 6; ++r) eps[r] += g[r] * alpha[3 * m + d];
            }
        }
        for (int r = 0; r < 6; ++r) eps[r] -= e0[r];
        for (int r = 0; r < 6; ++r) {
          Real s = 0.0;
          for (int q = 0; q < 6; ++q) s += dp[r + 6 * q] * eps[q];
          SIG[r + 6 * p] += s + s0[r];
        }
      }
  if (IPSW >= 3) {
    zorvu::traceLine(IWR, "WITH OUTPUT PARAMETERS:");
    valueLine(IWR, "IERR   =", IERR);
    zorvu::traceLine(IWR, "COORDINATES TO THE STRESS POINTS :");
    PRM630(XS, 1, npts, IWR);
    PRM630(YS, 1, npts, IWR);
    PRM630(ZS, 1, npts, IWR);
    zorvu::traceLine(IWR, "STRESSES :");
    PRM630(SIG, 6, npts, IWR);
  }
  if (IPSW >= 2) zorvu::traceLine(IWR, "LEAVING SUBROUTINE LHEX32");
}

[[gnu::hot]] void LHEX33(Real* P, const Real* X, const Real* Y, const Real* Z, const Real* LOAD, Int ILO,
            const Int* NGE, Real RO, Int NR, Int ID, Int IWR, Int IPSW, Int& IERR) {
  auto inputs = [&] {
    zorvu::traceLine(IWR, "WITH INPUT PARAMETERS:");
    zorvu::traceLine(IWR, "LOAD :");
    if (NR > 0) PRM630(LOAD, 24, NR, IWR);
    zorvu::traceReals(IWR, "X-COORD", {X, 8});
    zorvu::traceReals(IWR, "Y-COORD", {Y, 8});
    zorvu::traceReals(IWR, "Z-COORD", {Z, 8});
    zorvu::traceLine(IWR, "NGE(NR)");
    for (Int k = 0; k < NR; ++k) valueLine(IWR, "", NGE[k]);
    valueLine(IWR, "ILO    =", ILO);
    const Real ro[] = {RO};
    zorvu::traceReals(IWR, "RO     =", ro);
    valueLine(IWR, "NR     =", NR);
    valueLine(IWR, "ID     =", ID);
    valueLine(IWR, "IWR    =", IWR);
    valueLine(IWR, "IPSW   =", IPSW);
  };
  auto errorExit = [&](Int flag) {
    IERR = flag;
    zorvu::traceLine(IWR, "*** ERROR RETURN FROM LHEX33");
    valueLine(IWR, "ERROR FLAG =", IERR);
    inputs();
    zorvu::traceLine(IWR, "LEAVING SUBROUTINE LHEX33");
  };
  if (IPSW >= 2) [[unlikely]] {
    zorvu::traceLine(IWR, "ENTERING SUBROUTINE LHEX33");
    inputs();
  }
  IERR = 0;
  for (Int k = 0; k < 24 * NR; ++k) P[k] = 0.0;
  const Real* C[3] = {X, Y, Z};
  Real gx[3], gw[3];
  gaussRule(2, gx, gw);
  if (ILO == 1) {
    // Volume share of each node: sum N_n det J over the 2x2x2 points (weights 1).
    Real V[8] = {};
    for (int i = 0; i < 2; ++i)
      for (int j = 0; j < 2; ++j)
        for (int k = 0; k < 2; ++k) {
          Real N[8], det = 0.0;
          JALH30(nullptr, X, Y, Z, gx[i], gx[j], gx[k], det, 0);
          if (det <= 0.0) [[unlikely]] return errorExit(-1);
          shape(gx[i], gx[j], gx[k], N, nullptr);
          for (int n = 0; n < 8; ++n) V[n] += N[n] * det;
        }
    for (Int l = 0; l < NR; ++l)
      for (int n = 0; n < 8; ++n)
        for (int d = 0; d < 3; ++d) P[3 * n + d + 24 * l] = LOAD[d + 24 * l] * V[n] * RO;
  } else if (ILO == 2 || ILO == 3) {
    // Face nodes, the natural directions (0 xi, 1 eta, 2 zeta) of the face coordinates a and b,
    // and whether a x b is negated to point out of the element.
    struct Face {
      int nodes[4];
      int a, b;
      bool negated;
    };
    static constexpr Face kFaces[6] = {{{5, 6, 7, 8}, 0, 1, false}, {{1, 2, 6, 5}, 0, 2, true},
                                       {{2, 3, 7, 6}, 1, 2, true},  {{3, 4, 8, 7}, 0, 2, false},
                                       {{4, 1, 5, 8}, 1, 2, false}, {{1, 4, 3, 2}, 0, 1, true}};
    const Real* nat[3] = {kXi, kEta, kZeta};
    // Each loaded face's functions, normals and lengths at its four points, formed at its first
    // load set and serving the others.
    struct FacePoint {
      Real N[4], nv[3], len;
    };
    FacePoint facePoints[6][4];
    bool formed[6] = {};
    for (Int l = 0; l < NR; ++l) {
      if (NGE[l] < 1 || NGE[l] > 6) [[unlikely]] return errorExit(-2);
      const Face& f = kFaces[NGE[l] - 1];
      FacePoint* points = facePoints[NGE[l] - 1];
      if (!formed[NGE[l] - 1]) {
        formed[NGE[l] - 1] = true;
        for (int jb = 0; jb < 2; ++jb)
          for (int ja = 0; ja < 2; ++ja) {
            const Real a = gx[ja], b = gx[jb];
            FacePoint& fp = points[2 * jb + ja];
            Real ta[3] = {}, tb[3] = {};
            for (int q = 0; q < 4; ++q) {
              const int n = f.nodes[q] - 1;
              const Real an = nat[f.a][n], bn = nat[f.b][n];
              fp.N[q] = 0.25 * (1 + a * an) * (1 + b * bn);
              for (int d = 0; d < 3; ++d) {
                ta[d] += C[d][n] * 0.25 * an * (1 + b * bn);
                tb[d] += C[d][n] * 0.25 * bn * (1 + a * an);
              }
            }
            fp.nv[0] = ta[1] * tb[2] - ta[2] * tb[1];
            fp.nv[1] = ta[2] * tb[0] - ta[0] * tb[2];
            fp.nv[2] = ta[0] * tb[1] - ta[1] * tb[0];
            if (f.negated)
              for (Real& v : fp.nv) v = -v;
            fp.len = std::sqrt(fp.nv[0] * fp.nv[0] + fp.nv[1] * fp.nv[1] + fp.nv[2] * fp.nv[2]);
          }
      }
      const Real* load = LOAD + 24 * l;
      for (int jb = 0; jb < 2; ++jb)
        for (int ja = 0; ja < 2; ++ja) {
          const FacePoint& fp = points[2 * jb + ja];
          const Real* N = fp.N;
          const Real* nv = fp.nv;
          const Real len = fp.len;
          Real t[3] = {};
          for (int q = 0; q < 4; ++q) {
            const int n = f.nodes[q] - 1;
            for (int d = 0; d < 3; ++d)
              t[d] += ILO == 3 ? -N[q] * load[n] * nv[d] / len : N[q] * load[3 * n + d];
          }
          for (int q = 0; q < 4; ++q)
            for (int d = 0; d < 3; ++d)
              P[3 * (f.nodes[q] - 1) + d + 24 * l] += N[q] * len * t[d];
        }
    }
  } else if (ILO == 4) {
    static constexpr int kEdges[12][2] = {{1, 2}, {2, 3}, {3, 4}, {4, 1}, {1, 5}, {2, 6},
                                          {3, 7}, {4, 8}, {5, 6}, {6, 7}, {7, 8}, {8, 5}};
    for (Int l = 0; l < NR; ++l) {
      // An edge outside the list is refused like a face outside the element.
      if (NGE[l] < 1 || NGE[l] > 12) [[unlikely]] return errorExit(-2);
      const int a = kEdges[NGE[l] - 1][0] - 1, b = kEdges[NGE[l] - 1][1] - 1;
      Real L = 0.0;
      for (int d = 0; d < 3; ++d) L += (C[d][b] - C[d][a]) * (C[d][b] - C[d][a]);
      L = std::sqrt(L);
      const Real* q = LOAD + 24 * l;
      for (int d = 0; d < 3; ++d) {
        P[3 * a + d + 24 * l] = (2.0 * q[d] + q[3 + d]) * L * numcon.sixth();
        P[3 * b + d + 24 * l] = (q[d] + 2.0 * q[3 + d]) * L * numcon.sixth();
      }
    }
  } else [[unlikely]] {
    return errorExit(-3);
  }
  if (IPSW >= 2) [[unlikely]] zorvu::traceLine(IWR, "LEAVING SUBROUTINE LHEX33");
  if (IPSW >= 3) [[unlikely]] {
    zorvu::traceLine(IWR, "WITH OUTPUT PARAMETERS:");
    valueLine(IWR, "IERR   =", IERR);
    zorvu::traceLine(IWR, "LOAD VECTOR");
    if (NR > 0) PRM630(P, 24, NR, IWR);
  }
}

[[gnu::hot]] void LHEX34(Real* P, const Real* A1, const Real* D, const Real* X, const Real* Y, const Real* Z,
            const Real* EC, Real* FA, Int NR, Int NIP, Int IOP, Int ID, Int IWR, Int IPSW,
            Int& IERR) {
  Real dp[36];
  swappedElasticity(D, dp);
  auto inputs = [&] {
    zorvu::traceLine(IWR, "WITH INPUT PARAMETERS:");
    zorvu::traceLine(IWR, "ELASTICTY MATRIX :");
    PRM630(dp, 6, 6, IWR);
    zorvu::traceReals(IWR, "X-COORD", {X, 8});
    zorvu::traceReals(IWR, "Y-COORD", {Y, 8});
    zorvu::traceReals(IWR, "Z-COORD", {Z, 8});
    zorvu::traceLine(IWR, "EC-MATRIX");
    if (NR > 0) PRM630(EC, 48, NR, IWR);
    valueLine(IWR, "NR     =", NR);
    valueLine(IWR, "NIP    =", NIP);
    valueLine(IWR, "ID     =", ID);
    valueLine(IWR, "IWR    =", IWR);
    valueLine(IWR, "IPSW   =", IPSW);
  };
  auto errorExit = [&](Int flag) {
    IERR = flag;
    zorvu::traceLine(IWR, "*** ERROR RETURN FROM LHEX34");
    valueLine(IWR, "ERROR FLAG =", IERR);
    inputs();
    zorvu::traceLine(IWR, "LEAVING SUBROUTINE LHEX34");
  };
  if (IPSW >= 2) [[unlikely]] {
    zorvu::traceLine(IWR, "ENTERING SUBROUTINE LHEX34");
    zorvu::traceLine(IWR, "ELASTICTY MATRIX :");
    PRM630(D, 6, 6, IWR);
    inputs();
  }
  Real gx[3], gw[3];
  if (!gaussRule(NIP, gx, gw)) [[unlikely]] return errorExit(-1);
  IERR = 0;
  const bool modes = IOP > 0;
  for (Int k = 0; k < 24 * NR; ++k) P[k] = 0.0;
  Real aji0[9] = {}, det0 = 0.0;
  if (modes) {
    for (Int k = 0; k < 9 * NR; ++k) FA[k] = 0.0;
    // A centre determinant of 0 or less has no condensation: refused, as the stiffness does.
    JALH30(aji0, X, Y, Z, 0.0, 0.0, 0.0, det0, 1);
    if (!(det0 > 0.0)) [[unlikely]] return errorExit(-2);
  }
  // The points' functions, Cartesian derivatives and weights, formed once for every set; a point
  // of a determinant of 0 or less ends the rule there (FAILED), the sets taking the points
  // before it, as they would one point after the other.
  struct Point {
    Real N[8], dx[3][8], wdet;
  };
  Point points[27];
  Int npts = 0;
  bool failed = false;
  for (Int k = 0; k < NIP && !failed; ++k)
    for (Int j = 0; j < NIP && !failed; ++j)
      for (Int i = 0; i < NIP; ++i) {
        const Real xi = gx[i], eta = gx[j], zeta = gx[k], w = gw[i] * gw[j] * gw[k];
        Real aji[9], det = 0.0, dn[3][8];
        JALH30(aji, X, Y, Z, xi, eta, zeta, det, 1);
        if (!(det > 0.0)) [[unlikely]] {
          failed = true;
          break;
        }
        Point& pt = points[npts++];
        shape(xi, eta, zeta, pt.N, dn);
        cartesian(aji, dn, pt.dx);
        pt.wdet = w * det;
      }
  // The mode terms of each point in the order the modes take the points (xi slowest): the mode
  // strain columns and the weight with the centre determinant.
  struct ModePoint {
    std::array<Real, 6> g[3][3];
    Real f;
    Int point;
  };
  ModePoint modePoints[27];
  const bool withModes = modes && !failed;
  if (withModes)
    for (Int a = 0, m = 0; a < NIP; ++a)
      for (Int b = 0; b < NIP; ++b)
        for (Int c = 0; c < NIP; ++c, ++m) {
          ModePoint& mp = modePoints[m];
          modeTerms(aji0, det0, gx, gw, a, b, c, mp.g, mp.f);
          mp.point = (c * NIP + b) * NIP + a;
        }
  // Set by set: D' eps0 of the set's strains interpolated at each point (SIGMA) is formed once
  // and serves the nodal loads (times w det J) and the mode loads (times the mode weight). Every
  // load word takes its terms in the order of a sweep of one point at a time (the points in the
  // rule's order, the strain components in theirs), summed in a register instead of in P or FA:
  // the same operations in the same order, so the same bits.
  for (Int l = 0; l < NR; ++l) {
    const Real* eps = EC + 48 * l;
    Real sigma[27][6], s[27][6];
    for (Int p = 0; p < npts; ++p) {
      const Real* N = points[p].N;
      Real e0[6] = {};
      for (int n = 0; n < 8; ++n)
        for (int r = 0; r < 6; ++r) e0[r] += N[n] * eps[r + 6 * n];
      for (int r = 0; r < 6; ++r) {
        sigma[p][r] = 0.0;
        for (int q = 0; q < 6; ++q) sigma[p][r] += dp[r + 6 * q] * e0[q];
        s[p][r] = sigma[p][r] * points[p].wdet;
      }
    }
    // Four nodes at a time: twelve sums side by side.
    Real* f = P + 24 * l;
    for (int n0 = 0; n0 < 8; n0 += 4) {
      Real acc[4][3];
      for (int a = 0; a < 4; ++a)
        for (int d = 0; d < 3; ++d) acc[a][d] = f[3 * (n0 + a) + d];
      for (Int p = 0; p < npts; ++p) {
        const Real* sp = s[p];
#pragma GCC unroll 4
        for (int a = 0; a < 4; ++a) {
          const Real x = points[p].dx[0][n0 + a], y = points[p].dx[1][n0 + a], z = points[p].dx[2][n0 + a];
#pragma GCC unroll 3
          for (int d = 0; d < 3; ++d) {
            const auto b = strainColumn(x, y, z, d);
#pragma GCC unroll 6
            for (int r = 0; r < 6; ++r) acc[a][d] += b[static_cast<std::size_t>(r)] * sp[r];
          }
        }
      }
      for (int a = 0; a < 4; ++a)
        for (int d = 0; d < 3; ++d) f[3 * (n0 + a) + d] = acc[a][d];
    }
    if (!withModes) continue;
    Real* r9 = FA + 9 * l;
    Real modeAcc[9];
    for (int k = 0; k < 9; ++k) modeAcc[k] = r9[k];
    for (Int m = 0; m < npts; ++m) {
      const ModePoint& mp = modePoints[m];
      Real sm[6];
      for (int q = 0; q < 6; ++q) sm[q] = sigma[mp.point][q] * mp.f;
#pragma GCC unroll 3
      for (int q = 0; q < 3; ++q)
#pragma GCC unroll 3
        for (int d = 0; d < 3; ++d)
#pragma GCC unroll 6
          for (int k = 0; k < 6; ++k) modeAcc[3 * q + d] += mp.g[q][d][static_cast<std::size_t>(k)] * sm[k];
    }
    for (int k = 0; k < 9; ++k) r9[k] = modeAcc[k];
  }
  if (failed) [[unlikely]] return errorExit(-2);
  if (modes)
    for (Int l = 0; l < NR; ++l) {
      for (int r = 0; r < 24; ++r) {
        Real s = 0.0;
        for (int m = 0; m < 9; ++m) s += A1[r + 24 * m] * FA[m + 9 * l];
        P[r + 24 * l] -= s;
      }
    }
  if (IPSW >= 2) [[unlikely]] zorvu::traceLine(IWR, "LEAVING SUBROUTINE LHEX34");
  if (IPSW >= 3) [[unlikely]] {
    zorvu::traceLine(IWR, "WITH OUTPUT PARAMETERS:");
    valueLine(IWR, "IERR   =", IERR);
    zorvu::traceLine(IWR, "LOAD VECTOR");
    if (NR > 0) PRM630(P, 24, NR, IWR);
  }
}

}  // namespace pelmox
