// Curved-shell kernels (see the header). Every number of the rules and tolerances is a word of
// NUMCON, so the routines return exactly the values the rest of the element library uses.
#include "elements/zorvu/curved_shell_kernels.hpp"

#include <cmath>
#include <span>
#include <string>

#include "control/line_helpers.hpp"
#include "datahandling/timers_and_run_log.hpp"
#include "elements/matrix_trace_prints.hpp"
#include "elements/numeric_constants.hpp"
#include "elements/zorvu/element_trace.hpp"
#include "shell/print_module.hpp"

namespace pelmox {

namespace {

// Supplies the numerical steps of the curved shell elements: triangle point rules, shape
// functions, node axes, the Jacobian, side checks and the rotated material matrix. An element
// first evaluates shape functions at its nodes to build the axis table T row by row, then
// evaluates them at each integration point and passes them with T to the Jacobian routine.
// Matrices are stored by columns in arrays the caller owns. Apart from RCOS30, which clears its
// flag itself, the routines write their error flag only when something goes wrong, so the caller
// must set it to zero first.
Real w(Int k) { return numcon.word(k); }

// Three-component helpers.
using V3 = std::array<Real, 3>;
V3 cross(const V3& a, const V3& b) { return shellCross(a, b); }
Real norm(const V3& a) { return shellNorm(a); }

std::string realText(Real v) { return realField("(1PE14.6)", v); }

// One line per node with the node number and the values of three arrays.
void nodeTable(Int unit, std::string_view heading, const Real* a, const Real* b, const Real* c,
               Int n) {
  writeUnitLine(unit, heading);
  for (Int i = 0; i < n; ++i)
    writeUnitLine(unit, intField(i + 1, 6) + realText(a[i]) + realText(b[i]) + realText(c[i]));
}

}  // namespace

// Code 10 is left out because TRIP30 gives it points but no weights.
bool triangleRuleUsable(Int code) { return code >= 1 && code <= 9; }

// INT is the rule code on entry and the number of points on return. AI and AJ take the first two
// area coordinates, the third being 1 - AI - AJ. The weights carry the factor one half, the area
// of the reference triangle, so callers multiply by the Jacobian determinant alone. The arrays
// need room for 7 points.
void TRIP30(Int& INT, Real* AI, Real* AJ, Real* H, Int& IERR) {
  const Real third = w(13), sixth = w(16), half = w(12), zero = w(2), twoThirds = w(4) * w(13);
  auto put = [&](int p, Real l1, Real l2) { AI[p] = l1, AJ[p] = l2; };
  switch (INT) {
    case 1:
      put(0, third, third);
      H[0] = half;
      return;
    case 2:
      // The three side midpoints, with weights 3 * 1/6 = 1/2. The code 2 becomes a count of 3.
      put(0, half, half), put(1, zero, half), put(2, half, zero);
      for (int p = 0; p < 3; ++p) H[p] = sixth;
      INT = 3;
      return;
    case 3:
      put(0, twoThirds, sixth), put(1, sixth, twoThirds), put(2, sixth, sixth);
      for (int p = 0; p < 3; ++p) H[p] = sixth;
      INT = 3;
      return;
    case 4:
      put(0, third, third), put(1, w(20), w(15)), put(2, w(15), w(20)), put(3, w(15), w(15));
      H[0] = half * w(68);
      for (int p = 1; p < 4; ++p) H[p] = half * w(69);
      INT = 4;
      return;
    case 5: {
      // The six points are the ordered pairs of a, b and c, so the rule treats the three corners
      // alike; each weight is 1/12.
      const Real a = w(70), b = w(71), c = w(72);
      put(0, a, b), put(1, a, c), put(2, b, a), put(3, b, c), put(4, c, a), put(5, c, b);
      for (int p = 0; p < 6; ++p) H[p] = half * sixth;
      INT = 6;
      return;
    }
    case 6:
      put(0, half, half), put(1, zero, half), put(2, half, zero);
      put(3, twoThirds, sixth), put(4, sixth, twoThirds), put(5, sixth, sixth);
      // The midpoints in places 0 to 2 and the inner points in places 3 to 5 have different
      // weights; reordering the points means reordering these as well.
      for (int p = 0; p < 3; ++p) H[p] = half * w(74), H[p + 3] = half * w(73);
      INT = 6;
      return;
    case 7: {
      // The 6-point rule of degree 4: two orbits of three points, the first near the corners
      // (a, b, b), the second near the side midpoints (c, d, d).
      const Real a = w(75), b = w(76), c = w(77), d = w(78);
      put(0, a, b), put(1, b, a), put(2, b, b), put(3, c, d), put(4, d, c), put(5, d, d);
      for (int p = 0; p < 3; ++p) H[p] = half * w(79), H[p + 3] = half * w(80);
      INT = 6;
      return;
    }
    case 8: {
      const Real a = w(82), b = w(83), c = w(84);
      put(0, third, third), put(1, a, b), put(2, a, c), put(3, b, a), put(4, b, c), put(5, c, a);
      put(6, c, b);
      H[0] = half * w(81);
      for (int p = 1; p < 7; ++p) H[p] = half * w(85);
      INT = 7;
      return;
    }
    case 9: {
      const Real a = w(86), b = w(87), c = w(89), d = w(90);
      put(0, third, third), put(1, c, d), put(2, d, c), put(3, d, d), put(4, a, b), put(5, b, a);
      put(6, b, b);
      // Three weights for three groups: the centroid, the points made of c and d, then those made
      // of a and b.
      H[0] = half * w(25);
      for (int p = 1; p < 4; ++p) H[p] = half * w(91);
      for (int p = 4; p < 7; ++p) H[p] = half * w(88);
      INT = 7;
      return;
    }
    case 10: {
      // Since p + q = 1, the first six points lie on the sides and the seventh at (p, p). H keeps
      // what the caller had in it.
      const Real p = half * w(47), q = w(3) - p;
      put(0, p, q), put(1, p, zero), put(2, q, p), put(3, q, zero), put(4, zero, p), put(5, zero, q);
      put(6, p, p);
      INT = 7;
      return;
    }
    default:
      // The one-point centroid rule is still delivered, but INT keeps the unknown code and is then
      // no point count.
      IERR = 2;
      put(0, third, third);
      H[0] = half;
      return;
  }
}

void SH6T30(Real* DNDL1, Real* DNDL2, Real* NL1L2, Real L1, Real L2) {
  // L3 depends on the other two, so each derivative includes its change of -1. Nodes 4, 5 and 6
  // lie between corners 1-2, 2-3 and 3-1. At the centroid the corners give -1/9 and the midsides
  // 4/9, which adds up to 1.
  const Real L3 = 1.0 - L1 - L2;
  NL1L2[0] = L1 * (2 * L1 - 1);
  NL1L2[1] = L2 * (2 * L2 - 1);
  NL1L2[2] = 1 - 3 * (L1 + L2) + 2 * L1 * L1 + 2 * L2 * L2 + 4 * L1 * L2;
  NL1L2[3] = 4 * L1 * L2;
  NL1L2[4] = 4 * L2 * L3;
  NL1L2[5] = 4 * L3 * L1;
  // Each row adds up to zero at every point, since the six functions add up to 1; this is a quick
  // test after any change.
  const Real d1[6] = {4 * L1 - 1, 0, 4 * L1 + 4 * L2 - 3, 4 * L2, -4 * L2, 4 - 8 * L1 - 4 * L2};
  const Real d2[6] = {0, 4 * L2 - 1, 4 * L1 + 4 * L2 - 3, 4 * L1, 4 - 4 * L1 - 8 * L2, -4 * L1};
  for (int k = 0; k < 6; ++k) DNDL1[k] = d1[k], DNDL2[k] = d2[k];
}

void SH8Q30(Real* DNDXI, Real* DNDET, Real* N, Real XI, Real ET, const Real* XIN, const Real* ETN) {
  const Real q = w(14), h = w(12), one = w(3), two = w(4);
  // The position in the list decides the formula: entries 1 and 5 must be midsides at xi = 0, 3
  // and 7 midsides at eta = 0, and the others corners at +-1. XIN and ETN only supply the signs,
  // so a table in another order gives wrong functions.
  for (int i = 0; i < 8; ++i) {
    const Real xi = XIN[i], ei = ETN[i];
    if (i == 1 || i == 5) {
      N[i] = h * (one - XI * XI) * (one + ET * ei);
      DNDXI[i] = -XI * (one + ET * ei);
      DNDET[i] = h * ei * (one - XI * XI);
    } else if (i == 3 || i == 7) {
      N[i] = h * (one - ET * ET) * (one + XI * xi);
      DNDXI[i] = h * xi * (one - ET * ET);
      DNDET[i] = -ET * (one + XI * xi);
    } else {
      // At its own corner this is 1/4 * 2 * 2 * 1 = 1. The last factor makes it vanish at the two
      // neighbouring midsides.
      N[i] = q * (one + XI * xi) * (one + ET * ei) * (XI * xi + ET * ei - one);
      DNDXI[i] = q * xi * (one + ET * ei) * (two * XI * xi + ET * ei);
      DNDET[i] = q * ei * (one + XI * xi) * (two * ET * ei + XI * xi);
    }
  }
}

// The functions of SH8Q30 with the node places built in: node 1 at (-1,-1), node 2 at (0,-1), and
// so on round to node 8 at (-1,0). At the centre the corners give -1/4 and the midsides 1/2,
// together 1.
void SH8L30(Real* DNDXI, Real* DNDET, Real* N, Real XI, Real ET) {
  const Real x = XI, e = ET;
  N[0] = -0.25 * (1 - x) * (1 - e) * (1 + x + e);
  N[1] = 0.5 * (1 - x * x) * (1 - e);
  N[2] = -0.25 * (1 + x) * (1 - e) * (1 - x + e);
  N[3] = 0.5 * (1 + x) * (1 - e * e);
  N[4] = -0.25 * (1 + x) * (1 + e) * (1 - x - e);
  N[5] = 0.5 * (1 - x * x) * (1 + e);
  N[6] = -0.25 * (1 - x) * (1 + e) * (1 + x - e);
  N[7] = 0.5 * (1 - x) * (1 - e * e);
  DNDXI[0] = 0.25 * (1 - e) * (2 * x + e);
  DNDXI[1] = -x * (1 - e);
  DNDXI[2] = 0.25 * (1 - e) * (2 * x - e);
  DNDXI[3] = 0.5 * (1 - e * e);
  DNDXI[4] = 0.25 * (1 + e) * (2 * x + e);
  DNDXI[5] = -x * (1 + e);
  DNDXI[6] = 0.25 * (1 + e) * (2 * x - e);
  DNDXI[7] = -0.5 * (1 - e * e);
  DNDET[0] = 0.25 * (1 - x) * (2 * e + x);
  DNDET[1] = -0.5 * (1 - x * x);
  DNDET[2] = 0.25 * (1 + x) * (2 * e - x);
  DNDET[3] = -e * (1 + x);
  DNDET[4] = 0.25 * (1 + x) * (2 * e + x);
  DNDET[5] = 0.5 * (1 - x * x);
  DNDET[6] = 0.25 * (1 - x) * (2 * e - x);
  DNDET[7] = -e * (1 - x);
}

void SH6P30(Real L1, Real L2, Real* NP) {
  // The terms in L1 and L2 cancel over the six functions, so their sum is the same at every point.
  // A change to one coefficient needs a matching change in the others.
  const Real a = w(20), b = w(15), c = 0.8;
  NP[0] = a * L1 - b;
  NP[1] = a * L2 - b;
  NP[2] = w(27) - a * L1 - a * L2;
  NP[3] = c * (L1 + L2) - b;
  NP[4] = a - c * L1;
  NP[5] = a - c * L2;
}

// Fills row IP of T, the three axes of one node, from the surface tangents there. It is called
// once per node, with shape derivatives taken at that node; other rows stay as they are. A
// degenerate normal gives IERR -1 and leaves the row unset.
void RCOS30(const Real* XG, const Real* YG, const Real* ZG, const Real* DNDL1, const Real* DNDL2,
            const Real* NL1L2, Real* T, Int IEL, Int IP, Int NNODE, Int ICODIR, Int IWR, Int IPSW,
            Int& IERR) {
  IERR = 0;
  auto tables = [&] {
    nodeTable(IWR, "  NODE     XG            YG            ZG", XG, YG, ZG, NNODE);
    nodeTable(IWR, "  NODE  DNDL1         DNDL2         NL1L2", DNDL1, DNDL2, NL1L2, NNODE);
  };
  if (IPSW >= 4) {
    writeUnitLine(IWR, " ENTERING RCOS30 FOR ELEMENT" + intField(IEL, 8));
    tables();
  }
  const ShellPointNormal point = shellPointNormal(XG, YG, ZG, DNDL1, DNDL2, NNODE);
  const V3 &g1 = point.g1, &n = point.n;
  const Real length = point.length;
  if (point.degenerate) {
    IERR = -1;
    writeBlankLines(IWR, 1);
    writeUnitLine(IWR, " *** ERROR RETURN FROM RCOS30 ***");
    writeUnitLine(IWR, "     ERROR FLAG =" + intField(IERR, 5));
    tables();
    writeUnitLine(IWR, "     ELEMENT " + intField(IEL, 8) + "   IN ERROR");
    writeUnitLine(IWR, " LEAVING RCOS30 FOR ELEMENT" + intField(IEL, 8));
    return;
  }
  Real axes[9];
  // The unit normal goes in words 6 to 8 first, because LNCS30 reads it there to form the other
  // two axes.
  for (int c = 0; c < 3; ++c) axes[6 + c] = n[c] / length;
  if (ICODIR < 1) {
    const Real l1 = norm(g1);
    // The second axis is perpendicular to both the normal and the first tangent, even when the
    // element's two tangents are skew.
    const V3 e2 = cross(n, g1);
    const Real l2 = norm(e2);
    for (int c = 0; c < 3; ++c) axes[c] = g1[c] / l1, axes[3 + c] = e2[c] / l2;
  } else {
    // This flag stays here: a fallback to another global axis is logged by LNCS30 but does not
    // reach the caller through IERR.
    Int flag = 0;
    LNCS30(axes, ICODIR, flag);
  }
  // Row IP: T(IP, 3(c-1)+v) is component c of axis v.
  for (int c = 0; c < 3; ++c)
    for (int v = 0; v < 3; ++v) T[(IP - 1) + NNODE * (3 * c + v)] = axes[3 * v + c];
  if (IPSW >= 4) {
    PRMN30(T, NNODE, 9, 1);
    writeUnitLine(IWR, " LEAVING RCOS30 FOR ELEMENT" + intField(IEL, 8));
  }
}

// Takes the unit normal from T words 6 to 8 and writes two axes across it into words 0 to 5. The
// first is the projection of a global axis on the tangent plane, the second the normal crossed
// with that axis, so the three are right-handed. IFLAG 3 reports that another axis than the one
// asked for was used.
void LNCS30(Real* T, Int ICODIR, Int& IFLAG) {
  const Real nx = T[6], ny = T[7], nz = T[8];
  Int axis = ICODIR;
  if (axis < 1 || axis > 3) {
    axis = 1;
    IFLAG = 3;
  }
  const Real limit = w(30);
  // This length is the sine of the angle between the normal and global axis a. Near zero the
  // projection has no usable direction, and dividing by its length would give rounding noise.
  auto across = [&](Int a) {
    if (a == 1) return std::sqrt(ny * ny + nz * nz);
    if (a == 2) return std::sqrt(nx * nx + nz * nz);
    return std::sqrt(nx * nx + ny * ny);
  };
  // Steps through the axes in a cycle, 3 being followed by 1. With the normal (0,0,1) and ICODIR 3
  // the length is 0, so axis 1 is taken and the result is (1,0,0) and (0,1,0).
  for (int tries = 0; tries < 3 && across(axis) < limit; ++tries) {
    IFLAG = 3;
    axis = axis % 3 + 1;
  }
  V3 e1, e2;
  if (axis == 1) {
    e1 = {ny * ny + nz * nz, -nx * ny, -nx * nz}, e2 = {0, nz, -ny};
  } else if (axis == 2) {
    e1 = {-nx * ny, nx * nx + nz * nz, -ny * nz}, e2 = {-nz, 0, nx};
  } else {
    e1 = {-nx * nz, -ny * nz, nx * nx + ny * ny}, e2 = {ny, -nx, 0};
  }
  const Real l1 = norm(e1), l2 = norm(e2);
  for (int c = 0; c < 3; ++c) T[c] = e1[c] / l1, T[3 + c] = e2[c] / l2;
  if (IFLAG != 0) {
    WRLINE(std::string_view(" *** ERROR RETURN FROM LNCS30 ***"));
    WRLINE(std::string_view("     ERROR FLAG=" + intField(IFLAG, 5)));
  }
}

// ZE is the thickness coordinate from -1 to 1. NT interpolates the thickness direction separately
// from the in-plane derivatives, so the triangle can pass its linear functions here. XJI may be
// null when the inverse is not wanted.
void JACO30(Real* XJ, Real* XJI, Real& DETJ, const Real* DNDL1, const Real* DNDL2, const Real* NT,
            const Real* XG, const Real* YG, const Real* ZG, const Real* TH, const Real* TNOD,
            Real ZE, Int IEL, Int NNODE, Int IWR, Int IPSW, Int& IERR) {
  if (IPSW >= 4) {
    writeUnitLine(IWR, " ENTERING JACO30 FOR ELEMENT" + intField(IEL, 8));
    const Real* inputs[7] = {DNDL1, DNDL2, NT, XG, YG, ZG, TH};
    for (Int k = 0; k < 7; ++k) PRMN30(inputs[k], 1, NNODE, k + 1);
    PRMN30(TNOD, NNODE, 9, 8);
    PRMN30(&ZE, 1, 1, 9);
  }
  const Real tol = w(42) * DMCH00(4);
  // Summed in scalars and stored once: the compiler would otherwise keep every sum in XJ, which
  // may overlap the inputs as far as it knows. Rows: the two tangents and the thickness
  // direction; columns x, y, z.
  const Real half = w(12);
  Real x1 = 0.0, y1 = 0.0, z1 = 0.0, x2 = 0.0, y2 = 0.0, z2 = 0.0, x3 = 0.0, y3 = 0.0, z3 = 0.0;
  for (Int i = 0; i < NNODE; ++i) {
    // Each node is moved along its normal by ZE times half its thickness: TH 0.2 and ZE 0.5 give a
    // shift of 0.05. Columns 3, 6 and 9 of TNOD hold that normal.
    const Real h = TH[i] * half;
    const Real tx = h * TNOD[i + NNODE * 2], ty = h * TNOD[i + NNODE * 5], tz = h * TNOD[i + NNODE * 8];
    const Real px = XG[i] + ZE * tx, py = YG[i] + ZE * ty, pz = ZG[i] + ZE * tz;
    x1 += DNDL1[i] * px, y1 += DNDL1[i] * py, z1 += DNDL1[i] * pz;
    x2 += DNDL2[i] * px, y2 += DNDL2[i] * py, z2 += DNDL2[i] * pz;
    x3 += NT[i] * tx, y3 += NT[i] * ty, z3 += NT[i] * tz;
  }
  XJ[0] = x1, XJ[3] = y1, XJ[6] = z1;
  XJ[1] = x2, XJ[4] = y2, XJ[7] = z2;
  XJ[2] = x3, XJ[5] = y3, XJ[8] = z3;
  auto J = [&](int r, int c) { return XJ[(r - 1) + 3 * (c - 1)]; };
  // These cofactors of the first row serve twice, in the determinant and as the first column of
  // the inverse.
  const Real c1 = J(2, 2) * J(3, 3) - J(2, 3) * J(3, 2);
  const Real c2 = J(2, 3) * J(3, 1) - J(2, 1) * J(3, 3);
  const Real c3 = J(2, 1) * J(3, 2) - J(2, 2) * J(3, 1);
  const Real det = J(1, 1) * c1 + J(1, 2) * c2 + J(1, 3) * c3;
  // The limit is absolute, independent of the element's size. On this return XJ is filled and DETJ
  // keeps its sign, but XJI is not written.
  if (std::fabs(det) - tol <= 0.0) {
    DETJ = det;
    IERR = -3;
    writeBlankLines(IWR, 1);
    writeUnitLine(IWR, " *** ERROR RETURN FROM JACO30 ***");
    writeUnitLine(IWR, "     ERROR FLAG =" + intField(IERR, 5));
    writeUnitLine(IWR, "     ELEMENT " + intField(IEL, 8) + "   IN ERROR");
    writeUnitLine(IWR, " LEAVING JACO30 FOR ELEMENT" + intField(IEL, 8));
    return;
  }
  // Node numbering in the opposite sense makes det negative; a volume weight needs its magnitude.
  // The inverse below still divides by the signed det, or all its entries would change sign.
  DETJ = std::fabs(det);
  if (XJI != nullptr) {
    auto G = [&](int r, int c) -> Real& { return XJI[(r - 1) + 3 * (c - 1)]; };
    G(1, 1) = c1 / det;
    G(2, 1) = c2 / det;
    G(3, 1) = c3 / det;
    G(1, 2) = (J(1, 3) * J(3, 2) - J(1, 2) * J(3, 3)) / det;
    G(2, 2) = (J(1, 1) * J(3, 3) - J(1, 3) * J(3, 1)) / det;
    G(3, 2) = (J(1, 2) * J(3, 1) - J(1, 1) * J(3, 2)) / det;
    G(1, 3) = (J(1, 2) * J(2, 3) - J(1, 3) * J(2, 2)) / det;
    G(2, 3) = (J(1, 3) * J(2, 1) - J(1, 1) * J(2, 3)) / det;
    G(3, 3) = (J(1, 1) * J(2, 2) - J(1, 2) * J(2, 1)) / det;
  }
  if (IPSW >= 4) {
    writeUnitLine(IWR, " ENTERING JACO30 FOR ELEMENT" + intField(IEL, 8));
    PRMN30(XJ, 3, 3, 1);
    writeUnitLine(IWR, " LEAVING JACO30 FOR ELEMENT" + intField(IEL, 8));
  }
}

namespace {

// The midside check over the sides (c1, m, c2) given 1-based.
void midsideCheck(const Real* XG, const Real* YG, const Real* ZG, std::span<const int> sides,
                  Int& IERR) {
  auto dist = [&](int a, int b) {
    const Real dx = XG[b - 1] - XG[a - 1], dy = YG[b - 1] - YG[a - 1], dz = ZG[b - 1] - ZG[a - 1];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
  };
  // Takes the sides three entries at a time as corner, midside, corner, and stops at the first bad
  // one.
  for (std::size_t s = 0; s + 2 < sides.size(); s += 3) {
    const Real A = dist(sides[s], sides[s + 1]), B = dist(sides[s + 1], sides[s + 2]);
    // The length tests stand before the quotients so that B = 0 never reaches the division.
    // Distances 1 and 4 give 0.25 and are refused; 2 and 3 give 0.67 and pass.
    if (A <= w(33) || B <= w(33) || A / B <= w(13) || A / B >= w(5)) {
      IERR = -1;
      return;
    }
  }
}

}  // namespace

void SHC630(const Real* XG, const Real* YG, const Real* ZG, Int& IERR) {
  // Here the midsides follow the corners in numbering, as in SH6T30: node 4 lies between 1 and 2.
  static constexpr int sides[] = {1, 4, 2, 2, 5, 3, 3, 6, 1};
  midsideCheck(XG, YG, ZG, sides, IERR);
}

void SHC830(const Real* XG, const Real* YG, const Real* ZG, Int& IERR) {
  // Corners are the odd nodes and midsides the even ones, as in SH8L30.
  static constexpr int sides[] = {1, 2, 3, 3, 4, 5, 5, 6, 7, 7, 8, 1};
  midsideCheck(XG, YG, ZG, sides, IERR);
}

// Kept apart from the checks, which only set IERR. The limits are written out in the text, so a
// change to those in midsideCheck has to be repeated here.
void badShapeMessage(Int IWR) {
  writeBlankLines(IWR, 1);
  writeUnitLine(IWR, " *** ERROR *** BAD ELEMENT SHAPE");
  writeUnitLine(IWR, "     THE DISTANCE BETWEEN TWO NODES IS LESS THAN 1.E-6");
  writeUnitLine(IWR, "     OR THE DISTANCES FROM A MIDSIDE NODE TO THE CORNER NODES, A AND B,");
  writeUnitLine(IWR, "     DO NOT FULFILL 1/3 < A/B < 3.");
}

// Turns the layer matrix in ELI from material axes to the element's local axes T and returns it in
// D (5 x 5). EL words 1 to 3 hold the vector Q from which the material angle is measured, ELI word
// 1 a further angle in degrees. If Q has no part in the shell plane, IERR is -4, D is zero, and
// DELTA and A are not written.
void DINT30(Real* D, Real& DELTA, Real* A, const Real* EL, const Real* ELI, const Real* T,
            Int IWR, Int IPSW, Int& IERR) {
  auto inputs = [&] {
    writeUnitLine(IWR, "     T, EL AND ELI :");
    PRM630(T, 3, 3, IWR);
    PRM630(EL, 1, 6, IWR);
    PRM630(ELI, 1, 21, IWR);
    writeUnitLine(IWR, "     IWR  =" + intField(IWR, 5));
    writeUnitLine(IWR, "     IPSW =" + intField(IPSW, 5));
  };
  if (IPSW >= 5) {
    writeUnitLine(IWR, " ENTERING SUBROUTINE DINT30");
    writeUnitLine(IWR, "     WITH INPUT PARAMETERS:");
    inputs();
  }
  for (int k = 0; k < 25; ++k) D[k] = 0.0;
  const Real qx = EL[1], qy = EL[2], qz = EL[3];
  Real a = T[0] * qx + T[1] * qy + T[2] * qz;
  Real b = T[3] * qx + T[4] * qy + T[5] * qz;
  // Axes formed at integration points carry rounding: components of Q in the tangent plane
  // at that level are no direction, and a Q normal to the shell is refused as such.
  const Real noise = 1.0e-12 * std::sqrt(qx * qx + qy * qy + qz * qz);
  if (std::fabs(a) <= noise) a = 0.0;
  if (std::fabs(b) <= noise) b = 0.0;
  const Real pi = w(1);
  Real delta0 = 0.0;
  if (a != 0.0) {
    // atan alone covers half a turn, so the signs of a and b select the quadrant and bring the
    // angle into 0 to 2 pi. For a = -1, b = 1 it gives -pi/4, and adding pi makes 3 pi/4.
    delta0 = std::atan(b / a);
    if (a < 0.0) delta0 += pi;
    if (a > 0.0 && b < 0.0) delta0 += w(4) * pi;
  } else if (b > 0.0) {
    delta0 = w(12) * pi;
  } else if (b < 0.0) {
    delta0 = w(21) * pi;
  } else {
    IERR = -4;
    const std::string pad(15, ' ');
    writeBlankLines(IWR, 1);
    writeUnitLine(IWR, " *** ERROR *** THE VECTOR DEFINING THE LOCAL ELEMENT X-AXIS IS PERPEN-");
    writeUnitLine(IWR, pad + "DICULAR TO THE SHELL ELEMENT PLANE.");
    writeUnitLine(IWR, pad + "THE COMPONENTS OF THE VECTOR ARE:  QX =" + realText(qx));
    writeUnitLine(IWR, pad + "                                   QY =" + realText(qy));
    writeUnitLine(IWR, pad + "                                   QZ =" + realText(qz));
    writeUnitLine(IWR, " *** ERROR RETURN FROM DINT30");
    writeUnitLine(IWR, "     ERROR FLAG =" + intField(IERR, 5));
    writeUnitLine(IWR, "     WITH INPUT PARAMETERS:");
    inputs();
    return;
  }
  // The sum is not brought back below 2 pi, which makes no difference to the sine and cosine.
  DELTA = delta0 + pi * ELI[1] / 180.0;
  const Real c = std::cos(DELTA), s = std::sin(DELTA);
  // B = diag(A, R): the strains in the material axes are B times those in the local axes.
  Real B[25] = {};
  auto b5 = [&](int r, int col) -> Real& { return B[(r - 1) + 5 * (col - 1)]; };
  // The factor 2 stands in the shear row only, because the third strain is the engineering shear,
  // twice the tensor component. Moving it to the third column would give the transformation for
  // stresses instead.
  const Real rowsA[3][3] = {{c * c, s * s, s * c}, {s * s, c * c, -s * c}, {-2 * s * c, 2 * s * c, c * c - s * s}};
  for (int r = 0; r < 3; ++r)
    for (int col = 0; col < 3; ++col) {
      A[r + 3 * col] = rowsA[r][col];
      b5(r + 1, col + 1) = rowsA[r][col];
    }
  b5(4, 4) = c, b5(5, 4) = s, b5(4, 5) = -s, b5(5, 5) = c;
  // The layer matrix W from its upper triangle stored by columns.
  Real W[25];
  // The 15 words start at ELI[2]: W11, then W12 and W22, and so on to W55 in ELI[16]. Each is
  // stored on both sides of the diagonal, so W is symmetric.
  int k = 2;
  for (int col = 0; col < 5; ++col)
    for (int r = 0; r <= col; ++r, ++k) W[r + 5 * col] = W[col + 5 * r] = ELI[k];
  Real WB[25], R[25];
  for (int r = 0; r < 5; ++r)
    for (int col = 0; col < 5; ++col) {
      Real sum = 0.0;
      for (int m = 0; m < 5; ++m) sum += W[r + 5 * m] * B[m + 5 * col];
      WB[r + 5 * col] = sum;
    }
  // Energy must be the same in both sets of axes, so with strains turned by B the matrix becomes B
  // transposed times W times B.
  for (int r = 0; r < 5; ++r)
    for (int col = 0; col < 5; ++col) {
      Real sum = 0.0;
      for (int m = 0; m < 5; ++m) sum += B[m + 5 * r] * WB[m + 5 * col];
      R[r + 5 * col] = sum;
    }
  // The transverse-shear pair goes from (yz, xz) to (xz, yz).
  const int order[5] = {0, 1, 2, 4, 3};
  // Rows and columns are swapped together, which keeps D symmetric: D(4,4) takes R(5,5), and
  // D(1,4) takes R(1,5).
  for (int r = 0; r < 5; ++r)
    for (int col = 0; col < 5; ++col) D[r + 5 * col] = R[order[r] + 5 * order[col]];
  if (IPSW >= 5) {
    writeUnitLine(IWR, " LEAVING SUBROUTINE DINT30");
    if (IPSW >= 6) {
      writeUnitLine(IWR, "     WITH OUTPUT PARAMETERS:");
      writeUnitLine(IWR, "     D-MATRIX");
      PRM630(D, 5, 5, IWR);
      writeUnitLine(IWR, "     DELTA" + realText(DELTA));
      writeUnitLine(IWR, "     A-MATRIX");
      PRM630(A, 3, 3, IWR);
    }
  }
}

}  // namespace pelmox
