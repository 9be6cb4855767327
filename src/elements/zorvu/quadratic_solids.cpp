// The 10-node tetrahedron and the 15-node prism (see the header). One point loop serves both:
// D·B is formed once per point and reused for the upper blocks; fixed-size storage only.
#include "elements/zorvu/quadratic_solids.hpp"

#include <array>
#include <span>
#include <vector>

#include "elements/matrix_trace_prints.hpp"
#include "elements/numeric_constants.hpp"
#include "elements/zorvu/element_trace.hpp"
#include "elements/zorvu/solid_shape_functions.hpp"

namespace pelmox {

namespace {

constexpr int kMaxNodes = zorvu::kMaxSolidNodes;
using Point = zorvu::SolidPoint;

// A view of one element's geometry together with its trace settings. The coordinate arrays stay
// the caller's and must outlive the call; nodes, 10 or 15, sets all loop limits and block
// positions below.
struct Element {
  int nodes;
  const Real *X, *Y, *Z;
  Int IEL, IW, IPSW;
};

// First word of block (i, j), 0-based with j >= i, in an upper triangle stored row by row with
// nine words a block. For n = 10, block (1, 1) follows the ten blocks of row 0 and starts at 90;
// block (9, 9) starts at 9 * (90 - 36) = 486. The halving is exact because i * (i - 1) is even.
int blockStart(int n, int i, int j) { return 9 * (i * n - i * (i - 1) / 2 + (j - i)); }
// The tetrahedron needs 9 * 10 * 11 / 2 = 495 words and the prism 9 * 15 * 16 / 2 = 1080, the
// literal sizes used in the kernels below.
int packedWords(int n) { return 9 * n * (n + 1) / 2; }

// Adds w·|J|·B^T D B of one point into the packed blocks EK; false on a Jacobian failure.
bool addStiffness(Real* EK, const Element& el, const Point& p, const Real* D, Int& IERR) {
  const int n = el.nodes;
  Real jac[9], jaci[9], detj = 0.0;
  JACI31(jac, jaci, detj, p.dn[0], p.dn[1], p.dn[2], el.X, el.Y, el.Z, el.IEL, n, el.IW, el.IPSW,
         IERR);
  // A failing point adds nothing to EK, but the sums of the points before it remain there, so EK
  // is not usable once IERR is negative.
  if (IERR < 0) return false;
  Real d[3][kMaxNodes];
  for (int k = 0; k < n; ++k)
    for (int j = 0; j < 3; ++j)
      d[j][k] = jaci[j] * p.dn[0][k] + jaci[j + 3] * p.dn[1][k] + jaci[j + 6] * p.dn[2][k];
  // B columns in the order (xx, yy, zz, xy, yz, zx); DB and the scaled B per freedom.
  Real db[6][3 * kMaxNodes], bs[6][3 * kMaxNodes];
  // The integration factor goes into bs alone, so it enters the product of bs and db once. It may
  // be negative: the centroid of the 5-point tetrahedron rule has a negative weight.
  const Real f = p.w * detj;
  for (int k = 0; k < n; ++k) {
    const Real x = d[0][k], y = d[1][k], z = d[2][k];
    // The three columns of B for the x, y and z freedoms of node k, in the caller's order of D
    // with yz before zx. D can therefore be used without the reordering that the stress routines
    // need.
    const std::array<Real, 6> col[3] = {
        {x, 0, 0, y, 0, z}, {0, y, 0, x, z, 0}, {0, 0, z, 0, y, x}};
    for (int a = 0; a < 3; ++a)
      for (int r = 0; r < 6; ++r) {
        Real s = 0.0;
        for (int q = 0; q < 6; ++q) s += D[r + 6 * q] * col[a][q];
        db[r][3 * k + a] = s;
        bs[r][3 * k + a] = f * col[a][r];
      }
  }
  // The stiffness is symmetric, so only blocks with j >= i are formed. Inside a block the words
  // run by columns, ri + 3 * cj. Points are added up, which relies on the caller having cleared
  // EK.
  for (int i = 0; i < n; ++i)
    for (int j = i; j < n; ++j) {
      Real* blk = EK + blockStart(n, i, j);
      for (int cj = 0; cj < 3; ++cj)
        for (int ri = 0; ri < 3; ++ri) {
          Real s = 0.0;
          for (int r = 0; r < 6; ++r) s += bs[r][3 * i + ri] * db[r][3 * j + cj];
          blk[ri + 3 * cj] += s;
        }
    }
  return true;
}

// Integrates the mass over the points: consistent into the first word of each block (then
// copied to the fifth and ninth), or lumped by diagonal scaling into EMD. False on a Jacobian
// failure.
bool integrateMass(Real* EM, Real* EMD, const Element& el, std::span<const Point> pts, Real RO,
                   Int LUMP, Int& IERR) {
  const int n = el.nodes;
  // Both arrays are cleared whichever form is wanted, so EM and EMD must both have their full
  // size. With LUMP 1, EM stays zero; otherwise EMD does.
  for (int k = 0; k < packedWords(n); ++k) EM[k] = 0.0;
  for (int k = 0; k < 3 * n; ++k) EMD[k] = 0.0;
  Real H[kMaxNodes] = {}, F = 0.0;
  for (const Point& p : pts) {
    Real jac[9], jaci[9], detj = 0.0;
    JACI31(jac, jaci, detj, p.dn[0], p.dn[1], p.dn[2], el.X, el.Y, el.Z, el.IEL, n, el.IW,
           el.IPSW, IERR);
    if (IERR < 0) return false;
    const Real c = p.w * detj * RO;
    for (int i = 0; i < n; ++i)
      for (int j = i; j < n; ++j) {
        const Real v = p.N[i] * p.N[j] * c;
        if (LUMP != 1) {
          // The mass couples equal directions only and is the same in all three, so one word per
          // block is summed here and the off-diagonal words keep their zeros.
          EM[blockStart(n, i, j)] += v;
        } else {
          F += v;
          if (j == i) H[i] += v;
        }
      }
  }
  if (LUMP != 1) {
    for (int b = 0; b < packedWords(n); b += 9) EM[b + 4] = EM[b + 8] = EM[b];
  } else {
    Real C = 0.0;
    for (int i = 0; i < n; ++i) C += H[i];
    // F holds the upper triangle with its diagonal and C the diagonal alone, so 2F - C is the sum
    // of the full symmetric matrix. With diagonal 2, 2 and off-diagonal 1: F = 5, C = 4, M = 6. As
    // the shape functions add up to one, M is the element's mass.
    const Real M = 2.0 * F - C;
    // Each node gets its share H[i] / C of the mass in all three directions. In the example above
    // that is 6 * 2 / 4 = 3 per node, so the total of 6 is kept in each direction.
    for (int i = 0; i < n; ++i)
      for (int a = 0; a < 3; ++a) EMD[3 * i + a] = M * H[i] / C;
  }
  return true;
}

void coordinateLines(const Element& el) {
  zorvu::traceLine(el.IW, "     NODAL POINT COORDINATES:");
  zorvu::traceLine(el.IW, "            NODE            XG         YG         ZG");
  for (int k = 0; k < el.nodes; ++k) {
    const Real v[] = {static_cast<Real>(k + 1), el.X[k], el.Y[k], el.Z[k]};
    zorvu::traceReals(el.IW, "", v);
  }
}

}  // namespace

namespace zorvu {

// The weights of each rule add up to 1/6, the volume of the reference tetrahedron: 4/24 for four
// points, -2/15 + 4 * 0.075 for five, (4 + 24 + 32)/360 for eleven. A new rule has to keep this
// sum or the mass comes out wrong. An unknown INT gives an empty list, which ITET35 takes as a
// refusal.
std::vector<SolidPoint> tetrahedronRule(Int INT) {
  struct P {
    Real l1, l2, l3, w;
  };
  std::vector<P> raw;
  const Real q = 0.25, s = 1.0 / 6.0;
  switch (INT) {
    case 1:
      raw = {{q, q, q, s}};
      break;
    case 4: {
      const Real a = 0.5854102, b = 0.1381966, w = 1.0 / 24.0;
      raw = {{a, b, b, w}, {b, a, b, w}, {b, b, a, w}, {b, b, b, w}};
      break;
    }
    case 5: {
      const Real h = 0.5, w = 0.075;
      raw = {{q, q, q, -2.0 / 15.0}, {h, s, s, w}, {s, h, s, w}, {s, s, h, w}, {s, s, s, w}};
      break;
    }
    case 11: {
      const Real c = 1.0 / 360.0, e = 1.0 / 90.0, h = 0.5;
      raw = {{1, 0, 0, c}, {0, 1, 0, c}, {0, 0, 1, c}, {0, 0, 0, c},  // corners
             {h, 0, 0, e}, {0, h, 0, e}, {0, 0, h, e},                // edges to the apex
             {0, h, h, e}, {h, 0, h, e}, {h, h, 0, e},                // edges of the base
             {q, q, q, 8.0 / 90.0}};
      break;
    }
    default:
      break;
  }
  std::vector<Point> pts(raw.size());
  for (size_t k = 0; k < raw.size(); ++k) {
    // The table stores three coordinates and the fourth follows from their sum. The last point of
    // the 4-point rule, (b, b, b), thus gets 1 - 3 * 0.1381966 = 0.5854102, the same value as a.
    const Real l4 = 1.0 - raw[k].l1 - raw[k].l2 - raw[k].l3;
    DSTE30(pts[k].dn[0], pts[k].dn[1], pts[k].dn[2], raw[k].l1, raw[k].l2, raw[k].l3, l4);
    SHTE30(pts[k].N, raw[k].l1, raw[k].l2, raw[k].l3, l4);
    pts[k].w = raw[k].w;
  }
  return pts;
}

std::vector<SolidPoint> prismRule(Int INTT, Int INTZE, Int IW) {
  // The counts are checked before the arrays are filled, as these hold just the largest legal
  // rules, 7 triangle points and 4 levels. The empty list tells the callers to refuse.
  if ((INTT != 3 && INTT != 4 && INTT != 7) || INTZE < 2 || INTZE > 4) return {};
  Real l1[7], l2[7], tw[7], zx[4], zw[4];
  Int e = 0;
  TRIN30(l1, l2, tw, INTT, static_cast<Int4>(IW), 0, e);
  GAUS30(zx, zw, INTZE);
  std::vector<Point> pts;
  // Here the levels run fastest, the reverse of the stress points in IPRI32. The point number in
  // an IPRI31 error line follows this order: with two levels, point 6 is the second level of the
  // third triangle point.
  for (Int t = 0; t < INTT; ++t)
    for (Int z = 0; z < INTZE; ++z) {
      Point p;
      const Real l3 = 1.0 - l1[t] - l2[t];
      DSPR30(p.dn[0], p.dn[1], p.dn[2], l1[t], l2[t], l3, zx[z]);
      SHPR30(p.N, l1[t], l2[t], l3, zx[z]);
      p.w = tw[t] * zw[z];
      pts.push_back(p);
    }
  return pts;
}

}  // namespace zorvu

using zorvu::prismRule;
using zorvu::tetrahedronRule;

void ITET31(Real* EK, const Real* X, const Real* Y, const Real* Z, const Real* D, Int IEL, Int INT,
            Int IW, Int IPSW, Int& IERR) {
  const Element el{10, X, Y, Z, IEL, IW, IPSW};
  IERR = 0;
  auto inputs = [&] {
    coordinateLines(el);
    zorvu::traceLine(IW, "ELASTICITY MATRIX (D):");
    PRM630(D, 6, 6, IW);
    zorvu::traceInt(IW, "NUMBER OF INTEGRATION POINTS IN THE TETRAHEDRON ARE TO BE 5 AND IT IS :",
                    INT);
    zorvu::traceInt(IW, "WRITE UNIT (IW) =", IW);
    zorvu::traceInt(IW, " PRINT SWITCH (IPSW)=", IPSW);
  };
  if (IPSW >= 2) {
    zorvu::traceInt(IW, " ENTERING ITET31 FOR ELEMENT ", IEL);
    inputs();
  }
  // EK is cleared before INT is tested, so a refused call returns a zero matrix, and addStiffness
  // has zeros to add to.
  for (int k = 0; k < 495; ++k) EK[k] = 0.0;
  // The argument is the 1-based number of the failed point, or 0 when the count itself was refused
  // and there is no determinant to mention. The inputs are added only if the entry trace has not
  // written them already.
  auto errorExit = [&](Int point) {
    if (IPSW < 2) inputs();
    zorvu::elementErrorReport(IW, "ITET31", IERR, IEL);
    if (point > 0)
      zorvu::traceInt(IW, "     THE DETERMINANT OF THE JACOBIAN MATRIX FOR INTEGRATION POINT ",
                      point);
    zorvu::traceInt(IW, " LEAVING ITET31 FOR ELEMENT ", IEL);
  };
  // Only the 5-point rule integrates the quadratic integrand exactly; any other count is refused.
  if (INT != 5) {
    IERR = -1;
    return errorExit(0);
  }
  const auto pts = tetrahedronRule(5);
  for (size_t v = 0; v < pts.size(); ++v)
    if (!addStiffness(EK, el, pts[v], D, IERR)) return errorExit(static_cast<Int>(v + 1));
  if (IPSW >= 2) {
    zorvu::traceInt(IW, "     ELEMENT STIFFNESS MATRIX NO.", IEL);
    PRM630(EK, 1, 495, IW);
    zorvu::traceInt(IW, " LEAVING ITET31 FOR ELEMENT ", IEL);
  }
}

void ITET35(Real* EM, Real* EMD, const Real* X, const Real* Y, const Real* Z, Real RO, Int INT,
            Int LUMP, Int IEL, Int IW, Int IPSW, Int& IERR) {
  const Element el{10, X, Y, Z, IEL, IW, IPSW};
  IERR = 0;
  if (IPSW >= 2) {
    zorvu::traceInt(IW, " ENTERING ITET35 FOR ELEMENT ", IEL);
    coordinateLines(el);
    const Real r[] = {RO};
    zorvu::traceReals(IW, "SPECIFIC MASS (RO)=  ", r);
    zorvu::traceInt(IW, "NUMBER OF INTEGRATION POINTS IN THE TETRAHEDRON (INT)=", INT);
    zorvu::traceLine(IW, ", LEGAL VALUES 1, 4, 5 AND 11");
    zorvu::traceInt(IW, "THE LUMP SWITCH IS:", LUMP);
  }
  auto leave = [&] { zorvu::traceInt(IW, " LEAVING ITET35 FOR ELEMENT ", IEL); };
  // Building the rule is also the test of INT. A refusal leaves before integrateMass runs, so EM
  // and EMD keep what the caller had in them.
  const auto pts = tetrahedronRule(INT);
  if (pts.empty()) {
    IERR = -1;
    zorvu::elementErrorReport(IW, "ITET35", IERR, IEL);
    zorvu::traceInt(IW, "NUMBER OF INTEGRATION POINTS IN THE TETRAHEDRON (INT)=", INT);
    zorvu::traceLine(IW, ", LEGAL VALUES 1, 4, 5 AND 11");
    return leave();
  }
  // After a Jacobian failure the consistent EM holds the sum of the earlier points. In the lumped
  // case both arrays are zero, because EMD is filled only after the last point.
  if (!integrateMass(EM, EMD, el, pts, RO, LUMP, IERR)) {
    for (int k = 0; k < 3; ++k) zorvu::traceLine(IW, "");
    zorvu::traceLine(IW, " *** ERROR RETURN FROM ITET35 ***");
    return leave();
  }
  if (IPSW >= 2) {
    zorvu::traceInt(IW, "ELEMENT MASS MATRIX FOR ELEMENT NO:", IEL);
    if (LUMP == 1) PRM630(EMD, 1, 30, IW);
    else PRM630(EM, 1, 495, IW);
    leave();
  }
}

void IPRI31(Real* EK, const Real* X, const Real* Y, const Real* Z, const Real* D, Int IEL,
            Int INTT, Int INTZE, Int IW, Int IPSW, Int& IERR) {
  const Element el{15, X, Y, Z, IEL, IW, IPSW};
  IERR = 0;
  auto inputs = [&] {
    coordinateLines(el);
    zorvu::traceLine(IW, "ELASTICITY MATRIX (D):");
    PRM630(D, 6, 6, IW);
    zorvu::traceInt(IW, "INTT=", INTT);
    zorvu::traceLine(IW, "WHILE LEGAL VALUES ARE 3,4 OR 7");
    zorvu::traceInt(IW, "NUMBER OF INTEGRATION POINTS IN THE ZETA-DIRECTION (INTZE) =", INTZE);
    zorvu::traceInt(IW, "WRITE UNIT (IW) =", IW);
    zorvu::traceInt(IW, " PRINT SWITCH (IPSW)=", IPSW);
  };
  if (IPSW >= 2) {
    zorvu::traceInt(IW, "*ENTERING*IPRI31 FOR ELEMENT ", IEL);
    inputs();
  }
  // The same order as in ITET31: the matrix is zeroed before the counts are judged, so an illegal
  // INTT or INTZE returns zeros.
  for (int k = 0; k < 1080; ++k) EK[k] = 0.0;
  auto errorExit = [&](Int point) {
    if (IPSW < 2) inputs();
    zorvu::elementErrorReport(IW, "IPRI31", IERR, IEL);
    if (point > 0)
      zorvu::traceInt(IW, "     THE DETERMINANT OF THE JACOBIAN MATRIX FOR INTEGRATION POINT",
                      point);
    zorvu::traceInt(IW, " LEAVING IPRI31 FOR ELEMENT ", IEL);
  };
  // A single point through the height gives no stiffness: counts outside 2..4 are refused.
  const auto pts = prismRule(INTT, INTZE, IW);
  if (pts.empty()) {
    IERR = -1;
    return errorExit(0);
  }
  // The loop stops at the first failing point and reports its number counted from 1, up to INTT *
  // INTZE, for example 21 for 7 by 3.
  for (size_t v = 0; v < pts.size(); ++v)
    if (!addStiffness(EK, el, pts[v], D, IERR)) return errorExit(static_cast<Int>(v + 1));
  if (IPSW >= 2) {
    zorvu::traceInt(IW, "     ELEMENT STIFFNESS MATRIX NO.", IEL);
    PRM630(EK, 1, 1080, IW);
    zorvu::traceInt(IW, " LEAVING IPRI31 FOR ELEMENT ", IEL);
  }
}

void IPRI35(Real* EM, Real* EMD, const Real* X, const Real* Y, const Real* Z, Real RO, Int INT,
            Int LUMP, Int IEL, Int IW, Int IPSW, Int& IERR) {
  const Element el{15, X, Y, Z, IEL, IW, IPSW};
  IERR = 0;
  if (IPSW >= 2) {
    zorvu::traceInt(IW, " ENTERING IPRI35 FOR ELEMENT ", IEL);
    coordinateLines(el);
    const Real r[] = {RO};
    zorvu::traceReals(IW, "SPECIFIC MASS (RO)=  ", r);
    zorvu::traceInt(IW, "NUMBER OF INTEGRATION POINTS IN THE ZE-DIRECTION (INT)=", INT);
    zorvu::traceLine(IW, "VALUES ARE 3 AND 4");
    zorvu::traceInt(IW, "THE LUMP SWITCH IS:", LUMP);
  }
  auto leave = [&] { zorvu::traceInt(IW, " LEAVING IPRI35 FOR ELEMENT ", IEL); };
  // One or two points through the height leave the mass zero or singular: refused.
  const auto pts = INT == 3 || INT == 4 ? prismRule(7, INT, IW) : std::vector<Point>{};
  if (pts.empty()) {
    IERR = -1;
    zorvu::elementErrorReport(IW, "IPRI35", IERR, IEL);
    zorvu::traceInt(IW, "NUMBER OF INTEGRATION POINTS IN THE ZE-DIRECTION (INT)=", INT);
    zorvu::traceLine(IW, "VALUES ARE 3 AND 4");
    return leave();
  }
  if (!integrateMass(EM, EMD, el, pts, RO, LUMP, IERR)) {
    for (int k = 0; k < 3; ++k) zorvu::traceLine(IW, "");
    zorvu::traceLine(IW, " *** ERROR RETURN FROM IPRI35 ***");
    return leave();
  }
  if (IPSW >= 2) {
    zorvu::traceInt(IW, "ELEMENT MASS MATRIX FOR ELEMENT NO:", IEL);
    // LUMP 1 selects the diagonal form, and any other value the consistent one. The trace prints
    // the array that was filled, 3 * 15 = 45 words or the 1080 packed ones.
    if (LUMP == 1) PRM630(EMD, 1, 45, IW);
    else PRM630(EM, 1, 1080, IW);
    leave();
  }
}

}  // namespace pelmox
