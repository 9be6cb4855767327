// The 6-node prism and the 4-node tetrahedron (see the header). Fixed sizes, no allocation.
#include "elements/zorvu/linear_solids.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <utility>

#include "datahandling/timers_and_run_log.hpp"
#include "elements/matrix_trace_prints.hpp"
#include "elements/numeric_constants.hpp"
#include "elements/zorvu/element_trace.hpp"

namespace pelmox {

namespace {

// Computes stiffness, mass, stresses and load vectors for a 6-node prism and a 4-node tetrahedron.
// The prism routines that need a strain matrix run a fixed sequence at each integration point:
// TPDE30 for the shape derivatives, TPJA30 for the Jacobian and its inverse, TPBM30 for the strain
// matrix, then the accumulation. The tetrahedron has one constant strain matrix, which TETB30
// delivers with the volume. Elasticity matrices pass through exchangeShearRows first, because the
// strain matrices order shear as xy, xz, yz. Failures come back as negative IERR values with trace
// lines, and higher IPSW values print more.
const std::string kRule(100, '-');

// An absolute limit used for Jacobian determinants and for volumes alike. Both grow with the cube
// of the coordinates' scale, so the unit of length affects which small elements are refused.
Real tolerance() { return 100.0 * DMCH00(4); }

void coordinateLines(Int IW, const char* const* labels, const Real* XG, const Real* YG,
                     const Real* ZG, int n) {
  zorvu::traceReals(IW, labels[0], {XG, static_cast<size_t>(n)});
  zorvu::traceReals(IW, labels[1], {YG, static_cast<size_t>(n)});
  zorvu::traceReals(IW, labels[2], {ZG, static_cast<size_t>(n)});
}
// The three sets differ in the padding before the colon. They pair with callerLines: the widths 8,
// 9 and 10 given there line up with kCoord7, kCoord8 and kCoord9.
constexpr const char* kCoord7[] = {"     X-COORD : ", "     Y-COORD : ", "     Z-COORD : "};
constexpr const char* kCoord8[] = {"     X-COORD  : ", "     Y-COORD  : ", "     Z-COORD  : "};
constexpr const char* kCoord9[] = {"     X-COORD   : ", "     Y-COORD   : ", "     Z-COORD   : "};

void realLine(Int IW, std::string_view label, Real v) {
  const Real a[] = {v};
  zorvu::traceReals(IW, label, a);
}

// Places the Cartesian derivatives (dx, dy, dz) of node k into the 6-row strain matrix B
// (rows xx, yy, zz, xy, xz, yz).
void placeNode(Real* B, int k, Real dx, Real dy, Real dz) {
  // Node k owns three columns of six rows, so node index 2 starts at B[36]. Nine of these 18
  // entries are written, hence callers clear B beforehand. Each shear row receives two
  // derivatives, such as du/dy + dv/dx, so the shear strains are the engineering ones.
  Real* u = B + 6 * (3 * k);
  Real* v = u + 6;
  Real* w = v + 6;
  u[0] = dx, u[3] = dy, u[4] = dz;
  v[1] = dy, v[3] = dx, v[5] = dz;
  w[2] = dz, w[4] = dx, w[5] = dy;
}

// Adds c·B^T D' B (n freedoms) to the upper triangle of the n x n matrix K.
void addBtDB(Real* K, const Real* B, const Real* DP, int n, Real c) {
  Real btd[18 * 6];
  for (int r = 0; r < n; ++r)
    for (int q = 0; q < 6; ++q) {
      Real s = 0.0;
      for (int p = 0; p < 6; ++p) s += B[p + 6 * r] * DP[p + 6 * q];
      btd[r + n * q] = s;
    }
  // Entries below the diagonal are left alone, which relies on D' being symmetric; mirrorUpper
  // fills them and so belongs after the last point has been added.
  for (int s = 0; s < n; ++s)
    for (int r = 0; r <= s; ++r) {
      Real v = 0.0;
      for (int q = 0; q < 6; ++q) v += btd[r + n * q] * B[q + 6 * s];
      K[r + n * s] += c * v;
    }
}

void mirrorUpper(Real* K, int n) {
  for (int s = 0; s < n; ++s)
    for (int r = 0; r < s; ++r) K[s + n * r] = K[r + n * s];
}

// Determinant of the 4x4 matrix with rows (1, x, y, z) and the cofactors of its x, y, z columns.
Real tetrahedronCofactors(const Real* XG, const Real* YG, const Real* ZG, Real C[4][3]) {
  for (int n = 0; n < 4; ++n) {
    int r[3], m = 0;
    for (int k = 0; k < 4; ++k)
      if (k != n) r[m++] = k;
    const Real* col[3] = {XG, YG, ZG};
    for (int j = 0; j < 3; ++j) {
      // Minor of row n and column j+1: the columns (1, the two other coordinates).
      const Real* a = col[(j + 1) % 3];
      const Real* b = col[(j + 2) % 3];
      Real minor = 0.0;
      // det [[1, a0, b0], [1, a1, b1], [1, a2, b2]] with the columns in natural order.
      minor = (a[r[1]] * b[r[2]] - a[r[2]] * b[r[1]]) - (a[r[0]] * b[r[2]] - a[r[2]] * b[r[0]]) +
              (a[r[0]] * b[r[1]] - a[r[1]] * b[r[0]]);
      // The cyclic order (a, b) equals the natural column order for j = 0 and 2 and is its
      // reverse for j = 1; the sign of the cofactor is (-1)^(n + j + 1) (1-based n+1, j+2).
      const Real order = j == 1 ? -1.0 : 1.0;
      const Real sign = ((n + j + 1) % 2 == 0) ? 1.0 : -1.0;
      C[n][j] = sign * order * minor;
    }
  }
  // Expands along the x column. Nodes (0,0,0), (1,0,0), (0,1,0), (0,0,1) give +1, and swapping the
  // second and third gives -1; the callers take the negative sign as the proper numbering and
  // compute the volume as -det/6.
  return XG[0] * C[0][0] + XG[1] * C[1][0] + XG[2] * C[2][0] + XG[3] * C[3][0];
}

// The lines of ID, IWR and IPSW, their labels padded to WIDTH characters before the colon.
void callerLines(Int IWR, int width, Int ID, Int IPSW) {
  const std::pair<const char*, Int> items[] = {{"ID", ID}, {"IWR", IWR}, {"IPSW", IPSW}};
  for (const auto& [name, value] : items) {
    std::string label = "     " + std::string(name);
    label.resize(5 + width, ' ');
    zorvu::traceInt(IWR, label + ": ", value);
  }
}

// The failure report of a linear-solid routine NAME: its error lines, INPUTS and LEAVING line.
template <class Inputs>
void failureReport(Int IWR, std::string_view name, Int IERR, Inputs inputs) {
  zorvu::traceLine(IWR, " *** ERROR RETURN FROM " + std::string(name));
  zorvu::traceInt(IWR, "     ERROR FLAG = ", IERR);
  zorvu::traceLine(IWR, "     WITH INPUT PARAMETERS:");
  inputs();
  zorvu::traceLine(IWR, " LEAVING SUBROUTINE " + std::string(name));
}

// FP (n) += W B^T D' EPS0 of the strain matrix B (6 x n) and the strains EPS0 (order xx, yy,
// zz, xy, xz, yz).
void addInitialStrainLoad(Real* FP, const Real* B, const Real* DP, const Real* eps0, int n,
                          Real w) {
  // D' times the initial strain does not depend on the freedom, so it is formed once before the
  // loop over the columns of B. FP is added to, not set, so callers clear it first.
  Real s0[6];
  for (int r = 0; r < 6; ++r) {
    s0[r] = 0.0;
    for (int q = 0; q < 6; ++q) s0[r] += DP[r + 6 * q] * eps0[q];
  }
  for (int k = 0; k < n; ++k) {
    Real v = 0.0;
    for (int r = 0; r < 6; ++r) v += B[r + 6 * k] * s0[r];
    FP[k] += v * w;
  }
}

// SIG (6) := D'(B V - EPS0) + SIG0 of the strain matrix B (6 x n) and the displacements V (n).
void strainMatrixStress(Real* SIG, const Real* B, const Real* V, int n, const Real* DP,
                        const Real* eps0, const Real* sig0) {
  Real eps[6];
  for (int r = 0; r < 6; ++r) {
    Real s = -eps0[r];
    for (int k = 0; k < n; ++k) s += B[r + 6 * k] * V[k];
    eps[r] = s;
  }
  for (int r = 0; r < 6; ++r) {
    // Initial stress enters after the multiplication by D', whereas the initial strain was taken
    // off before it. SIG keeps the row order of B, so its last two shear terms are xz and yz.
    Real s = sig0[r];
    for (int q = 0; q < 6; ++q) s += DP[r + 6 * q] * eps[q];
    SIG[r] = s;
  }
}

// The six prism functions at (A1, A2, ZETA): nodes 1-3 on zeta = -1, 4-6 above them.
void prismFunctions(Real a1, Real a2, Real zeta, Real* N) {
  // lo and hi blend the two triangles: at zeta = -1 lo is 1 and hi is 0, so just the first three
  // functions remain. The six values sum to 1 at any point.
  const Real a3 = 1.0 - a1 - a2, lo = 0.5 * (1.0 - zeta), hi = 0.5 * (1.0 + zeta);
  N[0] = a1 * lo, N[1] = a2 * lo, N[2] = a3 * lo, N[3] = a1 * hi, N[4] = a2 * hi, N[5] = a3 * hi;
}

// The product rule of the prism: zeta points ZX, ZW (GAUS30) and triangle points L1, L2, TW
// (TRIN30). 0; -1 an illegal count; -2 TRIN30 failed.
struct PrismRule {
  Real zx[4], zw[4], l1[7], l2[7], tw[7];
};
Int prismRule(Int INTL, Int INTZ, Int IWR, Int IPSW, PrismRule& r) {
  // The counts are tested before GAUS30 and TRIN30 write, because the arrays of PrismRule end at
  // four zeta points and seven triangle points.
  if ((INTL != 3 && INTL != 4 && INTL != 7) || INTZ < 2 || INTZ > 4) return -1;
  GAUS30(r.zx, r.zw, INTZ);
  Int e = 0;
  TRIN30(r.l1, r.l2, r.tw, INTL, static_cast<Int4>(IWR), IPSW, e);
  return e != 0 ? -2 : 0;
}

}  // namespace

namespace zorvu {
void exchangeShearRows(const Real* D, Real* DP) {
  // The same swap is applied to rows and columns, so DP[28] (row 5, column 5) takes D[35] (row 6,
  // column 6). DP must be a separate array: filling D in place would read entries already
  // overwritten.
  static constexpr int kSwap[6] = {0, 1, 2, 3, 5, 4};
  for (int c = 0; c < 6; ++c)
    for (int r = 0; r < 6; ++r) DP[r + 6 * c] = D[kSwap[r] + 6 * kSwap[c]];
}
}  // namespace zorvu

void TPDE30(Real* DN, Real AL1, Real AL2, Real ZET, Int ID, Int IWR, Int IPSW) {
  const Real lo = 0.5 * (1.0 - ZET), hi = 0.5 * (1.0 + ZET), AL3 = 1.0 - AL1 - AL2;
  // Each column of DN holds one derivative for the six nodes. AL3 depends on AL1 and AL2, so nodes
  // 3 and 6 carry the minus signs in the first two columns, and each of the three columns sums to
  // zero.
  const Real c1[6] = {lo, 0, -lo, hi, 0, -hi};
  const Real c2[6] = {0, lo, -lo, 0, hi, -hi};
  const Real c3[6] = {-0.5 * AL1, -0.5 * AL2, -0.5 * AL3, 0.5 * AL1, 0.5 * AL2, 0.5 * AL3};
  for (int k = 0; k < 6; ++k) DN[k] = c1[k], DN[k + 6] = c2[k], DN[k + 12] = c3[k];
  if (IPSW > 5) {
    zorvu::traceLine(IWR, " ENTERING SUBROUTINE TPDE30");
    zorvu::traceInt(IWR, "     ID        : ", ID);
    zorvu::traceLine(IWR, "     DERIVATIVES OF THE SHAPE FUNCTIONS : ");
    PRM630(DN, 6, 3, IWR);
    zorvu::traceLine(IWR, " LEAVING SUBROUTINE TPDE30");
  }
}

// J(i, j) is the derivative of coordinate j by natural coordinate i, summed over the nodes from
// DN. DETJ is set before it is tested. XJI is written just for IOPT > 0, so callers that need no
// inverse pass 0 and a null pointer.
void TPJA30(const Real* XG, const Real* YG, const Real* ZG, const Real* DN, Int IOPT, Real& DETJ,
            Real* XJI, Int ID, Int IWR, Int IPSW, Int& IERR) {
  Real J[9];
  const Real* c[3] = {XG, YG, ZG};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      Real s = 0.0;
      for (int k = 0; k < 6; ++k) s += DN[k + 6 * i] * c[j][k];
      J[i + 3 * j] = s;
    }
  DETJ = J[0] * (J[4] * J[8] - J[7] * J[5]) - J[3] * (J[1] * J[8] - J[7] * J[2]) +
         J[6] * (J[1] * J[5] - J[4] * J[2]);
  // Refuses inverted and collapsed elements alike. Nodes (1,0,0), (0,1,0), (0,0,0) with three more
  // one unit above them give DETJ 0.5; listing both triangles the other way round gives -0.5,
  // which is turned away.
  if (DETJ < tolerance()) {
    IERR = -1;
    zorvu::traceLine(IWR, " *** ERROR RETURN FROM TPJA30");
    zorvu::traceInt(IWR, "     ERROR FLAG = ", IERR);
    zorvu::traceLine(IWR, "     WITH INPUT PARAMETERS:");
    coordinateLines(IWR, kCoord9, XG, YG, ZG, 6);
    zorvu::traceLine(IWR, "     DERIVATIVES OF THE SHAPE FUNCTIONS : ");
    PRM630(DN, 6, 3, IWR);
    zorvu::traceInt(IWR, "     IOPT      : ", IOPT);
    callerLines(IWR, 10, ID, IPSW);
    return;
  }
  IERR = 0;
  if (IOPT > 0) {
    const Real f = 1.0 / DETJ;
    // Cofactors divided by the determinant, stored by columns: XJI[j + 3i] is the derivative of
    // natural coordinate i by coordinate j, the layout TPBM30 reads for its chain rule.
    XJI[0] = f * (J[4] * J[8] - J[7] * J[5]);
    XJI[3] = -f * (J[3] * J[8] - J[6] * J[5]);
    XJI[6] = f * (J[3] * J[7] - J[6] * J[4]);
    XJI[1] = -f * (J[1] * J[8] - J[7] * J[2]);
    XJI[4] = f * (J[0] * J[8] - J[6] * J[2]);
    XJI[7] = -f * (J[0] * J[7] - J[6] * J[1]);
    XJI[2] = f * (J[1] * J[5] - J[4] * J[2]);
    XJI[5] = -f * (J[0] * J[5] - J[3] * J[2]);
    XJI[8] = f * (J[0] * J[4] - J[3] * J[1]);
  }
  if (IPSW > 5) {
    realLine(IWR, " TPJA30: DETJ ", DETJ);
    if (IOPT > 0) PRM630(XJI, 3, 3, IWR);
  }
}

void TPBM30(Real* B, const Real* XJI, const Real* DN, Int ID, Int IWR, Int IPSW) {
  for (int k = 0; k < 6 * 18; ++k) B[k] = 0.0;
  for (int k = 0; k < 6; ++k) {
    Real d[3];
    for (int j = 0; j < 3; ++j)
      d[j] = XJI[j] * DN[k] + XJI[j + 3] * DN[k + 6] + XJI[j + 6] * DN[k + 12];
    placeNode(B, k, d[0], d[1], d[2]);
  }
  if (IPSW > 5) {
    zorvu::traceInt(IWR, " TPBM30: B-MATRIX OF ELEMENT ", ID);
    PRM630(B, 6, 18, IWR);
  }
}

// The strain matrix of the linear tetrahedron does not vary over the element, so the cofactors of
// its node matrix give it directly. After a failure B is zero and VOLUME is left as it was.
void TETB30(const Real* XG, const Real* YG, const Real* ZG, Real* B, Real& VOLUME, Int ID,
            Int IWR, Int IPSW, Int& IERR) {
  IERR = 0;
  for (int k = 0; k < 72; ++k) B[k] = 0.0;
  if (IPSW > 5) zorvu::traceLine(IWR, " ENTERING SUBROUTINE TETB30");
  Real C[4][3];
  const Real det = tetrahedronCofactors(XG, YG, ZG, C);
  const Real tol = tolerance();
  // The accepted numbering makes det negative: nodes 1, 2, 3 run clockwise seen from node 4. A
  // positive det means the reverse order and gives -1; a det near zero means a flat element and
  // gives -2.
  if (det > tol) IERR = -1;
  else if (std::fabs(det) < tol) IERR = -2;
  if (IERR < 0) {
    zorvu::traceLine(IWR, " *** ERROR RETURN FROM TETB30");
    zorvu::traceInt(IWR, "     ERROR FLAG = ", IERR);
    zorvu::traceLine(IWR, "     WITH INPUT PARAMETERS:");
    coordinateLines(IWR, kCoord8, XG, YG, ZG, 4);
    callerLines(IWR, 9, ID, IPSW);
    zorvu::traceLine(IWR, " LEAVING SUBROUTINE TETB30");
    return;
  }
  VOLUME = -det / 6.0;
  // The cofactors and det change sign together with the numbering, so dividing by the signed det
  // yields the true derivatives; dividing by 6 VOLUME instead would reverse them.
  for (int n = 0; n < 4; ++n) placeNode(B, n, C[n][0] / det, C[n][1] / det, C[n][2] / det);
  if (IPSW >= 6) zorvu::traceLine(IWR, " LEAVING SUBROUTINE TETB30");
  if (IPSW >= 8) {
    zorvu::traceLine(IWR, "     B-MATRIX : ");
    PRM630(B, 6, 12, IWR);
    realLine(IWR, "     VOLUME   : ", VOLUME);
    zorvu::traceInt(IWR, "     IERR     : ", IERR);
  }
}

// Sums weighted B^T D' B over INTL triangle points times INTZ zeta points. EK is cleared before
// the rule is checked, so a bad count returns zeros, while a Jacobian failure midway leaves a
// partly summed upper triangle; EK is meaningful when IERR is 0.
void TPRI31(Real* EK, const Real* D, const Real* XG, const Real* YG, const Real* ZG, Int INTL,
            Int INTZ, Int ID, Int IWR, Int IPSW, Int& IERR) {
  Real DP[36];
  zorvu::exchangeShearRows(D, DP);
  auto inputs = [&] {
    zorvu::traceLine(IWR, "     WITH INPUT PARAMETERS :");
    zorvu::traceLine(IWR, "     ELASTICITY MATRIX : ");
    PRM630(DP, 6, 6, IWR);
    coordinateLines(IWR, kCoord7, XG, YG, ZG, 6);
    zorvu::traceInt(IWR, "     INTL    : ", INTL);
    zorvu::traceInt(IWR, "     INTZ    : ", INTZ);
    callerLines(IWR, 8, ID, IPSW);
  };
  auto errorExit = [&](Int flag) {
    IERR = flag;
    zorvu::traceLine(IWR, " *** ERROR RETURN FROM TPRI31");
    zorvu::traceInt(IWR, "     ERROR FLAG = ", IERR);
    inputs();
    zorvu::traceLine(IWR, " LEAVING SUBROUTINE TPRI31");
  };
  if (IPSW >= 2) {
    zorvu::traceLine(IWR, kRule);
    zorvu::traceLine(IWR, " ENTERING SUBROUTINE TPRI31");
    zorvu::traceLine(IWR, "     ELASTICITY MATRIX : ");
    PRM630(D, 6, 6, IWR);
    inputs();
  }
  IERR = 0;
  for (int k = 0; k < 18 * 18; ++k) EK[k] = 0.0;
  PrismRule rule;
  // The rule's own codes -1 and -2 pass through as IERR; the Jacobian failure below adds -3.
  if (const Int f = prismRule(INTL, INTZ, IWR, IPSW, rule); f < 0) return errorExit(f);
  const Real *zx = rule.zx, *zw = rule.zw, *l1 = rule.l1, *l2 = rule.l2, *tw = rule.tw;
  Int e = 0;
  for (Int z = 0; z < INTZ; ++z)
    for (Int t = 0; t < INTL; ++t) {
      Real DN[18], XJI[9], B[108], detj = 0.0;
      TPDE30(DN, l1[t], l2[t], zx[z], ID, IWR, IPSW);
      TPJA30(XG, YG, ZG, DN, 1, detj, XJI, ID, IWR, IPSW, e);
      if (e < 0) return errorExit(-3);
      TPBM30(B, XJI, DN, ID, IWR, IPSW);
      // tw times zw is the rule weight and detj turns it into a share of volume, so detj must come
      // from the TPJA30 call at this same point.
      addBtDB(EK, B, DP, 18, tw[t] * zw[z] * detj);
    }
  mirrorUpper(EK, 18);
  if (IPSW >= 2) zorvu::traceLine(IWR, " LEAVING SUBROUTINE TPRI31");
  if (IPSW >= 3) {
    zorvu::traceLine(IWR, "     WITH OUTPUT PARAMETERS:");
    zorvu::traceLine(IWR, "     ELEMENT STIFFNESS MATRIX : ");
    PRM630(EK, 18, 18, IWR);
    zorvu::traceInt(IWR, "     IERR    : ", IERR);
  }
}

// Integrates a 6 x 6 table of shape function products and then spreads it over the 18 freedoms,
// since the mass is the same in x, y and z and does not couple them. EM stays zero on a failure,
// because it is filled after the integration loop.
void TPRI35(Real* EM, const Real* XG, const Real* YG, const Real* ZG, Int INTL, Int INTZ,
            Real RHO, Int IOLUMP, Int ID, Int IWR, Int IPSW, Int& IERR) {
  auto inputs = [&] {
    zorvu::traceLine(IWR, "     WITH INPUT PARAMETERS:");
    coordinateLines(IWR, kCoord8, XG, YG, ZG, 6);
    zorvu::traceInt(IWR, "     INTL     : ", INTL);
    zorvu::traceInt(IWR, "     INTZ     : ", INTZ);
    realLine(IWR, "     RHO      : ", RHO);
    zorvu::traceInt(IWR, "     IOLUMP   : ", IOLUMP);
    callerLines(IWR, 9, ID, IPSW);
  };
  auto errorExit = [&](Int flag) {
    IERR = flag;
    zorvu::traceLine(IWR, " *** ERROR RETURN FROM TPRI35");
    zorvu::traceInt(IWR, "     ERROR FLAG = ", IERR);
    inputs();
    zorvu::traceLine(IWR, " LEAVING SUBROUTINE TPRI35");
  };
  if (IPSW >= 2) {
    zorvu::traceLine(IWR, kRule);
    zorvu::traceLine(IWR, " ENTERING SUBROUTINE TPRI35");
    inputs();
  }
  IERR = 0;
  for (int k = 0; k < 18 * 18; ++k) EM[k] = 0.0;
  // The mass numbers its failures otherwise: an illegal rule -3, TRIN30 -1.
  PrismRule rule;
  if (const Int f = prismRule(INTL, INTZ, IWR, IPSW, rule); f < 0)
    return errorExit(f == -1 ? -3 : -1);
  const Real *zx = rule.zx, *zw = rule.zw, *l1 = rule.l1, *l2 = rule.l2, *tw = rule.tw;
  Int e = 0;
  Real m[6][6] = {};
  for (Int z = 0; z < INTZ; ++z)
    for (Int t = 0; t < INTL; ++t) {
      const Real a1 = l1[t], a2 = l2[t];
      Real N[6];
      prismFunctions(a1, a2, zx[z], N);
      Real DN[18], detj = 0.0;
      TPDE30(DN, a1, a2, zx[z], ID, IWR, IPSW);
      // IOPT 0 asks for the determinant alone, which is why a null XJI is acceptable here.
      TPJA30(XG, YG, ZG, DN, 0, detj, nullptr, ID, IWR, IPSW, e);
      if (e < 0) return errorExit(-2);
      const Real c = tw[t] * zw[z] * detj * RHO;
      for (int k = 0; k < 6; ++k)
        for (int q = k; q < 6; ++q) m[k][q] += N[k] * N[q] * c;
    }
  for (int k = 0; k < 6; ++k)
    for (int q = 0; q < k; ++q) m[k][q] = m[q][k];
  for (int k = 0; k < 6; ++k) {
    // The row sum is the lumped mass of node k. The shape functions sum to 1 at each point, so the
    // six row sums add up to the mass the rule integrates and lumping keeps the total.
    Real row = 0.0;
    for (int q = 0; q < 6; ++q) row += m[k][q];
    for (int a = 0; a < 3; ++a) {
      const int r = 3 * k + a;
      // IOLUMP of 1 or more writes the diagonal and leaves the other entries at the zeros set
      // earlier. Otherwise freedom 3k + a couples with 3q + a, so x meets x and not y or z.
      if (IOLUMP >= 1) {
        EM[r + 18 * r] = row;
      } else {
        for (int q = 0; q < 6; ++q) EM[r + 18 * (3 * q + a)] = m[k][q];
      }
    }
  }
  if (IPSW >= 2) zorvu::traceLine(IWR, " LEAVING SUBROUTINE TPRI35");
  if (IPSW >= 3) {
    zorvu::traceLine(IWR, "     WITH OUTPUT PARAMETERS:");
    zorvu::traceLine(IWR, "     MASS MATRIX : ");
    PRM630(EM, 18, 18, IWR);
    zorvu::traceInt(IWR, "     IERR   = ", IERR);
  }
}

// One evaluation replaces the prism's integration loop, because B is constant and the volume is
// its exact weight. EK is cleared after TETB30 has succeeded, so unlike in TPRI31 a failure leaves
// the caller's array untouched.
void TETR31(Real* EK, const Real* D, const Real* XG, const Real* YG, const Real* ZG, Int ID,
            Int IWR, Int IPSW, Int& IERR) {
  Real DP[36];
  zorvu::exchangeShearRows(D, DP);
  auto inputs = [&] {
    zorvu::traceLine(IWR, "     WITH INPUT PARAMETERS :");
    zorvu::traceLine(IWR, "     ELASTICITY MATRIX : ");
    PRM630(DP, 6, 6, IWR);
    coordinateLines(IWR, kCoord7, XG, YG, ZG, 4);
    callerLines(IWR, 8, ID, IPSW);
  };
  if (IPSW >= 2) {
    zorvu::traceLine(IWR, kRule);
    zorvu::traceLine(IWR, " ENTERING SUBROUTINE TETR31");
    zorvu::traceLine(IWR, "     ELASTICITY MATRIX : ");
    PRM630(D, 6, 6, IWR);
    inputs();
  }
  IERR = 0;
  Real B[72], V = 0.0;
  Int e = 0;
  TETB30(XG, YG, ZG, B, V, ID, IWR, IPSW, e);
  // Both refusals of TETB30, reversed numbering and flat shape, become -1 here; the distinction
  // remains in the trace lines of TETB30.
  if (e < 0) {
    IERR = -1;
    zorvu::traceLine(IWR, " *** ERROR RETURN FROM TETR31");
    zorvu::traceInt(IWR, "     ERROR FLAG = ", IERR);
    inputs();
    zorvu::traceLine(IWR, " LEAVING SUBROUTINE TETR31");
    return;
  }
  for (int k = 0; k < 144; ++k) EK[k] = 0.0;
  addBtDB(EK, B, DP, 12, V);
  mirrorUpper(EK, 12);
  if (IPSW >= 2) zorvu::traceLine(IWR, " LEAVING SUBROUTINE TETR31");
  if (IPSW >= 3) {
    zorvu::traceLine(IWR, "     WITH OUTPUT PARAMETERS:");
    zorvu::traceLine(IWR, "     ELEMENT STIFFNESS MATRIX : ");
    PRM630(EK, 12, 12, IWR);
    zorvu::traceInt(IWR, "     IERR    : ", IERR);
  }
}

void TETR35(Real* EM, const Real* XG, const Real* YG, const Real* ZG, Real RHO, Int IOLUMP,
            Int ID, Int IWR, Int IPSW, Int& IERR) {
  auto inputs = [&] {
    zorvu::traceLine(IWR, "     WITH INPUT PARAMETERS:");
    coordinateLines(IWR, kCoord8, XG, YG, ZG, 4);
    realLine(IWR, "     RHO      : ", RHO);
    zorvu::traceInt(IWR, "     IOLUMP   : ", IOLUMP);
    callerLines(IWR, 9, ID, IPSW);
  };
  if (IPSW >= 2) {
    zorvu::traceLine(IWR, kRule);
    zorvu::traceLine(IWR, " ENTERING SUBROUTINE TETR35");
    inputs();
  }
  IERR = 0;
  for (int k = 0; k < 144; ++k) EM[k] = 0.0;
  Real C[4][3];
  const Real V = -tetrahedronCofactors(XG, YG, ZG, C) / 6.0;
  // Testing the volume, with its sign already turned, refuses reversed and flat elements with one
  // flag.
  if (V < tolerance()) {
    IERR = -1;
    zorvu::traceLine(IWR, " *** ERROR RETURN FROM TETR35");
    zorvu::traceInt(IWR, "     ERROR FLAG = ", IERR);
    inputs();
    zorvu::traceLine(IWR, " LEAVING SUBROUTINE TETR35");
    return;
  }
  // q is a quarter of the element's mass: the lumped entry per node and direction, and also the
  // share of each of four points with one volume coordinate a and three b. With RHO 2 and V 6, q
  // is 3.
  const Real a = numcon.tetraA(), b = numcon.tetraB(), q = 0.25 * RHO * V;
  for (int r = 0; r < 12; ++r) {
    if (IOLUMP >= 1) {
      EM[r + 12 * r] = q;
      continue;
    }
    // s starts at the direction of r and steps by three, so r = 4 visits columns 1, 4, 7 and 10.
    // The diagonal collects a squared once and b squared three times, the others ab twice and b
    // squared twice. A row adds up to (a + 3b) squared times q, which equals the lumped q when a +
    // 3b is 1.
    for (int s = r % 3; s < 12; s += 3)
      EM[r + 12 * s] = s == r ? (a * a + 3.0 * b * b) * q : (2.0 * a * b + 2.0 * b * b) * q;
  }
  if (IPSW >= 2) zorvu::traceLine(IWR, " LEAVING SUBROUTINE TETR35");
  if (IPSW >= 3) {
    zorvu::traceLine(IWR, "     WITH OUTPUT PARAMETERS:");
    zorvu::traceLine(IWR, "     MASS MATRIX : ");
    PRM630(EM, 12, 12, IWR);
    zorvu::traceInt(IWR, "     IERR   = ", IERR);
  }
}

// Evaluates stresses at two zeta levels with ND/12 triangle points each: ND 12, 36 or 48 means 1,
// 3 or 4 points a level and 2, 6 or 8 in all. SIG holds six values a point, while XS, YS and ZS
// hold one.
void TPRI32(Real* SIG, Real* XS, Real* YS, Real* ZS, const Real* V, Int IPO, const Real* EPSOI,
            const Real* SIGOI, const Real* D, const Real* XG, const Real* YG, const Real* ZG,
            Int ND, Int ID, Int IWR, Int IPSW, Int& IERR) {
  Real DP[36];
  zorvu::exchangeShearRows(D, DP);
  auto inputs = [&] {
    zorvu::traceLine(IWR, "     ELASTICITY MATRIX : ");
    PRM630(DP, 6, 6, IWR);
    coordinateLines(IWR, kCoord7, XG, YG, ZG, 6);
    for (int k = 0; k < 3; ++k) {
      const std::string a = std::to_string(6 * k + 1), b = std::to_string(6 * k + 6);
      zorvu::traceReals(IWR, "     V(" + std::string(2 - a.size(), ' ') + a + ")-V(" +
                                 std::string(2 - b.size(), ' ') + b + ") : ",
                        {V + 6 * k, 6});
    }
    // A null array is skipped, so callers can leave out the initial state that their IPO does not
    // use.
    for (const auto& [name, values] : {std::pair<const char*, const Real*>{"EPSOI", EPSOI},
                                       {"SIGOI", SIGOI}})
      for (int k = 0; values != nullptr && k < 6; ++k) {
        const std::string a = std::to_string(6 * k + 1), b = std::to_string(6 * k + 6);
        zorvu::traceReals(IWR, "     " + std::string(name) + "(" + std::string(2 - a.size(), ' ') +
                                   a + ")-" + name + "(" + std::string(2 - b.size(), ' ') + b +
                                   ") : ",
                          {values + 6 * k, 6});
      }
    zorvu::traceInt(IWR, "     ND      : ", ND);
    callerLines(IWR, 8, ID, IPSW);
  };
  auto fail = [&](Int flag) {
    IERR = flag;
    failureReport(IWR, "TPRI32", IERR, inputs);
  };
  if (IPSW >= 2) {
    zorvu::traceLine(IWR, kRule);
    zorvu::traceLine(IWR, " ENTERING SUBROUTINE TPRI32");
    zorvu::traceLine(IWR, "     WITH INPUT PARAMETERS :");
    zorvu::traceLine(IWR, "     ELASTICITY MATRIX : ");
    PRM630(D, 6, 6, IWR);
    inputs();
  }
  // The local rule arrays have four places, so other values of ND must stop here, before nt is
  // derived from them. SIG is not touched in this case.
  if (ND != 12 && ND != 36 && ND != 48) return fail(-1);
  IERR = 0;
  for (Int k = 0; k < ND; ++k) SIG[k] = 0.0;
  const Int nt = ND / 12, np = ND / 6;
  Real zx[2], zw[2], l1[4], l2[4], tw[4];
  GAUS30(zx, zw, 2);
  Int e = 0;
  TRIN30(l1, l2, tw, nt, static_cast<Int4>(IWR), IPSW, e);
  if (e != 0) return fail(-2);
  // The level of nodes 1-3 first.
  const Real levels[2] = {std::min(zx[0], zx[1]), std::max(zx[0], zx[1])};
  for (Int j = 0; j < 2; ++j)
    for (Int k = 0; k < nt; ++k) {
      const Int p = k + nt * j;
      Real N[6];
      prismFunctions(l1[k], l2[k], levels[j], N);
      XS[p] = YS[p] = ZS[p] = 0.0;
      Real e0[6] = {}, s0[6] = {};
      for (int n = 0; n < 6; ++n) {
        XS[p] += N[n] * XG[n], YS[p] += N[n] * YG[n], ZS[p] += N[n] * ZG[n];
        for (int r = 0; r < 6; ++r) {
          // IPO chooses the initial state: 1 strains, 2 strains and stresses, above 2 stresses
          // alone, below 1 neither. An array that is not chosen is not read. Nodal values are
          // blended with the same N as the coordinates.
          if (IPO >= 2) s0[r] += N[n] * SIGOI[r + 6 * n];
          if (IPO == 1 || IPO == 2) e0[r] += N[n] * EPSOI[r + 6 * n];
        }
      }
      Real DN[18], XJI[9], B[108], detj = 0.0;
      TPDE30(DN, l1[k], l2[k], levels[j], ID, IWR, IPSW);
      TPJA30(XG, YG, ZG, DN, 1, detj, XJI, ID, IWR, IPSW, e);
      if (e < 0) return fail(-3);
      TPBM30(B, XJI, DN, ID, IWR, IPSW);
      strainMatrixStress(SIG + 6 * p, B, V, 18, DP, e0, s0);
    }
  if (IPSW >= 2) zorvu::traceLine(IWR, " LEAVING SUBROUTINE TPRI32");
  if (IPSW >= 3) {
    zorvu::traceLine(IWR, "     WITH OUTPUT PARAMETERS:");
    zorvu::traceLine(IWR, "     COORDINATES TO THE STRESS POINTS : ");
    zorvu::traceReals(IWR, "     X : ", {XS, static_cast<size_t>(np)});
    zorvu::traceReals(IWR, "     Y : ", {YS, static_cast<size_t>(np)});
    zorvu::traceReals(IWR, "     Z : ", {ZS, static_cast<size_t>(np)});
    zorvu::traceLine(IWR, "     STRESS VECTOR : ");
    PRM630(SIG, 1, ND, IWR);
    zorvu::traceInt(IWR, "     IERR    : ", IERR);
  }
}

// Apart from the initial state the stress is constant over this element, so a single vector is
// given at the centroid, where the four shape functions are 0.25 each. XS, YS and ZS are set
// before the geometry test and hold the centroid even after a failure; SIG is then left unwritten.
void TETR32(Real* SIG, Real& XS, Real& YS, Real& ZS, const Real* V, Int IPO, const Real* EPSOI,
            const Real* SIGOI, const Real* D, const Real* XG, const Real* YG, const Real* ZG,
            Int ID, Int IWR, Int IPSW, Int& IERR) {
  Real DP[36];
  zorvu::exchangeShearRows(D, DP);
  IERR = 0;
  if (IPSW >= 2) {
    zorvu::traceLine(IWR, " ENTERING SUBROUTINE TETR32");
    zorvu::traceLine(IWR, "     ELASTICITY MATRIX  : ");
    PRM630(D, 6, 6, IWR);
    PRM630(DP, 6, 6, IWR);
    coordinateLines(IWR, kCoord8, XG, YG, ZG, 4);
    zorvu::traceReals(IWR, "     DISPLACEMENTS : ", {V, 12});
    zorvu::traceInt(IWR, "     IPO      : ", IPO);
  }
  XS = 0.25 * (XG[0] + XG[1] + XG[2] + XG[3]);
  YS = 0.25 * (YG[0] + YG[1] + YG[2] + YG[3]);
  ZS = 0.25 * (ZG[0] + ZG[1] + ZG[2] + ZG[3]);
  Real eps0[6] = {}, sig0[6] = {};
  for (int n = 0; n < 4; ++n)
    for (int r = 0; r < 6; ++r) {
      if (IPO >= 2) sig0[r] += 0.25 * SIGOI[r + 6 * n];
      if (IPO == 1 || IPO == 2) eps0[r] += 0.25 * EPSOI[r + 6 * n];
    }
  Real B[72], volume = 0.0;
  Int e = 0;
  TETB30(XG, YG, ZG, B, volume, ID, IWR, IPSW, e);
  if (e < 0) {
    IERR = -1;
    zorvu::traceLine(IWR, " *** ERROR RETURN FROM TETR32");
    zorvu::traceInt(IWR, "     ERROR FLAG = ", IERR);
    zorvu::traceLine(IWR, "     ELASTICITY MATRIX : ");
    PRM630(DP, 6, 6, IWR);
    zorvu::traceLine(IWR, " LEAVING SUBROUTINE TETR32");
    return;
  }
  strainMatrixStress(SIG, B, V, 12, DP, eps0, sig0);
  if (IPSW >= 2) zorvu::traceLine(IWR, " LEAVING SUBROUTINE TETR32");
  if (IPSW >= 3) {
    const Real xyz[] = {XS, YS, ZS};
    zorvu::traceReals(IWR, "     XS,YS,ZS : ", xyz);
    zorvu::traceReals(IWR, "     STRESS VECTOR (SIG): ", {SIG, 6});
    zorvu::traceInt(IWR, "     IERR     : ", IERR);
  }
}

// Builds NR load vectors of 12 entries for one load type: 1 body load, 2 surface tractions, 3
// surface pressure, 4 line load on an edge. P also advances 12 words per case, however few of them
// the type uses. A bad IGEO in a later case returns with earlier cases already filled.
void TETR33(Real* FP, const Real* XG, const Real* YG, const Real* ZG, const Real* P,
            const Int* IGEO, Int IOPT, Real RO, Int NR, Int ID, Int IWR, Int IPSW, Int& IERR) {
  auto fail = [&](Int flag) {
    IERR = flag;
    zorvu::traceLine(IWR, " *** ERROR RETURN FROM TETR33");
    zorvu::traceInt(IWR, "     ERROR FLAG = ", IERR);
    zorvu::traceLine(IWR, "     WITH INPUT PARAMETERS:");
    coordinateLines(IWR, kCoord8, XG, YG, ZG, 4);
    for (Int m = 0; m < NR; ++m) {
      zorvu::traceReals(IWR, "     P        : ", {P + 12 * m, 12});
      zorvu::traceInt(IWR, "     IGEO     : ", IGEO[m]);
    }
    zorvu::traceInt(IWR, "     IOPT     : ", IOPT);
    realLine(IWR, "     RO       : ", RO);
    zorvu::traceInt(IWR, "     NR       : ", NR);
    callerLines(IWR, 9, ID, IPSW);
    zorvu::traceLine(IWR, " LEAVING SUBROUTINE TETR33");
  };
  if (IPSW >= 2) zorvu::traceLine(IWR, " ENTERING SUBROUTINE TETR33");
  // Tested before FP is cleared, so an unknown type leaves FP as it was.
  if (IOPT < 1 || IOPT > 4) return fail(-2);
  IERR = 0;
  for (Int k = 0; k < 12 * NR; ++k) FP[k] = 0.0;
  const Real* c[3] = {XG, YG, ZG};
  auto node = [&](int n) { return std::array<Real, 3>{XG[n], YG[n], ZG[n]}; };
  if (IOPT == 1) {
    Real C[4][3];
    const Real volume = -tetrahedronCofactors(XG, YG, ZG, C) / 6.0;
    if (volume < tolerance()) return fail(-1);
    // The load opposes the vector P, of which the first three words of each case count. With
    // component 10, volume 3 and RO 2, each node gets -15.
    for (Int m = 0; m < NR; ++m)
      for (int n = 0; n < 4; ++n)
        for (int d = 0; d < 3; ++d) FP[3 * n + d + 12 * m] = -0.25 * P[d + 12 * m] * volume * RO;
  } else if (IOPT == 4) {
    static constexpr int kEdge[6][2] = {{0, 1}, {1, 2}, {2, 0}, {0, 3}, {1, 3}, {2, 3}};
    for (Int m = 0; m < NR; ++m) {
      if (IGEO[m] < 1 || IGEO[m] > 6) return fail(-3);
      // The first three words of q belong to the first node listed for the edge, so edge 3 starts
      // at node 3 and ends at node 1.
      const int a = kEdge[IGEO[m] - 1][0], b = kEdge[IGEO[m] - 1][1];
      Real L = 0.0;
      for (int d = 0; d < 3; ++d) L += (c[d][b] - c[d][a]) * (c[d][b] - c[d][a]);
      L = std::sqrt(L);
      const Real* q = P + 12 * m;
      for (int d = 0; d < 3; ++d) {
        // Consistent forces of a linearly varying load. For L = 6 with intensities 1 and 4 the
        // ends get 6 and 9, together 15, which is the mean 2.5 times the length.
        FP[3 * a + d + 12 * m] = (2.0 * q[d] + q[3 + d]) * L / 6.0;
        FP[3 * b + d + 12 * m] = (q[d] + 2.0 * q[3 + d]) * L / 6.0;
      }
    }
  } else {
    // Face k lies opposite node k; its nodes in this order give the outward normal.
    static constexpr int kFace[4][3] = {{1, 3, 2}, {0, 2, 3}, {0, 3, 1}, {0, 1, 2}};
    for (Int m = 0; m < NR; ++m) {
      const Int code = IGEO[m];
      // IGEO is read as four decimal digits, one flag per face: 1010 loads the faces opposite
      // nodes 1 and 3. A digit other than 0 or 1 is refused when its turn comes, after the loads
      // of earlier faces were added.
      const Int digit[4] = {code / 1000, (code % 1000) / 100, (code % 100) / 10, code % 10};
      const Real* q = P + 12 * m;
      for (int k = 0; k < 4; ++k) {
        if (digit[k] != 0 && digit[k] != 1) return fail(-3);
        if (digit[k] == 0) continue;
        const int* f = kFace[k];
        const auto ra = node(f[0]), rb = node(f[1]), rc = node(f[2]);
        const Real u[3] = {rb[0] - ra[0], rb[1] - ra[1], rb[2] - ra[2]};
        const Real v[3] = {rc[0] - ra[0], rc[1] - ra[1], rc[2] - ra[2]};
        // The length of this cross product is twice the face area. Its outward direction assumes
        // the node numbering that TETB30 accepts.
        const Real nu[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2],
                            u[0] * v[1] - u[1] * v[0]};
        const Real area = 0.5 * std::sqrt(nu[0] * nu[0] + nu[1] * nu[1] + nu[2] * nu[2]);
        for (int d = 0; d < 3; ++d) {
          if (IOPT == 3) {
            // -p̄·ν/|ν|·A/3 = -p̄·ν/6 to each face node.
            const Real pbar = (q[3 * k] + q[3 * k + 1] + q[3 * k + 2]) / 3.0;
            // The three pressures of face k are averaged, each node taking a third of the
            // resultant. With mean 6 and nu = (0, 0, 2) the area is 1 and each node gets -2 in z.
            for (int j = 0; j < 3; ++j) FP[3 * f[j] + d + 12 * m] += -pbar * nu[d] / 6.0;
          } else {
            // Tractions are stored by element node, so a node shared by two loaded faces has one
            // vector for both. A uniform traction 1 on area 3 gives each node 3 * 4 / 12 = 1.
            const Real t[3] = {q[3 * f[0] + d], q[3 * f[1] + d], q[3 * f[2] + d]};
            for (int j = 0; j < 3; ++j)
              FP[3 * f[j] + d + 12 * m] += area * (t[0] + t[1] + t[2] + t[j]) / 12.0;
          }
        }
      }
    }
  }
  if (IPSW >= 2) zorvu::traceLine(IWR, " LEAVING SUBROUTINE TETR33");
  if (IPSW >= 3) {
    zorvu::traceLine(IWR, "     FP : ");
    PRM630(FP, 12, NR, IWR);
    zorvu::traceInt(IWR, "     IERR     : ", IERR);
  }
}

// Takes the four load types of TETR33 with 18 words per case in P and FP, and integrates them
// numerically except on edges. INTL matters for loaded triangles and INTZ for loaded
// quadrilaterals, and each is tested when such a face comes up; body loads use a fixed rule.
void TPRI33(Real* FP, const Real* XG, const Real* YG, const Real* ZG, const Real* P,
            const Int* IGEO, Int IOPT, Real RO, Int NR, Int INTL, Int INTZ, Int ID, Int IWR,
            Int IPSW, Int& IERR) {
  auto inputs = [&] {
    coordinateLines(IWR, kCoord8, XG, YG, ZG, 6);
    zorvu::traceLine(IWR, "     P        : ");
    if (NR > 0) PRM630(P, 18, NR, IWR);
    for (Int m = 0; m < NR; ++m) zorvu::traceInt(IWR, "     IGEO     : ", IGEO[m]);
    zorvu::traceInt(IWR, "     IOPT     : ", IOPT);
    realLine(IWR, "     RO       : ", RO);
    zorvu::traceInt(IWR, "     NR       : ", NR);
    zorvu::traceInt(IWR, "     INTL     : ", INTL);
    zorvu::traceInt(IWR, "     INTZ     : ", INTZ);
    callerLines(IWR, 9, ID, IPSW);
  };
  auto fail = [&](Int flag) {
    IERR = flag;
    failureReport(IWR, "TPRI33", IERR, inputs);
  };
  if (IPSW >= 2) {
    zorvu::traceLine(IWR, " ENTERING SUBROUTINE TPRI33");
    inputs();
  }
  if (IOPT < 1 || IOPT > 4) return fail(-1);
  IERR = 0;
  for (Int k = 0; k < 18 * NR; ++k) FP[k] = 0.0;
  const Real* c[3] = {XG, YG, ZG};
  Int e = 0;
  if (IOPT == 1) {
    // Fixed rule: 2 Gauss points in zeta by the 3 mid-edge points of the triangle.
    const Real zx[2] = {-numcon.word(47), numcon.word(47)};
    const Real l1[3] = {0.5, 0.0, 0.5}, l2[3] = {0.5, 0.5, 0.0};
    for (int z = 0; z < 2; ++z)
      for (int t = 0; t < 3; ++t) {
        Real DN[18], detj = 0.0;
        const Real a3 = 1.0 - l1[t] - l2[t], lo = 0.5 * (1.0 - zx[z]), hi = 0.5 * (1.0 + zx[z]);
        const Real N[6] = {l1[t] * lo, l2[t] * lo, a3 * lo, l1[t] * hi, l2[t] * hi, a3 * hi};
        TPDE30(DN, l1[t], l2[t], zx[z], ID, IWR, IPSW);
        TPJA30(XG, YG, ZG, DN, 0, detj, nullptr, ID, IWR, IPSW, e);
        if (e < 0) return fail(-5);
        // sixth() serves as the triangle weight, and the Gauss weight in zeta is 1. With DETJ 0.5
        // throughout, six points of weight 1/6 add up to the volume 0.5. The subtraction below
        // makes the load oppose P, as in TETR33.
        const Real f = detj * numcon.sixth() * RO;
        for (Int m = 0; m < NR; ++m)
          for (int n = 0; n < 6; ++n)
            for (int d = 0; d < 3; ++d) FP[3 * n + d + 18 * m] -= N[n] * P[d + 18 * m] * f;
      }
  } else if (IOPT == 4) {
    static constexpr int kEdge[9][2] = {{0, 1}, {1, 2}, {2, 0}, {0, 3}, {1, 4},
                                        {2, 5}, {3, 4}, {4, 5}, {5, 3}};
    for (Int m = 0; m < NR; ++m) {
      // Edges 1 to 3 lie on the lower triangle, 4 to 6 join the two triangles and 7 to 9 lie on
      // the upper one.
      if (IGEO[m] < 1 || IGEO[m] > 9) return fail(-2);
      const int a = kEdge[IGEO[m] - 1][0], b = kEdge[IGEO[m] - 1][1];
      Real L = 0.0;
      for (int d = 0; d < 3; ++d) L += (c[d][b] - c[d][a]) * (c[d][b] - c[d][a]);
      L = std::sqrt(L);
      const Real* q = P + 18 * m;
      for (int d = 0; d < 3; ++d) {
        FP[3 * a + d + 18 * m] = (2.0 * q[d] + q[3 + d]) * L / 6.0;
        FP[3 * b + d + 18 * m] = (q[d] + 2.0 * q[3 + d]) * L / 6.0;
      }
    }
  } else {
    // Adds at one face point the load of the nodes NODES (functions N) with the surface vector
    // NU (outward) and the weight W.
    auto addPoint = [&](Real* fp, const Real* q, const int* nodes, const Real* N, int count,
                        const Real* nu, Real w) {
      // The length of nu carries the surface scale, so w is the bare rule weight. Pressure needs
      // the unit direction, hence the division by len, and the final product restores the scale.
      // Pressure reads one word of q per element node, traction three.
      const Real len = std::sqrt(nu[0] * nu[0] + nu[1] * nu[1] + nu[2] * nu[2]);
      Real t[3] = {};
      for (int j = 0; j < count; ++j)
        for (int d = 0; d < 3; ++d)
          t[d] += IOPT == 3 ? -N[j] * q[nodes[j]] * nu[d] / len : N[j] * q[3 * nodes[j] + d];
      for (int j = 0; j < count; ++j)
        for (int d = 0; d < 3; ++d) fp[3 * nodes[j] + d] += N[j] * t[d] * w * len;
    };
    // Nodes are listed for (s, z) = (-1, -1), (1, -1), (-1, 1), (1, 1), the order of the bilinear
    // functions below. The order also fixes the sign of the normal: swapping both pairs would turn
    // pressure from pushing into pulling.
    static constexpr int kQuad[3][4] = {{1, 2, 4, 5}, {2, 0, 5, 3}, {0, 1, 3, 4}};
    static constexpr int kAll[6] = {0, 1, 2, 3, 4, 5};
    for (Int m = 0; m < NR; ++m) {
      const Int code = IGEO[m];
      // Five decimal flags: three quadrilateral sides, then the lower and the upper triangle.
      // 10001 loads the side opposite node 1 and the upper triangle.
      const Int digit[5] = {code / 10000, (code % 10000) / 1000, (code % 1000) / 100,
                            (code % 100) / 10, code % 10};
      Real* fp = FP + 18 * m;
      const Real* q = P + 18 * m;
      for (int k = 0; k < 5; ++k) {
        if (digit[k] != 0 && digit[k] != 1) return fail(-2);
        if (digit[k] == 0) continue;
        if (k >= 3) {
          if (INTL != 3 && INTL != 4 && INTL != 7) return fail(-3);
          Real l1[7], l2[7], tw[7];
          TRIN30(l1, l2, tw, INTL, static_cast<Int4>(IWR), IPSW, e);
          if (e != 0) return fail(-4);
          const Real zeta = k == 3 ? -1.0 : 1.0;
          for (Int t = 0; t < INTL; ++t) {
            Real DN[18];
            const Real a3 = 1.0 - l1[t] - l2[t], lo = 0.5 * (1.0 - zeta), hi = 0.5 * (1.0 + zeta);
            // At zeta = -1 or 1 either hi or lo is zero, so the three nodes of the other triangle
            // receive nothing although all six are passed on.
            const Real N[6] = {l1[t] * lo, l2[t] * lo, a3 * lo, l1[t] * hi, l2[t] * hi, a3 * hi};
            TPDE30(DN, l1[t], l2[t], zeta, ID, IWR, IPSW);
            Real t1[3] = {}, t2[3] = {};
            for (int n = 0; n < 6; ++n)
              for (int d = 0; d < 3; ++d) {
                t1[d] += DN[n] * c[d][n];
                t2[d] += DN[n + 6] * c[d][n];
              }
            // t1 x t2 points from the lower to the upper triangle, which is outward at the top;
            // the sign turns it round at the bottom.
            const Real sgn = k == 3 ? -1.0 : 1.0;
            const Real nu[3] = {sgn * (t1[1] * t2[2] - t1[2] * t2[1]),
                                sgn * (t1[2] * t2[0] - t1[0] * t2[2]),
                                sgn * (t1[0] * t2[1] - t1[1] * t2[0])};
            addPoint(fp, q, kAll, N, 6, nu, tw[t]);
          }
        } else {
          if (INTZ < 2 || INTZ > 4) return fail(-3);
          // There is one point fewer along s than along z. For INTZ = 2 the preset abscissa 0 and
          // weight 2 form the one-point rule, and GAUS30 is not called for s.
          Real zx[4], zw[4], sx[4] = {0.0}, sw[4] = {2.0};
          GAUS30(zx, zw, INTZ);
          if (INTZ > 2) GAUS30(sx, sw, INTZ - 1);
          const int* f = kQuad[k];
          for (Int iz = 0; iz < INTZ; ++iz)
            for (Int is = 0; is < INTZ - 1; ++is) {
              const Real s = sx[is], z = zx[iz];
              const Real N[4] = {0.25 * (1 - s) * (1 - z), 0.25 * (1 + s) * (1 - z),
                                 0.25 * (1 - s) * (1 + z), 0.25 * (1 + s) * (1 + z)};
              const Real ds[4] = {-0.25 * (1 - z), 0.25 * (1 - z), -0.25 * (1 + z),
                                  0.25 * (1 + z)};
              const Real dz[4] = {-0.25 * (1 - s), -0.25 * (1 + s), 0.25 * (1 - s),
                                  0.25 * (1 + s)};
              Real rs[3] = {}, rz[3] = {};
              for (int j = 0; j < 4; ++j)
                for (int d = 0; d < 3; ++d) {
                  rs[d] += ds[j] * c[d][f[j]];
                  rz[d] += dz[j] * c[d][f[j]];
                }
              // A side with four nodes may be warped, so its tangents and normal are formed anew
              // at each point.
              const Real nu[3] = {rs[1] * rz[2] - rs[2] * rz[1], rs[2] * rz[0] - rs[0] * rz[2],
                                  rs[0] * rz[1] - rs[1] * rz[0]};
              addPoint(fp, q, f, N, 4, nu, sw[is] * zw[iz]);
            }
        }
      }
    }
  }
  if (IPSW >= 2) zorvu::traceLine(IWR, " LEAVING SUBROUTINE TPRI33");
  if (IPSW >= 3) {
    zorvu::traceLine(IWR, "     WITH OUTPUT PARAMETERS:");
    zorvu::traceLine(IWR, "     FP : ");
    if (NR > 0) PRM630(FP, 18, NR, IWR);
    zorvu::traceInt(IWR, "     IERR     : ", IERR);
  }
}

// Integrates B^T D' EPS0 for NR cases. The case loop is innermost, so derivatives, Jacobian and B
// are formed once per point and shared by the cases. EPSOI takes 36 words per case, six strains
// for each node. A Jacobian failure leaves the contributions of earlier points in FP.
void TPRI34(Real* FP, const Real* XG, const Real* YG, const Real* ZG, const Real* D,
            const Real* EPSOI, Int NR, Int INTL, Int INTZ, Int ID, Int IWR, Int IPSW, Int& IERR) {
  Real DP[36];
  zorvu::exchangeShearRows(D, DP);
  auto inputs = [&] {
    zorvu::traceLine(IWR, "     ELASTICITY MATRIX : ");
    PRM630(DP, 6, 6, IWR);
    coordinateLines(IWR, kCoord8, XG, YG, ZG, 6);
    zorvu::traceLine(IWR, "     INITIAL STRAINS EX, EY AND EZ FOR THE SIX NODES : ");
    if (NR > 0) PRM630(EPSOI, 36, NR, IWR);
    zorvu::traceInt(IWR, "     NR       : ", NR);
    zorvu::traceInt(IWR, "     INTL     : ", INTL);
    zorvu::traceInt(IWR, "     INTZ     : ", INTZ);
    callerLines(IWR, 9, ID, IPSW);
  };
  auto fail = [&](Int flag) {
    IERR = flag;
    failureReport(IWR, "TPRI34", IERR, inputs);
  };
  if (IPSW >= 2) {
    zorvu::traceLine(IWR, " ENTERING SUBROUTINE TPRI34");
    inputs();
  }
  IERR = 0;
  for (Int k = 0; k < 18 * NR; ++k) FP[k] = 0.0;
  PrismRule rule;
  if (const Int f = prismRule(INTL, INTZ, IWR, IPSW, rule); f < 0) return fail(f);
  Int e = 0;
  for (Int z = 0; z < INTZ; ++z)
    for (Int t = 0; t < INTL; ++t) {
      const Real a1 = rule.l1[t], a2 = rule.l2[t];
      Real N[6];
      prismFunctions(a1, a2, rule.zx[z], N);
      Real DN[18], XJI[9], B[108], detj = 0.0;
      TPDE30(DN, a1, a2, rule.zx[z], ID, IWR, IPSW);
      TPJA30(XG, YG, ZG, DN, 1, detj, XJI, ID, IWR, IPSW, e);
      if (e < 0) return fail(-3);
      TPBM30(B, XJI, DN, ID, IWR, IPSW);
      const Real w = rule.zw[z] * rule.tw[t] * detj;
      for (Int m = 0; m < NR; ++m) {
        Real e0[6] = {};
        for (int n = 0; n < 6; ++n)
          for (int r = 0; r < 6; ++r) e0[r] += N[n] * EPSOI[r + 6 * n + 36 * m];
        addInitialStrainLoad(FP + 18 * m, B, DP, e0, 18, w);
      }
    }
  if (IPSW >= 2) zorvu::traceLine(IWR, " LEAVING SUBROUTINE TPRI34");
  if (IPSW >= 3) {
    zorvu::traceLine(IWR, "     LOADVECTOR: ");
    if (NR > 0) PRM630(FP, 18, NR, IWR);
    zorvu::traceInt(IWR, "     IERR     : ", IERR);
  }
}

// The one-point counterpart of TPRI34, with 24 words of EPSOI per case. FP is cleared ahead of the
// geometry test, so a failure returns zeros together with IERR -1.
void TETR34(Real* FP, const Real* XG, const Real* YG, const Real* ZG, const Real* D,
            const Real* EPSOI, Int NR, Int ID, Int IWR, Int IPSW, Int& IERR) {
  Real DP[36];
  zorvu::exchangeShearRows(D, DP);
  if (IPSW >= 2) {
    zorvu::traceLine(IWR, " ENTERING SUBROUTINE TETR34");
    PRM630(D, 6, 6, IWR);
    PRM630(DP, 6, 6, IWR);
    coordinateLines(IWR, kCoord8, XG, YG, ZG, 4);
    zorvu::traceLine(IWR, "     CONSTANT INITIAL DIRECT STRAINS : ");
    if (NR > 0) PRM630(EPSOI, 24, NR, IWR);
    zorvu::traceInt(IWR, "     NR       : ", NR);
    callerLines(IWR, 9, ID, IPSW);
  }
  IERR = 0;
  for (Int k = 0; k < 12 * NR; ++k) FP[k] = 0.0;
  Real B[72], V = 0.0;
  Int e = 0;
  TETB30(XG, YG, ZG, B, V, ID, IWR, IPSW, e);
  if (e < 0) {
    IERR = -1;
    zorvu::traceLine(IWR, " *** ERROR RETURN FROM TETR34");
    zorvu::traceInt(IWR, "     ERROR FLAG = ", IERR);
    zorvu::traceLine(IWR, "     ELASTICITY MATRIX : ");
    PRM630(DP, 6, 6, IWR);
    zorvu::traceLine(IWR, "     INITIAL STRAINS : ");
    if (NR > 0) PRM630(EPSOI, 24, NR, IWR);
    zorvu::traceLine(IWR, " LEAVING SUBROUTINE TETR34");
    return;
  }
  for (Int m = 0; m < NR; ++m) {
    Real e0[6] = {};
    // The centroid average times the volume integrates linearly varying strains exactly, since B
    // is constant. A strain of 4 at one node and 0 at the others counts as 1.
    for (int n = 0; n < 4; ++n)
      for (int r = 0; r < 6; ++r) e0[r] += 0.25 * EPSOI[r + 6 * n + 24 * m];
    addInitialStrainLoad(FP + 12 * m, B, DP, e0, 12, V);
  }
  if (IPSW >= 2) zorvu::traceLine(IWR, " LEAVING SUBROUTINE TETR34");
  if (IPSW >= 3) {
    zorvu::traceLine(IWR, "     NODAL LOAD VECTOR : ");
    if (NR > 0) PRM630(FP, 12, NR, IWR);
    zorvu::traceInt(IWR, "     IERR     : ", IERR);
  }
}

}  // namespace pelmox
