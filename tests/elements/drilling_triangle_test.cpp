// Tests of the membrane triangle with drilling freedoms (DFTI30, DFTN30, DFTB30, DFTA31, DFTA35).
// Truth: central differences of the interpolation N (the strains B), rigid motions and the
// traction forces of a constant stress (stiffness), the null space by dsyev, the element mass
// rho t A and the consistent mass of the linear triangle (m/6, m/12) worked out by hand.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "common/datahandling_test_support.hpp"
#include "element_test_support.hpp"
#include "elements/zorvu/drilling_triangle.hpp"
#include "solid_test_support.hpp"

namespace pelmox {
namespace {

class DrillingTriangle : public testing::DhsFixture {};

const double kX[3] = {0.1, 2.3, 0.7}, kY[3] = {0.2, 0.5, 1.9};
const double kArea = 0.5 * ((kX[1] - kX[0]) * (kY[2] - kY[0]) - (kX[2] - kX[0]) * (kY[1] - kY[0]));
const std::array<double, 9> kAniso = {3.0, 0.8, 0.3, 0.8, 2.0, -0.2, 0.3, -0.2, 1.1};

// Area coordinates of (x, y) in the triangle kX, kY.
std::array<double, 3> areaCoordinates(double x, double y) {
  std::array<double, 3> L{};
  for (int i = 0; i < 3; ++i) {
    const int j = (i + 1) % 3, k = (i + 2) % 3;
    L[i] = ((kX[j] * kY[k] - kX[k] * kY[j]) + (kY[j] - kY[k]) * x + (kX[k] - kX[j]) * y) / (2 * kArea);
  }
  return L;
}

TEST_F(DrillingTriangle, StrainsAreTheDerivativesOfTheField) {
  const double pts[][2] = {{1.0 / 3, 1.0 / 3}, {0.6, 0.1}, {0.05, 0.8}, {0.0, 0.5}};
  for (Int ivar : {0, 1, 2, 3}) {
    for (const auto& p : pts) {
      SCOPED_TRACE("IVAR " + std::to_string(ivar) + " at " + std::to_string(p[0]) + "," + std::to_string(p[1]));
      const double l3 = 1 - p[0] - p[1];
      const double x = p[0] * kX[0] + p[1] * kX[1] + l3 * kX[2], y = p[0] * kY[0] + p[1] * kY[1] + l3 * kY[2];
      double B[27], R[9];
      DFTB30(B, R, kX, kY, p[0], p[1], l3, ivar);
      auto N = [&](double a, double b) {
        const auto L = areaCoordinates(a, b);
        std::array<double, 18> n{};
        DFTN30(n.data(), kX, kY, L[0], L[1], L[2], ivar);
        return n;
      };
      const double h = 1e-5;
      const auto nxp = N(x + h, y), nxm = N(x - h, y), nyp = N(x, y + h), nym = N(x, y - h);
      for (int k = 0; k < 9; ++k) {
        const double ux = (nxp[2 * k] - nxm[2 * k]) / (2 * h), uy = (nyp[2 * k] - nym[2 * k]) / (2 * h);
        const double vx = (nxp[2 * k + 1] - nxm[2 * k + 1]) / (2 * h), vy = (nyp[2 * k + 1] - nym[2 * k + 1]) / (2 * h);
        EXPECT_NEAR(B[3 * k], ux, 1e-8) << "column " << k + 1;
        EXPECT_NEAR(B[3 * k + 1], vy, 1e-8) << "column " << k + 1;
        EXPECT_NEAR(B[3 * k + 2], uy + vx, 1e-8) << "column " << k + 1;
      }
      if (ivar >= 3) {
        for (int i = 0; i < 3; ++i) EXPECT_EQ(B[3 * (3 * i + 2)], 0.0);
      }
    }
  }
}

std::vector<double> stiffness(Int ielvrs, Int& ierr, const double* x = kX, const double* y = kY) {
  std::vector<double> K(81, 9.0);
  DFTA31(K.data(), kAniso.data(), x, y, 0.7, ielvrs, 4, 0, 0, ierr);
  return K;
}
std::vector<double> times(const std::vector<double>& K, const std::vector<double>& d) {
  std::vector<double> r(9, 0.0);
  for (int j = 0; j < 9; ++j)
    for (int i = 0; i < 9; ++i) r[i] += K[i + 9 * j] * d[j];
  return r;
}
// Freedoms of u = a x + b y + u0, v = c x + d y + v0 with every rz = RZ.
std::vector<double> field(double a, double b, double c, double d, double u0, double v0, double rz) {
  std::vector<double> f;
  for (int i = 0; i < 3; ++i) {
    f.push_back(a * kX[i] + b * kY[i] + u0);
    f.push_back(c * kX[i] + d * kY[i] + v0);
    f.push_back(rz);
  }
  return f;
}

TEST_F(DrillingTriangle, RigidModesPenaltyAndConstantStress) {
  // Zero-energy rotation: the penalty holds R d = w + mean rz, so rz = -w for the variants with
  // a penalty and rz = +w for the corrected cubic field (no penalty).
  struct Case {
    Int ielvrs;
    double rzOfRotation;
    int nullity;
  } cases[] = {{2220, -1.0, 3}, {2320, -1.0, 3}, {2020, 1.0, 3}, {4020, 1.0, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE("IELVRS " + std::to_string(c.ielvrs));
    const int digit = static_cast<int>(c.ielvrs / 100 % 10);
    Int ierr = 7;
    const auto K = stiffness(c.ielvrs, ierr);
    ASSERT_EQ(ierr, 0);
    for (int i = 0; i < 9; ++i)
      for (int j = 0; j < 9; ++j) ASSERT_EQ(K[i + 9 * j], K[j + 9 * i]);
    const double scale = testing::maxAbs(K);
    const double w = 1e-3;
    for (const auto& d : {field(0, 0, 0, 0, 1, 0, 0), field(0, 0, 0, 0, 0, 1, 0),
                          field(0, -w, w, 0, 0, 0, c.rzOfRotation * w)})
      for (double r : times(K, d)) EXPECT_NEAR(r, 0.0, 1e-13 * scale);
    const double penalty = 1e-12 * kAniso[8] * 0.7 * kArea;
    const auto rz = field(0, 0, 0, 0, 0, 0, 1);
    double energy = 0;
    const auto kr = times(K, rz);
    for (int i = 0; i < 9; ++i) energy += rz[i] * kr[i];
    if (digit >= 2) {
      EXPECT_NEAR(energy, penalty, 1e-3 * penalty);
    }
    if (digit == 0) {
      EXPECT_EQ(testing::nullity(K, 9, 1e-10), c.nullity);
    }
    // A constant strain with the rotation's rz: K d = the traction forces of E eps times t; with
    // edge terms (digit 2 and below) the rotations take the work of the normal traction on the
    // quadratic term, -/+ L^2/12 (n.sig.n) t at the edge's first/second corner (the cubic terms
    // have no work under a constant traction).
    const double a = 1e-3, b = 2e-3, cc = -1e-3, dd = 0.5e-3;
    const auto d = field(a, b, cc, dd, 0, 0, c.rzOfRotation * 0.5 * (cc - b));
    const double eps[3] = {a, dd, b + cc};
    double sig[3];
    for (int r = 0; r < 3; ++r) sig[r] = kAniso[r] * eps[0] + kAniso[r + 3] * eps[1] + kAniso[r + 6] * eps[2];
    std::vector<double> f(9, 0.0);
    for (int s = 0; s < 3; ++s) {
      const int i = s, j = (s + 1) % 3;
      const double dx = kX[j] - kX[i], dy = kY[j] - kY[i];
      const double tx = (sig[0] * dy - sig[2] * dx) * 0.7, ty = (sig[2] * dy - sig[1] * dx) * 0.7;
      f[3 * i] += tx / 2, f[3 * j] += tx / 2, f[3 * i + 1] += ty / 2, f[3 * j + 1] += ty / 2;
      if (digit <= 2) {
        const double L2 = dx * dx + dy * dy;  // n = (dy, -dx)/L
        const double nsn = (sig[0] * dy * dy - 2 * sig[2] * dx * dy + sig[1] * dx * dx) / L2;
        f[3 * i + 2] -= L2 / 12 * nsn * 0.7;
        f[3 * j + 2] += L2 / 12 * nsn * 0.7;
      }
    }
    const auto kd = times(K, d);
    for (int i = 0; i < 9; ++i) {
      EXPECT_NEAR(kd[i], f[i], 1e-12) << "freedom " << i + 1;
    }
  }
}

TEST_F(DrillingTriangle, ShapeVerdictsRulesAndMass) {
  // 16A <= L^2 < 100A: warning, the same matrix; flat, clockwise and sliver: -1 and zeros.
  Int ierr = 0;
  const double wx[3] = {0, 4, 2}, wy[3] = {0, 0, 0.5}, cx[3] = {0.1, 0.7, 2.3}, cy[3] = {0.2, 1.9, 0.5};
  const double sx[3] = {0, 4, 2}, sy[3] = {0, 0, 0.05};
  testing::UnitCapture unit;
  std::vector<double> W(81);
  DFTA31(W.data(), kAniso.data(), wx, wy, 0.7, 2220, 4, unit.kUnit, 0, ierr);
  EXPECT_EQ(ierr, 1);
  EXPECT_TRUE(unit.contains(" *** WARNING FROM DFTA31 ***"));
  for (const auto& [x, y] : {std::pair{cx, cy}, std::pair{sx, sy}}) {
    std::vector<double> Z(81, 9.0);
    DFTA31(Z.data(), kAniso.data(), x, y, 0.7, 2220, 4, unit.kUnit, -1, ierr);
    EXPECT_EQ(ierr, -1);
    for (double v : Z) EXPECT_EQ(v, 0.0);
  }
  EXPECT_TRUE(unit.contains(" *** ERROR RETURN FROM DFTA31 ***"));
  EXPECT_TRUE(unit.contains("     THE SHAPE OF THE ELEMENT IS UNACCEPTABLE"));
  // DFTI30 clamps the rule code in the caller's variable.
  double pts[14], w[7];
  Int n = 0;
  for (const auto& [in, out, npts] : {std::array<Int, 3>{0, 1, 1}, {-5, 1, 1}, {2, 2, 3}, {3, 3, 4}, {9, 4, 7}}) {
    Int rule = in;
    DFTI30(pts, w, n, rule);
    EXPECT_EQ(rule, out);
    EXPECT_EQ(n, npts);
    double s = 0;
    for (double v : w) s += v;
    EXPECT_NEAR(s, 1.0, 1e-9) << "rule " << in;
  }
  // Mass: linear field consistent m/6, m/12; lumped m/3 for every units digit.
  const double rho = 7.8, m = rho * 0.7 * kArea;
  std::vector<double> M(81);
  DFTA35(M.data(), kX, kY, 0.7, rho, 0, 2223, 1, 0, 0, ierr);
  EXPECT_EQ(ierr, 0);
  for (int i = 0; i < 9; ++i)
    for (int j = 0; j < 9; ++j) {
      const bool rot = i % 3 == 2 || j % 3 == 2, same = i % 3 == j % 3;
      const double expect = rot || !same ? 0.0 : (i == j ? m / 6 : m / 12);
      EXPECT_NEAR(M[i + 9 * j], expect, 1e-13) << i << "," << j;
    }
  for (Int units : {0, 1, 2, 3}) {
    DFTA35(M.data(), kX, kY, 0.7, rho, 1, 2220 + units, 1, 0, 0, ierr);
    for (int i = 0; i < 9; ++i)
      for (int j = 0; j < 9; ++j) {
        const double expect = i != j ? 0.0 : i % 3 == 2 ? M[i + 9 * j] : m / 3;
        EXPECT_NEAR(M[i + 9 * j], expect, 1e-13) << "units " << units << " " << i << "," << j;
      }
    EXPECT_EQ(M[2 + 9 * 2] > 0, units <= 2) << "units " << units;
  }
}

}  // namespace
}  // namespace pelmox

namespace pelmox {
namespace {

// Stresses of DFTA32 for V; EPSOI, SIGOI corner states (3 x 3).
std::array<double, 12> stresses(const std::vector<double>& v, Int ielvrs, Int ipo, const double* eps0,
                                const std::array<double, 9>& E, Int& ierr) {
  std::array<double, 12> s{};
  const double zero[9] = {};
  DFTA32(s.data(), v.data(), ipo, eps0 ? eps0 : zero, zero, E.data(), kX, kY, ielvrs, 4, 0, 0, ierr);
  return s;
}

TEST_F(DrillingTriangle, StressesAndTheFreeInitialStrain) {
  // Membrane patch field u = 1e-3 (x + y), v = 1e-3 y (rotation -0.5e-3) with E 1e6, nu 0.25:
  // sigma = (1333.3, 1333.3, 400) at every point.
  const double c = 1e6 / (1 - 0.0625);
  const std::array<double, 9> iso = {c, 0.25 * c, 0, 0.25 * c, c, 0, 0, 0, c * 0.375};
  Int ierr = 9;
  for (Int ielvrs : {2220, 2320}) {
    const auto s = stresses(field(1e-3, 1e-3, 0, 1e-3, 0, 0, -0.5e-3), ielvrs, 0, nullptr, iso, ierr);
    ASSERT_EQ(ierr, 0);
    for (int p = 0; p < 4; ++p) {
      EXPECT_NEAR(s[3 * p], 1333.333333, 1e-5) << "IELVRS " << ielvrs << " point " << p + 1;
      EXPECT_NEAR(s[3 * p + 1], 1333.333333, 1e-5) << "IELVRS " << ielvrs << " point " << p + 1;
      EXPECT_NEAR(s[3 * p + 2], 400.0, 1e-6) << "IELVRS " << ielvrs << " point " << p + 1;
    }
  }
  // A rigid rotation u = -w y, v = w x, rz = w is free of stress for the variants 0, 2 and 3.
  for (Int ielvrs : {2020, 2220, 2320}) {
    const auto s = stresses(field(0, -2e-3, 2e-3, 0, 0, 0, 2e-3), ielvrs, 0, nullptr, iso, ierr);
    for (double v : s) EXPECT_NEAR(v, 0.0, 1e-9) << "IELVRS " << ielvrs;
  }
  // A general initial strain on the free element: the load is K v for the displacement v of that
  // strain, and v with the strain subtracted is free of stress, on both stress paths.
  const double e0[3] = {1e-3, -2e-3, 1.5e-3};
  const double eps0[9] = {e0[0], e0[1], e0[2], e0[0], e0[1], e0[2], e0[0], e0[1], e0[2]};
  const auto v = field(e0[0], 0.5 * e0[2], 0.5 * e0[2], e0[1], 0, 0, 0);
  for (Int ielvrs : {2120, 2220}) {
    SCOPED_TRACE("IELVRS " + std::to_string(ielvrs));
    const auto K = stiffness(ielvrs, ierr);
    double F[9];
    DFTA34(F, kAniso.data(), kX, kY, eps0, 0.7, ielvrs, 4, 0, 0);
    const auto kv = times(K, v);
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(F[i], kv[i], 1e-13) << "freedom " << i + 1;
    const auto s = stresses(v, ielvrs, 1, eps0, kAniso, ierr);
    for (double x : s) EXPECT_NEAR(x, 0.0, 1e-15);
  }
  // A zero area.
  const double flat[3] = {0, 1, 2}, zero[3] = {0, 0, 0};
  std::array<double, 12> s{};
  const double none[9] = {};
  testing::UnitCapture unit;
  DFTA32(s.data(), v.data(), 0, none, none, iso.data(), flat, zero, 2220, 4, unit.kUnit, 0, ierr);
  EXPECT_EQ(ierr, -1);
  EXPECT_TRUE(unit.contains(" *** ERROR RETURN FROM DFTA32"));
}

TEST_F(DrillingTriangle, EdgeAndAreaLoads) {
  // Constant edge load p along x on edge 1-2: p L / 2 at each end; the quadratic edge term takes
  // the moments p (Y1 - Y2) L / 12 and its negative (tens digit 2); none for the linear field.
  const double p = 3.0, L = std::hypot(kX[1] - kX[0], kY[1] - kY[0]);
  const double px[3] = {p, p, p}, py[3] = {0, 0, 0};
  for (Int ielvrs : {2220, 2230, 3220}) {
    SCOPED_TRACE("IELVRS " + std::to_string(ielvrs));
    double F[9];
    Int ierr = 9;
    DFTA33(F, kX, kY, px, py, 0.7, 1, 2, 1, ielvrs, 4, 0, 0, ierr);
    EXPECT_EQ(ierr, 0);
    const double m = ielvrs / 10 % 10 == 2 ? p * (kY[0] - kY[1]) * L / 12 : 0.0;
    const double expect[9] = {p * L / 2, 0, m, p * L / 2, 0, -m, 0, 0, 0};
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(F[i], expect[i], 1e-13) << "freedom " << i + 1;
    // Area load per volume (IOP 0): each direction carries p t A.
    DFTA33(F, kX, kY, px, py, 0.7, 1, 2, 0, ielvrs, 4, 0, 0, ierr);
    EXPECT_NEAR(F[0] + F[3] + F[6], p * 0.7 * kArea, 1e-12);
    EXPECT_NEAR(F[1] + F[4] + F[7], 0.0, 1e-12);
  }
  // Other load kinds give the zero vector; an edge pair that no edge joins is refused.
  for (Int iop : {2, -1}) {
    double F[9] = {1, 1, 1, 1, 1, 1, 1, 1, 1};
    Int ierr = 9;
    DFTA33(F, kX, kY, px, py, 0.7, 1, 2, iop, 2220, 4, 0, 0, ierr);
    EXPECT_EQ(ierr, 0);
    for (double v : F) EXPECT_EQ(v, 0.0) << "IOP " << iop;
  }
  testing::UnitCapture unit;
  double F[9] = {1, 1, 1, 1, 1, 1, 1, 1, 1};
  Int ierr = 0;
  DFTA33(F, kX, kY, px, py, 0.7, 2, 1, 1, 2220, 4, unit.kUnit, 0, ierr);
  EXPECT_EQ(ierr, -1);
  for (double v : F) EXPECT_EQ(v, 0.0);
  EXPECT_TRUE(unit.contains(" *** ERROR RETURN FROM DFTA33 ***"));
}

}  // namespace
}  // namespace pelmox
