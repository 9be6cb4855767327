// The 6-node membrane triangle and its kernels (see the header).
#include "elements/zorvu/membrane_triangle6.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <string>

#include "elements/matrix_trace_prints.hpp"
#include "elements/numeric_constants.hpp"
#include "elements/zorvu/element_trace.hpp"

namespace pelmox {

namespace {

using zorvu::traceInt;
using zorvu::traceLine;
using zorvu::traceReals;

// The square of the longest corner side: the scale of the relative determinant tests.
Real longestSide2(const Real* X, const Real* Y) {
  auto l2 = [&](int i, int j) { return (X[i] - X[j]) * (X[i] - X[j]) + (Y[i] - Y[j]) * (Y[i] - Y[j]); };
  return std::max({l2(0, 1), l2(1, 2), l2(2, 0)});
}
// DETJ below LIMIT times the square of the longest side (or not a number).
bool determinantTooSmall(Real detj, Real limit, Real scale) { return !(detj >= limit * scale); }

// B (3 x 12, column-major) from the Cartesian derivatives.
void strainMatrix(const Real* dx, const Real* dy, Real* B) {
  // Each node owns two columns of three rows (x strain, y strain, shear strain): u[0] to u[2] for
  // its x freedom, u[3] to u[5] for its y freedom. Node k therefore starts at entry 6k.
  for (int k = 0; k < 6; ++k) {
    Real* u = B + 6 * k;
    u[0] = dx[k], u[1] = 0.0, u[2] = dy[k];
    u[3] = 0.0, u[4] = dy[k], u[5] = dx[k];
  }
}

// xji is stored by columns, as JATR30 writes it, so xji[0] and xji[2] form the row for x, and
// xji[1] and xji[3] the row for y. Exchanging [1] and [2] would transpose the inverse.
void cartesian(const Real* xji, const Real* dl1, const Real* dl2, Real* dx, Real* dy) {
  for (int k = 0; k < 6; ++k) {
    dx[k] = xji[0] * dl1[k] + xji[2] * dl2[k];
    dy[k] = xji[1] * dl1[k] + xji[3] * dl2[k];
  }
}

// Adds w B^T E B into the upper triangle of K (12 x 12).
void addStiffness(const Real* B, const Real* E, Real w, Real* K) {
  // The weight is applied once, to E B, so the product with B needs no further factor. E is read
  // in full, both triangles.
  Real EB[36];
  for (int j = 0; j < 12; ++j)
    for (int r = 0; r < 3; ++r)
      EB[3 * j + r] = w * (E[r] * B[3 * j] + E[r + 3] * B[3 * j + 1] + E[r + 6] * B[3 * j + 2]);
  for (int j = 0; j < 12; ++j)
    for (int i = 0; i <= j; ++i)
      K[i + 12 * j] += B[3 * i] * EB[3 * j] + B[3 * i + 1] * EB[3 * j + 1] + B[3 * i + 2] * EB[3 * j + 2];
}

// Must run after the last addition, since addStiffness and the mass sum fill only i <= j. n is
// both the order and the column length of K.
void mirror(Real* K, int n) {
  for (int j = 0; j < n; ++j)
    for (int i = j + 1; i < n; ++i) K[i + n * j] = K[j + n * i];
}

struct Rule {
  std::array<Real, 7> l1{}, l2{}, w{};
};
// The TRIN30 rule of INT points; false (after TRIN30's report) when it has none.
bool triangleRule(Int INT, Int IWR, Int IPSW, Rule& r) {
  Int e = 0;
  TRIN30(r.l1, r.l2, r.w, INT, static_cast<Int4>(IWR), IPSW, e);
  return e >= 0;
}

// Thickness is given at the corners and varies linearly, also when the geometry is quadratic. TH =
// 1, 2, 3 at l1 = 0.5, l2 = 0.25 gives 0.5 + 0.5 + 0.75 = 1.75.
Real thicknessAt(const Real* TH, Real l1, Real l2) { return l1 * TH[0] + l2 * TH[1] + (1.0 - l1 - l2) * TH[2]; }

void entering(Int IWR, std::string_view name) {
  traceLine(IWR, "ENTERING SUBROUTINE " + std::string(name));
  traceLine(IWR, "WITH INPUT PARAMETERS:");
}
void leaving(Int IWR, std::string_view name) { traceLine(IWR, "LEAVING SUBROUTINE " + std::string(name)); }
void errorLines(Int IWR, std::string_view name, Int IERR) {
  traceLine(IWR, " *** ERROR RETURN FROM " + std::string(name));
  traceInt(IWR, "ERROR FLAG =", IERR);
}
void coordinates(Int IWR, const Real* X, const Real* Y, Int n) {
  traceReals(IWR, "X-COORD =", {X, static_cast<std::size_t>(n)});
  traceReals(IWR, "Y-COORD =", {Y, static_cast<std::size_t>(n)});
}
Int nodesOf(Int NG) { return NG == 3 ? 3 : 6; }

}  // namespace

// The sign of IOP selects the output: negative writes SHAPE3, positive SHAPE6, zero both. An array
// that is not selected keeps its contents, and after an error both do.
void SHTR30(Real* SHAPE6, Real* SHAPE3, Real EL1, Real EL2, Int IOP, Int IWR, Int IPSW, Int& IERR) {
  if (IPSW >= 6) traceLine(IWR, "ENTERING SUBROUTINE SHTR30");
  if (IPSW >= 7) {
    traceReals(IWR, "EL1 =", {&EL1, 1});
    traceReals(IWR, "EL2 =", {&EL2, 1});
    traceInt(IWR, "IOP =", IOP);
  }
  const Real tol = numcon.word(32);
  // The tolerance admits points on an edge that rounding has moved slightly outside. The test on
  // the sum bounds the third coordinate from below, and the negated form refuses a NaN.
  if (!(EL1 >= -tol && EL1 <= 1.0 + tol && EL2 >= -tol && EL2 <= 1.0 + tol && EL1 + EL2 <= 1.0 + tol)) {
    IERR = -1;
    return;
  }
  IERR = 0;
  const Real L1 = EL1, L2 = EL2, L3 = 1.0 - EL1 - EL2;
  if (IOP <= 0) SHAPE3[0] = L1, SHAPE3[1] = L2, SHAPE3[2] = L3;
  if (IOP >= 0) {
    // Each function is 1 at its own node and 0 at the other five. At the centroid the corner
    // functions are 1/3 (2/3 - 1) = -1/9 and the midside ones 4/9, so the six add up to 1.
    SHAPE6[0] = L1 * (2.0 * L1 - 1.0);
    SHAPE6[1] = L2 * (2.0 * L2 - 1.0);
    SHAPE6[2] = L3 * (2.0 * L3 - 1.0);
    SHAPE6[3] = 4.0 * L1 * L2;
    SHAPE6[4] = 4.0 * L2 * L3;
    SHAPE6[5] = 4.0 * L1 * L3;
  }
  if (IPSW >= 8) {
    if (IOP <= 0) traceReals(IWR, "SHAPE3 =", {SHAPE3, 3});
    if (IOP >= 0) traceReals(IWR, "SHAPE6 =", {SHAPE6, 6});
    traceInt(IWR, "IERR =", IERR);
  }
  if (IPSW >= 6) traceLine(IWR, "LEAVING SUBROUTINE SHTR30");
}

void DSTR30(Real* DL1, Real* DL2, Real EL1, Real EL2, Int IWR, Int IPSW, Int& IERR) {
  if (IPSW >= 6) traceLine(IWR, "ENTERING SUBROUTINE DSTR30");
  if (IPSW >= 7) {
    traceReals(IWR, "EL1 =", {&EL1, 1});
    traceReals(IWR, "EL2 =", {&EL2, 1});
  }
  const Real tol = numcon.word(32);
  if (!(EL1 >= -tol && EL1 <= 1.0 + tol && EL2 >= -tol && EL2 <= 1.0 + tol && EL1 + EL2 <= 1.0 + tol)) {
    IERR = -1;
    return;
  }
  IERR = 0;
  const Real L1 = EL1, L2 = EL2;
  // L3 is replaced by 1 - L1 - L2 before differentiating, so corner 3 gets 1 - 4 L3 = 4 (L1 + L2)
  // - 3 in both directions. The six derivatives sum to zero: at the centroid DL1 is 1/3, 0, -1/3,
  // 4/3, -4/3, 0.
  const Real a[6] = {4.0 * L1 - 1.0, 0.0, 4.0 * (L1 + L2) - 3.0, 4.0 * L2, -4.0 * L2, 4.0 * (1.0 - 2.0 * L1 - L2)};
  const Real b[6] = {0.0, 4.0 * L2 - 1.0, 4.0 * (L1 + L2) - 3.0, 4.0 * L1, 4.0 * (1.0 - L1 - 2.0 * L2), -4.0 * L1};
  for (int k = 0; k < 6; ++k) DL1[k] = a[k], DL2[k] = b[k];
  if (IPSW >= 8) {
    traceReals(IWR, "DL1 =", {DL1, 6});
    traceReals(IWR, "DL2 =", {DL2, 6});
    traceInt(IWR, "IERR =", IERR);
  }
  if (IPSW >= 6) traceLine(IWR, "LEAVING SUBROUTINE DSTR30");
}

void JATR30(Real* XJI, Real& DETJ, const Real* X, const Real* Y, const Real* DL1, const Real* DL2,
            Int NG, Int IOP, Int IWR, Int IPSW, Int& IERR) {
  if (IPSW >= 6) traceLine(IWR, "ENTERING SUBROUTINE JATR30");
  if (IPSW >= 7) {
    coordinates(IWR, X, Y, NG == 6 ? 6 : 3);
    if (NG == 6) {
      traceReals(IWR, "DL1 =", {DL1, 6});
      traceReals(IWR, "DL2 =", {DL2, 6});
    }
    traceInt(IWR, "NG =", NG);
    traceInt(IWR, "IOP =", IOP);
  }
  // The sign of the corner triangle's area settles the numbering direction before any mapping:
  // clockwise corners give -2 whatever NG is.
  const Real A = 0.5 * (X[0] * (Y[1] - Y[2]) + X[1] * (Y[2] - Y[0]) + X[2] * (Y[0] - Y[1]));
  if (A < 0.0) {
    IERR = -2;
    return;
  }
  Real j11 = 0, j12 = 0, j21 = 0, j22 = 0;
  if (NG == 6) {
    for (int k = 0; k < 6; ++k) {
      j11 += DL1[k] * X[k], j12 += DL1[k] * Y[k];
      j21 += DL2[k] * X[k], j22 += DL2[k] * Y[k];
    }
  } else if (NG == 3) {
    // The corner map is linear, so its derivatives are coordinate differences, and DL1 and DL2 are
    // not read. Corners (1,0), (0,1), (0,0) give DETJ = 1, twice the area of 0.5.
    j11 = X[0] - X[2], j12 = Y[0] - Y[2], j21 = X[1] - X[2], j22 = Y[1] - Y[2];
  } else {
    IERR = -1;
    return;
  }
  DETJ = j11 * j22 - j12 * j21;
  IERR = 0;
  if (IOP >= 1) {
    const Real lim = numcon.word(31) * A;
    // The limit scales with the area, so element size does not matter. Both signs pass, which
    // leaves a negative DETJ to the caller. The separate zero test is needed when A is 0: the
    // limit is then 0 too and would let DETJ = 0 through to the division.
    if (!(DETJ <= -lim || DETJ >= lim) || DETJ == 0.0) {
      IERR = -3;
      return;
    }
    XJI[0] = j22 / DETJ;
    XJI[1] = -j21 / DETJ;
    XJI[2] = -j12 / DETJ;
    XJI[3] = j11 / DETJ;
  }
  if (IPSW >= 8) {
    if (IOP >= 1) traceReals(IWR, "THE INVERSED JACOBIAN MATRIX :", {XJI, 4});
    traceReals(IWR, "DETJ =", {&DETJ, 1});
    traceInt(IWR, "IERR =", IERR);
  }
  if (IPSW >= 6) traceLine(IWR, "LEAVING SUBROUTINE JATR30");
}

// Negative flags refuse the element and end the check at once; positive ones are warnings, after
// which the check goes on.
void CHTR30(const Real* X, const Real* Y, Int NG, Int ID, Int IWR, Int IPSW, Int& IERR) {
  if (IPSW >= 6) traceLine(IWR, "ENTERING SUBROUTINE CHTR30");
  if (IPSW >= 7) {
    coordinates(IWR, X, Y, NG == 6 ? 6 : 3);
    traceInt(IWR, "NG =", NG);
    traceInt(IWR, "ID =", ID);
  }
  auto warning = [&] {
    traceLine(IWR, " *** WARNING FROM CHTR30");
    traceInt(IWR, "ELEMENT NO.=", ID);
    traceInt(IWR, "ERROR FLAG =", IERR);
  };
  auto failed = [&](Int flag) {
    IERR = flag;
    errorLines(IWR, "CHTR30", IERR);
    coordinates(IWR, X, Y, NG == 6 ? 6 : 3);
    traceInt(IWR, "NG =", NG);
    traceInt(IWR, "ID =", ID);
    traceInt(IWR, "IERR =", IERR);
  };
  const Real A = 0.5 * (X[2] * (Y[0] - Y[1]) + X[0] * (Y[1] - Y[2]) + X[1] * (Y[2] - Y[0]));
  if (!(A >= 0.0)) return failed(-1);
  const Real l12 = std::hypot(X[0] - X[1], Y[0] - Y[1]);
  const Real l23 = std::hypot(X[1] - X[2], Y[1] - Y[2]);
  const Real l31 = std::hypot(X[2] - X[0], Y[2] - Y[0]);
  const Real lmax = std::max({l12, l23, l31});
  // h is the height over the longest side, the smallest of the three heights. A longest side of 10
  // and A = 5 give h = 1, a ratio of 0.1 whatever the unit of length.
  const Real h = lmax > 0.0 ? 2.0 * A / lmax : 0.0;
  // The zero length is tested on its own, since with lmax = 0 the comparison 0 >= 0 would pass.
  if (!(h >= numcon.word(30) * lmax) || lmax == 0.0) return failed(-1);
  IERR = 0;
  if (h < numcon.word(19) * lmax) {
    IERR = 1;
    warning();
  }
  if (NG == 6) {
    auto d2 = [&](int i, int j) { return (X[i] - X[j]) * (X[i] - X[j]) + (Y[i] - Y[j]) * (Y[i] - Y[j]); };
    const Real lim = numcon.word(31) * A;
    // The squared distance of each midside node from the first corner of its side is held against
    // a multiple of the area. Coincident nodes are refused here, before pm becomes a divisor in
    // the cosine.
    if (d2(0, 3) < lim || d2(1, 4) < lim || d2(2, 5) < lim) return failed(-2);
    // Corner c, midside m, the side's other corner o, its length, the warning code.
    const int sides[3][3] = {{0, 3, 1}, {1, 4, 2}, {2, 5, 0}};
    const Real lengths[3] = {l12, l23, l31};
    for (int s = 0; s < 3; ++s) {
      const int c = sides[s][0], m = sides[s][1], o = sides[s][2];
      const Real pm = std::sqrt(d2(c, m));
      // The cosine belongs to the angle at corner c between the midside node and the far corner; d
      // is the node's position projected on the side. On a side of length 10, a node 4 along and 1
      // off has cosine 0.97 and d = 4, inside 3.5 to 6.5; at 3 along it would be reported.
      const Real dot = (X[c] - X[m]) * (X[c] - X[o]) + (Y[c] - Y[m]) * (Y[c] - Y[o]);
      const Real cosine = dot / (lengths[s] * pm);
      const Real d = pm * cosine;
      const bool off = cosine < 0.85 || d < 0.35 * lengths[s] || d > 0.65 * lengths[s];
      if (off) {
        // Codes 4, 5 and 6 name the side. Several bad sides print a warning each, and IERR keeps
        // the last code, which also replaces a shape warning of 1.
        IERR = 4 + s;
        warning();
      }
    }
  }
  if (IPSW >= 8) traceInt(IWR, "IERR =", IERR);
  if (IPSW >= 6) traceLine(IWR, "LEAVING SUBROUTINE CHTR30");
}

void ILST31(Real* EK, const Real* E, const Real* X, const Real* Y, const Real* THICKN, Int NG,
            Int ID, Int INT, Int IWR, Int IPSW, Int& IERR) {
  auto inputBlock = [&] {
    traceLine(IWR, "ELASTICITY MATRIX :");
    PRM630(E, 3, 3, IWR);
    coordinates(IWR, X, Y, nodesOf(NG));
    traceReals(IWR, "THICKN =", {THICKN, 3});
    traceInt(IWR, "NG =", NG);
    traceInt(IWR, "ID =", ID);
    traceInt(IWR, "INT =", INT);
    traceInt(IWR, "IWR =", IWR);
    traceInt(IWR, "IPSW =", IPSW);
  };
  auto outputBlock = [&] {
    traceLine(IWR, "WITH OUTPUT PARAMETERS:");
    traceLine(IWR, "ELEMENT STIFFNESS MATRIX :");
    PRM630(EK, 12, 12, IWR);
    traceInt(IWR, "IERR =", IERR);
  };
  // The flag is stored first, because the error lines and the output block print IERR. The report
  // is printed whatever IPSW is.
  auto failure = [&](Int flag) {
    IERR = flag;
    errorLines(IWR, "ILST31", IERR);
    inputBlock();
    leaving(IWR, "ILST31");
    outputBlock();
  };
  if (IPSW >= 2) {
    entering(IWR, "ILST31");
    inputBlock();
  }
  IERR = 0;
  Int e = 0;
  CHTR30(X, Y, NG, ID, IWR, IPSW, e);
  // Warnings are positive and do not stop the integration. This refusal comes before EK is
  // cleared, so EK keeps the caller's values; a later one leaves zeros or a partial sum.
  if (e < 0) return failure(-1);
  for (int k = 0; k < 144; ++k) EK[k] = 0.0;
  if (INT > 4) return failure(-3);
  Rule r;
  if (!triangleRule(INT, IWR, IPSW, r)) return failure(-2);
  const Real scale = longestSide2(X, Y);
  Real dl1[6], dl2[6], xji[4], detj = 0.0, dx[6], dy[6], B[36];
  for (Int p = 0; p < INT; ++p) {
    const auto ip = static_cast<std::size_t>(p);
    DSTR30(dl1, dl2, r.l1[ip], r.l2[ip], IWR, IPSW, e);
    // With NG 3 the geometry comes from the corners while the strains still use all six functions,
    // so the midside nodes count as lying at the middle of the sides.
    if (e >= 0) JATR30(xji, detj, X, Y, dl1, dl2, NG, 1, IWR, IPSW, e);
    if (e < 0) return failure(-2);
    // JATR30 lets a negative determinant pass, so this test also catches an element folded over at
    // the point. It is measured against the longest side, not the area, so slender shapes come
    // closer to the limit.
    if (determinantTooSmall(detj, numcon.word(32), scale)) return failure(-1);
    cartesian(xji, dl1, dl2, dx, dy);
    strainMatrix(dx, dy, B);
    addStiffness(B, E, r.w[ip] * detj * thicknessAt(THICKN, r.l1[ip], r.l2[ip]), EK);
  }
  mirror(EK, 12);
  if (IPSW >= 2) leaving(IWR, "ILST31");
  if (IPSW >= 3) outputBlock();
}

void ILST35(Real* EM, const Real* X, const Real* Y, const Real* THICKN, Int NG, Real RHO, Int INT,
            Int LUMP, Int IWR, Int IPSW, Int& IERR) {
  auto inputBlock = [&] {
    coordinates(IWR, X, Y, nodesOf(NG));
    traceReals(IWR, "THICKN =", {THICKN, 3});
    traceReals(IWR, "RHO =", {&RHO, 1});
    traceInt(IWR, "NG =", NG);
    traceInt(IWR, "INT =", INT);
    traceInt(IWR, "LUMP =", LUMP);
    traceInt(IWR, "IWR =", IWR);
    traceInt(IWR, "IPSW =", IPSW);
  };
  auto outputBlock = [&] {
    traceLine(IWR, "WITH OUTPUT PARAMETERS:");
    traceLine(IWR, "MASS MATRIX :");
    PRM630(EM, 12, 12, IWR);
    traceInt(IWR, "IERR =", IERR);
  };
  auto failure = [&](Int flag) {
    IERR = flag;
    errorLines(IWR, "ILST35", IERR);
    inputBlock();
    leaving(IWR, "ILST35");
    outputBlock();
  };
  if (IPSW >= 2) {
    entering(IWR, "ILST35");
    inputBlock();
  }
  IERR = 0;
  for (int k = 0; k < 144; ++k) EM[k] = 0.0;
  Real dl1[6] = {}, dl2[6] = {}, xji[4], detj = 0.0, n6[6], n3[3];
  Int e = 0;
  if (LUMP == 1) {
    const Real c = numcon.third();
    if (NG == 6) DSTR30(dl1, dl2, c, c, IWR, IPSW, e);
    if (e >= 0) JATR30(xji, detj, X, Y, dl1, dl2, NG, 0, IWR, IPSW, e);
    if (e < 0) return failure(-2);
    if (determinantTooSmall(detj, numcon.word(32), longestSide2(X, Y))) return failure(-1);
    // One evaluation at the centroid, with the mean thickness, gives the total mass. Each corner
    // takes a fixed share and each midside node a third of the mass less that share, so 3 corner +
    // 3 (m/3 - corner) = m in each direction.
    const Real m = 0.5 * detj * RHO * (THICKN[0] + THICKN[1] + THICKN[2]) / 3.0;
    const Real corner = numcon.word(31) * m;
    for (int i = 0; i < 12; ++i) EM[i + 12 * i] = i < 6 ? corner : m * numcon.third() - corner;
  } else {
    Rule r;
    if (!triangleRule(INT, IWR, IPSW, r)) return failure(-2);
    // Mass couples equal directions with equal values, so one 6 x 6 node matrix is summed and then
    // copied to the x and the y freedoms.
    Real m[36] = {};
    for (Int p = 0; p < INT; ++p) {
      const auto ip = static_cast<std::size_t>(p);
      SHTR30(n6, n3, r.l1[ip], r.l2[ip], 0, IWR, IPSW, e);
      if (e >= 0 && NG == 6) DSTR30(dl1, dl2, r.l1[ip], r.l2[ip], IWR, IPSW, e);
      if (e >= 0) JATR30(xji, detj, X, Y, dl1, dl2, NG, 0, IWR, IPSW, e);
      if (e < 0) return failure(-2);
      const Real w = RHO * thicknessAt(THICKN, r.l1[ip], r.l2[ip]) * r.w[ip] * detj;
      for (int k = 0; k < 6; ++k)
        for (int j = 0; j <= k; ++j) m[j + 6 * k] += w * n6[j] * n6[k];
    }
    mirror(m, 6);
    for (int k = 0; k < 6; ++k)
      for (int j = 0; j < 6; ++j) {
        EM[(2 * j) + 12 * (2 * k)] = m[j + 6 * k];
        EM[(2 * j + 1) + 12 * (2 * k + 1)] = m[j + 6 * k];
      }
    if (LUMP >= 2) {
      for (int row = 0; row < 12; ++row) {
        // The row is summed into s because the loop clears the diagonal entry along with the
        // others; the diagonal is written afterwards. Stepping by 2 skips the other direction,
        // whose entries are zero already.
        Real s = 0.0;
        for (int c = row % 2; c < 12; c += 2) {
          s += EM[row + 12 * c];
          EM[row + 12 * c] = 0.0;
        }
        EM[row + 12 * row] = s;
      }
    }
  }
  if (IPSW >= 2) leaving(IWR, "ILST35");
  if (IPSW >= 3) outputBlock();
}

void ILST32(Real* SIG, const Real* V, Int IPO, const Real* EPSOI, const Real* SIGOI, const Real* E,
            const Real* X, const Real* Y, Int NG, Int IWR, Int IPSW, Int& IERR) {
  auto inputBlock = [&] {
    traceReals(IWR, "DISPLACEMENTS :", {V, 12});
    traceLine(IWR, "ELASTICITY MATRIX :");
    PRM630(E, 3, 3, IWR);
    if (IPO == 1 || IPO == 2) {
      traceLine(IWR, "INITIAL STRAINS");
      PRM630(EPSOI, 3, 3, IWR);
    }
    if (IPO >= 2) {
      traceLine(IWR, "INITIAL STRESSES");
      PRM630(SIGOI, 3, 3, IWR);
    }
    coordinates(IWR, X, Y, nodesOf(NG));
    traceInt(IWR, "IPO =", IPO);
    traceInt(IWR, "NG =", NG);
    traceInt(IWR, "IWR =", IWR);
    traceInt(IWR, "IPSW =", IPSW);
  };
  auto outputBlock = [&] {
    traceLine(IWR, "WITH OUTPUT PARAMETERS:");
    traceReals(IWR, "ELEMENT STRESS VECTOR :", {SIG, 12});
    traceInt(IWR, "IERR =", IERR);
  };
  auto failure = [&](Int flag) {
    IERR = flag;
    errorLines(IWR, "ILST32", IERR);
    inputBlock();
    traceReals(IWR, "EPSOI =", {EPSOI, 18});
    traceReals(IWR, "SIGOI =", {SIGOI, 18});
    leaving(IWR, "ILST32");
    outputBlock();
  };
  if (IPSW >= 2) {
    entering(IWR, "ILST32");
    inputBlock();
  }
  IERR = 0;
  Rule r;
  if (!triangleRule(4, IWR, IPSW, r)) return failure(-2);
  // The centroid last: one point near each corner, then the centre.
  std::rotate(r.l1.begin(), r.l1.begin() + 1, r.l1.begin() + 4);
  // The weights stay in their old order, because stresses are point values and nothing here uses
  // r.w.
  std::rotate(r.l2.begin(), r.l2.begin() + 1, r.l2.begin() + 4);
  const Real scale = longestSide2(X, Y);
  Real dl1[6], dl2[6], xji[4], detj = 0.0, dx[6], dy[6], B[36], n6[6], L[3] = {0, 0, 0};
  Int e = 0;
  for (int p = 0; p < 4; ++p) {
    const auto ip = static_cast<std::size_t>(p);
    DSTR30(dl1, dl2, r.l1[ip], r.l2[ip], IWR, IPSW, e);
    if (e >= 0) JATR30(xji, detj, X, Y, dl1, dl2, NG, 1, IWR, IPSW, e);
    if (e < 0) return failure(-2);
    if (determinantTooSmall(detj, numcon.word(32), scale)) return failure(-1);
    cartesian(xji, dl1, dl2, dx, dy);
    strainMatrix(dx, dy, B);
    // s0 collects the part that does not depend on V: interpolated initial stresses minus E times
    // the interpolated initial strains. IPO 0 takes neither, 1 the strains, 2 both, 3 or more the
    // stresses.
    Real s0[3] = {0, 0, 0};
    // IOP -1 writes just the linear functions to L and leaves n6 unset. DSTR30 has accepted the
    // same point by the same test, so e needs no second check.
    if (IPO > 0) SHTR30(n6, L, r.l1[ip], r.l2[ip], -1, IWR, IPSW, e);
    if (IPO >= 2)
      for (int i = 0; i < 3; ++i) s0[i] = SIGOI[i] * L[0] + SIGOI[i + 3] * L[1] + SIGOI[i + 6] * L[2];
    if (IPO >= 1 && IPO <= 2) {
      Real e0[3];
      for (int i = 0; i < 3; ++i) e0[i] = EPSOI[i] * L[0] + EPSOI[i + 3] * L[1] + EPSOI[i + 6] * L[2];
      for (int i = 0; i < 3; ++i) s0[i] -= E[i] * e0[0] + E[i + 3] * e0[1] + E[i + 6] * e0[2];
    }
    Real eps[3] = {0, 0, 0};
    for (int j = 0; j < 12; ++j)
      for (int i = 0; i < 3; ++i) eps[i] += B[3 * j + i] * V[j];
    for (int i = 0; i < 3; ++i) SIG[i + 3 * p] = s0[i] + E[i] * eps[0] + E[i + 3] * eps[1] + E[i + 6] * eps[2];
  }
  if (IPSW >= 2) leaving(IWR, "ILST32");
  if (IPSW >= 3) outputBlock();
}

void ILST33(Real* F, const Real* X, const Real* Y, const Real* TH, const Real* P, Int LINE, Int INT,
            Int IOP, Int IWR, Int IPSW, Int& IERR) {
  auto inputBlock = [&] {
    coordinates(IWR, X, Y, 6);
    traceReals(IWR, "TH =", {TH, 3});
    traceReals(IWR, "LOAD, P =", {P, 6});
    traceInt(IWR, "LINE =", LINE);
    traceInt(IWR, "INT =", INT);
    traceInt(IWR, "IOP =", IOP);
    traceInt(IWR, "IWR =", IWR);
    traceInt(IWR, "IPSW =", IPSW);
  };
  auto outputBlock = [&] {
    traceLine(IWR, "WITH OUTPUT PARAMETERS:");
    traceLine(IWR, "LOAD VECTOR :");
    traceReals(IWR, "NODE 1 TO 3 :", {F, 6});
    traceReals(IWR, "NODE 4 TO 6 :", {F + 6, 6});
    traceInt(IWR, "IERR =", IERR);
  };
  auto failure = [&](Int flag) {
    IERR = flag;
    errorLines(IWR, "ILST33", IERR);
    inputBlock();
    leaving(IWR, "ILST33");
    outputBlock();
  };
  if (IPSW >= 2) {
    entering(IWR, "ILST33");
    inputBlock();
  }
  IERR = 0;
  for (int k = 0; k < 12; ++k) F[k] = 0.0;
  if (IOP != 0) {
    // Side k lies opposite corner k. Each row lists start corner, midside node and end corner, the
    // order in which P holds its x and y pairs. LINE must be tested before it indexes the table.
    static constexpr int kSides[3][3] = {{1, 4, 2}, {0, 5, 2}, {0, 3, 1}};
    if (LINE < 1 || LINE > 3) return failure(-4);
    const int* s = kSides[LINE - 1];
    Real g[4], w[4];
    GAUS30(std::span<Real>(g, 4), std::span<Real>(w, 4), 3);
    for (int q = 0; q < 3; ++q) {
      const Real t = g[q];
      const Real n[3] = {t * (t - 1.0) * 0.5, 1.0 - t * t, t * (t + 1.0) * 0.5};
      // xs and ys are the derivatives of the position by t, so dl is the edge length per unit of
      // t. Nodes at 0, 1 and 2 on a straight edge give xs = 1 at every t, half the length of 2.
      const Real xs = X[s[0]] * (t - 0.5) - 2.0 * t * X[s[1]] + X[s[2]] * (t + 0.5);
      const Real ys = Y[s[0]] * (t - 0.5) - 2.0 * t * Y[s[1]] + Y[s[2]] * (t + 0.5);
      const Real dl = std::sqrt(xs * xs + ys * ys);
      const Real px = n[0] * P[0] + n[1] * P[2] + n[2] * P[4];
      const Real py = n[0] * P[1] + n[1] * P[3] + n[2] * P[5];
      for (int k = 0; k < 3; ++k) {
        // On that edge a uniform load of 3 per length integrates to 1, 4 and 1 at start, midside
        // and end, 6 in total.
        F[2 * s[k]] += n[k] * px * dl * w[q];
        F[2 * s[k] + 1] += n[k] * py * dl * w[q];
      }
    }
  } else {
    if (INT > 4) return failure(-3);
    Rule r;
    if (!triangleRule(INT, IWR, IPSW, r)) return failure(-2);
    const Real scale = longestSide2(X, Y);
    Real a[6] = {}, dl1[6], dl2[6], xji[4], detj = 0.0, n6[6], n3[3];
    Int e = 0;
    for (Int p = 0; p < INT; ++p) {
      const auto ip = static_cast<std::size_t>(p);
      DSTR30(dl1, dl2, r.l1[ip], r.l2[ip], IWR, IPSW, e);
      // The body load uses the six-node mapping in every case. IOP 0 suffices, because no
      // Cartesian derivatives are needed.
      if (e >= 0) JATR30(xji, detj, X, Y, dl1, dl2, 6, 0, IWR, IPSW, e);
      if (e < 0) return failure(-2);
      if (determinantTooSmall(detj, numcon.word(31), scale)) return failure(-1);
      SHTR30(n6, n3, r.l1[ip], r.l2[ip], 0, IWR, IPSW, e);
      if (e < 0) return failure(-2);
      const Real f = thicknessAt(TH, r.l1[ip], r.l2[ip]) * detj * r.w[ip];
      // a[k] is the integral of one shape function over the volume. The load is constant, so P is
      // multiplied in after the loop, once for each direction.
      for (int k = 0; k < 6; ++k) a[k] += n6[k] * f;
    }
    for (int k = 0; k < 6; ++k) {
      F[2 * k] = a[k] * P[0];
      F[2 * k + 1] = a[k] * P[1];
    }
  }
  if (IPSW >= 2) leaving(IWR, "ILST33");
  if (IPSW >= 3) outputBlock();
}

void ILST34(Real* F, const Real* E, const Real* X, const Real* Y, const Real* EPSOI, const Real* TH,
            Int NG, Int INT, Int IWR, Int IPSW, Int& IERR) {
  auto inputBlock = [&] {
    traceLine(IWR, "ELASTICITY MATRIX :");
    PRM630(E, 3, 3, IWR);
    coordinates(IWR, X, Y, nodesOf(NG));
    traceLine(IWR, "INITIAL STRAIN VALUES IN CORNER NODES :");
    traceLine(IWR, "NODE 1     NODE 2     NODE 3");
    const char* rows[3] = {"EX", "EY", "EXY"};
    for (int i = 0; i < 3; ++i) {
      const Real v[3] = {EPSOI[i], EPSOI[i + 3], EPSOI[i + 6]};
      traceReals(IWR, rows[i], {v, 3});
    }
    traceReals(IWR, "TH =", {TH, 3});
    traceInt(IWR, "NG =", NG);
    traceInt(IWR, "INT =", INT);
    traceInt(IWR, "IWR =", IWR);
    traceInt(IWR, "IPSW =", IPSW);
  };
  auto outputBlock = [&] {
    traceLine(IWR, "WITH OUTPUT PARAMETERS:");
    traceLine(IWR, "NODAL LOAD VECTOR :");
    traceReals(IWR, "CORNER NODES  :", {F, 6});
    traceReals(IWR, "MIDSIDE NODES :", {F + 6, 6});
    traceInt(IWR, "IERR =", IERR);
  };
  auto failure = [&](Int flag) {
    IERR = flag;
    errorLines(IWR, "ILST34", IERR);
    inputBlock();
    outputBlock();
  };
  if (IPSW >= 2) {
    entering(IWR, "ILST34");
    inputBlock();
  }
  IERR = 0;
  for (int k = 0; k < 12; ++k) F[k] = 0.0;
  // Exactly these three counts are taken, so 2 is refused here and does not reach TRIN30. F is
  // cleared already, and the caller gets a zero vector.
  if (INT != 1 && INT != 3 && INT != 4) return failure(-3);
  Rule r;
  if (!triangleRule(INT, IWR, IPSW, r)) return failure(-2);
  Real dl1[6], dl2[6], xji[4], detj = 0.0, dx[6], dy[6], B[36], n6[6], L[3];
  Int e = 0;
  for (Int p = 0; p < INT; ++p) {
    const auto ip = static_cast<std::size_t>(p);
    DSTR30(dl1, dl2, r.l1[ip], r.l2[ip], IWR, IPSW, e);
    if (e >= 0) JATR30(xji, detj, X, Y, dl1, dl2, NG, 1, IWR, IPSW, e);
    if (e < 0) return failure(-2);
    // JATR30 was called with IOP 1 and has already refused values near zero, so just the sign is
    // left to test.
    if (detj < 0.0) return failure(-1);
    cartesian(xji, dl1, dl2, dx, dy);
    strainMatrix(dx, dy, B);
    SHTR30(n6, L, r.l1[ip], r.l2[ip], -1, IWR, IPSW, e);
    const Real w = thicknessAt(TH, r.l1[ip], r.l2[ip]) * r.w[ip] * detj;
    Real e0[3], s0[3];
    // The weight goes into the strains, so s0 is already stress times volume and its product with
    // B can be added to F as it is.
    for (int i = 0; i < 3; ++i) e0[i] = w * (EPSOI[i] * L[0] + EPSOI[i + 3] * L[1] + EPSOI[i + 6] * L[2]);
    for (int i = 0; i < 3; ++i) s0[i] = E[i] * e0[0] + E[i + 3] * e0[1] + E[i + 6] * e0[2];
    for (int j = 0; j < 12; ++j) F[j] += B[3 * j] * s0[0] + B[3 * j + 1] * s0[1] + B[3 * j + 2] * s0[2];
  }
  if (IPSW >= 2) leaving(IWR, "ILST34");
  if (IPSW >= 3) outputBlock();
}

}  // namespace pelmox
