// Tests of the curved-shell kernels: triangle rules against the closed-form monomial integrals
// a!b!/(a+b+2)!, shape functions against their defining properties, the linear projections of
// the triangle functions recomputed from a 3 x 3 Gram system solved with dgesv, the Jacobian of
// a unit square, the midside checks at hand-placed positions, the nodal and point axes, and the
// layer material matrix against hand rotations.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "common/datahandling_test_support.hpp"
#include "deps/blas_lapack.hpp"
#include "elements/numeric_constants.hpp"
#include "elements/zorvu/curved_shell_kernels.hpp"

namespace pelmox {
namespace {

using testing::kIwUnit;

using CurvedShellKernel = testing::DhsFixture;

double factorial(int n) { return n <= 1 ? 1.0 : n * factorial(n - 1); }
// The integral of L1^a L2^b over the reference triangle.
double monomial(int a, int b) { return factorial(a) * factorial(b) / factorial(a + b + 2); }

TEST_F(CurvedShellKernel, TriangleRulesIntegrateTheirDegree) {
  struct Case {
    Int code, points, degree;
    double tolerance;
  };
  const Case cases[] = {{1, 1, 1, 1e-15}, {2, 3, 2, 1e-15}, {3, 3, 2, 1e-15},
                        {4, 4, 3, 1e-15}, {5, 6, 3, 2e-8},  {6, 6, 3, 1e-15},
                        {7, 6, 4, 1e-14}, {8, 7, 4, 2e-8},  {9, 7, 5, 1e-14}};
  for (const Case& c : cases) {
    Int n = c.code, ierr = 0;
    std::array<double, 7> l1{}, l2{}, h{};
    TRIP30(n, l1.data(), l2.data(), h.data(), ierr);
    EXPECT_EQ(n, c.points) << "code " << c.code;
    EXPECT_EQ(ierr, 0) << "code " << c.code;
    double sum = 0.0;
    for (Int p = 0; p < n; ++p) sum += h[p];
    EXPECT_NEAR(sum, 0.5, 1e-15) << "code " << c.code;
    for (int a = 0; a <= c.degree; ++a)
      for (int b = 0; a + b <= c.degree; ++b) {
        double q = 0.0;
        for (Int p = 0; p < n; ++p) q += h[p] * std::pow(l1[p], a) * std::pow(l2[p], b);
        EXPECT_NEAR(q, monomial(a, b), c.tolerance * monomial(a, b) * 10)
            << "code " << c.code << " L1^" << a << " L2^" << b;
      }
  }
  // The 6-point rule of code 7 is not exact beyond degree 4.
  Int n = 7, ierr = 0;
  std::array<double, 7> l1{}, l2{}, h{};
  TRIP30(n, l1.data(), l2.data(), h.data(), ierr);
  double q = 0.0;
  for (Int p = 0; p < n; ++p) q += h[p] * std::pow(l1[p], 5);
  EXPECT_GT(std::fabs(q - monomial(5, 0)), 1e-6);
}

TEST_F(CurvedShellKernel, IllegalTriangleCodesWarnAndCodeTenHasNoWeights) {
  for (Int code : {Int{0}, Int{-3}, Int{11}}) {
    Int n = code, ierr = 0;
    std::array<double, 7> l1{}, l2{}, h{};
    TRIP30(n, l1.data(), l2.data(), h.data(), ierr);
    EXPECT_EQ(ierr, 2) << code;
    EXPECT_EQ(n, code);
    EXPECT_EQ(h[0], 0.5);
    EXPECT_EQ(l1[0], numcon.third());
    EXPECT_FALSE(triangleRuleUsable(code));
  }
  Int n = 10, ierr = 0;
  std::array<double, 7> l1{}, l2{}, h{};
  h.fill(-7.0);
  TRIP30(n, l1.data(), l2.data(), h.data(), ierr);
  EXPECT_EQ(n, 7);
  EXPECT_EQ(ierr, 0);
  for (double v : h) EXPECT_EQ(v, -7.0);
  EXPECT_FALSE(triangleRuleUsable(10));
  EXPECT_TRUE(triangleRuleUsable(9));
}

TEST_F(CurvedShellKernel, ShapeFunctionsInterpolateAndSumToOne) {
  // Kronecker property at the nodes, partition of unity and zero derivative sums anywhere.
  for (int k = 0; k < 6; ++k) {
    double d1[6], d2[6], n[6];
    SH6T30(d1, d2, n, kTriangleNodeL1[k], kTriangleNodeL2[k]);
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(n[i], i == k ? 1.0 : 0.0, 1e-15) << k << " " << i;
  }
  for (int k = 0; k < 8; ++k) {
    double d1[8], d2[8], n[8], e1[8], e2[8], m[8];
    SH8Q30(d1, d2, n, kQuadNodeXi[k], kQuadNodeEt[k], kQuadNodeXi.data(), kQuadNodeEt.data());
    SH8L30(e1, e2, m, kQuadNodeXi[k], kQuadNodeEt[k]);
    for (int i = 0; i < 8; ++i) {
      EXPECT_NEAR(n[i], i == k ? 1.0 : 0.0, 1e-15) << k << " " << i;
      EXPECT_NEAR(m[i], i == k ? 1.0 : 0.0, 1e-15) << k << " " << i;
    }
  }
  const double pts[3][2] = {{0.2, 0.7}, {-0.6, 0.3}, {0.35, -0.9}};
  for (const auto& p : pts) {
    double d1[8], d2[8], n[8], e1[8], e2[8], m[8];
    SH8Q30(d1, d2, n, p[0], p[1], kQuadNodeXi.data(), kQuadNodeEt.data());
    SH8L30(e1, e2, m, p[0], p[1]);
    double s = 0, s1 = 0, s2 = 0;
    for (int i = 0; i < 8; ++i) {
      s += n[i], s1 += d1[i], s2 += d2[i];
      EXPECT_NEAR(n[i], m[i], 1e-15);
      EXPECT_NEAR(d1[i], e1[i], 1e-15);
      EXPECT_NEAR(d2[i], e2[i], 1e-15);
      // Central differences of the values give the derivatives.
      double a1[8], a2[8], np[8], nm[8];
      SH8Q30(a1, a2, np, p[0] + 1e-6, p[1], kQuadNodeXi.data(), kQuadNodeEt.data());
      SH8Q30(a1, a2, nm, p[0] - 1e-6, p[1], kQuadNodeXi.data(), kQuadNodeEt.data());
      EXPECT_NEAR((np[i] - nm[i]) / 2e-6, d1[i], 1e-8);
    }
    EXPECT_NEAR(s, 1.0, 1e-15);
    EXPECT_NEAR(s1, 0.0, 1e-15);
    EXPECT_NEAR(s2, 0.0, 1e-15);
    double t1[6], t2[6], t[6], tp[6];
    SH6T30(t1, t2, t, 0.5 * (p[0] + 1) * 0.6, 0.5 * (p[1] + 1) * 0.4);
    SH6T30(d1, d2, tp, 0.5 * (p[0] + 1) * 0.6, 0.5 * (p[1] + 1) * 0.4 + 1e-6);
    s = s1 = s2 = 0;
    for (int i = 0; i < 6; ++i) {
      s += t[i], s1 += t1[i], s2 += t2[i];
      EXPECT_NEAR((tp[i] - t[i]) / 1e-6, t2[i], 1e-5);
    }
    EXPECT_NEAR(s, 1.0, 1e-15);
    EXPECT_NEAR(s1, 0.0, 1e-14);
    EXPECT_NEAR(s2, 0.0, 1e-14);
  }
}

// The linear functions c0 + c1 L1 + c2 L2 closest to each quadratic function over the
// triangle, from the Gram system of the basis 1, L1, L2 with exact monomial integrals.
TEST_F(CurvedShellKernel, LinearProjectionsOfTheTriangleFunctions) {
  // Quadratic functions as coefficients of 1, L1, L2, L1^2, L1 L2, L2^2 (L3 = 1 - L1 - L2).
  const double quad[6][6] = {{0, -1, 0, 2, 0, 0},  {0, 0, -1, 0, 0, 2},  {1, -3, -3, 2, 4, 2},
                             {0, 0, 0, 0, 4, 0},   {0, 0, 4, 0, -4, -4}, {0, 4, 0, -4, -4, 0}};
  const int pa[6] = {0, 1, 0, 2, 1, 0}, pb[6] = {0, 0, 1, 0, 1, 2};
  for (int k = 0; k < 6; ++k) {
    double G[9], rhs[3];
    const int la[3] = {0, 1, 0}, lb[3] = {0, 0, 1};
    for (int r = 0; r < 3; ++r) {
      for (int c = 0; c < 3; ++c) G[r + 3 * c] = monomial(la[r] + la[c], lb[r] + lb[c]);
      rhs[r] = 0.0;
      for (int t = 0; t < 6; ++t) rhs[r] += quad[k][t] * monomial(la[r] + pa[t], lb[r] + pb[t]);
    }
    int n = 3, nrhs = 1, ipiv[3], info = 0;
    dgesv_(&n, &nrhs, G, &n, ipiv, rhs, &n, &info);
    ASSERT_EQ(info, 0);
    for (const auto& p : {std::array<double, 2>{0.1, 0.3}, {1.0, 0.0}, {0.25, 0.5}}) {
      double np[6];
      SH6P30(p[0], p[1], np);
      EXPECT_NEAR(np[k], rhs[0] + rhs[1] * p[0] + rhs[2] * p[1], 1e-14) << "function " << k + 1;
    }
  }
  double np[6];
  SH6P30(1.0, 0.0, np);
  const double atNode1[6] = {0.4, -0.2, -0.2, 0.6, -0.2, 0.6};
  for (int k = 0; k < 6; ++k) EXPECT_NEAR(np[k], atNode1[k], 1e-15);
}

// A square of side 2 at the nodes' natural coordinates, normals +Z, thickness 2: the mapping
// is the identity.
struct UnitSquare {
  double x[8], y[8], z[8] = {}, th[8], T[72] = {};
  explicit UnitSquare(double thickness = 2.0, bool clockwise = false) {
    for (int i = 0; i < 8; ++i) {
      x[i] = kQuadNodeXi[i];
      y[i] = clockwise ? -kQuadNodeEt[i] : kQuadNodeEt[i];
      th[i] = thickness;
      T[i + 8 * 0] = 1.0;  // V1 = X
      T[i + 8 * 4] = 1.0;  // V2 = Y
      T[i + 8 * 8] = 1.0;  // V3 = Z
    }
  }
};

TEST_F(CurvedShellKernel, JacobianOfTheUnitSquare) {
  for (bool clockwise : {false, true}) {
    const UnitSquare sq(2.0, clockwise);
    for (const auto& p : {std::array<double, 3>{0.3, -0.4, 0.7}, {0, 0, -1}, {-1, 1, 0.2}}) {
      double d1[8], d2[8], n[8], J[9], G[9], det = 0;
      SH8Q30(d1, d2, n, p[0], p[1], kQuadNodeXi.data(), kQuadNodeEt.data());
      Int ierr = 5;
      JACO30(J, G, det, d1, d2, n, sq.x, sq.y, sq.z, sq.th, sq.T, p[2], 1, 8, kIwUnit, 0, ierr);
      EXPECT_EQ(ierr, 5);
      EXPECT_NEAR(det, 1.0, 1e-14);
      for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
          const double expected = r != c ? 0.0 : (clockwise && r == 1 ? -1.0 : 1.0);
          EXPECT_NEAR(J[r + 3 * c], expected, 1e-14);
          EXPECT_NEAR(G[r + 3 * c], expected, 1e-14);
        }
    }
  }
  const UnitSquare flat(0.0);
  double d1[8], d2[8], n[8], J[9], G[9], det = 7;
  SH8Q30(d1, d2, n, 0.1, 0.2, kQuadNodeXi.data(), kQuadNodeEt.data());
  Int ierr = 0;
  JACO30(J, G, det, d1, d2, n, flat.x, flat.y, flat.z, flat.th, flat.T, 0.5, 12, 8, kIwUnit, 0, ierr);
  EXPECT_EQ(ierr, -3);
  EXPECT_EQ(det, 0.0);
  EXPECT_TRUE(anyEquals(iwLines(), " *** ERROR RETURN FROM JACO30 ***"));
}

// Without XJI the inverse is left out: the Jacobian and its determinant are those of the full
// call (the identity and 1 on the unit square, a curved patch word for word), a thickness of 0
// is still refused.
TEST_F(CurvedShellKernel, JacobianWithoutItsInverse) {
  const UnitSquare plain(2.0);
  UnitSquare curved(0.3);
  for (int i = 0; i < 8; ++i) curved.z[i] = 0.1 * curved.x[i] * curved.x[i] - 0.05 * curved.y[i];
  const UnitSquare* squares[] = {&plain, &curved};
  for (const UnitSquare* sq : squares) {
    double d1[8], d2[8], n[8], J[9], G[9], det = 0, Jn[9], detn = 0;
    SH8Q30(d1, d2, n, 0.3, -0.4, kQuadNodeXi.data(), kQuadNodeEt.data());
    Int ierr = 0, ierrn = 0;
    JACO30(J, G, det, d1, d2, n, sq->x, sq->y, sq->z, sq->th, sq->T, 0.7, 1, 8, kIwUnit, 0, ierr);
    JACO30(Jn, nullptr, detn, d1, d2, n, sq->x, sq->y, sq->z, sq->th, sq->T, 0.7, 1, 8, kIwUnit, 0, ierrn);
    EXPECT_EQ(ierrn, 0);
    EXPECT_EQ(detn, det);
    for (int k = 0; k < 9; ++k) EXPECT_EQ(Jn[k], J[k]) << k;
    if (sq == &plain) {
      EXPECT_NEAR(detn, 1.0, 1e-14);
    }
  }
  const UnitSquare flat(0.0);
  double d1[8], d2[8], n[8], J[9], det = 7;
  SH8Q30(d1, d2, n, 0.1, 0.2, kQuadNodeXi.data(), kQuadNodeEt.data());
  Int ierr = 0;
  JACO30(J, nullptr, det, d1, d2, n, flat.x, flat.y, flat.z, flat.th, flat.T, 0.5, 12, 8, kIwUnit, 0, ierr);
  EXPECT_EQ(ierr, -3);
  EXPECT_EQ(det, 0.0);
}

TEST_F(CurvedShellKernel, MidsideNodesMustLieBetweenAThirdAndThreeQuarters) {
  // The first midside node (4 of the triangle, 2 of the quadrilateral) at a fraction f of its
  // straight side from the preceding corner: A/B = f/(1-f).
  struct Case {
    double f;
    Int expected;
  };
  const Case cases[] = {{0.5, 0}, {1.0 / 3.0, 0}, {0.7, 0}, {0.25, -1}, {0.75, -1}, {1e-7, -1}};
  for (const Case& c : cases) {
    double tx[6] = {0, 4, 0, 4 * c.f, 2, 0}, ty[6] = {0, 0, 4, 0, 2, 2}, tz[6] = {};
    Int ierr = 0;
    SHC630(tx, ty, tz, ierr);
    EXPECT_EQ(ierr, c.expected) << "triangle f = " << c.f;
    UnitSquare sq;
    sq.x[1] = -1 + 2 * c.f;
    ierr = 0;
    SHC830(sq.x, sq.y, sq.z, ierr);
    EXPECT_EQ(ierr, c.expected) << "quadrilateral f = " << c.f;
  }
  UnitSquare sq;
  Int ierr = -9;
  SHC830(sq.x, sq.y, sq.z, ierr);
  EXPECT_EQ(ierr, -9);
}

TEST_F(CurvedShellKernel, NodalAndPointAxes) {
  // A flat triangle in the X-Y plane numbered counterclockwise: V3 = Z at every node; V1 along
  // the first tangent (node 3 to node 1, here along X + Y); ICODIR 1 gives V1 = X.
  const double x[6] = {2, 0, 0, 1, 0, 1}, y[6] = {2, 1, 0, 1.5, 0.5, 1}, z[6] = {};
  for (Int icodir : {Int{0}, Int{1}}) {
    double T[54] = {};
    for (int k = 0; k < 6; ++k) {
      double d1[6], d2[6], n[6];
      SH6T30(d1, d2, n, kTriangleNodeL1[k], kTriangleNodeL2[k]);
      Int ierr = 4;
      RCOS30(x, y, z, d1, d2, n, T, 3, k + 1, 6, icodir, kIwUnit, 0, ierr);
      ASSERT_EQ(ierr, 0);
      const double r = std::sqrt(0.5);
      const double v1[3] = {icodir == 0 ? r : 1.0, icodir == 0 ? r : 0.0, 0};
      const double v2[3] = {-v1[1], v1[0], 0};
      for (int c = 0; c < 3; ++c) {
        EXPECT_NEAR(T[k + 6 * (3 * c + 0)], v1[c], 1e-15) << "node " << k + 1 << " ICODIR " << icodir;
        EXPECT_NEAR(T[k + 6 * (3 * c + 1)], v2[c], 1e-15);
        EXPECT_NEAR(T[k + 6 * (3 * c + 2)], c == 2 ? 1.0 : 0.0, 1e-15);
      }
    }
  }
  // Corners on one line leave no normal.
  const double line[6] = {2, 0, 0, 1, 0, 1}, zero[6] = {};
  double d1[6], d2[6], n[6], T[54] = {};
  SH6T30(d1, d2, n, 1, 0);
  Int ierr = 0;
  RCOS30(line, zero, zero, d1, d2, n, T, 3, 1, 6, 0, kIwUnit, 0, ierr);
  EXPECT_EQ(ierr, -1);
  EXPECT_TRUE(anyEquals(iwLines(), " *** ERROR RETURN FROM RCOS30 ***"));
  for (double v : T) EXPECT_EQ(v, 0.0);

  // LNCS30: Z requested on a Z normal falls back to X with the warning on the print file.
  struct Case {
    Int icodir, flag;
    double e1[3];
  };
  const Case cases[] = {{1, 0, {1, 0, 0}}, {2, 0, {0, 1, 0}}, {3, 3, {1, 0, 0}}, {0, 3, {1, 0, 0}}, {4, 3, {1, 0, 0}}};
  for (const Case& c : cases) {
    double t[9] = {0, 0, 0, 0, 0, 0, 0, 0, 1};
    Int flag = 0;
    LNCS30(t, c.icodir, flag);
    EXPECT_EQ(flag, c.flag) << c.icodir;
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(t[k], c.e1[k], 1e-15) << c.icodir;
  }
  EXPECT_TRUE(anyContains(printLines(), " *** ERROR RETURN FROM LNCS30 ***"));
}

TEST_F(CurvedShellKernel, LayerMaterialTurnedIntoThePointAxes) {
  // An orthotropic layer (E1 10, E2 4, G12 3, shear yz 2, xz 1) in the axes e1 = X, e2 = Y.
  double el[6] = {1, 1, 0, 0, 7, 1}, eli[21] = {};
  eli[0] = 0.1;
  eli[2] = 10, eli[4] = 4, eli[7] = 3, eli[11] = 2, eli[16] = 1;  // W11, W22, W33, W44, W55
  const double axes[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  struct Case {
    double q[3], angle, delta, d11, d22, d44, d55;
  };
  const double pi = std::numbers::pi;
  const Case cases[] = {
      {{1, 0, 0}, 0, 0, 10, 4, 1, 2},              // shear pair comes back as (xz, yz)
      {{0, 1, 0}, 0, pi / 2, 4, 10, 2, 1},         // a quarter turn swaps the axes
      {{1, 0, 0}, 90, pi / 2, 4, 10, 2, 1},        // so does the layer angle
      {{0, -1, 0}, 0, 1.5 * pi, 4, 10, 2, 1},
      {{-1, 0, 3}, 0, pi, 10, 4, 1, 2},
  };
  for (const Case& c : cases) {
    el[1] = c.q[0], el[2] = c.q[1], el[3] = c.q[2];
    eli[1] = c.angle;
    double D[25], A[9], delta = -1;
    Int ierr = 0;
    DINT30(D, delta, A, el, eli, axes, kIwUnit, 0, ierr);
    ASSERT_EQ(ierr, 0);
    EXPECT_NEAR(delta, c.delta, 1e-14);
    EXPECT_NEAR(D[0], c.d11, 1e-13);
    EXPECT_NEAR(D[6], c.d22, 1e-13);
    EXPECT_NEAR(D[18], c.d44, 1e-13);
    EXPECT_NEAR(D[24], c.d55, 1e-13);
    EXPECT_NEAR(D[12], 3, 1e-13);
  }
  el[1] = 0, el[2] = 0, el[3] = 2;
  double D[25], A[9], delta = -1;
  Int ierr = 0;
  DINT30(D, delta, A, el, eli, axes, kIwUnit, 0, ierr);
  EXPECT_EQ(ierr, -4);
  EXPECT_EQ(delta, -1);
  for (double v : D) EXPECT_EQ(v, 0.0);
  const auto lines = iwLines();
  EXPECT_TRUE(anyContains(lines, " *** ERROR *** THE VECTOR DEFINING THE LOCAL ELEMENT X-AXIS IS PERPEN-"));
  EXPECT_TRUE(anyContains(lines, "THE COMPONENTS OF THE VECTOR ARE:  QX ="));
  EXPECT_TRUE(anyEquals(lines, " *** ERROR RETURN FROM DINT30"));
}

}  // namespace
}  // namespace pelmox
