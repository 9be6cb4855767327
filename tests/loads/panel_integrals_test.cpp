// Tests of the panel influence integrals. Independent truths: the signed solid angle of a
// triangle (Van Oosterom-Strackee) for the sum of the dipole values, 4*pi and 0 for a closed
// box, hand-evaluated polar rules at a vertex, 20-point Gauss-Legendre references of the
// exact line integrals, and a fine polar quadrature of the warped-panel dipole.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "common/datahandling_test_support.hpp"
#include "loads/panel_integrals.hpp"
#include "panel_mesh.hpp"

namespace pelmox::testing {
namespace {

constexpr Real kPi = std::numbers::pi;
constexpr Real kFarAbove = 1.0E7;  // a water level whose image terms are below 1e-14

class PanelIntegrals : public DhsFixture {};

// Signed solid angle of triangle A B C seen from P, positive when P lies on the side the
// normal (B-A)x(C-A) turns away from (Van Oosterom-Strackee).
Real solidAngle(const Point& p, const Point& a, const Point& b, const Point& c) {
  const Point r1{a[0] - p[0], a[1] - p[1], a[2] - p[2]}, r2{b[0] - p[0], b[1] - p[1], b[2] - p[2]},
      r3{c[0] - p[0], c[1] - p[1], c[2] - p[2]};
  auto dot = [](const Point& x, const Point& y) { return x[0] * y[0] + x[1] * y[1] + x[2] * y[2]; };
  const Point x23{r2[1] * r3[2] - r2[2] * r3[1], r2[2] * r3[0] - r2[0] * r3[2],
                  r2[0] * r3[1] - r2[1] * r3[0]};
  const Real l1 = std::sqrt(dot(r1, r1)), l2 = std::sqrt(dot(r2, r2)), l3 = std::sqrt(dot(r3, r3));
  return 2 * std::atan2(dot(r1, x23),
                        l1 * l2 * l3 + dot(r1, r2) * l3 + dot(r1, r3) * l2 + dot(r2, r3) * l1);
}

// Nodes and weights of the N-point Gauss-Legendre rule on [0, 1] (Newton on P_N).
void gaussLegendre(int n, std::vector<Real>& x, std::vector<Real>& w) {
  x.assign(n, 0.0);
  w.assign(n, 0.0);
  for (int i = 0; i < n; ++i) {
    Real z = std::cos(kPi * (i + 0.75) / (n + 0.5)), dp = 0.0;
    for (int it = 0; it < 100; ++it) {
      Real p0 = 1.0, p1 = z;
      for (int k = 2; k <= n; ++k) {
        const Real p2 = ((2 * k - 1) * z * p1 - (k - 1) * p0) / k;
        p0 = p1;
        p1 = p2;
      }
      dp = n * (z * p1 - p0) / (z * z - 1);
      const Real dz = p1 / dp;
      z -= dz;
      if (std::abs(dz) < 1e-16) break;
    }
    x[i] = (1 - z) / 2;
    w[i] = 1.0 / ((1 - z * z) * dp * dp);
  }
}

// The exact line integrals of DSLINE summed with an N-point Gauss rule across the sweep.
void gaussSweep(int n, const Point& p, const Point& v1, const Point& v2, const Point& v3,
                Real* dip, Real* sour) {
  const Point e2{v2[0] - v1[0], v2[1] - v1[1], v2[2] - v1[2]}, e3{v3[0] - v1[0], v3[1] - v1[1],
                                                                  v3[2] - v1[2]};
  const Real rn[3] = {e2[1] * e3[2] - e2[2] * e3[1], e2[2] * e3[0] - e2[0] * e3[2],
                      e2[0] * e3[1] - e2[1] * e3[0]};
  const Real rnabs = std::sqrt(rn[0] * rn[0] + rn[1] * rn[1] + rn[2] * rn[2]);
  std::vector<Real> x, w;
  gaussLegendre(n, x, w);
  for (int k = 0; k < 3; ++k) dip[k] = sour[k] = 0.0;
  for (int i = 0; i < n; ++i) {
    Real s[3], d[3];
    DSLINE(x[i], s, d, p.data(), v1.data(), v2.data(), v3.data(), rn, rnabs);
    for (int k = 0; k < 3; ++k) dip[k] += w[i] * d[k], sour[k] += w[i] * s[k];
  }
}

std::vector<Real> triangle(const Point& a, const Point& b, const Point& c) {
  return {a[0], b[0], c[0], a[1], b[1], c[1], a[2], b[2], c[2]};
}

TEST_F(PanelIntegrals, ExactLineIntegralsGiveTheSolidAngleAtEveryScale) {
  // A 50-line Gauss sweep of the exact line integrals against the closed form. The scales
  // 0.01 and 100 keep the dipoles: the on-the-line test is relative to the panel's size.
  const Point a{0.1, 0.2, 0}, b{1.3, -0.1, 0.2}, c{0.4, 1.1, -0.1};
  const std::vector<Point> points{{0.5, 0.4, 0.7}, {0.5, 0.4, -0.3}, {3, -2, 1}, {-0.5, 2, 0.05}};
  for (Real scale : {1.0, 0.01, 100.0}) {
    auto s = [&](const Point& q) { return Point{q[0] * scale, q[1] * scale, q[2] * scale}; };
    for (const auto& p : points) {
      Real dip[3], sour[3];
      gaussSweep(50, s(p), s(a), s(b), s(c), dip, sour);
      EXPECT_NEAR(dip[0] + dip[1] + dip[2], -solidAngle(s(p), s(a), s(b), s(c)), 1e-10)
          << "scale " << scale << " point " << p[0] << " " << p[1] << " " << p[2];
    }
  }
}

TEST_F(PanelIntegrals, ClosedBoxSeesFourPiInsideAndNothingOutside) {
  // Normals point into the box: the dipole values of all panels sum to 4*pi at an inside
  // point and to 0 outside. Triangles through DIPSO3 (near and far rules), quadrilaterals
  // through the 2 x 2 Gauss rule; the tolerance is the rule's error on this mesh.
  struct Case {
    bool triangles;
    int div;
    Real tol;
  };
  for (const Case& cs : {Case{true, 2, 2e-3}, Case{false, 4, 2e-2}}) {
    const PanelMesh mesh = boxMesh(2, 3, 1, cs.div, cs.triangles);
    for (const auto& [p, expected] : std::vector<std::pair<Point, Real>>{
             {{1.0, 1.5, 0.5}, 4 * kPi}, {{0.6, 2.2, 0.3}, 4 * kPi}, {{3.5, 1.0, 0.5}, 0.0}}) {
      Real sum = 0.0;
      for (std::size_t e = 0; e < mesh.panels.size(); ++e) {
        const auto v = mesh.layout(e);
        if (cs.triangles) {
          Real dip[3], sour[3];
          Int ierr = 0;
          DIPSO3(p.data(), v.data(), dip, sour, kFarAbove, safe.IW(), ierr);
          ASSERT_EQ(ierr, 0);
          sum += dip[0] + dip[1] + dip[2];
        } else {
          Real dip[4], sour[4];
          DSQREG(v.data(), p.data(), kFarAbove, sour, dip, 0);
          sum += dip[0] + dip[1] + dip[2] + dip[3];
        }
      }
      EXPECT_NEAR(sum, expected, cs.tol * 4 * kPi)
          << (cs.triangles ? "triangles" : "quadrilaterals") << " at " << p[0] << " " << p[1]
          << " " << p[2];
    }
  }
}

TEST_F(PanelIntegrals, VertexRulesOfTheUnitRightTriangle) {
  // P at a vertex: dipoles 0, sources by the four-direction polar rule. Vertex 1 at the right
  // angle: the rule gives 1.2451810 against the exact sqrt(2)*ln(1+sqrt(2)) = 1.2464505. With
  // the right angle listed as vertex 2 or 3 the rules of those vertices take it (mirror images
  // of each other, equal values), within the rules' error of the same exact value.
  const Point v1{0, 0, 0}, v2{1, 0, 0}, v3{0, 1, 0};
  Real dip[3], sour[3];
  Int ierr = 0;
  DSVER1(v1.data(), v1.data(), v2.data(), v3.data(), dip, sour, safe.IW(), ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_NEAR(sour[0] + sour[1] + sour[2], 1.2451810, 5e-8);
  for (Real d : dip) EXPECT_EQ(d, 0.0);
  // The corner's own shape function dominates; the other two are equal by symmetry.
  EXPECT_GT(sour[0], sour[1]);
  EXPECT_NEAR(sour[1], sour[2], 1e-14);
  Real s2[3], s3[3];
  DSVER2(v1.data(), v2.data(), v1.data(), v3.data(), dip, s2, safe.IW(), ierr);
  ASSERT_EQ(ierr, 0);
  DSVER3(v1.data(), v3.data(), v2.data(), v1.data(), dip, s3, safe.IW(), ierr);
  ASSERT_EQ(ierr, 0);
  const Real exact = std::sqrt(2.0) * std::log(1 + std::sqrt(2.0));
  EXPECT_NEAR(s2[0] + s2[1] + s2[2], exact, 2e-3 * exact);
  EXPECT_NEAR(s3[0] + s3[1] + s3[2], s2[0] + s2[1] + s2[2], 1e-13);
}

TEST_F(PanelIntegrals, DegenerateVertexDirectionFails) {
  // A sliver whose edges are below the divisor limit 1.0E-6: the first polar direction at the
  // vertex fails, and the failure climbs through the vertex rule to DIPSO3 with its lines.
  const Point v1{0, 0, 0}, v2{1e-7, 0, 0}, v3{0, 1e-7, 0};
  const auto tri = triangle(v1, v2, v3);
  Real dip[3], sour[3];
  Int ierr = 0;
  DIPSO3(v1.data(), tri.data(), dip, sour, kFarAbove, safe.IW(), ierr);
  EXPECT_EQ(ierr, -2);
  const auto lines = iwLines();
  EXPECT_TRUE(anyEquals(lines, "     ZERO DIVISOR !!"));
  for (const char* name : {"RINT11", "DSVER1", "DIPSO3"})
    EXPECT_TRUE(anyEquals(lines, std::string(" *** ERROR RETURN FROM ") + name)) << name;
}

TEST_F(PanelIntegrals, FarRuleMatchesGaussReference) {
  // Beyond three mean edge lengths the 4-line rule agrees with 20 Gauss lines to 1e-6.
  const Point a{0, 0, 0}, b{1, 0, 0.1}, c{0.2, 0.9, 0};
  for (const Point& p : std::vector<Point>{{4, 3, 2}, {0.4, 0.3, -6}, {-5, -1, 0.5}}) {
    Real dip[3], sour[3], rd[3], rs[3];
    DSFAR(p.data(), a.data(), b.data(), c.data(), dip, sour);
    gaussSweep(20, p, a, b, c, rd, rs);
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(dip[k], rd[k], 1e-6) << "dipole " << k << " at x " << p[0];
      EXPECT_NEAR(sour[k], rs[k], 1e-6) << "source " << k << " at x " << p[0];
    }
  }
}

TEST_F(PanelIntegrals, ThresholdOfThreeEdgeLengthsTakesTheNearRule) {
  // Edges 9, 12, 15: mean edge length 12, centroid (3, 4, 0); P 36 above it is exactly at
  // the threshold (near rule), a hair further the far rule. The image is far in both.
  const Point a{0, 0, 0}, b{9, 0, 0}, c{0, 12, 0};
  const auto tri = triangle(a, b, c);
  const Real wlev = 1.0E6;
  const Point am{0, 0, 2 * wlev}, bm{9, 0, 2 * wlev}, cm{0, 12, 2 * wlev};
  for (const auto& [z, nearRule] : std::vector<std::pair<Real, bool>>{{36.0, true},
                                                                      {36.0 + 1e-9, false}}) {
    const Point p{3, 4, z};
    Real dip[3], sour[3], d1[3], s1[3], d2[3], s2[3];
    Int ierr = 0;
    DIPSO3(p.data(), tri.data(), dip, sour, wlev, safe.IW(), ierr);
    ASSERT_EQ(ierr, 0);
    if (nearRule) {
      DSNEAR(p.data(), a.data(), b.data(), c.data(), d1, s1);
    } else {
      DSFAR(p.data(), a.data(), b.data(), c.data(), d1, s1);
    }
    DSFAR(p.data(), am.data(), bm.data(), cm.data(), d2, s2);
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(dip[k], 0.0 + d1[k] + d2[k]) << "z " << z;
      EXPECT_EQ(sour[k], 0.0 + s1[k] - s2[k]) << "z " << z;
    }
    Real dn[3], sn[3], df[3], sf[3];
    DSNEAR(p.data(), a.data(), b.data(), c.data(), dn, sn);
    DSFAR(p.data(), a.data(), b.data(), c.data(), df, sf);
    EXPECT_GT(std::abs(dn[0] - df[0]), 1e-12);  // the two rules are told apart
  }
}

TEST_F(PanelIntegrals, PointInThePlaneOutsideHasNoDipole) {
  // In the plane of the triangle, outside it: the dipole values vanish; lines through the
  // point take the degenerate branch and stay finite.
  const Point a{0, 0, 0}, b{2, 0, 0}, c{0, 2, 0};
  for (const Point& p : std::vector<Point>{{3, 0, 0}, {-1, -1, 0}, {2, 2, 0}, {0.5, -0.7, 0}}) {
    Real dip[3], sour[3];
    DSNEAR(p.data(), a.data(), b.data(), c.data(), dip, sour);
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(dip[k], 0.0, 1e-14) << "x " << p[0] << " y " << p[1];
      EXPECT_TRUE(std::isfinite(sour[k]) && sour[k] > 0) << "x " << p[0] << " y " << p[1];
    }
  }
}

TEST_F(PanelIntegrals, NodeOnAnEdgeHasAFiniteSource) {
  // P at the middle of edge V1 V2: the sweep line along that edge passes through P. Its
  // logarithms take absolute values (no NaN). Exact: the two halves meeting at P, each
  // h*(asinh(s2/h) - asinh(s1/h)) about P, sum 3.3526965; the 50-line rule misses the
  // logarithmic singularity of the first line by 7 %, the vertex rules of the halves by 0.2 %.
  const Point a{0, 0, 0}, b{2, 0, 0}, c{0, 2, 0}, m{1, 0, 0};
  const Real exact = 3.3526965378667013;
  Real dip[3], sour[3], d[3], h1[3], h2[3];
  DSNEAR(m.data(), a.data(), b.data(), c.data(), dip, sour);
  Int ierr = 0;
  DSVER1(m.data(), m.data(), b.data(), c.data(), d, h1, safe.IW(), ierr);
  DSVER1(m.data(), m.data(), c.data(), a.data(), d, h2, safe.IW(), ierr);
  const Real total = sour[0] + sour[1] + sour[2];
  EXPECT_TRUE(std::isfinite(total));
  EXPECT_NEAR(total, exact, 0.08 * exact);
  EXPECT_NEAR(h1[0] + h1[1] + h1[2] + h2[0] + h2[1] + h2[2], exact, 2e-3 * exact);
}

TEST_F(PanelIntegrals, WaterSurfacePointAtTheMirroredVertex) {
  // A panel touching the water surface at vertex 2, P there: both passes take the vertex rule
  // (the mirrored vertex coincides), so the image cancels the source and no dipole remains.
  const Real wlev = 1.5;
  const Point a{0, 0, 0.5}, b{1, 0, wlev}, c{0, 1, 0.5};
  const auto tri = triangle(a, b, c);
  Real dip[3], sour[3];
  Int ierr = 0;
  DIPSO3(b.data(), tri.data(), dip, sour, wlev, safe.IW(), ierr);
  ASSERT_EQ(ierr, 0);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(dip[k], 0.0);
    EXPECT_NEAR(sour[k], 0.0, 1e-14);
  }
  // One step below the surface the image is no vertex: the source no longer cancels.
  const Real below = wlev - 0.25;
  const Point a2{0, 0, 0.5}, b2{1, 0, below}, c2{0, 1, 0.5};
  const auto tri2 = triangle(a2, b2, c2);
  DIPSO3(b2.data(), tri2.data(), dip, sour, wlev, safe.IW(), ierr);
  EXPECT_GT(sour[0] + sour[1] + sour[2], 0.1);
}

TEST_F(PanelIntegrals, QuadrilateralShapesAndGeometry) {
  // Shape functions: 1 at their own vertex, 0 at the others, sum 1 anywhere. A 2 x 3
  // rectangle has J = 6/4 and normal (0, 0, 1.5) everywhere.
  const std::array<std::array<Real, 2>, 4> corners{{{1, 1}, {-1, 1}, {-1, -1}, {1, -1}}};
  for (Int k = 1; k <= 4; ++k) {
    for (Int j = 1; j <= 4; ++j) {
      Real n = 0.0;
      QUSHAP(k, corners[j - 1][0], corners[j - 1][1], n);
      EXPECT_EQ(n, k == j ? 1.0 : 0.0) << "N" << k << " at vertex " << j;
    }
  }
  Real sum = 0.0;
  for (Int k = 1; k <= 4; ++k) {
    Real n = 0.0;
    QUSHAP(k, 0.3, -0.7, n);
    sum += n;
  }
  EXPECT_NEAR(sum, 1.0, 1e-15);
  const Real xq[12] = {2, 0, 0, 2, 3, 3, 0, 0, 0, 0, 0, 0};
  Real rn[3] = {9, 9, 9}, jac = 0.0;
  QUGEOM(xq, 0.2, -0.4, rn, jac, 1);
  EXPECT_DOUBLE_EQ(jac, 1.5);
  EXPECT_DOUBLE_EQ(rn[2], 1.5);
  EXPECT_EQ(rn[0], 0.0);
  rn[0] = 9;
  QUGEOM(xq, 0.2, -0.4, rn, jac, 0);
  EXPECT_EQ(rn[0], 9.0);  // no normal asked
}

TEST_F(PanelIntegrals, QuadrilateralVertexRule) {
  // Corner of a flat 2 x 2 square: the 8-point polar rule gives 3.5219036 against the exact
  // 4*ln(1+sqrt(2)) = 3.5254943, and no dipole (to 1e-12), at every vertex alike.
  const Real xq[12] = {1, -1, -1, 1, 1, 1, -1, -1, 0, 0, 0, 0};
  for (Int v = 1; v <= 4; ++v) {
    Real sour[4], dip[4];
    DSQVER(xq, v, sour, dip);
    EXPECT_NEAR(sour[0] + sour[1] + sour[2] + sour[3], 3.5219036, 5e-8) << "vertex " << v;
    for (Real d : dip) EXPECT_NEAR(d, 0.0, 1e-12) << "vertex " << v;
  }
}

TEST_F(PanelIntegrals, WarpedQuadrilateralVertexDipoleFollowsItsOwnNormal) {
  // A warped panel: the dipole at vertex 1 is the integral of N_k (P - X).n / r^3 over the
  // reference square with the panel's own normal. Reference: a 40 x 40 Gauss polar rule of
  // the same integrand computed from the bilinear map directly.
  const Real xq[12] = {1, -1, -1, 1, 1, 1, -1, -1, 0.3, 0, 0.2, 0};
  Real sour[4], dip[4];
  DSQVER(xq, 1, sour, dip);
  std::vector<Real> x, w;
  gaussLegendre(40, x, w);
  Real ref[4] = {0, 0, 0, 0}, refs[4] = {0, 0, 0, 0};
  const Real vx = xq[0], vy = xq[4], vz = xq[8];
  for (int half = 0; half < 2; ++half) {
    for (int i = 0; i < 40; ++i) {
      const Real th = (half + x[i]) * kPi / 4;
      const Real rmax = half == 0 ? 2 / std::cos(th) : 2 / std::sin(th);
      for (int j = 0; j < 40; ++j) {
        const Real rho = x[j] * rmax;
        const Real xi = 1 - rho * std::cos(th), eta = 1 - rho * std::sin(th);
        Real n[4], rn[3], jac = 0.0, X[3] = {0, 0, 0};
        for (Int k = 1; k <= 4; ++k) QUSHAP(k, xi, eta, n[k - 1]);
        QUGEOM(xq, xi, eta, rn, jac, 1);
        for (int c = 0; c < 3; ++c)
          for (int k = 0; k < 4; ++k) X[c] += n[k] * xq[4 * c + k];
        const Real R[3] = {vx - X[0], vy - X[1], vz - X[2]};
        const Real r = std::sqrt(R[0] * R[0] + R[1] * R[1] + R[2] * R[2]);
        const Real wt = w[i] * kPi / 4 * w[j] * rmax * rho;
        for (int k = 0; k < 4; ++k) {
          ref[k] += wt * n[k] * (R[0] * rn[0] + R[1] * rn[1] + R[2] * rn[2]) / (r * r * r);
          refs[k] += wt * n[k] * jac / r;
        }
      }
    }
  }
  for (int k = 0; k < 4; ++k) {
    EXPECT_NEAR(dip[k], ref[k], 0.05 * std::abs(ref[k]) + 1e-3) << "dipole " << k;
    EXPECT_NEAR(sour[k], refs[k], 0.02 * std::abs(refs[k])) << "source " << k;
  }
  EXPECT_GT(std::abs(ref[0]), 0.01);  // the warp is felt
}

TEST_F(PanelIntegrals, QuadrilateralImageTerms) {
  // Flag 1 gives only the image terms: with flag 0 the real terms come on top, which for a
  // collocation point far below are the same panel's real kernel without image (checked by
  // raising the water level out of reach).
  const Real xq[12] = {0, 1, 1, 0, 0, 0, 1, 1, 0, 0, 0.1, 0};
  const Real p[3] = {0.3, 0.4, -2.0}, wlev = 1.0;
  Real s0[4], d0[4], s1[4], d1[4], sr[4], dr[4], sf[4], df[4];
  DSQREG(xq, p, wlev, s0, d0, 0);
  DSQREG(xq, p, wlev, s1, d1, 1);
  DSQREG(xq, p, kFarAbove, sr, dr, 0);
  DSQREG(xq, p, kFarAbove, sf, df, 1);
  for (int k = 0; k < 4; ++k) {
    EXPECT_LT(s1[k], 0.0);
    EXPECT_NEAR(s0[k] - s1[k], sr[k] - sf[k], 1e-14);
    EXPECT_NEAR(d0[k] - d1[k], dr[k] - df[k], 1e-14);
  }
}

}  // namespace
}  // namespace pelmox::testing
