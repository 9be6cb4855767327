// Curved-shell stiffness, mass, load kernels and load vectors, and the nodal-axes transformation
// (see the header). The triangle and the quadrilateral share one implementation: a Shape says
// how to evaluate the functions at a point and at the nodes, which functions weight the
// thickness direction (the linear projections for the triangle's stiffness, the shape functions
// otherwise) and how the in-plane points are laid out. All work arrays are of fixed size.
#include "elements/zorvu/curved_shell_matrices.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "control/line_helpers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "elements/matrix_trace_prints.hpp"
#include "elements/numeric_constants.hpp"
#include "matrix/incore_lu.hpp"
#include "elements/zorvu/curved_shell_kernels.hpp"
#include "elements/zorvu/line_integration.hpp"
#include "shell/print_module.hpp"

namespace pelmox {

namespace {

// Forms the element matrices and load vectors of the curved shells by numerical integration, with
// five unknowns a node: three translations and two rotations about the nodal axes V1 and V2.
// Callers' flows share an order: the rule and the element shape are checked, the nodal systems T
// are filled, then each in-plane point is taken at one or two thickness levels through shape
// functions, Jacobian and the products to be summed. T must be complete before any Jacobian,
// because the thickness direction comes from it. Matrices are column-major. A negative flag ends
// the work, while positive ones are warnings. The load routines can keep shape-dependent results
// in a caller's object and reuse them while the inputs stay equal.
constexpr Int kMaxNodes = 8, kMaxDof = 40;
// The two thickness levels lie at plus and minus this value with weight 1 each. Its square is 1/3,
// so the two levels integrate a term in ZE squared over -1..1 to exactly 2/3, which is the factor
// the one-level branches write out directly.
constexpr Real kGauss2 = 0.5773502691896257;

using V3 = std::array<Real, 3>;
V3 cross(const V3& a, const V3& b) {
  return {a[1] * b[2] - b[1] * a[2], b[0] * a[2] - b[2] * a[0], a[0] * b[1] - a[1] * b[0]};
}
Real dot(const V3& a, const V3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
V3 unit(const V3& a) {
  const Real l = std::sqrt(dot(a, a));
  return {a[0] / l, a[1] / l, a[2] / l};
}

// Gauss-Legendre points and weights of orders 1..4, increasing abscissae.
void gaussRule(Int order, Real* x, Real* wt) {
  // Orders 1 to 3 have their own case and anything else gets the four-point rule, so the callers
  // check the range first. Both output arrays need room for four values.
  const NUMCON& c = numcon;
  switch (order) {
    case 1: x[0] = 0.0, wt[0] = c.word(4); break;
    case 2: x[0] = -c.word(47), x[1] = c.word(47), wt[0] = wt[1] = c.word(3); break;
    case 3:
      x[0] = -c.word(49), x[1] = 0.0, x[2] = c.word(49);
      wt[0] = wt[2] = c.word(51), wt[1] = c.word(52);
      break;
    default:
      x[0] = -c.word(53), x[1] = -c.word(54), x[2] = c.word(54), x[3] = c.word(53);
      wt[0] = wt[3] = c.word(55), wt[1] = wt[2] = c.word(56);
      break;
  }
}

// The in-plane points of an element: area coordinates and weights of a triangle rule, or the
// Gauss product (XI outer, ET inner).
struct PlanePoints {
  // COUNT is the number of entries in use. Sixteen entries hold the largest Gauss product, 4 x 4.
  Int count = 0;
  std::array<Real, 16> s1{}, s2{}, weight{};
};

// Selects the branch in the shared routines: TRIANGLE picks the kernels and the node tables, NNOD
// sizes the loops and strides. The two names only label traces and error blocks; the load and
// initial-strain routines get theirs as an argument.
struct Shape {
  bool triangle;
  Int nnod;
  const char* stiffnessName;
  const char* massName;
};
constexpr Shape kTriangle{true, 6, "SCTS31", "SCTS35"};
constexpr Shape kQuad{false, 8, "SCQS31", "SCQS35"};

// Shape functions and derivatives at (S1, S2).
void evaluate(const Shape& s, Real s1, Real s2, Real* d1, Real* d2, Real* n) {
  if (s.triangle) {
    SH6T30(d1, d2, n, s1, s2);
  } else {
    SH8Q30(d1, d2, n, s1, s2, kQuadNodeXi.data(), kQuadNodeEt.data());
  }
}

// Nodal rotation systems of every node into T; the first negative flag of RCOS30.
Int nodalSystems(const Shape& s, const Real* XG, const Real* YG, const Real* ZG, Real* T, Int IEL,
                 Int ICODIR, Int IWR, Int IPSW) {
  // The derivatives are taken at the node's own natural coordinates, so that row K of T describes
  // the surface at node K. On a failure the rows of the earlier nodes are already written, and T
  // as a whole must not be used.
  for (Int k = 1; k <= s.nnod; ++k) {
    Real d1[kMaxNodes], d2[kMaxNodes], n[kMaxNodes];
    const Real s1 = s.triangle ? kTriangleNodeL1[k - 1] : kQuadNodeXi[k - 1];
    const Real s2 = s.triangle ? kTriangleNodeL2[k - 1] : kQuadNodeEt[k - 1];
    evaluate(s, s1, s2, d1, d2, n);
    Int e = 0;
    RCOS30(XG, YG, ZG, d1, d2, n, T, IEL, k, s.nnod, ICODIR, IWR, IPSW, e);
    if (e < 0) return e;
  }
  return 0;
}

// NODE counts from 0 but AXIS from 1. With 8 nodes, node index 2 and axis 3, the components are
// T[18], T[42] and T[66]: one stride of 3 x 8 words between X, Y and Z.
V3 nodeAxis(const Real* T, Int nnod, Int node, Int axis) {
  return {T[node + nnod * (axis - 1)], T[node + nnod * (3 + axis - 1)], T[node + nnod * (6 + axis - 1)]};
}

// Whether every nodal normal is parallel to the first and the thickness constant: such a layer
// is integrated at its mid-surface alone.
bool flatConstantLayer(const Shape& s, const Real* T, const Real* TH) {
  const V3 n1 = nodeAxis(T, s.nnod, 0, 3);
  Real sum = 0.0;
  // For unit normals each product is the cosine of the angle to the first normal, at most 1, so
  // the sum can reach NNOD - 1 only if all of them point the same way. For 8 nodes the sum must
  // exceed 7 - 1e-6; a single normal tilted by about 0.0014 radians is enough to fail. An opposite
  // normal fails too, since its cosine is -1.
  for (Int k = 1; k < s.nnod; ++k) sum += dot(n1, nodeAxis(T, s.nnod, k, 3));
  const bool flat = sum - static_cast<Real>(s.nnod - 1) + 1.0e-6 > 0.0;
  Real mean = 0.0;
  for (Int k = 0; k < s.nnod; ++k) mean += TH[k];
  mean /= static_cast<Real>(s.nnod);
  Real dev = 0.0;
  for (Int k = 0; k < s.nnod; ++k) dev = std::max(dev, std::fabs(TH[k] - mean));
  // The largest deviation is measured relative to the mean, so the test does not depend on the
  // unit of length. With all thicknesses zero the product is 0 times infinity, a NaN, and the
  // comparison gives false: the layer is then treated as not flat.
  return flat && dev * (1.0 / mean) <= 1.0e-6;
}

// The in-plane points; false (and a message on IWR) for a rule code or Gauss order outside the
// tables, which would integrate nothing or read past them.
bool planePoints(const Shape& s, Int& INT, Int NXI, Int NET, Int maxOrder, PlanePoints& p,
                 Int IWR, std::string_view name) {
  if (s.triangle) {
    // Checked before TRIP30 because that routine replaces the code by the number of points. After
    // a successful call INT no longer holds the code, so a caller that needs the code again has to
    // save it first.
    if (!triangleRuleUsable(INT)) {
      writeBlankLines(IWR, 1);
      writeUnitLine(IWR, " *** ERROR *** " + std::string(name) + ": TRIANGLE INTEGRATION CODE" +
                             intField(INT, 6) + " IS NOT ONE OF 1 TO 9");
      return false;
    }
    Int flag = 0;
    TRIP30(INT, p.s1.data(), p.s2.data(), p.weight.data(), flag);
    p.count = INT;
    return true;
  }
  // MAXORDER is set by the caller: 3 for the stiffness and the initial strains, 4 for the mass and
  // the loads. INT is not touched on this path.
  if (NXI < 1 || NXI > maxOrder || NET < 1 || NET > maxOrder) {
    writeBlankLines(IWR, 1);
    writeUnitLine(IWR, " *** ERROR *** " + std::string(name) + ": GAUSS ORDERS NXI =" +
                           intField(NXI, 4) + ", NET =" + intField(NET, 4) + " ARE NOT 1 TO " +
                           intField(maxOrder, 1));
    return false;
  }
  Real x[4], wx[4], e[4], we[4];
  gaussRule(NXI, x, wx);
  gaussRule(NET, e, we);
  p.count = 0;
  for (Int i = 0; i < NXI; ++i)
    for (Int j = 0; j < NET; ++j, ++p.count) {
      // XI is the outer loop, so orders 2 and 3 give points 0 to 2 at the first XI and points 3 to
      // 5 at the second.
      p.s1[p.count] = x[i], p.s2[p.count] = e[j], p.weight[p.count] = wx[i] * we[j];
    }
  return true;
}

void entryTrace(Int IWR, std::string_view name, Int IEL, Int ILAY, const Real* XG, const Real* YG,
                const Real* ZG, const Real* TH, Int nnod) {
  writeUnitLine(IWR, " ENTERING " + std::string(name) + " FOR ELEMENT" + intField(IEL, 8) +
                         ", LAYER NO." + intField(ILAY, 4));
  const char* labels[4] = {"     TH", "     XG", "     YG", "     ZG"};
  const Real* arrays[4] = {TH, XG, YG, ZG};
  for (int a = 0; a < 4; ++a) {
    writeUnitLine(IWR, labels[a]);
    for (Int k = 0; k < nnod; ++k)
      writeUnitLine(IWR, intField(k + 1, 6) + realField("(1PE16.7)", arrays[a][k]));
  }
}

}  // namespace

// Only prints; the flag stays with the caller, which still has to return it. Warnings with a
// positive flag come through here as well on some paths.
void curvedShellErrorBlock(Int IWR, std::string_view name, Int IERR, Int IEL, Int ILAY) {
  writeBlankLines(IWR, 2);
  writeUnitLine(IWR, " *** ERROR RETURN FROM " + std::string(name) + " ***");
  writeUnitLine(IWR, "     ERROR FLAG =" + intField(IERR, 5));
  writeUnitLine(IWR, "     ELEMENT " + intField(IEL, 8) + ", LAYER NO." + intField(ILAY, 4) +
                         "   IN ERROR");
}

// IERR must not be negative on entry. The side checks leave it unchanged when the shape passes, so
// an old negative value would be read as a rejected element.
bool curvedShellBadShape(bool triangle, const Real* XG, const Real* YG, const Real* ZG, Int IWR,
                         Int& IERR) {
  if (triangle) {
    SHC630(XG, YG, ZG, IERR);
  } else {
    SHC830(XG, YG, ZG, IERR);
  }
  if (IERR >= 0) return false;
  badShapeMessage(IWR);
  return true;
}

// Local axes at a point from its Jacobian: e3 is the normal to the two surface tangents, and e1
// and e2 lie in the tangent plane. The result is stored as e1, e2, e3 in words 0-2, 3-5 and 6-8.
// Tangents that are zero or parallel would divide by zero, so the callers here come only after
// JACO30 has accepted the point. IERR can change only when ICODIR is 1 or more.
void curvedShellPointAxes(const Real* J, Int ICODIR, Real* axes, Int& IERR) {
  const V3 r1{J[0], J[3], J[6]}, r2{J[1], J[4], J[7]};
  const V3 zp = unit(cross(r1, r2));
  // The normal goes in first because LNCS30 takes e3 as given and completes the other two axes
  // from it.
  for (int c = 0; c < 3; ++c) axes[6 + c] = zp[c];
  if (ICODIR < 1) {
    // The order normal x e1 makes the system right-handed: with e3 along Z and e1 along X, e2
    // comes out along +Y.
    const V3 xp = unit(r1), yp = unit(cross(zp, xp));
    for (int c = 0; c < 3; ++c) axes[c] = xp[c], axes[3 + c] = yp[c];
  } else {
    LNCS30(axes, ICODIR, IERR);
  }
}

// The strain-displacement matrix of a point split as B = B0 + ZE * B1 (5 rows, 5 * NNOD
// columns, column-major), from the Jacobian inverse G, the local axes and the functions.
void curvedShellStrainMatrix(Int nnod, const Real* d1, const Real* d2, const Real* thick, const Real* G,
                             const Real* axes, const Real* T, const Real* TH, Real* B0,
                             Real* B1) {
  // THICK are the functions that weight the thickness direction and enter only through H; the
  // in-plane derivatives are always D1 and D2. G and AXES must come from the same Jacobian, since
  // the reduction to Z3 below depends on it.
  const V3 xp{axes[0], axes[1], axes[2]}, yp{axes[3], axes[4], axes[5]}, zp{axes[6], axes[7], axes[8]};
  const Int nd = 5 * nnod;
  for (Int k = 0; k < 5 * nd; ++k) B0[k] = B1[k] = 0.0;
  // Each column of the inverse Jacobian is the gradient of one natural coordinate: G1 of the first
  // in-plane one, G2 of the second, G3 of the thickness coordinate.
  const V3 g1{G[0], G[1], G[2]}, g2{G[3], G[4], G[5]}, g3{G[6], G[7], G[8]};
  const Real x1 = dot(xp, g1), x2 = dot(xp, g2), y1 = dot(yp, g1), y2 = dot(yp, g2);
  // Only the Z component of G3 is formed. The inverse makes G3 perpendicular to both tangents, and
  // so parallel to the local normal; its components along the local x and y axes are zero.
  const Real z1 = dot(zp, g1), z2 = dot(zp, g2), z3 = dot(zp, g3);
  for (Int i = 0; i < nnod; ++i) {
    const Real DX = d1[i] * x1 + d2[i] * x2, DY = d1[i] * y1 + d2[i] * y2;
    const Real DZ = d1[i] * z1 + d2[i] * z2, H = thick[i] * z3;
    // BR(r) dotted with a displacement direction gives strain r caused by the function's
    // derivatives alone. Rows are x, y, xy, xz and yz; the normal strain through the thickness has
    // no row.
    std::array<V3, 5> br;
    for (int d = 0; d < 3; ++d) {
      br[0][d] = DX * xp[d];
      br[1][d] = DY * yp[d];
      br[2][d] = DY * xp[d] + DX * yp[d];
      br[3][d] = DZ * xp[d] + DX * zp[d];
      br[4][d] = DZ * yp[d] + DY * zp[d];
    }
    const Int c = 5 * i;
    for (int r = 0; r < 5; ++r)
      for (int d = 0; d < 3; ++d) B0[r + 5 * (c + d)] = br[r][d];
    const V3 v1 = nodeAxis(T, nnod, i, 1), v2 = nodeAxis(T, nnod, i, 2);
    // A point at thickness coordinate ZE moves by h ZE V1 for a unit second rotation and by -h ZE
    // V2 for a unit first one. A nodal thickness of 0.2 gives h = 0.1. The factor ZE is left out
    // here, which is why these columns go to B1.
    const Real h = 0.5 * TH[i];
    for (int r = 0; r < 5; ++r) {
      B1[r + 5 * (c + 3)] = -h * dot(br[r], v2);
      B1[r + 5 * (c + 4)] = h * dot(br[r], v1);
    }
    // The derivative of ZE itself does not vanish at the mid-surface, so these terms belong to B0.
    // It acts along the local normal only, and therefore reaches just the two transverse shear
    // rows.
    B0[3 + 5 * (c + 3)] = -h * dot(v2, xp) * H;
    B0[4 + 5 * (c + 3)] = -h * dot(v2, yp) * H;
    B0[3 + 5 * (c + 4)] = h * dot(v1, xp) * H;
    B0[4 + 5 * (c + 4)] = h * dot(v1, yp) * H;
  }
}

namespace {

// D(5,5) of an isotropic layer, E = EL(2), NY = EL(3); the transverse shear terms 5/6 of the
// shear modulus times SHFAC.
void isotropicMaterial(Real* D, const Real* EL, Real shfac) {
  // Writes the nonzero words only, so D must be zero on entry. With E = 2.4 and NY = 0.25, f is
  // 2.56, the in-plane shear term 0.96 and, for SHFAC 1, the transverse terms 0.8, which is 5/6 of
  // 0.96. NY equal to 1 or -1 divides by zero.
  const Real E = EL[1], nu = EL[2], f = E / (1.0 - nu * nu);
  D[0] = D[6] = f;
  D[1] = D[5] = nu * f;
  D[12] = 0.5 * (1.0 - nu) * f;
  D[18] = D[24] = shfac * ((1.0 - nu) * f) / 2.4;
}

// EK(node blocks j <= i) += F * B^T D B.
void addProduct(Real* EK, Int nnod, const Real* B, const Real* D, Real F) {
  // D B is formed once for all columns, then multiplied by the transposed B. The sums are added to
  // what EK holds, so the caller must clear it before the first point.
  const Int nd = 5 * nnod;
  Real DB[5 * kMaxDof];
  for (Int col = 0; col < nd; ++col)
    for (int r = 0; r < 5; ++r) {
      Real sum = 0.0;
      for (int m = 0; m < 5; ++m) sum += D[r + 5 * m] * B[m + 5 * col];
      DB[r + 5 * col] = sum;
    }
  for (Int i = 0; i < nnod; ++i)
    for (Int b = 0; b < 5; ++b) {
      const Int col = 5 * i + b;
      // The row limit includes the whole 5 x 5 diagonal block: the columns of the second node, 5
      // to 9, receive rows 0 to 9. Node blocks below the diagonal are not written, and the
      // stiffness routine leaves them zero.
      for (Int row = 0; row < 5 * (i + 1); ++row) {
        Real sum = 0.0;
        for (int r = 0; r < 5; ++r) sum += B[r + 5 * row] * DB[r + 5 * col];
        EK[row + nd * col] += F * sum;
      }
    }
}

void stiffness(const Shape& s, Real* EK, const Real* XG, const Real* YG, const Real* ZG,
               const Real* TH, Int IEL, Int ILAY, const Real* EL, const Real* ELI, Real ANISTR,
               Real shfac, Int ICODIR, Int& INT, Int NXI, Int NET, Real* T, Int IWR, Int IPSW,
               Int& IERR) {
  // Stiffness of one layer: B^T D B summed over the in-plane points and the thickness levels. For
  // the triangle INT comes back as the number of points, so the next call has to set the rule code
  // again. If a point fails, EK is left with the sums of the points before it.
  const std::string name = s.stiffnessName;
  const Int nd = 5 * s.nnod;
  IERR = 0;
  for (Int k = 0; k < nd * nd; ++k) EK[k] = 0.0;
  const bool isotropic = ANISTR < 0.0;
  if (IPSW > 1) {
    entryTrace(IWR, name, IEL, ILAY, XG, YG, ZG, TH, s.nnod);
    writeUnitLine(IWR, "     ANISTR  = " + realField("(1PE14.6)", ANISTR));
    if (isotropic) {
      writeUnitLine(IWR, "     E    = " + realField("(1PE14.6)", EL[1]));
      writeUnitLine(IWR, "     NY   = " + realField("(1PE14.6)", EL[2]));
    }
  }
  const Int traceExit = s.triangle ? 2 : 1;
  // Common exit for success and failure. The triangle reports any nonzero flag, including the
  // positive one for a replaced axis direction, while the quadrilateral prints a block only for a
  // negative flag; a warning there reaches the caller through IERR alone.
  auto finish = [&] {
    const bool report = s.triangle ? IERR != 0 : IERR < 0;
    if (report) curvedShellErrorBlock(IWR, name, IERR, IEL, ILAY);
    if (!s.triangle && IERR < 0) writeUnitLine(IWR, " LEAVING " + name + " FOR ELEMENT " + intField(IEL, 8));
    if (IPSW > traceExit) {
      PRMN30(EK, nd, nd, 1);
      writeUnitLine(IWR, " LEAVING " + name + " FOR ELEMENT " + intField(IEL, 8) + ", LAYER NO." +
                             intField(ILAY, 4));
    }
  };
  PlanePoints points;
  if (!planePoints(s, INT, NXI, NET, 3, points, IWR, name)) {
    IERR = -2;
    return finish();
  }
  if (curvedShellBadShape(s.triangle, XG, YG, ZG, IWR, IERR)) return finish();
  Real D[25] = {};
  // An isotropic D does not depend on the local axes and is formed once. The anisotropic one is
  // formed again at each level, after the axes of that level are known.
  if (isotropic) isotropicMaterial(D, EL, shfac);
  if (const Int e = nodalSystems(s, XG, YG, ZG, T, IEL, ICODIR, IWR, IPSW); e < 0) {
    IERR = e;
    return finish();
  }
  // The one-level form is taken for quadrilaterals only. The triangle goes through both levels
  // even when it is flat.
  const bool exact = !s.triangle && flatConstantLayer(s, T, TH);
  const Real zetas[2] = {-kGauss2, kGauss2};
  for (Int k = 0; k < points.count; ++k) {
    Real d1[kMaxNodes], d2[kMaxNodes], n[kMaxNodes], m[kMaxNodes];
    evaluate(s, points.s1[k], points.s2[k], d1, d2, n);
    // The triangle's linear projections replace the shape functions in the thickness direction,
    // both in the Jacobian and in the strain matrix. The two must use the same weights, because
    // the inverse Jacobian enters the strains.
    const Real* thick = n;
    if (s.triangle) {
      SH6P30(points.s1[k], points.s2[k], m);
      thick = m;
    }
    for (int z = 0; z < (exact ? 1 : 2); ++z) {
      const Real ze = exact ? 0.0 : zetas[z];
      Real J[9], G[9], detj = 0.0;
      // A separate flag for each level keeps a warning already stored in IERR by the axis routine
      // from being lost.
      Int e = 0;
      JACO30(J, G, detj, d1, d2, thick, XG, YG, ZG, TH, T, ze, IEL, s.nnod, IWR, IPSW, e);
      if (e < 0) {
        IERR = e;
        return finish();
      }
      Real axes[9];
      // A flag of 3 from here is a warning: the loop continues and the value stays in IERR until
      // the exit.
      curvedShellPointAxes(J, ICODIR, axes, IERR);
      if (!isotropic) {
        Real A[9], delta = 0.0;
        Int f = 0;
        DINT30(D, delta, A, EL, ELI, axes, IWR, IPSW, f);
        if (f < 0) {
          IERR = f;
          return finish();
        }
      }
      Real B0[5 * kMaxDof], B1[5 * kMaxDof];
      curvedShellStrainMatrix(s.nnod, d1, d2, thick, G, axes, T, TH, B0, B1);
      const Real wdet = points.weight[k] * detj;
      if (exact) {
        // Integrating (B0 + ZE B1)^T D (B0 + ZE B1) over ZE from -1 to 1 gives 2 for the B0
        // product and 2/3 for the B1 product, and the mixed terms are odd in ZE and cancel. This
        // needs a determinant and an inverse that do not vary through the thickness, which is what
        // the flatness test is there for.
        addProduct(EK, s.nnod, B0, D, 2.0 * wdet);
        addProduct(EK, s.nnod, B1, D, 2.0 / 3.0 * wdet);
      } else {
        // From here B0 holds the full strain matrix at this level, no longer its constant part.
        for (Int c = 0; c < 5 * nd; ++c) B0[c] += ze * B1[c];
        addProduct(EK, s.nnod, B0, D, wdet);
      }
    }
  }
  finish();
}

void mass(const Shape& s, Real* EM, Real* EMD, const Real* XG, const Real* YG, const Real* ZG,
          const Real* TH, Int IEL, Int ILAY, Real RO, Int& INT, Int NXI, Int NET, Real* T,
          Int ICODIR, Int IDIAG, Int IWR, Int IPSW, Int& IERR) {
  // Consistent mass matrix, plus a scaled diagonal in EMD when IDIAG is 1; otherwise EMD returns
  // as zeros. The lower node blocks are summed first and the upper half is copied from them at the
  // end. The shape functions themselves weight the thickness direction for both shapes here,
  // unlike in the triangle's stiffness.
  const std::string name = s.massName;
  const Int nd = 5 * s.nnod, nnod = s.nnod;
  IERR = 0;
  for (Int k = 0; k < nd * nd; ++k) EM[k] = 0.0;
  for (Int k = 0; k < nd; ++k) EMD[k] = 0.0;
  if (IPSW > 1) {
    entryTrace(IWR, name, IEL, ILAY, XG, YG, ZG, TH, nnod);
    writeUnitLine(IWR, "     RO   =" + realField("(1PE14.6)", RO));
  }
  auto exitTrace = [&] {
    if (IPSW > 1) {
      PRMN30(EM, nd, nd, 1);
      PRMN30(EMD, 1, nd, 2);
      writeUnitLine(IWR, " LEAVING " + name + " FOR ELEMENT" + intField(IEL, 8) + ", LAYER NO." +
                             intField(ILAY, 4));
    }
  };
  // The lines on IWR are written whatever the trace level is; the matrices follow only when
  // tracing is on.
  auto fail = [&](Int flag) {
    IERR = flag;
    curvedShellErrorBlock(IWR, name, IERR, IEL, ILAY);
    writeUnitLine(IWR, " LEAVING " + name + " FOR ELEMENT" + intField(IEL, 8) + ", LAYER NO." +
                           intField(ILAY, 4));
    exitTrace();
  };
  PlanePoints points;
  if (!planePoints(s, INT, NXI, NET, 4, points, IWR, name)) return fail(-2);
  Int e = 0;
  if (s.triangle) {
    SHC630(XG, YG, ZG, e);
  } else {
    SHC830(XG, YG, ZG, e);
    if (e < 0) badShapeMessage(IWR);
  }
  if (e < 0) return fail(e);
  if ((e = nodalSystems(s, XG, YG, ZG, T, IEL, ICODIR, IWR, IPSW)) < 0) return fail(e);
  const bool flat = flatConstantLayer(s, T, TH);
  const Real zetas[2] = {-kGauss2, kGauss2};
  for (Int k = 0; k < points.count; ++k) {
    Real d1[kMaxNodes], d2[kMaxNodes], n[kMaxNodes];
    evaluate(s, points.s1[k], points.s2[k], d1, d2, n);
    for (int z = 0; z < (flat ? 1 : 2); ++z) {
      const Real ze = flat ? 0.0 : zetas[z];
      Real J[9], detj = 0.0;
      // A null inverse is enough because the mass needs no strains, only the determinant.
      JACO30(J, nullptr, detj, d1, d2, n, XG, YG, ZG, TH, T, ze, IEL, nnod, IWR, IPSW, e);
      if (e < 0) return fail(e);
      for (Int i = 0; i < nnod; ++i) {
        const V3 v1i = nodeAxis(T, nnod, i, 1), v2i = nodeAxis(T, nnod, i, 2);
        for (Int j = 0; j <= i; ++j) {
          const V3 v1j = nodeAxis(T, nnod, j, 1), v2j = nodeAxis(T, nnod, j, 2);
          Real c = 0.0, r = 0.0;
          if (flat) {
            // The factor 2 is the thickness range of ZE. For a product N N RO DETJ W of 1, c is 2
            // and r is 2/12 = 1/6 of the thickness product. The two-level branch reaches the same
            // 1/6 as 2 x 1/3 x 0.25.
            c = n[j] * n[i] * RO * detj * points.weight[k] * 2.0;
            r = c * TH[i] * TH[j] * (1.0 / 6.0) * 0.5;
          } else {
            c = n[j] * n[i] * detj * points.weight[k] * RO;
            r = c * TH[i] * TH[j] * ze * ze * 0.25;
          }
          const Int p = 5 * i, q = 5 * j;
          auto at = [&](Int a, Int b) -> Real& { return EM[(p + a - 1) + nd * (q + b - 1)]; };
          // The same mass acts in all three directions. No term between translations and rotations
          // is summed, so those words stay zero.
          at(1, 1) += c, at(2, 2) += c, at(3, 3) += c;
          at(4, 4) += r * dot(v2i, v2j);
          at(5, 5) += r * dot(v1i, v1j);
          // The minus sign follows from the displacements of the two rotations, -V2 for the first
          // and +V1 for the second. For two nodes with different axes these mixed terms are not
          // zero in general.
          at(4, 5) -= r * dot(v2i, v1j);
          at(5, 4) -= r * dot(v1i, v2j);
        }
      }
    }
  }
  // Copies the part below the diagonal to the part above. It must come after the last point, since
  // the sums fill only node blocks with j <= i.
  for (Int a = 0; a < nd; ++a)
    for (Int b = a + 1; b < nd; ++b) EM[a + nd * b] = EM[b + nd * a];
  if (IDIAG == 1) {
    // The diagonal is scaled so that the totals are preserved, separately for translations and
    // rotations. If all entries of one translation sum to 10 and its diagonal entries to 4, the
    // factor is 2.5 and a diagonal entry of 0.8 becomes 2.0. The first translation stands for all
    // three, which carry equal mass; the rotations are totalled over both directions, without the
    // terms that mix them.
    Real tAll = 0.0, tDiag = 0.0, rAll = 0.0, rDiag = 0.0;
    for (Int i = 0; i < nnod; ++i) {
      for (Int j = 0; j < nnod; ++j) {
        tAll += EM[5 * i + nd * 5 * j];
        rAll += EM[(5 * i + 3) + nd * (5 * j + 3)] + EM[(5 * i + 4) + nd * (5 * j + 4)];
      }
      tDiag += EM[5 * i + nd * 5 * i];
      rDiag += EM[(5 * i + 3) + nd * (5 * i + 3)] + EM[(5 * i + 4) + nd * (5 * i + 4)];
    }
    // A massless layer keeps a zero diagonal rather than 0/0.
    const Real ft = tDiag != 0.0 ? tAll / tDiag : 0.0, fr = rDiag != 0.0 ? rAll / rDiag : 0.0;
    for (Int i = 0; i < nnod; ++i)
      for (Int m = 0; m < 5; ++m) {
        const Int a = 5 * i + m;
        EMD[a] = (m < 3 ? ft : fr) * EM[a + nd * a];
      }
  }
  exitTrace();
}

}  // namespace

// A shear factor at or below 1e-6 is replaced by 1, and the caller's variable is changed with it.
// The factor reaches only the isotropic transverse shear terms; the anisotropic matrix is formed
// without it.
void SCTS31(Real* EK, const Real* XG, const Real* YG, const Real* ZG, const Real* TH, Int IEL,
            Int ILAY, const Real* EL, const Real* ELI, Real ANISTR, Real& SHFAC, Int ICODIR,
            Real* T, Int& INT, Int IWR, Int IPSW, Int& IERR) {
  if (SHFAC <= 1.0e-6) SHFAC = 1.0;
  stiffness(kTriangle, EK, XG, YG, ZG, TH, IEL, ILAY, EL, ELI, ANISTR, SHFAC, ICODIR, INT, 0, 0, T,
            IWR, IPSW, IERR);
}

void SCQS31(Real* EK, const Real* XG, const Real* YG, const Real* ZG, const Real* TH, Int IEL,
            Int ILAY, const Real* EL, const Real* ELI, Real ANISTR, Int ICODIR, Int NXI, Int NET,
            Real* T, Int IWR, Int IPSW, Int& IERR) {
  // Stands in for the triangle's rule code, which the quadrilateral path does not read.
  Int unused = 0;
  stiffness(kQuad, EK, XG, YG, ZG, TH, IEL, ILAY, EL, ELI, ANISTR, 1.0, ICODIR, unused, NXI, NET,
            T, IWR, IPSW, IERR);
}

void SCTS35(Real* EM, Real* EMD, const Real* XG, const Real* YG, const Real* ZG, const Real* TH,
            Int IEL, Int ILAY, Real RO, Int& INT, Real* T, Int ICODIR, Int IDIAG, Int IWR,
            Int IPSW, Int& IERR) {
  mass(kTriangle, EM, EMD, XG, YG, ZG, TH, IEL, ILAY, RO, INT, 0, 0, T, ICODIR, IDIAG, IWR, IPSW,
       IERR);
}

void SCQS35(Real* EM, Real* EMD, const Real* XG, const Real* YG, const Real* ZG, const Real* TH,
            Int IEL, Int ILAY, Real RO, Int NXI, Int NET, Real* T, Int ICODIR, Int IDIAG, Int IWR,
            Int IPSW, Int& IERR) {
  Int unused = 0;
  mass(kQuad, EM, EMD, XG, YG, ZG, TH, IEL, ILAY, RO, unused, NXI, NET, T, ICODIR, IDIAG, IWR,
       IPSW, IERR);
}

// Works on matrices with six unknowns a node, translations first and then rotations, and changes
// only the rotation parts by the nodal axes. ITRA selects the form and the sizes it requires. IERR
// is set only on an error, so the caller has to clear it beforehand. X and TTX must be separate
// storage: products are stored while their source words are still being read.
void ESTR80(Real* X, Real* TTX, const Real* T, Int ISE, Int NNOD, Int NROW, Int NCOL, Int ITRA,
            Int& IERR) {
  const Int trace = safe.IPSW08();
  const Int n6 = 6 * NNOD;
  auto parameters = [&] {
    writeMessage("     WITH INPUT PARAMETERS:");
    writeMessage("     ISE =" + intField(ISE, 8) + "     NNOD  =" + intField(NNOD, 5));
    writeMessage("     NROW  =" + intField(NROW, 5) + "     NCOL   =" + intField(NCOL, 5) +
                 "     ITRA  =" + intField(ITRA, 5));
  };
  if (trace >= 3) writeMessage(" ENTERING ESTR80");
  if (trace >= 4) parameters();
  Int flag = 0;
  // ITRA is tested first, as the later conditions have a meaning only for a known form. A mismatch
  // returns before either matrix is touched.
  if (ITRA < 1 || ITRA > 3) flag = -4;
  else if (ITRA == 1 && (NROW != n6 || NCOL != n6)) flag = -1;
  else if (ITRA == 2 && (NROW != 5 || NCOL != n6)) flag = -2;
  else if (ITRA == 3 && (NROW != n6 || NCOL > n6)) flag = -3;
  if (flag < 0) {
    IERR = flag;
    writeMessageBlanks(1);
    writeMessage(" *** ERROR RETURN FROM ESTR80");
    writeMessage("     ERROR FLAG =" + intField(IERR, 5));
    parameters();
    if (trace >= 3) writeMessage(" LEAVING ESTR80");
    return;
  }
  if (trace >= 5) {
    PRRM30(X, NROW, NCOL, "X", ISE);
    PRRM30(T, NNOD, 9, "T", ISE);
  }
  // T(n, 3(j-1)+m): component j of axis m of node n.
  auto axis = [&](Int n, Int j, Int m) { return T[n + NNOD * (3 * (j - 1) + m - 1)]; };
  if (ITRA == 2) {
    for (Int n = 0; n < NNOD; ++n)
      for (Int r = 0; r < 5; ++r)
        for (Int j = 1; j <= 3; ++j) {
          Real sum = 0.0;
          for (Int m = 1; m <= 3; ++m) sum += X[r + NROW * (6 * n + 2 + m)] * axis(n, m, j);
          TTX[r + 5 * (6 * n + 2 + j)] = sum;
          TTX[r + 5 * (6 * n + j - 1)] = X[r + NROW * (6 * n + j - 1)];
        }
    if (trace >= 5) PRRM30(TTX, 5, n6, "X T", ISE);
    if (trace >= 3) writeMessage(" LEAVING ESTR80");
    return;
  }
  for (Int n = 0; n < NNOD; ++n)
    for (Int k = 0; k < NCOL; ++k)
      for (Int j = 1; j <= 3; ++j) {
        // Translations already refer to the global axes and are copied.
        TTX[(6 * n + j - 1) + NROW * k] = X[(6 * n + j - 1) + NROW * k];
        Real sum = 0.0;
        // Turns components about the nodal axes into global ones. If V1 of the node is the global
        // Y axis, a value of 5 in row 6n+3 contributes 5 to row 6n+4.
        for (Int m = 1; m <= 3; ++m) sum += axis(n, j, m) * X[(6 * n + 2 + m) + NROW * k];
        TTX[(6 * n + 2 + j) + NROW * k] = sum;
      }
  if (trace >= 5) PRRM30(TTX, n6, NCOL, "TTX", ISE);
  // The second half applies the same turn to the columns and stores the full product back in X, so
  // for ITRA 1 the result is in X and TTX keeps only the half product. The input matrix is lost.
  if (ITRA == 1) {
    for (Int n = 0; n < NNOD; ++n)
      for (Int r = 0; r < n6; ++r)
        for (Int j = 1; j <= 3; ++j) {
          Real sum = 0.0;
          for (Int m = 1; m <= 3; ++m) sum += TTX[r + NROW * (6 * n + 2 + m)] * axis(n, j, m);
          X[r + NROW * (6 * n + 2 + j)] = sum;
          X[r + NROW * (6 * n + j - 1)] = TTX[r + NROW * (6 * n + j - 1)];
        }
    if (trace >= 5) PRRM30(X, n6, n6, "X T", ISE);
  }
  if (trace >= 3) writeMessage(" LEAVING ESTR80");
}


namespace {

// Whether GEOM was formed from these inputs (every value equal).
bool sameLoadShape(const CurvedShellLoadGeometry& g, const Shape& s, const Real* XG, const Real* YG, const Real* ZG,
                   const Real* TH, Int code, Int NGP1, Int NGP2, Int IFLAG) {
  // Equality is exact, without a tolerance: any changed coordinate or thickness forces a new
  // formation, and a NaN never matches. The triangle compares its rule code and the quadrilateral
  // its two Gauss orders, since the other values have no effect on the shape in question.
  if (!g.formed || g.triangle != s.triangle || g.iflag != IFLAG ||
      (s.triangle ? g.code != code : g.ngp1 != NGP1 || g.ngp2 != NGP2))
    return false;
  for (Int k = 0; k < s.nnod; ++k)
    if (g.xg[k] != XG[k] || g.yg[k] != YG[k] || g.zg[k] != ZG[k] || g.th[k] != TH[k]) return false;
  return true;
}

// The in-plane points of a load kernel: the triangle rule of code ICODE (ICODE becomes the
// number of points) or the Gauss product NGXI x NGET (XI outer). A code or order outside the
// tables integrates no point and sets IERR 2.
PlanePoints kernelPoints(const Shape& s, Int& ICODE, Int NGXI, Int NGET, Int& IERR) {
  // Prints nothing and leaves IERR alone when the rule is usable. With no points the kernels'
  // loops do not run, so the matrices they clear beforehand stay zero.
  PlanePoints p;
  if (s.triangle) {
    if (!triangleRuleUsable(ICODE)) {
      IERR = 2;
      return p;
    }
    TRIP30(ICODE, p.s1.data(), p.s2.data(), p.weight.data(), IERR);
    p.count = ICODE;
    return p;
  }
  if (NGXI < 1 || NGXI > 4 || NGET < 1 || NGET > 4) {
    IERR = 2;
    return p;
  }
  Real x[4], wx[4], e[4], we[4];
  gaussRule(NGXI, x, wx);
  gaussRule(NGET, e, we);
  for (Int i = 0; i < NGXI; ++i)
    for (Int j = 0; j < NGET; ++j, ++p.count) {
      p.s1[p.count] = x[i], p.s2[p.count] = e[j], p.weight[p.count] = wx[i] * we[j];
    }
  return p;
}

// The error block of a load kernel.
void kernelErrorBlock(Int IWR, std::string_view name, Int IERR, Int IEL) {
  writeBlankLines(IWR, 1);
  writeUnitLine(IWR, " *** ERROR RETURN FROM " + std::string(name) + " ***");
  writeUnitLine(IWR, "     ERROR FLAG=" + intField(IERR, 5));
  writeUnitLine(IWR, "     ELEMENT " + intField(IEL, 8) + "    IN ERROR");
}

// The functions of a load kernel at (S1, S2): the triangle's, or the quadrilateral's through the
// node table XIN, ETN (the volume kernel) or, XIN null, with the standard order written in (the
// surface kernels).
void kernelFunctions(const Shape& s, const Real* XIN, const Real* ETN, Real s1, Real s2, Real* d1, Real* d2, Real* N) {
  if (s.triangle) SH6T30(d1, d2, N, s1, s2);
  else if (XIN != nullptr) SH8Q30(d1, d2, N, s1, s2, XIN, ETN);
  else SH8L30(d1, d2, N, s1, s2);
}

// The volume kernel of both shapes (PRV630, PRV830).
void volumeKernel(const Shape& s, const char* name, Real* VOLM, Real* VOLR, const Real* XG, const Real* YG,
                  const Real* ZG, const Real* TH, const Real* XIN, const Real* ETN, const Real* TNOD, Int& ICODE,
                  Int NGXI, Int NGET, Int& NTH, Int IEL, Int IWR, Int IPSW, Int& IERR) {
  // VOLM(i, k) integrates N(i) N(k) over the volume and VOLR(2, i, 3, k) the matching moments.
  // Both are cleared first, so they are valid even if no moments are summed. NTH tells the caller
  // how many levels were used. A singular Jacobian stops the sums part way, and a negative flag
  // means the matrices are incomplete.
  const Int nn = s.nnod;
  std::fill(VOLM, VOLM + nn * nn, 0.0);
  std::fill(VOLR, VOLR + 2 * nn * 3 * nn, 0.0);
  const PlanePoints points = kernelPoints(s, ICODE, NGXI, NGET, IERR);
  NTH = flatConstantLayer(s, TNOD, TH) ? 1 : 2;
  std::array<V3, kMaxNodes> e1{}, e2{};
  for (Int h = 0; h < nn; ++h) e1[h] = nodeAxis(TNOD, nn, h, 1), e2[h] = nodeAxis(TNOD, nn, h, 2);
  for (Int p = 0; p < points.count; ++p) {
    Real d1[kMaxNodes], d2[kMaxNodes], N[kMaxNodes];
    kernelFunctions(s, XIN, ETN, points.s1[p], points.s2[p], d1, d2, N);
    for (Int z = 0; z < NTH; ++z) {
      const Real zeta = NTH == 1 ? 0.0 : (z == 0 ? -kGauss2 : kGauss2);
      Real J[9], detj = 0.0;
      JACO30(J, nullptr, detj, d1, d2, N, XG, YG, ZG, TH, TNOD, zeta, IEL, nn, IWR, IPSW, IERR);
      if (IERR < 0) return kernelErrorBlock(IWR, name, IERR, IEL);
      // One level at ZE = 0 carries the weight of both Gauss levels, 1 + 1.
      const Real w = NTH == 1 ? 2.0 * (detj * points.weight[p]) : detj * points.weight[p];
      for (Int k = 0; k < nn; ++k)
        for (Int i = 0; i < nn; ++i) VOLM[i + nn * k] += N[i] * N[k] * w;
      // In a flat layer of constant thickness the arms above and below the mid-surface cancel, so
      // VOLR remains zero.
      if (NTH == 1) continue;
      // The moments of the load about each node's rotation axes, its arm half the nodal
      // thickness times the thickness coordinate.
      for (Int k = 0; k < nn; ++k)
        for (Int h = 0; h < nn; ++h) {
          const Real f = 0.5 * zeta * TH[h] * w * N[h] * N[k];
          for (int c = 0; c < 3; ++c) {
            Real* r = VOLR + 2 * (h + nn * (c + 3 * k));
            // The signs are those of the rotation columns of the strain matrix: a unit first
            // rotation moves the point along -V2, a unit second one along +V1. Forces and
            // stiffness would otherwise refer to opposite rotations.
            r[0] -= e2[h][c] * f;
            r[1] += e1[h][c] * f;
          }
        }
    }
  }
  if (IERR != 0) kernelErrorBlock(IWR, name, IERR, IEL);
}

// The surface kernels of both shapes (NN nodes): the pressure matrix (PRN630, PRN830; AREA
// false) or the area-load matrices (PRC630, PRC830) of surface ZE. Each point's weight, normal
// and functions are formed first; then each word is summed over the points in their order, so
// that a word is stored once and the words of the pair (k, i) are those of (i, k), f(i, k) being
// one product for both.
template <Int NN>
void surfaceKernelOf(const Shape& s, const char* name, bool area, Real* M, Real* R, const Real* XG, const Real* YG,
                     const Real* ZG, const Real* TH, const Real* TNOD, Int& ICODE, Int NGXI, Int NGET, Real ZE,
                     Int IEL, Int IWR, Int IPSW, Int& IERR) {
  // ZE of -1, 0 and 1 selects slice 0, 1 and 2: for -1 the rounded value is 1, and less one it is
  // 0. The clamp only keeps the slice inside the array; ZE itself is used unchanged in the
  // Jacobian. The other slices are not written, which lets the surfaces be formed one at a time.
  const Int sf = std::clamp<Int>(nearestInt(ZE + 2.0), 1, 3) - 1;
  Real* slice = M + (area ? NN * NN : 3 * NN * NN) * sf;
  Real* rot = area ? R + 2 * NN * 3 * NN * sf : nullptr;
  // On the mid-surface the arm of the load is zero, so its rotational slice is simply filled with
  // zeros.
  const bool moments = area && sf != 1;
  const PlanePoints points = kernelPoints(s, ICODE, NGXI, NGET, IERR);
  // Per point: W A N_k, N_i and the unit normal; COUNT the points formed (a singular Jacobian
  // stops the sums at the points before it).
  Real g[16][NN], N[16][NN], normal[16][3];
  Int count = 0;
  for (Int p = 0; p < points.count; ++p) {
    Real d1[kMaxNodes], d2[kMaxNodes];
    kernelFunctions(s, nullptr, nullptr, points.s1[p], points.s2[p], d1, d2, N[p]);
    Real J[9], detj = 0.0;
    JACO30(J, nullptr, detj, d1, d2, N[p], XG, YG, ZG, TH, TNOD, ZE, IEL, NN, IWR, IPSW, IERR);
    // Leaves the loop before the normal is formed. A nonzero determinant means the tangents are
    // not parallel, so the division by A below is defined for each point counted.
    if (IERR < 0) break;
    // XJ(k, j) at J[(k-1) + 3 (j-1)]: its first two rows are the surface's tangents.
    const V3 a = cross({J[0], J[3], J[6]}, {J[1], J[4], J[7]});
    // The length of the cross product is the surface area per unit of the natural coordinates at
    // this ZE, so curved and thick elements get the area of the loaded face and not that of the
    // mid-surface.
    const Real A = std::sqrt(dot(a, a));
    normal[p][0] = a[0] / A, normal[p][1] = a[1] / A, normal[p][2] = a[2] / A;
    const Real wA = points.weight[p] * A;
    for (Int k = 0; k < NN; ++k) g[p][k] = wA * N[p][k];
    ++count;
  }
  if (!area) {
    // Row 3(i-1)+c, column k: the sum of n_c f(i, k).
    for (Int k = 0; k < NN; ++k)
      for (Int i = 0; i <= k; ++i) {
        Real v0 = 0.0, v1 = 0.0, v2 = 0.0;
        for (Int p = 0; p < count; ++p) {
          const Real f = g[p][k] * N[p][i];
          v0 += normal[p][0] * f, v1 += normal[p][1] * f, v2 += normal[p][2] * f;
        }
        // The product f serves both node orders, so one sum fills two places and the symmetry
        // holds to the last bit.
        Real* ik = slice + 3 * i + 3 * NN * k;
        Real* ki = slice + 3 * k + 3 * NN * i;
        ik[0] = ki[0] = v0, ik[1] = ki[1] = v1, ik[2] = ki[2] = v2;
      }
  } else {
    std::array<V3, kMaxNodes> e1{}, e2{};
    if (moments)
      for (Int h = 0; h < NN; ++h) e1[h] = nodeAxis(TNOD, NN, h, 1), e2[h] = nodeAxis(TNOD, NN, h, 2);
    // The moments about node i's axes of the traction f(i, k) of node k's function, summed over
    // the points (r(c, j) the word of component c and rotation j); f(i, k) = g(K) N(I), K >= I
    // the pair's higher node.
    auto momentsOf = [&](Int i, Int k) {
      // Picking the higher node for g repeats the very product used for the force words. Taking
      // the factors the other way round could round differently.
      const Int hi = std::max(i, k), lo = std::min(i, k);
      Real r[3][2] = {};
      for (Int p = 0; p < count; ++p) {
        // The arm uses the thickness of node i, the node whose moment is formed, so the words of
        // (i, k) and (k, i) differ although f is common. That is why the caller below runs this
        // for both orders.
        const Real gi = 0.5 * ZE * TH[i] * (g[p][hi] * N[p][lo]);
        for (int c = 0; c < 3; ++c) r[c][0] -= e2[i][c] * gi, r[c][1] += e1[i][c] * gi;
      }
      for (int c = 0; c < 3; ++c) {
        Real* out = rot + 2 * (i + NN * (c + 3 * k));
        out[0] = r[c][0], out[1] = r[c][1];
      }
    };
    for (Int k = 0; k < NN; ++k)
      for (Int i = 0; i <= k; ++i) {
        Real v = 0.0;
        for (Int p = 0; p < count; ++p) v += g[p][k] * N[p][i];
        slice[i + NN * k] = slice[k + NN * i] = v;
        if (moments) {
          momentsOf(i, k);
          if (i != k) momentsOf(k, i);
        }
      }
    if (!moments) std::fill(rot, rot + 2 * NN * 3 * NN, 0.0);
  }
  if (IERR != 0) kernelErrorBlock(IWR, name, IERR, IEL);
}
void surfaceKernel(const Shape& s, const char* name, bool area, Real* M, Real* R, const Real* XG, const Real* YG,
                   const Real* ZG, const Real* TH, const Real* TNOD, Int& ICODE, Int NGXI, Int NGET, Real ZE, Int IEL,
                   Int IWR, Int IPSW, Int& IERR) {
  // The node count is a template argument so that the strides are constants; only 6 and 8 are
  // instantiated.
  if (s.triangle)
    surfaceKernelOf<6>(s, name, area, M, R, XG, YG, ZG, TH, TNOD, ICODE, NGXI, NGET, ZE, IEL, IWR, IPSW, IERR);
  else
    surfaceKernelOf<8>(s, name, area, M, R, XG, YG, ZG, TH, TNOD, ICODE, NGXI, NGET, ZE, IEL, IWR, IPSW, IERR);
}

// OUT(5 NNOD) += the forces M Q of a matrix of one row a node (VOLM, ARLM: M(i, n)) and loads
// of three components a node, summed node after node (n outer: the matrix is read in its order).
void addForces(Real* out, const Real* M, Int nnod, const Real* q) {
  Real v[kMaxNodes][3];
  for (Int i = 0; i < nnod; ++i)
    for (int c = 0; c < 3; ++c) v[i][c] = out[5 * i + c];
  for (Int n = 0; n < nnod; ++n) {
    const Real* col = M + nnod * n;
    const Real* qn = q + 3 * n;
    for (Int i = 0; i < nnod; ++i)
      for (int c = 0; c < 3; ++c) v[i][c] += col[i] * qn[c];
  }
  for (Int i = 0; i < nnod; ++i)
    for (int c = 0; c < 3; ++c) out[5 * i + c] = v[i][c];
}
// OUT(5 NNOD) += the moments R Q of a rotational matrix (VOLR, ARLR: R(j, i, c, n)), summed in
// the order of n, then c.
void addMoments(Real* out, const Real* R, Int nnod, const Real* q) {
  Real v[kMaxNodes][2];
  for (Int i = 0; i < nnod; ++i)
    for (int j = 0; j < 2; ++j) v[i][j] = out[5 * i + 3 + j];
  for (Int n = 0; n < nnod; ++n)
    for (int c = 0; c < 3; ++c) {
      // The stride follows from R(2, NNOD, 3, NNOD): one column holds the two moments of all nodes
      // for component c of the load at node n.
      const Real* col = R + 2 * nnod * (c + 3 * n);
      const Real qc = q[3 * n + c];
      for (Int i = 0; i < nnod; ++i)
        for (int j = 0; j < 2; ++j) v[i][j] += col[j + 2 * i] * qc;
    }
  for (Int i = 0; i < nnod; ++i)
    for (int j = 0; j < 2; ++j) out[5 * i + 3 + j] = v[i][j];
}
// OUT(5 NN) += the forces S Q of a pressure slice (PRSM: S(3(i-1)+c, n)) and one pressure a
// node, summed node after node.
template <Int NN>
void addPressureForcesOf(Real* out, const Real* S, const Real* q) {
  Real v[3 * NN];
  for (Int i = 0; i < NN; ++i)
    for (int c = 0; c < 3; ++c) v[3 * i + c] = out[5 * i + c];
  for (Int n = 0; n < NN; ++n) {
    const Real* col = S + 3 * NN * n;
    const Real qn = q[n];
    for (Int r = 0; r < 3 * NN; ++r) v[r] += col[r] * qn;
  }
  for (Int i = 0; i < NN; ++i)
    for (int c = 0; c < 3; ++c) out[5 * i + c] = v[3 * i + c];
}
void addPressureForces(Real* out, const Real* S, Int nnod, const Real* q) {
  // Any node count other than 6 is read as 8.
  if (nnod == 6) addPressureForcesOf<6>(out, S, q);
  else addPressureForcesOf<8>(out, S, q);
}

// The load kernels of both shapes (see SCTS33, SCQS33): per load case its volume, pressure and
// area loads through the kernel matrices, each integrated once for the call, and its line
// loads through the side or line matrices. With KEEP, the nodal systems and the kernel matrices
// formed are taken from it when it was formed from the same inputs, and otherwise kept in it
// when the call succeeds.
void loadVectors(const Shape& s, const char* name, Real* P, const Real* Q, const Int* ITYPE,
                 const Int* ISL, const Real* XG, const Real* YG, const Real* ZG, const Real* TH,
                 Real* T, Int& NGP, Int NGP1, Int NGP2, Int NLV, Int IFLAG, Int ISE, Int ILAY,
                 Int IW, Int IPSW, Int& IERR, CurvedShellLoadGeometry* keep = nullptr) {
  // Q is read as a packed stream: the pointer advances only past loads that are switched on, in
  // the order volume, pressures, area loads, lines. A triangle with a volume load and one pressure
  // surface takes 18 + 6 = 24 words. ITYPE has four switches a load case and ISL has NSL. The
  // first three ISL entries select surfaces, and the same entries also select lines when line
  // loads are on.
  const Int nnod = s.nnod, nd = 5 * nnod, nsl = s.triangle ? 3 : 6;
  IERR = 0;
  for (Int k = 0; k < nd * NLV; ++k) P[k] = 0.0;
  if (IPSW > 1) entryTrace(IW, name, ISE, ILAY, XG, YG, ZG, TH, nnod);
  auto fail = [&](Int flag) { IERR = flag, curvedShellErrorBlock(IW, name, IERR, ISE, ILAY); };
  // The rule check replaces NGP by the number of points. The code is saved so that it can be
  // restored, compared with the kept one and handed to each kernel.
  const Int code = NGP;
  // The shape routines trace at IPSW 4 and above: a kept shape would skip their lines.
  if (IPSW >= 4) keep = nullptr;
  const bool reuse = keep != nullptr && sameLoadShape(*keep, s, XG, YG, ZG, TH, code, NGP1, NGP2, IFLAG);
  // Marked as not formed before any work, so that a failure part way cannot leave a half-built
  // shape that a later call would accept.
  if (keep != nullptr && !reuse) keep->formed = false;
  if (!reuse) {
    // These points serve only to check the rule and print the message; each kernel sets up its
    // own.
    PlanePoints points;
    const bool usable = planePoints(s, NGP, NGP1, NGP2, 4, points, IW, name);
    NGP = code;
    if (!usable) return fail(-2);
  }
  if (reuse) {
    std::copy(keep->T, keep->T + 9 * nnod, T);
  } else {
    if (curvedShellBadShape(s.triangle, XG, YG, ZG, IW, IERR)) return fail(-1);
    if (const Int e = nodalSystems(s, XG, YG, ZG, T, ISE, IFLAG, IW, IPSW); e < 0) return fail(e);
  }
  // The kernel matrices: this call's own, or the kept shape's (formed anew when it is not
  // this call's shape).
  CurvedShellLoadMatrices local;
  // With a kept shape this refers to the caller's object, so a matrix formed now for a load type
  // not met before is there for later calls too.
  CurvedShellLoadMatrices& km = keep != nullptr ? keep->matrices : local;
  if (keep != nullptr && !reuse) km.clear();
  const CurvedShellLoadMatrices& m = km;
  const Int nv = 2 * nnod * 3 * nnod;  // words of a rotational slice
  const Real* q = Q;
  for (Int k = 0; k < NLV; ++k) {
    Real* out = P + nd * k;
    if (ITYPE[4 * k] == 1) {
      if (!km.volume) {
        Int c = code, e = 0;  // each kernel gets the caller's rule code
        if (s.triangle) PRV630(km.VOLM, km.VOLR, XG, YG, ZG, TH, T, c, km.nth, ISE, IW, IPSW, e);
        else PRV830(km.VOLM, km.VOLR, XG, YG, ZG, TH, kQuadNodeXi.data(), kQuadNodeEt.data(), T, NGP1, NGP2,
                    km.nth, ISE, IW, IPSW, e);
        if (e < 0) return fail(e);
        // Set only after success, and it spares the later load cases of this call the integration.
        km.volume = true;
      }
      addForces(out, m.VOLM, nnod, q);
      // With one level the moments are zero, and the product is skipped.
      if (km.nth == 2) addMoments(out, m.VOLR, nnod, q);
      q += 3 * nnod;
    }
    // Pressures (AREA false) or area loads on the selected surfaces, in surface order; the
    // kernel's negative flag, or 0.
    auto surfaceLoads = [&](bool area) -> Int {
      for (int sf = 0; sf < 3; ++sf) {
        if (ISL[nsl * k + sf] != 1) continue;
        bool& formed = (area ? km.area : km.pressure)[static_cast<std::size_t>(sf)];
        if (!formed) {
          Int c = code, e = 0;  // each kernel gets the caller's rule code
          // Surface index 0, 1, 2 becomes thickness coordinate -1, 0, 1, which is the mapping the
          // surface kernel inverts to find its slice.
          const Real ze = static_cast<Real>(sf - 1);
          if (!area && s.triangle) PRN630(km.PRSM, XG, YG, ZG, TH, T, c, ze, ISE, IW, IPSW, e);
          else if (!area) PRN830(km.PRSM, XG, YG, ZG, TH, T, NGP1, NGP2, ze, ISE, IW, IPSW, e);
          else if (s.triangle) PRC630(km.ARLM, km.ARLR, XG, YG, ZG, TH, T, c, ze, ISE, IW, IPSW, e);
          else PRC830(km.ARLM, km.ARLR, XG, YG, ZG, TH, T, NGP1, NGP2, ze, ISE, IW, IPSW, e);
          if (e < 0) return e;
          formed = true;
        }
        if (area) {
          addForces(out, m.ARLM + nnod * nnod * sf, nnod, q);
          if (sf != 1) addMoments(out, m.ARLR + nv * sf, nnod, q);
          q += 3 * nnod;
          continue;
        }
        addPressureForces(out, m.PRSM + 3 * nnod * nnod * sf, nnod, q);
        q += nnod;
      }
      return 0;
    };
    if (ITYPE[4 * k + 1] == 1)
      if (const Int e = surfaceLoads(false); e < 0) return fail(e);
    if (ITYPE[4 * k + 2] == 1)
      if (const Int e = surfaceLoads(true); e < 0) return fail(e);
    // Line loads: each loaded line's matrix of integrals is formed once for the call.
    if (ITYPE[4 * k + 3] == 1) {
      for (Int j = 1; j <= nsl; ++j) {
        if (ISL[nsl * k + j - 1] != 1) continue;
        Int nodes[3] = {};
        const Int count = curvedShellLineNodes(s.triangle, j, nodes);
        // Each line has a slot of 8 x 3 words. The triangle's 3 x 3 matrix is spread over the same
        // stride of 8.
        Real* L = km.LINE + 24 * (j - 1);
        if (!km.lineFormed[static_cast<std::size_t>(j - 1)]) {
          if (s.triangle) {
            Real side[9];
            // The number of points along a side is taken from the triangle's rule code, limited to
            // 3: code 2 gives two points, code 7 gives three.
            PRL630(side, XG, YG, ZG, nodes, std::min<Int>(code, 3));
            for (int a = 0; a < 3; ++a)
              for (int b = 0; b < 3; ++b) L[a + 8 * b] = side[a + 3 * b];
          } else {
            // The quadrilateral's lines through EDGI30, whose first natural coordinate is the
            // one that is fixed on lines 1 to 3: the node tables go in swapped.
            Int e = 0;
            const Int option = (j <= 3 ? -1 : 1) * count;
            EDGI30(km.LINE, XG, YG, ZG, kQuadNodeXi.data(), kQuadNodeEt.data(), nodes, option, j, NGP1, NGP2, e);
            if (e < 0) return fail(-2);
          }
          km.lineFormed[static_cast<std::size_t>(j - 1)] = true;
        }
        // A line with three nodes loads only those nodes, and the rows of L follow the order in
        // NODES. A line with two nodes runs through the middle of the quadrilateral, so its load
        // is shared among all nodes and the rows of L are the element's nodes.
        if (count == 3) {
          for (int a = 0; a < 3; ++a)
            for (int b = 0; b < 3; ++b)
              for (int c = 0; c < 3; ++c) out[5 * (nodes[a] - 1) + c] += L[a + 8 * b] * q[3 * b + c];
        } else {
          for (Int i = 0; i < nnod; ++i)
            for (int b = 0; b < 2; ++b)
              for (int c = 0; c < 3; ++c) out[5 * i + c] += L[i + 8 * b] * q[3 * b + c];
        }
        q += 3 * count;
      }
    }
  }
  // Reached only when no load case failed. A reused shape needs no copy, as its inputs are equal
  // to those of this call.
  if (keep != nullptr && !reuse) {
    // Formed whole: keep the inputs and what the shape gave.
    keep->formed = true;
    keep->triangle = s.triangle, keep->code = code, keep->ngp1 = NGP1, keep->ngp2 = NGP2, keep->iflag = IFLAG;
    std::copy(XG, XG + nnod, keep->xg), std::copy(YG, YG + nnod, keep->yg);
    std::copy(ZG, ZG + nnod, keep->zg), std::copy(TH, TH + nnod, keep->th);
    std::copy(T, T + 9 * nnod, keep->T);
  }
  if (IPSW > 1) {
    PRMN30(P, nd, NLV, 2);
    writeUnitLine(IW, " LEAVING " + std::string(name) + " FOR ELEMENT" + intField(ISE, 8) +
                          ", LAYER NO." + intField(ILAY, 4));
  }
}

}  // namespace

Int curvedShellLineNodes(bool triangle, Int LINE, Int* NODES) {
  static constexpr Int kTriangleLines[3][3] = {{2, 5, 3}, {1, 6, 3}, {1, 4, 2}};
  static constexpr Int kQuadLines[6][3] = {{3, 4, 5}, {2, 6, 0}, {1, 8, 7}, {7, 6, 5}, {8, 4, 0}, {1, 2, 3}};
  if (LINE < 1 || LINE > (triangle ? 3 : 6)) return 0;
  const Int* row = triangle ? kTriangleLines[LINE - 1] : kQuadLines[LINE - 1];
  // The zero in the third place marks the lines that have no midside node.
  const Int count = row[2] == 0 ? 2 : 3;
  if (NODES != nullptr)
    for (Int a = 0; a < count; ++a) NODES[a] = row[a];
  return count;
}

void PRL630(Real* SIDM, const Real* XG, const Real* YG, const Real* ZG, const Int* NODES, Int NINT) {
  for (int k = 0; k < 9; ++k) SIDM[k] = 0.0;
  const zorvu::GaussRule rule = zorvu::gaussRule(NINT, 3);
  for (Int i = 0; i < NINT; ++i) {
    Real L[3], dL[3];
    zorvu::quadraticLineShapes(rule.xi[static_cast<std::size_t>(i)], L, dL);
    V3 t{};
    for (int a = 0; a < 3; ++a) {
      const Int n = NODES[a] - 1;
      t[0] += dL[a] * XG[n], t[1] += dL[a] * YG[n], t[2] += dL[a] * ZG[n];
    }
    // The length of the tangent converts the rule's weight to arc length, so a curved side is
    // integrated along its true shape.
    const Real w = rule.w[static_cast<std::size_t>(i)] * std::sqrt(dot(t, t));
    for (int a = 0; a < 3; ++a)
      for (int b = 0; b < 3; ++b) SIDM[a + 3 * b] += w * L[a] * L[b];
  }
}

void PRV630(Real* VOLM, Real* VOLR, const Real* XG, const Real* YG, const Real* ZG, const Real* TH, const Real* TNOD,
            Int& ICODE, Int& NTH, Int IEL, Int IWR, Int IPSW, Int& IERR) {
  volumeKernel(kTriangle, "PRV630", VOLM, VOLR, XG, YG, ZG, TH, nullptr, nullptr, TNOD, ICODE, 0, 0, NTH, IEL, IWR, IPSW,
               IERR);
}

void PRN630(Real* PRSM, const Real* XG, const Real* YG, const Real* ZG, const Real* TH, const Real* TNOD, Int& ICODE,
            Real ZE, Int IEL, Int IWR, Int IPSW, Int& IERR) {
  // The pressure matrix has no rotational part; the null pointer is never read because AREA is
  // false.
  surfaceKernel(kTriangle, "PRN630", false, PRSM, nullptr, XG, YG, ZG, TH, TNOD, ICODE, 0, 0, ZE, IEL, IWR, IPSW, IERR);
}

void PRC630(Real* ARLM, Real* ARLR, const Real* XG, const Real* YG, const Real* ZG, const Real* TH, const Real* TNOD,
            Int& ICODE, Real ZE, Int IEL, Int IWR, Int IPSW, Int& IERR) {
  surfaceKernel(kTriangle, "PRC630", true, ARLM, ARLR, XG, YG, ZG, TH, TNOD, ICODE, 0, 0, ZE, IEL, IWR, IPSW, IERR);
}

void PRV830(Real* VOLM, Real* VOLR, const Real* XG, const Real* YG, const Real* ZG, const Real* TH, const Real* XIN,
            const Real* ETN, const Real* TNOD, Int NGXI, Int NGET, Int& NTH, Int IEL, Int IWR, Int IPSW, Int& IERR) {
  Int unused = 0;
  volumeKernel(kQuad, "PRV830", VOLM, VOLR, XG, YG, ZG, TH, XIN, ETN, TNOD, unused, NGXI, NGET, NTH, IEL, IWR, IPSW,
               IERR);
}

void PRN830(Real* PRSM, const Real* XG, const Real* YG, const Real* ZG, const Real* TH, const Real* TNOD, Int NGXI,
            Int NGET, Real ZE, Int IEL, Int IWR, Int IPSW, Int& IERR) {
  Int unused = 0;
  surfaceKernel(kQuad, "PRN830", false, PRSM, nullptr, XG, YG, ZG, TH, TNOD, unused, NGXI, NGET, ZE, IEL, IWR, IPSW,
                IERR);
}

void PRC830(Real* ARLM, Real* ARLR, const Real* XG, const Real* YG, const Real* ZG, const Real* TH, const Real* TNOD,
            Int NGXI, Int NGET, Real ZE, Int IEL, Int IWR, Int IPSW, Int& IERR) {
  Int unused = 0;
  surfaceKernel(kQuad, "PRC830", true, ARLM, ARLR, XG, YG, ZG, TH, TNOD, unused, NGXI, NGET, ZE, IEL, IWR, IPSW, IERR);
}

void SCTS33(Real* P, const Real* Q, const Int* ITYPE, const Int* ISL, const Real* XG,
            const Real* YG, const Real* ZG, const Real* TH, Real* T, Int& NGP, Int NLV, Int IFLAG,
            Int ISE, Int ILAY, Int IW, Int IPSW, Int& IERR) {
  // Without a kept object, each call forms the shape and the kernel matrices anew.
  loadVectors(kTriangle, "SCTS33", P, Q, ITYPE, ISL, XG, YG, ZG, TH, T, NGP, 0, 0, NLV, IFLAG, ISE,
              ILAY, IW, IPSW, IERR);
}

void SCQS33(Real* P, const Real* Q, const Int* ITYPE, const Int* ISL, const Real* XG,
            const Real* YG, const Real* ZG, const Real* TH, Real* T, Int NGP1, Int NGP2, Int NLV,
            Int IFLAG, Int ISE, Int ILAY, Int IW, Int IPSW, Int& IERR) {
  Int unused = 0;
  loadVectors(kQuad, "SCQS33", P, Q, ITYPE, ISL, XG, YG, ZG, TH, T, unused, NGP1, NGP2, NLV, IFLAG,
              ISE, ILAY, IW, IPSW, IERR);
}

void curvedShellLoadVectors(CurvedShellLoadGeometry& GEOM, bool TRIANGLE, Real* P, const Real* Q, const Int* ITYPE,
                            const Int* ISL, const Real* XG, const Real* YG, const Real* ZG, const Real* TH, Real* T,
                            Int& NGP, Int NGP1, Int NGP2, Int NLV, Int IFLAG, Int ISE, Int ILAY, Int IW, Int IPSW,
                            Int& IERR) {
  // GEOM is both read and written, and it belongs to the caller, who may pass it again for any
  // element: a changed input is detected and the contents are replaced. Results are the same as
  // without it. For the quadrilateral NGP is not touched.
  if (TRIANGLE) {
    loadVectors(kTriangle, "SCTS33", P, Q, ITYPE, ISL, XG, YG, ZG, TH, T, NGP, 0, 0, NLV, IFLAG, ISE, ILAY, IW, IPSW,
                IERR, &GEOM);
  } else {
    Int unused = 0;
    loadVectors(kQuad, "SCQS33", P, Q, ITYPE, ISL, XG, YG, ZG, TH, T, unused, NGP1, NGP2, NLV, IFLAG, ISE, ILAY, IW,
                IPSW, IERR, &GEOM);
  }
}

namespace {

// Whether GEOM was formed from these inputs (every value equal).
bool sameStrainShape(const CurvedShellStrainGeometry& g, const Shape& s, const Real* XG, const Real* YG,
                     const Real* ZG, const Real* TH, Int ICODIR, Int NIP, Int NPET, bool project) {
  // NIP is compared as the caller gave it, against the value kept from entry. For the triangle it
  // returns as the number of points, so the code has to be set again before the next call or the
  // shape may not match.
  if (!g.formed || g.triangle != s.triangle || g.project != project || g.rule != NIP || g.icodir != ICODIR ||
      (!s.triangle && g.npet != NPET))
    return false;
  for (Int k = 0; k < s.nnod; ++k)
    if (g.xg[k] != XG[k] || g.yg[k] != YG[k] || g.zg[k] != ZG[k] || g.th[k] != TH[k]) return false;
  return true;
}

// The initial-strain kernels of both shapes (see SCTS34, SCQS34). With KEEP, the shape's part
// (nodal systems; functions, determinant, axes and strain matrix of each level) is taken from
// it when it was formed from the same inputs, and otherwise kept in it when the call succeeds.
void initialStrainLoads(const Shape& s, const char* name, Real* RL, const Real* XG, const Real* YG,
                        const Real* ZG, const Real* TH, Int IEL, Int ILAY, const Real* EL,
                        const Real* ELI, Real ANISTR, Int ICODIR, const Real* EPS,
                        const Real* DEPS, Int ICN, Real* TNOD, Int& NIP, Int NPET, bool project,
                        Int IWR, Int IPSW, Int& IERR, CurvedShellStrainGeometry* keep = nullptr) {
  // Load vector of initial strains: B^T D times the strain, summed over the levels. Material and
  // strain values are not part of the kept shape, so they are evaluated again on each call, and
  // calls that differ only in these still reuse the geometry.
  const Int nnod = s.nnod, nd = 5 * nnod;
  IERR = 0;
  for (Int k = 0; k < nd; ++k) RL[k] = 0.0;
  const bool isotropic = ANISTR <= -1.0;
  if (IPSW > 1) {
    entryTrace(IWR, name, IEL, ILAY, XG, YG, ZG, TH, nnod);
    writeUnitLine(IWR, "     ANISTR  = " + realField("(1PE14.6)", ANISTR) + "  ICN =" + intField(ICN, 5));
    if (isotropic)
      writeUnitLine(IWR, "     E    = " + realField("(1PE14.6)", EL[1]) + "  NY   = " + realField("(1PE14.6)", EL[2]));
    const char* labels[10] = {"EPS1", "EPS2", "TAU12", "TAU1Z", "TAU2Z", "DEPS1", "DEPS2", "DTAU12", "DTAU1Z", "DTAU2Z"};
    for (int c = 0; c < 10; ++c) {
      std::string line = "     " + std::string(labels[c]);
      // The trace reads all five columns of both EPS and DEPS whatever ICN is, so at IPSW above 1
      // both arrays must be full size.
      for (Int k = 0; k < nnod; ++k) line += realField("(1PE12.4)", (c < 5 ? EPS : DEPS)[k + nnod * (c % 5)]);
      writeUnitLine(IWR, line);
    }
  }
  auto finish = [&] {
    if (IPSW > 1 && IERR >= 0) {
      PRMN30(RL, 1, nd, 1);
      writeUnitLine(IWR, " LEAVING " + std::string(name) + " FOR ELEMENT" + intField(IEL, 8) + ", LAYER NO." +
                             intField(ILAY, 4));
    }
    if (IERR != 0) curvedShellErrorBlock(IWR, name, IERR, IEL, ILAY);
  };
  // The shape routines trace at IPSW 4 and above: a kept shape would skip their lines.
  if (IPSW >= 4) keep = nullptr;
  const bool reuse = keep != nullptr && sameStrainShape(*keep, s, XG, YG, ZG, TH, ICODIR, NIP, NPET, project);
  const Int rule = NIP;
  PlanePoints points;
  Real D[25] = {};
  bool exact = false;
  // Holds the positive flag for a replaced axis direction apart from IERR, so that it neither
  // stops the loop nor hides an error. It is kept with the shape, and a reused shape reports it
  // again.
  Int warning = 0;
  if (reuse) {
    NIP = keep->nip;
    std::copy(keep->T, keep->T + 9 * nnod, TNOD);
    exact = keep->exact;
    if (isotropic) isotropicMaterial(D, EL, 1.0);
  } else {
    if (keep != nullptr) keep->formed = false, keep->levels.clear();
    // NIP is passed twice: as the triangle's rule code, which is overwritten, and as the XI order
    // of the quadrilateral, which is not.
    if (!planePoints(s, NIP, NIP, NPET, 3, points, IWR, name)) {
      IERR = -2;
      return finish();
    }
    if (curvedShellBadShape(s.triangle, XG, YG, ZG, IWR, IERR)) return finish();
    if (isotropic) isotropicMaterial(D, EL, 1.0);
    if (const Int e = nodalSystems(s, XG, YG, ZG, TNOD, IEL, ICODIR, IWR, IPSW); e < 0) {
      IERR = e;
      return finish();
    }
    exact = flatConstantLayer(s, TNOD, TH);
  }
  // The sign of ICN says how the strains are given and its size whether they vary through the
  // thickness. At -1, 0 and 1 only EPS enters the sums; from 2 upwards and from -2 downwards DEPS
  // enters as well.
  const bool gradient = ICN <= -2 || ICN >= 2;
  const Int levelCount = reuse ? static_cast<Int>(keep->levels.size()) : points.count * (exact ? 1 : 2);
  CurvedShellStrainGeometry::Level fresh;
  for (Int lv = 0; lv < levelCount; ++lv) {
    const CurvedShellStrainGeometry::Level* L = &fresh;
    if (reuse) {
      L = &keep->levels[static_cast<std::size_t>(lv)];
    } else {
      // The shape's part of the level: point p at thickness coordinate ZE.
      const Int p = exact ? lv : lv / 2, z = exact ? 0 : lv % 2;
      Real d1[kMaxNodes], d2[kMaxNodes], n[kMaxNodes], m[kMaxNodes];
      evaluate(s, points.s1[p], points.s2[p], d1, d2, n);
      const Real* N = n;
      if (project) {
        SH6P30(points.s1[p], points.s2[p], m);
        N = m;
      }
      const Real ze = exact ? 0.0 : (z == 0 ? -kGauss2 : kGauss2);
      Real J[9], G[9], detj = 0.0;
      Int e = 0;
      JACO30(J, G, detj, d1, d2, N, XG, YG, ZG, TH, TNOD, ze, IEL, nnod, IWR, IPSW, e);
      if (e < 0) {
        IERR = e;
        return finish();
      }
      curvedShellPointAxes(J, ICODIR, fresh.axes, warning);
      Real B0[5 * kMaxDof], B1[5 * kMaxDof];
      curvedShellStrainMatrix(nnod, d1, d2, N, G, fresh.axes, TNOD, TH, B0, B1);
      std::copy(N, N + nnod, fresh.N);
      fresh.ze = ze;
      fresh.wdet = points.weight[p] * detj;
      for (Int k = 0; k < 5 * nd; ++k) {
        if (exact) {
          // The thickness integrals 2 and 2/3 are put into the stored matrices, so WDET needs no
          // further factor. In the two-level case Z1 is not set, and the sum below does not read
          // it.
          fresh.Z0[k] = 2.0 * B0[k], fresh.Z1[k] = (2.0 / 3.0) * B1[k];
        } else {
          fresh.Z0[k] = B0[k] + ze * B1[k];
        }
      }
      if (keep != nullptr) keep->levels.push_back(fresh);
    }
    const Real* N = L->N;
    const Real ze = L->ze;
    // The strains at the point in the local axes: mean and half-difference over the layer.
    Real e0[5] = {}, de[5] = {};
    // One value a node, applied equally in both in-plane directions and without shear. Such a
    // strain is the same in all in-plane axes, so it needs no turn from the material axes later.
    if (ICN < 0) {
      for (Int k = 0; k < nnod; ++k) {
        e0[0] += N[k] * EPS[k];
        if (gradient) de[0] += N[k] * DEPS[k];
      }
      e0[1] = e0[0], de[1] = de[0];
    } else {
      for (int i = 0; i < 5; ++i)
        for (Int k = 0; k < nnod; ++k) {
          e0[i] += N[k] * EPS[k + nnod * i];
          if (gradient) de[i] += N[k] * DEPS[k + nnod * i];
        }
    }
    if (!isotropic) {
      Real A[9], AINV[9], delta = 0.0;
      Int f = 0;
      // Runs for reused levels too, with the kept axes, because the material may have changed
      // since the shape was formed.
      DINT30(D, delta, A, EL, ELI, L->axes, IWR, IPSW, f);
      if (f < 0) {
        IERR = f;
        return finish();
      }
      if (ICN >= 0) {
        Int g = 0;
        // The matrix A takes local strains to material axes, so its inverse brings the given
        // strains back. A singular one ends the call with flag -6.
        INVM12(A, AINV, 3, numcon.word(32), g);
        if (g < 0) {
          IERR = -6;
          return finish();
        }
        // Material to local axes: AINV for the in-plane strains, the turn back by DELTA for
        // the transverse shear pair.
        const Real c = std::cos(delta), sn = std::sin(delta);
        for (Real* x : {e0, de}) {
          // The old in-plane values are copied first, since each new component needs all three of
          // them.
          const Real a[3] = {x[0], x[1], x[2]};
          for (int i = 0; i < 3; ++i) x[i] = AINV[i] * a[0] + AINV[i + 3] * a[1] + AINV[i + 6] * a[2];
          // With DELTA at 90 degrees a pure first shear of 1 becomes 0 and 1: it moves wholly to
          // the second component.
          const Real g13 = c * x[3] - sn * x[4], g23 = sn * x[3] + c * x[4];
          x[3] = g13, x[4] = g23;
        }
      }
    }
    Real s0[5] = {}, s1[5] = {};
    for (int r = 0; r < 5; ++r)
      for (int c = 0; c < 5; ++c) {
        // S0 is the stress from the strain at this level, or from the mean strain in the one-level
        // case. S1 is the stress from the half-difference and is used only there, paired with Z1,
        // as the mixed products cancel over the thickness.
        s0[r] += D[r + 5 * c] * (exact ? e0[c] : e0[c] + ze * de[c]);
        s1[r] += D[r + 5 * c] * de[c];
      }
    const Real wdet = L->wdet;
    for (Int col = 0; col < nd; ++col) {
      Real sum = 0.0;
      const Real* z0 = L->Z0 + 5 * col;
      const Real* z1 = L->Z1 + 5 * col;
      for (int r = 0; r < 5; ++r) {
        if (exact) {
          sum += z0[r] * s0[r] + z1[r] * s1[r];
        } else {
          sum += z0[r] * s0[r];
        }
      }
      RL[col] += wdet * sum;
    }
  }
  if (reuse) {
    warning = keep->warning;
  } else if (keep != nullptr) {
    // Formed whole: keep the inputs and what the shape gave.
    keep->formed = true;
    keep->triangle = s.triangle, keep->project = project;
    keep->rule = rule, keep->npet = NPET, keep->icodir = ICODIR;
    std::copy(XG, XG + nnod, keep->xg), std::copy(YG, YG + nnod, keep->yg);
    std::copy(ZG, ZG + nnod, keep->zg), std::copy(TH, TH + nnod, keep->th);
    keep->nip = NIP, keep->warning = warning, keep->exact = exact;
    std::copy(TNOD, TNOD + 9 * nnod, keep->T);
  }
  // The warning is moved to IERR last, so the load vector is complete even though the exit prints
  // an error block for it.
  if (warning > 0) IERR = warning;
  finish();
}

}  // namespace

void SCTS34(Real* RL, const Real* XG, const Real* YG, const Real* ZG, const Real* TH, Int IEL,
            Int ILAY, const Real* EL, const Real* ELI, Real ANISTR, Int ICODIR, const Real* EPS,
            const Real* DEPS, Int ICN, Real* TNOD, Int& NIP, Int IPROJ, Int IWR, Int IPSW,
            Int& IERR) {
  // The projection is used only for IPROJ equal to 1. It then weights the thickness direction and
  // also interpolates the nodal strains.
  initialStrainLoads(kTriangle, "SCTS34", RL, XG, YG, ZG, TH, IEL, ILAY, EL, ELI, ANISTR, ICODIR, EPS,
                     DEPS, ICN, TNOD, NIP, 0, IPROJ == 1, IWR, IPSW, IERR);
}

void SCQS34(Real* RL, const Real* XG, const Real* YG, const Real* ZG, const Real* TH, Int IEL,
            Int ILAY, const Real* EL, const Real* ELI, Real ANISTR, Int ICODIR, const Real* EPS,
            const Real* DEPS, Int ICN, Real* TNOD, Int NPXI, Int NPET, Int IWR, Int IPSW,
            Int& IERR) {
  initialStrainLoads(kQuad, "SCQS34", RL, XG, YG, ZG, TH, IEL, ILAY, EL, ELI, ANISTR, ICODIR, EPS,
                     DEPS, ICN, TNOD, NPXI, NPET, false, IWR, IPSW, IERR);
}

void curvedShellStrainLoads(CurvedShellStrainGeometry& GEOM, bool TRIANGLE, Real* RL, const Real* XG,
                            const Real* YG, const Real* ZG, const Real* TH, Int IEL, Int ILAY, const Real* EL,
                            const Real* ELI, Real ANISTR, Int ICODIR, const Real* EPS, const Real* DEPS, Int ICN,
                            Real* TNOD, Int& NIP, Int NPET, Int IPROJ, Int IWR, Int IPSW, Int& IERR) {
  // The quadrilateral branch passes false for the projection, so IPROJ affects the triangle alone.
  // NIP is the triangle's rule code or the quadrilateral's XI order, and NPET is read only for the
  // latter.
  if (TRIANGLE) {
    initialStrainLoads(kTriangle, "SCTS34", RL, XG, YG, ZG, TH, IEL, ILAY, EL, ELI, ANISTR, ICODIR, EPS, DEPS,
                       ICN, TNOD, NIP, 0, IPROJ == 1, IWR, IPSW, IERR, &GEOM);
  } else {
    initialStrainLoads(kQuad, "SCQS34", RL, XG, YG, ZG, TH, IEL, ILAY, EL, ELI, ANISTR, ICODIR, EPS, DEPS, ICN,
                       TNOD, NIP, NPET, false, IWR, IPSW, IERR, &GEOM);
  }
}

}  // namespace pelmox
