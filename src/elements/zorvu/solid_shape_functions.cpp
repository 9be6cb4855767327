// Geometry kernels of the quadratic solids (see the header). The node tables are constant
// expressions; every value is computed in closed form from them.
#include "elements/zorvu/solid_shape_functions.hpp"

#include <cmath>

#include "datahandling/timers_and_run_log.hpp"
#include "elements/matrix_trace_prints.hpp"
#include "elements/zorvu/element_trace.hpp"

namespace pelmox {

namespace {

// Evaluates the quadratic shape functions of a hexahedron, a prism and a tetrahedron at one
// natural point and turns their derivatives into a Jacobian. The hexahedron routines read signs
// and edge cases from the three tables below, so the order of the tables is the node order of
// their results. A caller runs DSHX30, DSPR30 or DSTE30 first and hands the three columns, with
// the node count as MEK, to JACI31. JACI31 tests the determinant before it lets adjugateInverse
// divide by it.
constexpr Real kXi[20] = {-1, 0, 1, 1, 1, 0, -1, -1, -1, 1, 1, -1, -1, 0, 1, 1, 1, 0, -1, -1};
constexpr Real kEta[20] = {-1, -1, -1, 0, 1, 1, 1, 0, -1, -1, 1, 1, -1, -1, -1, 0, 1, 1, 1, 0};
constexpr Real kZeta[20] = {-1, -1, -1, -1, -1, -1, -1, -1, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1};

// The entry trace of JACI31: element, node coordinates, the three derivative columns, MEK, IPSW.
void jacobianEntryTrace(const Real* DNXI, const Real* DNET, const Real* DNZE, const Real* XG,
                        const Real* YG, const Real* ZG, Int IEL, Int MEK, Int IW, Int IPSW) {
  zorvu::traceInt(IW, "*ENTERING*JACI31  FOR ELEMENT ", IEL);
  zorvu::traceLine(IW, "NODAL POINT COORDINATES:");
  zorvu::traceLine(IW, "NODE      XG         YG         ZG");
  for (Int k = 0; k < MEK; ++k) {
    const Real v[] = {static_cast<Real>(k + 1), XG[k], YG[k], ZG[k]};
    zorvu::traceReals(IW, "", v);
  }
  zorvu::traceLine(IW, "THE DERIVATIVES OF THE SHAPE FUNCTION WITH RESPECT TO XI (DNXI):");
  PRM630(DNXI, MEK, 1, IW);
  zorvu::traceLine(IW, "THE DERIVATIVES OF THE SHAPE FUNCTION WITH RESPECT TO ETTA (DNET):");
  PRM630(DNET, MEK, 1, IW);
  zorvu::traceLine(IW, "THE DERIVATIVES OF THE SHAPE FUNCTION WITH RESPECT TO ZETA (DNZE):");
  PRM630(DNZE, MEK, 1, IW);
  zorvu::traceInt(IW, "NUMBER OF NODES (MEK):", MEK);
  zorvu::traceInt(IW, "PRINT SWITCH (IPSW):", IPSW);
}

}  // namespace

namespace zorvu {

Real cofactorDeterminant(const Real* J) {
  // One-based (row, column) access to column-major storage: A(1,3) is J[6].
  auto A = [&](int r, int c) { return J[(r - 1) + 3 * (c - 1)]; };
  return A(1, 1) * (A(2, 2) * A(3, 3) - A(2, 3) * A(3, 2)) + A(1, 2) * (A(2, 3) * A(3, 1) - A(2, 1) * A(3, 3)) +
         A(1, 3) * (A(2, 1) * A(3, 2) - A(2, 2) * A(3, 1));
}

// Entry (r,c) is the cofactor of (c,r), its sign folded into the order of the products. DET is not
// tested for zero here, so the caller does that first. J and JI must be separate arrays, because J
// is still read after the first entries of JI are written.
void adjugateInverse(const Real* J, Real DET, Real* JI) {
  auto A = [&](int r, int c) { return J[(r - 1) + 3 * (c - 1)]; };
  auto set = [&](int r, int c, Real v) { JI[(r - 1) + 3 * (c - 1)] = v / DET; };
  set(1, 1, A(2, 2) * A(3, 3) - A(2, 3) * A(3, 2));
  set(2, 1, A(2, 3) * A(3, 1) - A(2, 1) * A(3, 3));
  set(3, 1, A(2, 1) * A(3, 2) - A(2, 2) * A(3, 1));
  set(1, 2, A(3, 2) * A(1, 3) - A(3, 3) * A(1, 2));
  set(2, 2, A(3, 3) * A(1, 1) - A(1, 3) * A(3, 1));
  set(3, 2, A(3, 1) * A(1, 2) - A(3, 2) * A(1, 1));
  set(1, 3, A(1, 2) * A(2, 3) - A(1, 3) * A(2, 2));
  set(2, 3, A(1, 3) * A(2, 1) - A(2, 3) * A(1, 1));
  set(3, 3, A(1, 1) * A(2, 2) - A(1, 2) * A(2, 1));
}
std::array<Real, 3> hex20NodeCoordinates(Int K) {
  // K counts from one. Outside 1..20 the result is the element centre, where no node lies, so
  // three zeros mark a bad K.
  if (K < 1 || K > 20) return {0.0, 0.0, 0.0};
  return {kXi[K - 1], kEta[K - 1], kZeta[K - 1]};
}
}  // namespace zorvu

void SHHX30(Real* SHP, Real XI, Real ET, Real ZE) {
  for (int k = 0; k < 20; ++k) {
    const Real a = 1.0 + XI * kXi[k], b = 1.0 + ET * kEta[k], c = 1.0 + ZE * kZeta[k];
    // A zero in a table marks a node halfway along an edge in that direction; a corner has none.
    // Each function is one at its own node: an edge node gives 0.25*1*2*2, a corner 0.125*2*2*2*(3
    // - 2). At the middle of an adjoining edge the corner's bracket is 2 - 2 = 0. DSHX30
    // differentiates these same branches, so the two routines must change together.
    if (kXi[k] == 0.0) {
      SHP[k] = 0.25 * (1.0 - XI * XI) * b * c;
    } else if (kEta[k] == 0.0) {
      SHP[k] = 0.25 * a * (1.0 - ET * ET) * c;
    } else if (kZeta[k] == 0.0) {
      SHP[k] = 0.25 * a * b * (1.0 - ZE * ZE);
    } else {
      SHP[k] = 0.125 * a * b * c * (XI * kXi[k] + ET * kEta[k] + ZE * kZeta[k] - 2.0);
    }
  }
}

void DSHX30(Real* DNXI, Real* DNET, Real* DNZE, Real XI, Real ET, Real ZE) {
  for (int k = 0; k < 20; ++k) {
    const Real xk = kXi[k], ek = kEta[k], zk = kZeta[k];
    const Real a = 1.0 + XI * xk, b = 1.0 + ET * ek, c = 1.0 + ZE * zk;
    if (xk == 0.0) {
      DNXI[k] = -0.5 * XI * b * c;
      DNET[k] = 0.25 * ek * (1.0 - XI * XI) * c;
      DNZE[k] = 0.25 * zk * (1.0 - XI * XI) * b;
    } else if (ek == 0.0) {
      DNXI[k] = 0.25 * xk * (1.0 - ET * ET) * c;
      DNET[k] = -0.5 * ET * a * c;
      DNZE[k] = 0.25 * zk * a * (1.0 - ET * ET);
    } else if (zk == 0.0) {
      DNXI[k] = 0.25 * xk * b * (1.0 - ZE * ZE);
      DNET[k] = 0.25 * ek * a * (1.0 - ZE * ZE);
      DNZE[k] = -0.5 * ZE * a * b;
    } else {
      const Real s = XI * xk + ET * ek + ZE * zk;
      // Product rule on a(s - 2): xk(s - 2) + a xk, which becomes xk(s + XI xk - 1) with a = 1 +
      // XI xk. At corner (1, 1, 1) its own function has the slope 0.125*2*2*(3 + 1 - 1) = 1.5.
      DNXI[k] = 0.125 * xk * b * c * (s + XI * xk - 1.0);
      DNET[k] = 0.125 * ek * a * c * (s + ET * ek - 1.0);
      DNZE[k] = 0.125 * zk * a * b * (s + ZE * zk - 1.0);
    }
  }
}

void SHPR30(Real* SHP, Real RL1, Real RL2, Real RL3, Real ZE) {
  const Real L[3] = {RL1, RL2, RL3};
  const Real zm = 1.0 - ZE, zp = 1.0 + ZE, zz = 1.0 - ZE * ZE;
  for (int c = 0; c < 3; ++c) {
    const Real l = L[c];
    // Taking off half the mid-height function makes a corner function vanish at the node above or
    // below it: l = 1 and ZE = 0 give 0.5 - 0.5 = 0, while ZE = -1 gives 1 - 0.
    SHP[2 * c] = 0.5 * l * (2.0 * l - 1.0) * zm - 0.5 * l * zz;       // nodes 1, 3, 5
    SHP[9 + 2 * c] = 0.5 * l * (2.0 * l - 1.0) * zp - 0.5 * l * zz;   // nodes 10, 12, 14
    SHP[6 + c] = l * zz;                                              // nodes 7, 8, 9
    // The index wraps, so c = 2 pairs RL3 with RL1 for nodes 6 and 15.
    const Real pair = 2.0 * l * L[(c + 1) % 3];
    SHP[2 * c + 1] = pair * zm;                                       // nodes 2, 4, 6
    SHP[10 + 2 * c] = pair * zp;                                      // nodes 11, 13, 15
  }
}

void DSPR30(Real* DNXI, Real* DNET, Real* DNZE, Real RL1, Real RL2, Real RL3, Real ZE) {
  const Real L1 = RL1, L2 = RL2, L3 = RL3, z = ZE;
  const Real zm = 1.0 - z, zp = 1.0 + z, zz = 1.0 - z * z;
  // P and Q are the slopes of a bottom and a top corner function in its own area coordinate. Since
  // RL3 = 1 - RL1 - RL2, the RL3 corners enter both columns with a minus sign, and 2 RL3 RL1 zm
  // has the slope 2(RL3 - RL1)zm along RL1. Each finished column sums to zero.
  auto P = [&](Real l) { return 0.5 * (4.0 * l - 1.0) * zm - 0.5 * zz; };
  auto Q = [&](Real l) { return 0.5 * (4.0 * l - 1.0) * zp - 0.5 * zz; };
  const Real xi[15] = {P(L1), 2 * L2 * zm, 0.0, -2 * L2 * zm, -P(L3), 2 * (L3 - L1) * zm,
                       zz, 0.0, -zz, Q(L1), 2 * L2 * zp, 0.0, -2 * L2 * zp, -Q(L3),
                       2 * (L3 - L1) * zp};
  const Real et[15] = {0.0, 2 * L1 * zm, P(L2), 2 * (L3 - L2) * zm, -P(L3), -2 * L1 * zm,
                       0.0, zz, -zz, 0.0, 2 * L1 * zp, Q(L2), 2 * (L3 - L2) * zp, -Q(L3),
                       -2 * L1 * zp};
  const Real ze[15] = {L1 * (0.5 - L1 + z), -2 * L1 * L2, L2 * (0.5 - L2 + z), -2 * L2 * L3,
                       L3 * (0.5 - L3 + z), -2 * L3 * L1, -2 * L1 * z, -2 * L2 * z,
                       -2 * L3 * z, L1 * (L1 - 0.5 + z), 2 * L1 * L2, L2 * (L2 - 0.5 + z),
                       2 * L2 * L3, L3 * (L3 - 0.5 + z), 2 * L3 * L1};
  for (int k = 0; k < 15; ++k) DNXI[k] = xi[k], DNET[k] = et[k], DNZE[k] = ze[k];
}

void SHTE30(Real* SHP, Real RL1, Real RL2, Real RL3, Real RL4) {
  // The coordinates are used as given and must sum to one. Entries 0, 2, 4 and 9 are corners, the
  // others edge midpoints, where 4*0.5*0.5 = 1.
  SHP[0] = RL1 * (2.0 * RL1 - 1.0);
  SHP[1] = 4.0 * RL1 * RL2;
  SHP[2] = RL2 * (2.0 * RL2 - 1.0);
  SHP[3] = 4.0 * RL2 * RL3;
  SHP[4] = RL3 * (2.0 * RL3 - 1.0);
  SHP[5] = 4.0 * RL3 * RL1;
  SHP[6] = 4.0 * RL1 * RL4;
  SHP[7] = 4.0 * RL2 * RL4;
  SHP[8] = 4.0 * RL3 * RL4;
  SHP[9] = RL4 * (2.0 * RL4 - 1.0);
}

void XYZ10(Real& X, Real& Y, Real& Z, const Real* XG, const Real* YG, const Real* ZG, Real RL1,
           Real RL2, Real RL3, Real RL4, Int IEL, Int IW, Int IPSW) {
  Real N[10];
  SHTE30(N, RL1, RL2, RL3, RL4);
  X = Y = Z = 0.0;
  for (int k = 0; k < 10; ++k) X += N[k] * XG[k], Y += N[k] * YG[k], Z += N[k] * ZG[k];
  if (IPSW >= 3) {
    zorvu::traceInt(IW, "ENTERING XYZ10 FOR ELEMENT NO:", IEL);
    const Real l[] = {RL1, RL2, RL3, RL4};
    zorvu::traceReals(IW, "VOLUME COORDINATES: RL1=, RL2=, RL3=, RL4=", l);
    const Real g[] = {X, Y, Z};
    zorvu::traceReals(IW, "THE GLOBAL COORDINATES IN THE POINT:  X=, Y=, Z=", g);
    zorvu::traceInt(IW, "LEAVING XYZ10 FOR ELEMENT NO:", IEL);
  }
}

void DSTE30(Real* DNXI, Real* DNET, Real* DNZE, Real RL1, Real RL2, Real RL3, Real RL4) {
  const Real L1 = RL1, L2 = RL2, L3 = RL3, L4 = RL4;
  // RL4 falls as RL1, RL2 or RL3 rises, so 4 RL1 RL4 has the slope 4(RL4 - RL1) along RL1, and the
  // last corner has the slope 1 - 4 RL4 in all three columns.
  const Real xi[10] = {4 * L1 - 1, 4 * L2, 0, 0, 0, 4 * L3, 4 * (L4 - L1), -4 * L2, -4 * L3,
                       1 - 4 * L4};
  const Real et[10] = {0, 4 * L1, 4 * L2 - 1, 4 * L3, 0, 0, -4 * L1, 4 * (L4 - L2), -4 * L3,
                       1 - 4 * L4};
  const Real ze[10] = {0, 0, 0, 4 * L2, 4 * L3 - 1, 4 * L1, -4 * L1, -4 * L2, 4 * (L4 - L3),
                       1 - 4 * L4};
  for (int k = 0; k < 10; ++k) DNXI[k] = xi[k], DNET[k] = et[k], DNZE[k] = ze[k];
}

void JACI31(Real* XJAC, Real* XJACI, Real& DETJ, const Real* DNXI, const Real* DNET,
            const Real* DNZE, const Real* XG, const Real* YG, const Real* ZG, Int IEL, Int MEK,
            Int IW, Int IPSW, Int& IERR) {
  // The limit is absolute while the determinant grows with the cube of the coordinates, so the
  // length unit matters.
  const Real tol = 100.0 * DMCH00(4);
  for (int k = 0; k < 9; ++k) XJAC[k] = 0.0;
  if (IPSW >= 3) jacobianEntryTrace(DNXI, DNET, DNZE, XG, YG, ZG, IEL, MEK, IW, IPSW);
  const Real* X[3] = {XG, YG, ZG};
  for (Int k = 0; k < MEK; ++k)
    for (int j = 0; j < 3; ++j) {
      // Rows are natural directions and columns coordinates; XJACI times the natural derivatives
      // of a function therefore gives its X, Y, Z derivatives.
      XJAC[3 * j] += DNXI[k] * X[j][k];
      XJAC[3 * j + 1] += DNET[k] * X[j][k];
      XJAC[3 * j + 2] += DNZE[k] * X[j][k];
    }
  const Real det = zorvu::cofactorDeterminant(XJAC);
  if (std::fabs(det) - tol <= 0.0) {
    DETJ = det;
    IERR = -1;
    // From IPSW 3 the input was already printed at entry, so it appears once either way.
    if (IPSW < 3) jacobianEntryTrace(DNXI, DNET, DNZE, XG, YG, ZG, IEL, MEK, IW, IPSW);
    for (int k = 0; k < 3; ++k) zorvu::traceLine(IW, "");
    zorvu::traceLine(IW, "*** ERROR RETURN FROM JACI31 *** - THE DETERMINANT IS NUMERICALLY ZERO");
    zorvu::traceInt(IW, "ERROR FLAG=", IERR);
    zorvu::traceLine(IW, zorvu::formatLine("(A,I8,A)", std::array<FmtItem, 3>{
                                                           FmtItem(std::string("ELEMENT ")),
                                                           FmtItem(IEL),
                                                           FmtItem(std::string("   IN ERROR"))}));
    const Real d[] = {DETJ};
    zorvu::traceReals(IW, "THE DETERMINANT HAS THE VALUE (DETJ):", d);
    zorvu::traceInt(IW, "*LEAVING*JACI31* FOR ELEMENT:", IEL);
    return;
  }
  // DETJ is a magnitude, but the inverse uses the signed determinant and so stays correct when the
  // node numbering has the opposite hand. Success does not clear IERR; the caller sets it to 0
  // beforehand.
  DETJ = std::fabs(det);
  zorvu::adjugateInverse(XJAC, det, XJACI);
  if (IPSW >= 4) {
    zorvu::traceLine(IW, "PRINT OF THE JACOBI MATRIX :");
    PRM630(XJAC, 3, 3, IW);
    zorvu::traceLine(IW, "PRINT OF THE INVERTED JACOBI MATRIX:");
    PRM630(XJACI, 3, 3, IW);
  }
  if (IPSW >= 3) {
    const Real d[] = {DETJ};
    zorvu::traceReals(IW, "THE DETERMINANT HAS THE VALUE (DETJ):", d);
    zorvu::traceInt(IW, "*LEAVING*JACI31* FOR ELEMENT:", IEL);
  }
}

}  // namespace pelmox
