// Tests of the plate-bending kernels of the flat triangle (TRPH30, TRPS30, TRPB30, TRPL31, TRSS30).
// Truth: second differences of the nine deflection terms over the area coordinates (exact for
// cubics up to rounding), the cubic Hermite amplitudes of a quadratic deflection worked out along
// each edge by hand (g = -w_tt / 2), the null space by dsyev and the plate moments of a uniform
// curvature (M = D (kx + nu ky), ...).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "common/datahandling_test_support.hpp"
#include "element_test_support.hpp"
#include "elements/zorvu/triangle_plate_bending.hpp"
#include "solid_test_support.hpp"

namespace pelmox {
namespace {

class TrianglePlateKernel : public testing::DhsFixture {};

constexpr double kX2 = 2.0, kX3 = 0.7, kY3 = 1.3;

// Area coordinates (L1, L2, L3) of the local point (x, y).
std::array<double, 3> areaCoordinates(double x, double y) {
  const double l2 = x / kX2 - kX3 * y / (kX2 * kY3), l3 = y / kY3;
  return {1.0 - l2 - l3, l2, l3};
}

// Deflection term K (4..9: quadratic, then cubic, per edge) at (x, y).
double term(int k, double x, double y) {
  const auto L = areaCoordinates(x, y);
  switch (k) {
    case 4: return L[0] * L[1];
    case 5: return L[1] * L[2];
    case 6: return L[0] * L[2];
    case 7: return L[0] * L[1] * (L[0] - L[1]);
    case 8: return L[1] * L[2] * (L[1] - L[2]);
    default: return L[0] * L[2] * (L[0] - L[2]);
  }
}

// Curvature (w_xx, w_yy, 2 w_xy) of F at (x, y) by central second differences.
std::array<double, 3> curvature(const std::function<double(double, double)>& f, double x, double y) {
  const double h = 1e-2;
  const double fxx = (f(x + h, y) - 2 * f(x, y) + f(x - h, y)) / (h * h);
  const double fyy = (f(x, y + h) - 2 * f(x, y) + f(x, y - h)) / (h * h);
  const double fxy = (f(x + h, y + h) - f(x + h, y - h) - f(x - h, y + h) + f(x - h, y - h)) / (4 * h * h);
  return {fxx, fyy, 2 * fxy};
}

TEST_F(TrianglePlateKernel, CurvatureTablesMatchDifferencesOfTheTerms) {
  const double points[][2] = {{1.0 / 3, 1.0 / 3}, {0.5, 0.5}, {0.0, 0.5}, {0.5, 0.0},
                              {1.0, 0.0}, {0.0, 0.0}, {0.2, 0.7}, {0.6, 0.1}};
  for (const auto& p : points) {
    SCOPED_TRACE("L1 " + std::to_string(p[0]) + " L2 " + std::to_string(p[1]));
    const double l3 = 1 - p[0] - p[1];
    const double x = p[1] * kX2 + l3 * kX3, y = l3 * kY3;
    double BC[9], BH[9];
    Int ierr = 5;
    TRPB30(kX2, kX3, kY3, p[0], p[1], 0, BC, BH, 0, 0, ierr);
    ASSERT_EQ(ierr, 0);
    for (int e = 0; e < 3; ++e) {
      const auto kc = curvature([&](double a, double b) { return term(4 + e, a, b); }, x, y);
      const auto kh = curvature([&](double a, double b) { return term(7 + e, a, b); }, x, y);
      for (int r = 0; r < 3; ++r) {
        EXPECT_NEAR(BC[r + 3 * e], kc[r], 1e-5) << "BC row " << r + 1 << " edge " << e + 1;
        EXPECT_NEAR(BH[r + 3 * e], kh[r], 1e-5) << "BH row " << r + 1 << " edge " << e + 1;
      }
    }
  }
}

// Bending freedoms (w, rx = w_y, ry = -w_x) of w = a + b x + c y + p x^2 + q x y + r y^2.
std::array<double, 9> freedoms(const std::array<double, 6>& w) {
  const double xs[3] = {0, kX2, kX3}, ys[3] = {0, 0, kY3};
  std::array<double, 9> u{};
  for (int k = 0; k < 3; ++k) {
    const double x = xs[k], y = ys[k];
    u[3 * k] = w[0] + w[1] * x + w[2] * y + w[3] * x * x + w[4] * x * y + w[5] * y * y;
    u[3 * k + 1] = w[2] + w[4] * x + 2 * w[5] * y;
    u[3 * k + 2] = -(w[1] + 2 * w[3] * x + w[4] * y);
  }
  return u;
}

TEST_F(TrianglePlateKernel, QuadraticDeflectionGivesItsEdgeAmplitudes) {
  const std::array<double, 6> w = {0.3, -0.2, 0.5, 1.1, -0.7, 0.4};
  const auto u = freedoms(w);
  double HC[27], HH[27];
  Int ierr = 5;
  TRPH30(kX2, kX3, kY3, HC, HH, 0, 0, ierr);
  ASSERT_EQ(ierr, 0);
  // Edge vectors 1-2, 2-3, 1-3; along an edge w(t) - its chord = -w_tt t (1 - t).
  const double edges[3][2] = {{kX2, 0}, {kX3 - kX2, kY3}, {kX3, kY3}};
  for (int e = 0; e < 3; ++e) {
    double gc = 0, gh = 0;
    for (int m = 0; m < 9; ++m) gc += HC[e + 3 * m] * u[m], gh += HH[e + 3 * m] * u[m];
    const double dx = edges[e][0], dy = edges[e][1];
    const double wtt = 2 * w[3] * dx * dx + 2 * w[4] * dx * dy + 2 * w[5] * dy * dy;
    EXPECT_NEAR(gh, 0.0, 1e-14) << "edge " << e + 1;
    EXPECT_NEAR(gc, -0.5 * wtt, 1e-14) << "edge " << e + 1;
  }
  // The nine terms at a corner and at the centroid.
  double anp[9];
  TRPS30(0.0, 1.0, anp, 7, 0, 0, ierr);
  EXPECT_EQ(ierr, 0);
  for (int k = 0; k < 9; ++k) EXPECT_EQ(anp[k], k == 1 ? 1.0 : 0.0) << "term " << k + 1;
  TRPS30(1.0 / 3, 1.0 / 3, anp, 7, 0, 0, ierr);
  for (int k = 6; k < 9; ++k) EXPECT_NEAR(anp[k], 0.0, 1e-16) << "term " << k + 1;
}

// Bending rigidity of E, nu, t (3 x 3).
std::array<double, 9> rigidity(double E, double nu, double t) {
  const double d = E * t * t * t / (12 * (1 - nu * nu));
  return {d, d * nu, 0, d * nu, d, 0, 0, 0, d * (1 - nu) / 2};
}

TEST_F(TrianglePlateKernel, StiffnessHasTheThreeRigidModesOnly) {
  const auto DT = rigidity(1e6, 0.25, 0.1);
  std::vector<double> K(81);
  Int ierr = 5;
  TRPL31(kX2, kX3, kY3, DT.data(), K.data(), 0, 0, ierr);
  ASSERT_EQ(ierr, 0);
  for (int i = 0; i < 9; ++i)
    for (int j = 0; j < 9; ++j) ASSERT_EQ(K[i + 9 * j], K[j + 9 * i]);
  EXPECT_EQ(testing::nullity(K, 9, 1e-10), 3);
  const auto w = testing::symmetricEigenvalues(K, 9);
  EXPECT_GT(w[0], -1e-12 * w[8]);
  const auto u = freedoms({0.4, 1.5, -0.8, 0, 0, 0});
  for (int i = 0; i < 9; ++i) {
    double s = 0;
    for (int j = 0; j < 9; ++j) s += K[i + 9 * j] * u[j];
    EXPECT_NEAR(s, 0.0, 1e-12 * w[8]) << "row " << i + 1;
  }
}

TEST_F(TrianglePlateKernel, UniformCurvatureStressesAndInitialStates) {
  // w = 1e-3 (x^2 + x y + y^2) / 2, t 0.001, E 1e6, nu 0.25: D = 8.8889e-5, kappa = 1e-3 (1, 1, 1):
  // Mx = My = D (1 + nu) 1e-3 = 1.1111e-7, Mxy = D (1 - nu)/2 1e-3 = 3.3333e-8; sigma = 6 M / t^2.
  const double t = 0.001;
  const auto DT = rigidity(1e6, 0.25, t);
  const auto u = freedoms({0, 0, 0, 0.5e-3, 0.5e-3, 0.5e-3});
  const double zero[12] = {};
  double sig[12];
  Int ierr = 5;
  TRSS30(sig, u.data(), 0, zero, zero, t, DT.data(), kX2, kX3, kY3, 3, 0, 0, ierr);
  ASSERT_EQ(ierr, 0);
  for (int p = 0; p < 4; ++p) {
    EXPECT_NEAR(sig[3 * p], 6 * 1.111111e-7 / (t * t), 1e-6) << "point " << p + 1;
    EXPECT_NEAR(sig[3 * p + 1], 0.6666667, 1e-6) << "point " << p + 1;
    EXPECT_NEAR(sig[3 * p + 2], 0.2, 1e-9) << "point " << p + 1;
  }
  // Initial states on zero freedoms: IPO 1 strains only, 2 both, 3 stresses only.
  const std::array<double, 9> none{};
  double eps[12], s0[12];
  for (int k = 0; k < 12; ++k) eps[k] = 1e-3 * (k + 1), s0[k] = 0.1 * (k % 5) - 0.2;
  const double e12 = t * t * t / 12;  // DT / e12 is the plane elasticity
  for (Int ipo : {1, 2, 3}) {
    TRSS30(sig, none.data(), ipo, eps, s0, t, DT.data(), kX2, kX3, kY3, 3, 0, 0, ierr);
    for (int p = 0; p < 4; ++p)
      for (int k = 0; k < 3; ++k) {
        double expect = 0;
        if (ipo <= 2)
          for (int r = 0; r < 3; ++r) expect -= DT[k + 3 * r] / e12 * eps[3 * p + r];
        if (ipo >= 2) expect += s0[3 * p + k];
        EXPECT_NEAR(sig[3 * p + k], expect, 1e-9) << "IPO " << ipo << " point " << p + 1;
      }
  }
}

TEST_F(TrianglePlateKernel, RefusedGeometryAndPoints) {
  double HC[27], HH[27], BC[9] = {7}, BH[9] = {7}, EKB[81], anp[9];
  const auto DT = rigidity(1e6, 0.25, 0.1);
  const testing::RefusalCase cases[] = {
      {"TRPH30 clockwise", [&](Int u) { Int e = 0; TRPH30(kX2, kX3, -kY3, HC, HH, 0, u, e); return e; }, -1,
       " *** ERROR RETURN FROM TRPH30"},
      {"TRPB30 L1 below", [&](Int u) { Int e = 0; TRPB30(kX2, kX3, kY3, -0.01, 0.5, 0, BC, BH, 0, u, e); return e; }, -1,
       " *** ERROR RETURN FROM TRPB30"},
      {"TRPS30 L3 above", [&](Int u) { Int e = 0; TRPS30(-0.1, 0.0, anp, 9, u, 0, e); return e; }, -1,
       "*** ERROR RETURN FROM TRPS30 ***"},
      {"TRPL31 zero side", [&](Int u) { Int e = 0; TRPL31(0.0, kX3, kY3, DT.data(), EKB, 0, u, e); return e; }, -1,
       " *** ERROR RETURN FROM TRPL31"},
      {"TRPB30 IOP 3", [&](Int u) { Int e = 4; TRPB30(kX2, kX3, kY3, 0.2, 0.2, 3, BC, BH, 0, u, e); return e; }, 0,
       nullptr},
  };
  testing::expectRefusals(cases);
  EXPECT_EQ(BC[0], 7.0);
  EXPECT_EQ(BH[0], 7.0);
}

}  // namespace
}  // namespace pelmox
