// The 8-node membrane quadrilateral and its kernels (see the header).
#include "elements/zorvu/membrane_quadrilateral8.hpp"

#include <algorithm>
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

// Natural coordinates of the nodes: corners 1 to 4 at (1,1), (-1,1), (-1,-1), (1,-1), then midside
// nodes 5 to 8, node 5 between 1 and 2 and node 8 between 4 and 1. This order starts at a
// different corner from that of the 4-node element. A zero marks the direction in which a midside
// function is quadratic.
constexpr Real kXi[8] = {1, -1, -1, 1, 0, -1, 0, 1};
constexpr Real kEta[8] = {1, 1, -1, -1, 1, 0, -1, 0};

bool gaussCount(Int n) { return n >= 2 && n <= 4; }
// Both arrays must have room for 4 words whatever n is, as the spans are always 4 long.
void gauss(Int n, Real* x, Real* w) { GAUS30(std::span<Real>(x, 4), std::span<Real>(w, 4), n); }

// The element's geometry as the routines integrate it: the class and, for a parallelogram, the
// constant inverse Jacobian.
struct Geometry {
  // alref is the squared shortest side from CHQQ30, the scale for the determinant tests. kgeo is 1
  // for a parallelogram and 2 otherwise; detj and xji hold values only for kgeo 1 after prepare
  // with wantInverse, and stay zero in other cases.
  Real alref = 0.0, detj = 0.0, xji[4] = {0, 0, 0, 0};
  Int kgeo = 2, ng = 8;
};

// Derivatives by x and y of the eight functions at (xi, eta) and DETJ there. IERR -1 when the
// Jacobian is not accepted.
void pointJacobian(const Geometry& g, const Real* X, const Real* Y, Real xi, Real eta, Int iop,
                   Real* dx, Real* dy, Real& detj, Int& ierr) {
  Real dnxi[8], dneta[8], xji[4];
  ierr = 0;
  if (g.kgeo == 1) {
    // The Jacobian of a parallelogram is the same at every point, so only the derivatives of the
    // eight displacement functions are formed here.
    std::copy(g.xji, g.xji + 4, xji);
    detj = g.detj;
    DSQQ30(dnxi, dneta, xi, eta, 8);
  } else {
    // The first call serves the geometry: with ng 4 it fills just four entries, enough for the
    // Jacobian sums.
    DSQQ30(dnxi, dneta, xi, eta, g.ng);
    JAQQ30(xji, X, Y, dnxi, dneta, g.alref, detj, g.ng, iop, ierr);
    if (ierr < 0) return;
    // The displacements keep eight functions even when four corners define the shape, so the
    // bilinear derivatives are replaced once the Jacobian is known. With ng 8 the same derivatives
    // serve both purposes.
    if (g.ng == 4) DSQQ30(dnxi, dneta, xi, eta, 8);
  }
  if (iop < 1) return;
  for (int k = 0; k < 8; ++k) {
    // xji is stored by columns: dxi/dx, dxi/dy, deta/dx, deta/dy. This is the chain rule dN/dx =
    // dN/dxi dxi/dx + dN/deta deta/dx, and the same for y.
    dx[k] = xji[0] * dnxi[k] + xji[2] * dneta[k];
    dy[k] = xji[1] * dnxi[k] + xji[3] * dneta[k];
  }
}

// Shape check, and the constant Jacobian of a parallelogram when WANTINVERSE. 0, the CHQQ30
// flag, or -1 when the parallelogram's Jacobian is not accepted.
Int prepare(const Real* X, const Real* Y, Int NG, bool wantInverse, Geometry& g) {
  Int e = 0;
  g.ng = NG;
  // CHQQ30 must come first: it supplies the alref against which JPQQ30 measures the determinant,
  // and the kgeo that decides whether JPQQ30 applies.
  CHQQ30(X, Y, NG, g.alref, g.kgeo, e);
  if (e < 0) return e;
  if (g.kgeo == 1 && wantInverse) {
    JPQQ30(g.xji, X, Y, g.alref, g.detj, 1, e);
    if (e < 0) return -1;
  }
  return 0;
}

// The thickness is bilinear from the four corners even when eight nodes define the geometry.
Real interpolatedThickness(const Real* TH, Real xi, Real eta) {
  Real t = 0.0;
  for (int k = 1; k <= 4; ++k) t += S4QQ30(xi, eta, k) * TH[k - 1];
  return t;
}
// True when every corner thickness lies within a hundredth of the first.
bool constantThickness(const Real* TH) {
  // Multiplying instead of dividing lets a first thickness of zero through without a division.
  // With corners 10, 10.05, 10, 10 the difference 0.05 is under a hundredth of 10, so callers use
  // 10 over the whole element.
  for (int k = 1; k < 4; ++k)
    if (std::fabs(TH[k] - TH[0]) * numcon.word(42) > TH[0]) return false;
  return true;
}

// B is 3x16 by columns, with rows for the x strain, the y strain and the shear strain. Node k owns
// columns 2k (ux) and 2k+1 (uy), six words in all, hence the step of 6.
void strainMatrix(const Real* dx, const Real* dy, Real* B) {
  for (int k = 0; k < 8; ++k) {
    Real* u = B + 6 * k;
    u[0] = dx[k], u[1] = 0.0, u[2] = dy[k];
    u[3] = 0.0, u[4] = dy[k], u[5] = dx[k];
  }
}

void coordinates(Int IWR, const Real* X, const Real* Y, Int n) {
  traceReals(IWR, "X-COORD =", {X, static_cast<std::size_t>(n)});
  traceReals(IWR, "Y-COORD =", {Y, static_cast<std::size_t>(n)});
}

}  // namespace

Real S4QQ30(Real XI, Real ETA, Int KNODE) {
  // KNODE counts from 1; a number outside the range gives 0 rather than reading past the tables.
  if (KNODE < 1 || KNODE > 4) return 0.0;
  const auto k = static_cast<std::size_t>(KNODE - 1);
  return (1.0 + XI * kXi[k]) * (1.0 + ETA * kEta[k]) * 0.25;
}

Real S8QQ30(Real XI, Real ETA, Int KNODE) {
  if (KNODE < 1 || KNODE > 8) return 0.0;
  const auto k = static_cast<std::size_t>(KNODE - 1);
  if (KNODE <= 4)
    return (1.0 + XI * kXi[k]) * (1.0 + ETA * kEta[k]) * (XI * kXi[k] + ETA * kEta[k] - 1.0) * 0.25;
  if (KNODE == 5 || KNODE == 7) return (1.0 - XI * XI) * (1.0 + ETA * kEta[k]) * 0.5;
  return (1.0 - ETA * ETA) * (1.0 + XI * kXi[k]) * 0.5;
}

// Writes the first NN entries for NN 4 or 8. Any other NN leaves both arrays as they were, so
// callers check the node count beforehand.
void DSQQ30(Real* DNXI, Real* DNETA, Real XI, Real ETA, Int NN) {
  if (NN == 4) {
    for (int k = 0; k < 4; ++k) {
      DNXI[k] = kXi[k] * (1.0 + ETA * kEta[k]) * 0.25;
      DNETA[k] = kEta[k] * (1.0 + XI * kXi[k]) * 0.25;
    }
  } else if (NN == 8) {
    for (int k = 0; k < 4; ++k) {
      // Product rule with a = XI kXi and b = ETA kEta: the derivative of (1 + a)(a + b - 1) by a
      // is 2a + b, since the -1 and the +1 cancel.
      DNXI[k] = kXi[k] * (1.0 + ETA * kEta[k]) * (2.0 * XI * kXi[k] + ETA * kEta[k]) * 0.25;
      DNETA[k] = kEta[k] * (1.0 + XI * kXi[k]) * (XI * kXi[k] + 2.0 * ETA * kEta[k]) * 0.25;
    }
    // Nodes 5 and 7 are quadratic in XI and linear in ETA; the next loop handles nodes 6 and 8
    // with the roles exchanged.
    for (int k : {4, 6}) {
      DNXI[k] = -XI * (1.0 + ETA * kEta[k]);
      DNETA[k] = kEta[k] * (1.0 - XI * XI) * 0.5;
    }
    for (int k : {5, 7}) {
      DNXI[k] = kXi[k] * (1.0 - ETA * ETA) * 0.5;
      DNETA[k] = -ETA * (1.0 + XI * kXi[k]);
    }
  }
}

void JAQQ30(Real* XJI, const Real* X, const Real* Y, const Real* DNXI, const Real* DNETA, Real ALREF,
            Real& DETJ, Int NN, Int IOP, Int& IERR) {
  // Row 1 of the Jacobian holds dx/dxi and dy/dxi, row 2 dx/deta and dy/deta.
  Real j11 = 0, j12 = 0, j21 = 0, j22 = 0;
  for (Int k = 0; k < std::min<Int>(NN, 8); ++k) {
    j11 += X[k] * DNXI[k], j12 += Y[k] * DNXI[k];
    j21 += X[k] * DNETA[k], j22 += Y[k] * DNETA[k];
  }
  DETJ = j11 * j22 - j12 * j21;
  // The magnitude of DETJ is measured against ALREF, so the test does not depend on the unit of
  // length. The negated comparison also rejects a NaN, and the test for zero still works when
  // ALREF is 0. On rejection DETJ is set but XJI is not.
  if (!(std::fabs(DETJ) * numcon.word(44) >= ALREF) || DETJ == 0.0) {
    IERR = -1;
    return;
  }
  IERR = 0;
  // With IOP below 1 XJI is left untouched; the mass and body load routines need only DETJ.
  if (IOP >= 1) {
    XJI[0] = j22 / DETJ;
    XJI[1] = -j21 / DETJ;
    XJI[2] = -j12 / DETJ;
    XJI[3] = j11 / DETJ;
  }
}

void JPQQ30(Real* XJI, const Real* X, const Real* Y, Real ALREF, Real& DETJ, Int IOP, Int& IERR) {
  // Half the side vectors 2-1 and 4-1 are the derivatives by xi and eta. For a 4 by 2 rectangle
  // along the axes with corner 1 at the upper right, DETJ = 4 * 2 * 0.25 = 2, a quarter of the
  // area.
  DETJ = ((X[0] - X[1]) * (Y[0] - Y[3]) - (Y[0] - Y[1]) * (X[0] - X[3])) * 0.25;
  if (!(std::fabs(DETJ) * numcon.word(44) >= ALREF) || DETJ == 0.0) {
    IERR = -1;
    return;
  }
  IERR = 0;
  if (IOP >= 1) {
    // The inverse needs half a side over DETJ, that is a side over 2 DETJ. In the 4 by 2 rectangle
    // g = 4, so dxi/dx = 2/4 = 0.5 and deta/dy = 4/4 = 1.
    const Real g = 2.0 * DETJ;
    XJI[0] = (Y[0] - Y[3]) / g;
    XJI[1] = -(X[0] - X[3]) / g;
    XJI[2] = -(Y[0] - Y[1]) / g;
    XJI[3] = (X[0] - X[1]) / g;
  }
}

// Judges the shape from the four corners alone, even for NG 8; midside nodes have no part in it.
// ALREF and KGEO are set only on success.
void CHQQ30(const Real* X, const Real* Y, Int NG, Real& ALREF, Int& KGEO, Int& IERR) {
  auto dist = [&](int i, int j) { return std::hypot(X[i] - X[j], Y[i] - Y[j]); };
  const Real l12 = dist(0, 1), l23 = dist(1, 2), l34 = dist(2, 3), l41 = dist(3, 0);
  const Real d13 = dist(0, 2), d24 = dist(1, 3);
  const Real lmin = std::min({l12, l23, l34, l41}), lmax = std::max({l12, l23, l34, l41});
  const Real f = numcon.word(42) * numcon.quarter();
  // The comparison is strict and negated, so two coinciding neighbour corners (lmin 0) or a NaN
  // length fail here. The diagonals are then tested in the same way.
  if (!(f * lmin > lmax)) {
    IERR = -2;
    return;
  }
  if (!(f * std::min(d13, d24) > std::max(d13, d24))) {
    IERR = -3;
    return;
  }
  ALREF = lmin * lmin;
  IERR = 0;
  const Real k = numcon.word(43);
  // Opposite sides equal within a fraction of the longest side make the constant Jacobian usable.
  // Eight geometry nodes give 2 in every case, because midside nodes may curve the sides.
  KGEO = NG == 4 && std::fabs(l12 - l34) * k <= lmax && std::fabs(l23 - l41) * k <= lmax ? 1 : 2;
}

void IQQE31(Real* EK, const Real* E, const Real* X, const Real* Y, const Real* TH, Int NG, Int N,
            Int ID, Int IWR, Int IPSW, Int& IERR) {
  auto leave = [&] {
    if (IPSW >= 2) traceInt(IWR, "LEAVING IQQE31 FOR ELEMENT", ID);
  };
  // Each error exit goes through here, so the report is written whatever IPSW is and the leaving
  // trace still appears.
  auto failure = [&](Int flag) {
    IERR = flag;
    zorvu::elementErrorReport(IWR, "IQQE31", IERR, ID);
    leave();
  };
  if (IPSW >= 2) {
    traceInt(IWR, "ENTERING IQQE31 FOR ELEMENT", ID);
    traceReals(IWR, "ELEMENT THICKNESS  TH1 = ... TH4 =", {TH, 4});
    traceLine(IWR, "NODAL POINT COORDINATES");
    traceReals(IWR, "X1 = ... =", {X, static_cast<std::size_t>(NG > 4 ? 8 : 4)});
    traceReals(IWR, "Y1 = ... =", {Y, static_cast<std::size_t>(NG > 4 ? 8 : 4)});
    traceLine(IWR, "ELASTICITY MATRIX");
    for (int i = 0; i < 3; ++i) {
      const Real row[3] = {E[i], E[i + 3], E[i + 6]};
      traceReals(IWR, " ", {row, 3});
    }
    traceInt(IWR, "NUMBER OF NODES DEFINING THE GEOMETRY", NG);
    traceInt(IWR, "NUMBER OF INTEGRATING POINTS", N);
  }
  // This check must come before gauss and DSQQ30, which are set up for these counts only. Like a
  // shape failure, it returns before EK is touched.
  if ((NG != 4 && NG != 8) || !gaussCount(N)) {
    traceInt(IWR, " *** ILLEGAL NUMBER OF GEOMETRY NODES OR GAUSS POINTS, NG =", NG);
    traceInt(IWR, "                                                       N =", N);
    return failure(-4);
  }
  IERR = 0;
  Geometry g;
  if (const Int e = prepare(X, Y, NG, true, g); e < 0) return failure(e);
  const bool constant = constantThickness(TH);
  Real gx[4], gw[4];
  gauss(N, gx, gw);
  for (int k = 0; k < 256; ++k) EK[k] = 0.0;
  Real dx[8], dy[8], B[48], EB[48], detj = 0.0;
  Int e = 0;
  for (Int p = 0; p < N; ++p)
    for (Int q = 0; q < N; ++q) {
      const Real xi = gx[p], eta = gx[q];
      const Real t = constant ? TH[0] : interpolatedThickness(TH, xi, eta);
      pointJacobian(g, X, Y, xi, eta, 1, dx, dy, detj, e);
      // The flag of a point is reduced to -1. EK then holds the partial sums of the earlier points
      // in its upper triangle.
      if (e < 0) return failure(-1);
      strainMatrix(dx, dy, B);
      const Real w = gw[p] * gw[q] * detj * t;
      // EB = w E B is formed once per point, so the weight is not applied again in the product
      // with B below.
      for (int j = 0; j < 16; ++j)
        for (int r = 0; r < 3; ++r)
          EB[3 * j + r] = w * (E[r] * B[3 * j] + E[r + 3] * B[3 * j + 1] + E[r + 6] * B[3 * j + 2]);
      // Only the upper triangle is summed, 136 of 256 words a point. This relies on a symmetric E,
      // because the lower half is copied afterwards and not computed.
      for (int j = 0; j < 16; ++j)
        for (int i = 0; i <= j; ++i)
          EK[i + 16 * j] += B[3 * i] * EB[3 * j] + B[3 * i + 1] * EB[3 * j + 1] + B[3 * i + 2] * EB[3 * j + 2];
    }
  for (int j = 0; j < 16; ++j)
    for (int i = j + 1; i < 16; ++i) EK[i + 16 * j] = EK[j + 16 * i];
  if (IPSW >= 3) {
    traceLine(IWR, "ELEMENT STIFFNESS MATRIX :");
    PRM630(EK, 16, 16, IWR);
  }
  leave();
}

void IQQE35(Real* EM, const Real* X, const Real* Y, Int NG, const Real* THICKN, Real RHO, Int INT,
            Int LUMP, Int IWR, Int IPSW, Int& IERR) {
  auto inputBlock = [&] {
    coordinates(IWR, X, Y, NG == 4 ? 4 : 8);
    traceReals(IWR, "THICKN =", {THICKN, 4});
    traceReals(IWR, "RHO =", {&RHO, 1});
    traceInt(IWR, "NG =", NG);
    traceInt(IWR, "INT =", INT);
    traceInt(IWR, "LUMP =", LUMP);
  };
  auto outputBlock = [&] {
    traceLine(IWR, "WITH OUTPUT PARAMETERS:");
    traceLine(IWR, "MASS MATRIX :");
    PRM630(EM, 16, 16, IWR);
    traceInt(IWR, "IERR =", IERR);
  };
  // Prints the inputs and the matrix whatever IPSW is, and sets IERR first because outputBlock
  // prints it.
  auto failure = [&](Int flag) {
    IERR = flag;
    traceLine(IWR, " *** ERROR RETURN FROM IQQE35");
    traceInt(IWR, "ERROR FLAG =", IERR);
    inputBlock();
    traceLine(IWR, "LEAVING SUBROUTINE IQQE35");
    outputBlock();
  };
  if (IPSW >= 2) {
    traceLine(IWR, "ENTERING SUBROUTINE IQQE35");
    traceLine(IWR, "WITH INPUT PARAMETERS:");
    inputBlock();
  }
  IERR = 0;
  // The Gauss rules serve 2 to 4 points and the geometry 4 or 8 nodes.
  if (!gaussCount(INT) || (NG != 4 && NG != 8)) {
    traceInt(IWR, " *** ILLEGAL NUMBER OF GAUSS POINTS OR GEOMETRY NODES, INT =", INT);
    return failure(-1);
  }
  Geometry g;
  // The separate shape flags of CHQQ30 become -1 here; -2 is kept for a determinant rejected later
  // on.
  if (prepare(X, Y, NG, false, g) < 0) return failure(-1);
  Real gx[4], gw[4];
  gauss(INT, gx, gw);
  for (int k = 0; k < 256; ++k) EM[k] = 0.0;
  Real m[64] = {};
  // prepare was called without the inverse, so g.detj is not filled and the parallelogram's
  // determinant is formed here, with IOP 0 as no derivatives by x and y are needed.
  auto determinant = [&](Real xi, Real eta, Real& detj) {
    Int e = 0;
    Real dnxi[8], dneta[8], xji[4];
    if (g.kgeo == 1) {
      JPQQ30(xji, X, Y, g.alref, detj, 0, e);
    } else {
      DSQQ30(dnxi, dneta, xi, eta, NG);
      JAQQ30(xji, X, Y, dnxi, dneta, g.alref, detj, NG, 0, e);
    }
    return e >= 0;
  };
  Real detj = 0.0, n[8];
  for (Int p = 0; p < INT; ++p)
    for (Int q = 0; q < INT; ++q) {
      const Real xi = gx[p], eta = gx[q];
      const Real t = interpolatedThickness(THICKN, xi, eta);
      for (int k = 0; k < 8; ++k) n[k] = S8QQ30(xi, eta, k + 1);
      if (!determinant(xi, eta, detj)) return failure(-2);
      const Real w = RHO * t * gw[p] * gw[q] * detj;
      // This lumping reads only the midside diagonals, so the other products are skipped.
      if (LUMP == 1) {
        for (int k = 4; k < 8; ++k) m[k + 8 * k] += w * n[k] * n[k];
      } else {
        for (int k = 0; k < 8; ++k)
          for (int j = 0; j <= k; ++j) m[j + 8 * k] += w * n[j] * n[k];
      }
    }
  if (LUMP == 1) {
    if (!determinant(0.0, 0.0, detj)) return failure(-2);
    // The element mass from the centre determinant: 4 detj is the area and a quarter of the sum
    // the mean thickness, so the fours cancel. A 4 by 2 rectangle of thickness 0.5 and density 1
    // gives 2 * 1 * 2 = 4, which is 8 * 0.5.
    const Real mm = detj * RHO * (THICKN[0] + THICKN[1] + THICKN[2] + THICKN[3]);
    const Real c = numcon.word(31) * mm;
    const Real sum = m[4 + 8 * 4] + m[5 + 8 * 5] + m[6 + 8 * 6] + m[7 + 8 * 7];
    for (int k = 0; k < 8; ++k) {
      // Each corner gets c; the midside nodes share mm in proportion to their consistent
      // diagonals, less c each. The total is 4c + mm - 4c = mm for any c, so changing the factor
      // in c moves mass between nodes without altering the sum.
      const Real v = k < 4 ? c : m[k + 8 * k] * mm / sum - c;
      EM[2 * k + 16 * (2 * k)] = v;
      EM[2 * k + 1 + 16 * (2 * k + 1)] = v;
    }
  } else {
    for (int k = 0; k < 8; ++k)
      for (int j = k + 1; j < 8; ++j) m[j + 8 * k] = m[k + 8 * j];
    for (int k = 0; k < 8; ++k)
      for (int j = 0; j < 8; ++j) {
        // The same 8x8 mass serves both directions; words coupling ux with uy keep the zero set at
        // the start.
        EM[2 * j + 16 * (2 * k)] = m[j + 8 * k];
        EM[2 * j + 1 + 16 * (2 * k + 1)] = m[j + 8 * k];
      }
    if (LUMP >= 2) {
      for (int r = 0; r < 16; ++r) {
        Real s = 0.0;
        // Starting at r % 2 with a step of 2 sums over the columns of the same direction. The row
        // is cleared as it is read, so the diagonal is written only after the loop. A
        // parallelogram of even thickness gets -1/12 of its mass at a corner and 1/3 at a midside
        // node, together the whole.
        for (int c = r % 2; c < 16; c += 2) {
          s += EM[r + 16 * c];
          EM[r + 16 * c] = 0.0;
        }
        EM[r + 16 * r] = s;
      }
    }
  }
  if (IPSW >= 2) traceLine(IWR, "LEAVING SUBROUTINE IQQE35");
  if (IPSW >= 3) outputBlock();
}

void IQQE32(Real* SIG, const Real* V, Int IPO, const Real* EPSOI, const Real* SIGOI, const Real* E,
            const Real* X, const Real* Y, Int NG, Int /*IWR*/, Int /*IPSW*/, Int& IERR) {
  if (NG != 4 && NG != 8) {
    IERR = -2;
    return;
  }
  IERR = 0;
  Geometry g;
  if (prepare(X, Y, NG, true, g) < 0) {
    IERR = -1;
    return;
  }
  Real gx[4], gw[4];
  gauss(2, gx, gw);
  // Column p of SIG belongs to the point (px[p], pe[p]). For a positive a that is the point
  // nearest corner p + 1, so the order of the columns depends on the sign of GAUS30's first
  // abscissa.
  const Real a = gx[0];
  const Real px[4] = {a, -a, -a, a}, pe[4] = {a, a, -a, -a};
  Real dx[8], dy[8], detj = 0.0, B[48];
  Int e = 0;
  for (int p = 0; p < 4; ++p) {
    pointJacobian(g, X, Y, px[p], pe[p], 1, dx, dy, detj, e);
    // Columns of the points already done stay written when a later point fails.
    if (e < 0) {
      IERR = -1;
      return;
    }
    strainMatrix(dx, dy, B);
    Real s0[3] = {0, 0, 0}, M[4];
    for (int k = 0; k < 4; ++k) M[k] = S4QQ30(px[p], pe[p], k + 1);
    // IPO 1 takes initial strains, 2 strains and stresses, 3 or more stresses alone; below 1
    // neither array is read.
    if (IPO >= 2)
      for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 4; ++k) s0[i] += SIGOI[i + 3 * k] * M[k];
    if (IPO >= 1 && IPO <= 2) {
      Real e0[3] = {0, 0, 0};
      for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 4; ++k) e0[i] += EPSOI[i + 3 * k] * M[k];
      // Gives sigma = s0 + E (eps - e0). In one component with E 200, initial stress 5, initial
      // strain 0.001 and strain 0.003: 5 - 0.2 = 4.8, then 4.8 + 0.6 = 5.4.
      for (int i = 0; i < 3; ++i) s0[i] -= E[i] * e0[0] + E[i + 3] * e0[1] + E[i + 6] * e0[2];
    }
    Real eps[3] = {0, 0, 0};
    for (int j = 0; j < 16; ++j)
      for (int i = 0; i < 3; ++i) eps[i] += B[3 * j + i] * V[j];
    for (int i = 0; i < 3; ++i) SIG[i + 3 * p] = s0[i] + E[i] * eps[0] + E[i + 3] * eps[1] + E[i + 6] * eps[2];
  }
}

void IQQE33(Real* F, const Real* X, const Real* Y, const Real* TH, const Real* P, Int LINE, Int INT,
            Int IOP, Int IWR, Int IPSW, Int& IERR) {
  auto inputBlock = [&] {
    coordinates(IWR, X, Y, 8);
    traceReals(IWR, "TH =", {TH, 4});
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
    traceReals(IWR, "NODE 1 TO 4 :", {F, 8});
    traceReals(IWR, "NODE 5 TO 8 :", {F + 8, 8});
    traceInt(IWR, "IERR =", IERR);
  };
  auto failure = [&](Int flag) {
    IERR = flag;
    traceLine(IWR, " *** ERROR RETURN FROM IQQE33");
    traceInt(IWR, "ERROR FLAG =", IERR);
    inputBlock();
    traceLine(IWR, "LEAVING SUBROUTINE IQQE33");
    outputBlock();
  };
  if (IPSW >= 2) {
    traceLine(IWR, "ENTERING SUBROUTINE IQQE33");
    traceLine(IWR, "WITH INPUT PARAMETERS:");
    inputBlock();
  }
  IERR = 0;
  for (int k = 0; k < 16; ++k) F[k] = 0.0;
  if (IOP != 0) {
    int s[3];
    switch (LINE) {
      case 1: s[0] = 1, s[1] = 5, s[2] = 2; break;
      case 3: s[0] = 0, s[1] = 7, s[2] = 3; break;
      case 4: s[0] = 0, s[1] = 4, s[2] = 1; break;
      case 6: s[0] = 3, s[1] = 6, s[2] = 2; break;
      default: return failure(-2);
    }
    Real gx[4], gw[4];
    // Edge loads use three points regardless of INT, which is checked only for body loads.
    gauss(3, gx, gw);
    for (int q = 0; q < 3; ++q) {
      const Real t = gx[q];
      const Real n[3] = {t * (t - 1.0) * 0.5, 1.0 - t * t, t * (t + 1.0) * 0.5};
      // Derivatives of the three functions n by t. For a straight side from 0 to 6 with its
      // midside node at 3, xs = -6t + 6(t + 0.5) = 3, half the length, at each point.
      const Real xs = X[s[0]] * (t - 0.5) - 2.0 * t * X[s[1]] + X[s[2]] * (t + 0.5);
      const Real ys = Y[s[0]] * (t - 0.5) - 2.0 * t * Y[s[1]] + Y[s[2]] * (t + 0.5);
      const Real dl = std::sqrt(xs * xs + ys * ys);
      const Real px = n[0] * P[0] + n[1] * P[2] + n[2] * P[4];
      const Real py = n[0] * P[1] + n[1] * P[3] + n[2] * P[5];
      for (int k = 0; k < 3; ++k) {
        // The load is per length in the global x and y directions, and thickness does not enter. A
        // uniform load of 1 on that side of length 6 gives 1, 4 and 1 at its three nodes.
        F[2 * s[k]] += n[k] * px * dl * gw[q];
        F[2 * s[k] + 1] += n[k] * py * dl * gw[q];
      }
    }
  } else {
    if (!gaussCount(INT)) {
      traceInt(IWR, " *** ILLEGAL NUMBER OF GAUSS POINTS, INT =", INT);
      return failure(-1);
    }
    Geometry g;
    // Body loads use all eight nodes for the geometry, so kgeo is 2 and the Jacobian is formed at
    // each point.
    if (prepare(X, Y, 8, false, g) < 0) return failure(-1);
    Real gx[4], gw[4], dnxi[8], dneta[8], xji[4], detj = 0.0;
    gauss(INT, gx, gw);
    Int e = 0;
    for (Int p = 0; p < INT; ++p)
      for (Int q = 0; q < INT; ++q) {
        const Real xi = gx[p], eta = gx[q];
        DSQQ30(dnxi, dneta, xi, eta, 8);
        JAQQ30(xji, X, Y, dnxi, dneta, g.alref, detj, 8, 0, e);
        if (e < 0) return failure(-1);
        // Here the load is per volume, so thickness does enter, and only P[0] and P[1] are read.
        const Real f = gw[p] * gw[q] * interpolatedThickness(TH, xi, eta) * detj;
        for (int k = 0; k < 8; ++k) {
          const Real nk = S8QQ30(xi, eta, k + 1);
          F[2 * k] += nk * P[0] * f;
          F[2 * k + 1] += nk * P[1] * f;
        }
      }
  }
  if (IPSW >= 2) traceLine(IWR, "LEAVING SUBROUTINE IQQE33");
  if (IPSW >= 3) outputBlock();
}

void IQQE34(Real* F, const Real* E, const Real* X, const Real* Y, const Real* EPSOI, const Real* TH,
            Int NG, Int N, Int& IERR) {
  // Cleared before the checks, so a caller that adds F after an error adds nothing.
  for (int k = 0; k < 16; ++k) F[k] = 0.0;
  IERR = 0;
  // Only the Gauss rules of 2 to 4 points and the geometries of 4 or 8 nodes exist.
  if (!gaussCount(N) || (NG != 4 && NG != 8)) {
    IERR = -1;
    return;
  }
  Geometry g;
  if (prepare(X, Y, NG, true, g) < 0) {
    IERR = -1;
    return;
  }
  // The same thickness rule as in IQQE31. With equal N and NG, a uniform strain state therefore
  // gives F equal to EK times the displacements of that strain.
  const bool constant = constantThickness(TH);
  Real gx[4], gw[4], dx[8], dy[8], detj = 0.0, B[48];
  gauss(N, gx, gw);
  Int e = 0;
  for (Int p = 0; p < N; ++p)
    for (Int q = 0; q < N; ++q) {
      const Real xi = gx[p], eta = gx[q];
      pointJacobian(g, X, Y, xi, eta, 1, dx, dy, detj, e);
      if (e < 0) {
        // Earlier points have already added to F, so it is cleared again to keep the zero result
        // on failure.
        for (int k = 0; k < 16; ++k) F[k] = 0.0;
        IERR = -1;
        return;
      }
      strainMatrix(dx, dy, B);
      Real e0[3] = {0, 0, 0};
      for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 4; ++k) e0[i] += EPSOI[i + 3 * k] * S4QQ30(xi, eta, k + 1);
      const Real t = constant ? TH[0] : interpolatedThickness(TH, xi, eta);
      const Real f = gw[p] * gw[q] * t * detj;
      Real s[3];
      // The weight, thickness and determinant are folded into the stress E e0, so the next line is
      // a plain product of B transposed with s.
      for (int i = 0; i < 3; ++i) s[i] = (E[i] * e0[0] + E[i + 3] * e0[1] + E[i + 6] * e0[2]) * f;
      for (int j = 0; j < 16; ++j) F[j] += B[3 * j] * s[0] + B[3 * j + 1] * s[1] + B[3 * j + 2] * s[2];
    }
}

}  // namespace pelmox
