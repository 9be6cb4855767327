// Tests of the solid shape functions, their derivatives (against central differences of the
// functions) and the Jacobian of the quadratic solids, and of the objective axes of hexahedra.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "element_test_support.hpp"
#include "elements/zorvu/objective_axes.hpp"
#include "elements/zorvu/solid_shape_functions.hpp"
#include "solid_test_support.hpp"

namespace pelmox {
namespace {

using testing::Nodes;

// One element family: node count, the functions and derivatives at natural point p (the
// dependent coordinate formed from the others) and each node's natural point.
struct Family {
  const char* name;
  int n;
  std::function<void(double*, const double*)> shape;
  std::function<void(double*, double*, double*, const double*)> derivatives;
  std::function<std::array<double, 3>(int)> node;
};

std::vector<Family> families() {
  // Prism: corners (L1, L2, zeta) of nodes 1, 3, 5, 10, 12, 14; midsides between them.
  auto prismNode = [](int k) -> std::array<double, 3> {
    static const double L[15][2] = {{1, 0}, {.5, .5}, {0, 1}, {0, .5}, {0, 0}, {.5, 0},
                                    {1, 0}, {0, 1}, {0, 0}, {1, 0}, {.5, .5}, {0, 1},
                                    {0, .5}, {0, 0}, {.5, 0}};
    const double z = k <= 6 ? -1.0 : (k <= 9 ? 0.0 : 1.0);
    return {L[k - 1][0], L[k - 1][1], z};
  };
  auto tetNode = [](int k) -> std::array<double, 3> {
    static const double L[10][3] = {{1, 0, 0}, {.5, .5, 0}, {0, 1, 0}, {0, .5, .5}, {0, 0, 1},
                                    {.5, 0, .5}, {.5, 0, 0}, {0, .5, 0}, {0, 0, .5}, {0, 0, 0}};
    return {L[k - 1][0], L[k - 1][1], L[k - 1][2]};
  };
  return {
      {"IHEX", 20, [](double* N, const double* p) { SHHX30(N, p[0], p[1], p[2]); },
       [](double* a, double* b, double* c, const double* p) { DSHX30(a, b, c, p[0], p[1], p[2]); },
       [](int k) { return zorvu::hex20NodeCoordinates(k); }},
      {"IPRI", 15,
       [](double* N, const double* p) { SHPR30(N, p[0], p[1], 1 - p[0] - p[1], p[2]); },
       [](double* a, double* b, double* c, const double* p) {
         DSPR30(a, b, c, p[0], p[1], 1 - p[0] - p[1], p[2]);
       },
       prismNode},
      {"ITET", 10,
       [](double* N, const double* p) { SHTE30(N, p[0], p[1], p[2], 1 - p[0] - p[1] - p[2]); },
       [](double* a, double* b, double* c, const double* p) {
         DSTE30(a, b, c, p[0], p[1], p[2], 1 - p[0] - p[1] - p[2]);
       },
       tetNode},
  };
}

TEST(SolidShapeFunctions, KroneckerUnityAndDerivativesOfEveryFamily) {
  const double points[3][3] = {{0.13, -0.41, 0.27}, {0.2, 0.3, 0.6}, {-0.7, 0.05, -0.33}};
  for (const auto& f : families()) {
    double N[20], a[20], b[20], c[20];
    for (int k = 1; k <= f.n; ++k) {
      const auto p = f.node(k);
      f.shape(N, p.data());
      for (int m = 0; m < f.n; ++m)
        EXPECT_NEAR(N[m], m + 1 == k ? 1.0 : 0.0, 1e-15) << f.name << " node " << k << " fn " << m + 1;
    }
    for (const auto& p : points) {
      f.shape(N, p);
      f.derivatives(a, b, c, p);
      double sum = 0, sa = 0, sb = 0, sc = 0;
      for (int m = 0; m < f.n; ++m) sum += N[m], sa += a[m], sb += b[m], sc += c[m];
      EXPECT_NEAR(sum, 1.0, 1e-14) << f.name;
      EXPECT_NEAR(sa, 0.0, 1e-14) << f.name;
      EXPECT_NEAR(sb, 0.0, 1e-14) << f.name;
      EXPECT_NEAR(sc, 0.0, 1e-14) << f.name;
      // Each derivative against a central difference of the functions (exact for quadratics
      // up to rounding; the serendipity corners are cubic, error h^2 = 1e-8).
      const double h = 1e-4;
      double* d[3] = {a, b, c};
      for (int dir = 0; dir < 3; ++dir) {
        double pp[3] = {p[0], p[1], p[2]}, pm[3] = {p[0], p[1], p[2]};
        pp[dir] += h, pm[dir] -= h;
        double Np[20], Nm[20];
        f.shape(Np, pp);
        f.shape(Nm, pm);
        for (int m = 0; m < f.n; ++m)
          EXPECT_NEAR(d[dir][m], (Np[m] - Nm[m]) / (2 * h), 1e-7) << f.name << " fn " << m + 1 << " dir " << dir;
      }
    }
  }
  // The prism at its centre: triangle-edge midsides 2/9, corners -2/9, height midsides 1/3.
  double N[15];
  SHPR30(N, 1.0 / 3, 1.0 / 3, 1.0 / 3, 0.0);
  EXPECT_NEAR(N[0], -2.0 / 9, 1e-15);
  EXPECT_NEAR(N[1], 2.0 / 9, 1e-15);
  EXPECT_NEAR(N[7], 1.0 / 3, 1e-15);
}

TEST(SolidShapeFunctions, JacobianOfCubeMirroredCubeAndFlatElement) {
  // A cube of side 1 (x = xi/2 ...): J = I/2, DETJ 1/8, inverse 2I; mirrored in xi: the same
  // DETJ, inverse entry (1,1) = -2, no error.
  struct Case {
    const char* name;
    double sx, sz;
    double detj, inv11;
    Int ierr;
  } cases[] = {{"cube", 0.5, 0.5, 0.125, 2.0, 0},
               {"mirrored", -0.5, 0.5, 0.125, -2.0, 0},
               {"flat", 0.5, 0.0, 0.0, 7.0, -1}};
  for (const auto& c : cases) {
    testing::UnitCapture unit;
    const Nodes p = testing::mappedNodes(20, zorvu::hex20NodeCoordinates, [&](std::array<double, 3> n) {
      return std::array<double, 3>{c.sx * n[0], 0.5 * n[1], c.sz * n[2]};
    });
    double a[20], b[20], d[20], J[9], Ji[9] = {7, 7, 7, 7, 7, 7, 7, 7, 7}, detj = -1;
    DSHX30(a, b, d, 0.3, -0.6, 0.1);
    Int ierr = 0;
    JACI31(J, Ji, detj, a, b, d, p.x.data(), p.y.data(), p.z.data(), 5, 20, unit.kUnit, 0, ierr);
    EXPECT_EQ(ierr, c.ierr) << c.name;
    EXPECT_NEAR(detj, c.detj, 1e-15) << c.name;
    EXPECT_NEAR(Ji[0], c.inv11, 1e-14) << c.name;
    if (c.ierr == 0) {
      for (int k = 0; k < 9; ++k) EXPECT_NEAR(std::fabs(J[k]), k % 4 == 0 ? 0.5 : 0.0, 1e-15) << c.name;
      EXPECT_FALSE(unit.contains("ERROR")) << c.name;
    } else {
      EXPECT_TRUE(unit.contains("*** ERROR RETURN FROM JACI31 *** - THE DETERMINANT IS NUMERICALLY ZERO"));
    }
  }
}

// Corner points of a box with edges along the rows of R (lengths a, b, c) at origin o.
testing::Nodes rotatedBox(const double* R, double a, double b, double c) {
  auto map = [&](std::array<double, 3> q) {
    const double l[3] = {a * q[0], b * q[1], c * q[2]};
    std::array<double, 3> x{};
    for (int j = 0; j < 3; ++j) x[j] = 1.5 + 0.3 * j + R[0 + 3 * j] * l[0] + R[1 + 3 * j] * l[1] + R[2 + 3 * j] * l[2];
    return x;
  };
  return testing::mappedNodes(20, zorvu::hex20NodeCoordinates, map);
}

TEST(ObjectiveAxes, RotatedBoxGivesItsEdgesAndTDKeepsIsotropy) {
  // R: rotation by Euler angles, rows the box edges (column-major 3x3, rows = axes).
  const double ca = std::cos(0.7), sa = std::sin(0.7), cb = std::cos(-0.4), sb = std::sin(-0.4);
  const double Rz[9] = {ca, -sa, 0, sa, ca, 0, 0, 0, 1};  // column-major
  const double Rx[9] = {1, 0, 0, 0, cb, sb, 0, -sb, cb};
  double R[9] = {};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k) R[i + 3 * j] += Rz[i + 3 * k] * Rx[k + 3 * j];
  double tm20[9], tm8[9];
  Int e20 = 5, e8 = 5;
  const auto p20 = rotatedBox(R, 3.0, 0.4, 1.1);
  OCOR30(20, p20.x.data(), p20.y.data(), p20.z.data(), tm20, 0, 0, e20);
  // The same corners given as an 8-node element (P1..P8) give the same TM.
  double x8[8], y8[8], z8[8];
  const int corners[8] = {0, 2, 4, 6, 12, 14, 16, 18};
  for (int k = 0; k < 8; ++k) x8[k] = p20.x[corners[k]], y8[k] = p20.y[corners[k]], z8[k] = p20.z[corners[k]];
  OCOR30(8, x8, y8, z8, tm8, 0, 0, e8);
  ASSERT_EQ(e20, 0);
  ASSERT_EQ(e8, 0);
  for (int k = 0; k < 9; ++k) {
    EXPECT_NEAR(tm20[k], R[k], 1e-12) << k;
    EXPECT_EQ(tm8[k], tm20[k]) << k;
  }
  const double det = tm20[0] * (tm20[4] * tm20[8] - tm20[7] * tm20[5]) -
                     tm20[3] * (tm20[1] * tm20[8] - tm20[7] * tm20[2]) +
                     tm20[6] * (tm20[1] * tm20[5] - tm20[4] * tm20[2]);
  EXPECT_NEAR(det, 1.0, 1e-14);
  // TD D TD^T = D for an isotropic D; TD of the unit matrix is the unit matrix.
  double TD[36];
  TDMA30(tm20, TD);
  const auto D = testing::isotropicD(2.0e5, 0.3);
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 6; ++j) {
      double s = 0;
      for (int k = 0; k < 6; ++k)
        for (int l = 0; l < 6; ++l) s += TD[i + 6 * k] * D[k + 6 * l] * TD[j + 6 * l];
      EXPECT_NEAR(s, D[i + 6 * j], 1e-9 * 2e5) << i << "," << j;
    }
  const double I[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  TDMA30(I, TD);
  for (int k = 0; k < 36; ++k) EXPECT_EQ(TD[k], k % 7 == 0 ? 1.0 : 0.0);
}

TEST(ObjectiveAxes, ShearedElementLeansAndBadInputIsRefused) {
  // A parallelepiped sheared in x along z: the third axis leans from z towards x, less than the
  // edge does (tan = 0.5), more when the edge along z is longer.
  auto sheared = [](double height) {
    return testing::mappedNodes(8, testing::hex8Natural, [&](std::array<double, 3> q) {
      return std::array<double, 3>{q[0] + 0.5 * height * q[2], q[1], height * q[2]};
    });
  };
  double lean[2];
  for (int h = 0; h < 2; ++h) {
    const auto p = sheared(h == 0 ? 0.5 : 2.0);
    double tm[9];
    Int e = 0;
    OCOR30(8, p.x.data(), p.y.data(), p.z.data(), tm, 0, 0, e);
    ASSERT_EQ(e, 0);
    lean[h] = tm[2] / tm[8];  // x over z component of the third axis
    EXPECT_GT(lean[h], 0.0);
    EXPECT_LT(lean[h], 0.5);
  }
  EXPECT_GT(lean[1], lean[0]);
  // Collapsed (all corners in one point), flat (zero height) and an illegal node count: -1 and
  // the error line whatever IPSW.
  const std::vector<double> zero(8, 0.0);
  const auto flat = sheared(0.0);
  struct Case {
    const char* name;
    Int n;
    const double *x, *y, *z;
  } cases[] = {{"collapsed", 8, zero.data(), zero.data(), zero.data()},
               {"flat", 8, flat.x.data(), flat.y.data(), flat.z.data()},
               {"nine nodes", 9, flat.x.data(), flat.y.data(), flat.z.data()}};
  for (const auto& c : cases) {
    testing::UnitCapture unit;
    double tm[9] = {};
    Int e = 0;
    OCOR30(c.n, c.x, c.y, c.z, tm, unit.kUnit, 0, e);
    EXPECT_EQ(e, -1) << c.name;
    EXPECT_TRUE(unit.contains("***ERROR IN SUBROUTINE OCOR30***IERR=")) << c.name;
  }
  // UCRS30: x cross y is z and the flag is kept; parallel vectors set it.
  const double ex[3] = {1, 0, 0}, ey[3] = {0, 1, 0}, ex2[3] = {2, 0, 0};
  double vn[3] = {9, 9, 9};
  Int flag = 3;
  UCRS30(ex, ey, vn, flag);
  EXPECT_EQ(flag, 3);
  EXPECT_EQ(vn[2], 1.0);
  UCRS30(ex, ex2, vn, flag);
  EXPECT_EQ(flag, -1);
}

}  // namespace
}  // namespace pelmox
