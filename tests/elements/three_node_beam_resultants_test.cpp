// BtssResultants: the section force resultants of the 3-node beam at its integration points and
// at its ends, for uniform states whose resultants are known by hand: a uniform stretch of a
// straight beam of any direction (EA·ε in row 1, nothing else), the same with every node on the
// same eccentricity (no end moments), a uniform curvature about local z (E·Iz·κ in row 6, no
// shear), initial strains alone (−D·ε0), the axes of the geometry step, and the work-area checks.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "elements/zorvu/three_node_beam_resultants.hpp"

namespace pelmox {
namespace {

constexpr Real kE = 2.1e11, kG = kE / 2.6;
// EPC: A, It, I about y, I about z, Iyz, As (x-y), As (x-z), shear centre y, z.
constexpr std::array<Real, 9> kSection = {0.01, 1.4e-5, 8e-6, 5e-6, 0.0, 0.008, 0.006, 0.0, 0.0};
const std::array<Real, 4> kMaterial = {kE, kG, 7800.0, 1.2e-5};

using Vec = std::array<Real, 3>;
Vec cross(const Vec& a, const Vec& b) { return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]}; }
Vec unit(Vec a) {
  const Real n = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
  return {a[0] / n, a[1] / n, a[2] / n};
}

// A straight beam of length 3 along T = (1, 2, 2)/3, nodes at s = 0, 1.5, 3, DP (0, 0, 1), every
// node on the eccentricity ECC; the step results of the driver.
struct Straight {
  Vec t = {1.0 / 3, 2.0 / 3, 2.0 / 3}, e2{}, e3{};
  std::array<Real, 9> xg{}, ecc{}, dp{}, xl{}, xint{};
  std::array<Real, 27> tr{};
  std::array<Real, 18> trint{};
  std::vector<Real> wino = std::vector<Real>(46), warr = std::vector<Real>(156);
  Real s[3] = {0.0, 1.5, 3.0};
  explicit Straight(Vec e = {0, 0, 0}) {
    for (int n = 0; n < 3; ++n)
      for (int i = 0; i < 3; ++i) {
        xg[std::size_t(3 * n + i)] = s[n] * t[std::size_t(i)];
        ecc[std::size_t(3 * n + i)] = e[std::size_t(i)];
        dp[std::size_t(3 * n + i)] = i == 2 ? 1.0 : 0.0;
      }
    e2 = unit(cross({0, 0, 1}, t));
    e3 = cross(t, e2);
  }
  // The geometry step, then the step IOP for displacements V and initial strains STRINI.
  void run(Int iop, const std::array<Real, 18>& V, const std::array<Real, 18>& strini, std::array<Real, 12>& res,
           std::array<Real, 12>& eps, std::array<Real, 18>& fint, Int& ierr) {
    BTSS32(res.data(), eps.data(), fint.data(), V.data(), strini.data(), xl.data(), tr.data(), xint.data(),
           trint.data(), wino.data(), 46, kMaterial.data(), kSection.data(), xg.data(), ecc.data(), dp.data(),
           warr.data(), 156, 1, 1, 7, 0, 0, ierr);
    if (ierr != 0) return;
    BTSS32(res.data(), eps.data(), fint.data(), V.data(), strini.data(), xl.data(), tr.data(), xint.data(),
           trint.data(), wino.data(), 46, kMaterial.data(), kSection.data(), xg.data(), ecc.data(), dp.data(),
           warr.data(), 156, iop, 1, 7, 0, 0, ierr);
  }
};

// Node n's translation U and rotation R into V.
void put(std::array<Real, 18>& V, int n, const Vec& u, const Vec& r) {
  for (int i = 0; i < 3; ++i) V[std::size_t(6 * n + i)] = u[std::size_t(i)], V[std::size_t(6 * n + 3 + i)] = r[std::size_t(i)];
}

// RES of both steps (points, then ends).
std::array<std::array<Real, 12>, 2> resultants(Straight& b, const std::array<Real, 18>& V,
                                                const std::array<Real, 18>& strini = {}) {
  std::array<std::array<Real, 12>, 2> out{};
  std::array<Real, 12> eps{};
  std::array<Real, 18> fint{};
  for (Int iop : {2, 3}) {
    Int ierr = 9;
    b.run(iop, V, strini, out[std::size_t(iop - 2)], eps, fint, ierr);
    EXPECT_EQ(ierr, 0) << iop;
  }
  return out;
}

void expectColumn(const std::array<Real, 12>& res, int c, const std::array<Real, 6>& want, Real scale,
                  const char* what) {
  for (int i = 0; i < 6; ++i)
    EXPECT_NEAR(res[std::size_t(6 * c + i)], want[std::size_t(i)], 1e-9 * scale) << what << " column " << c + 1 << " row " << i + 1;
}

TEST(BtssResultants, AUniformStretchGivesTheAxialForceEverywhere) {
  const Real eps = 1e-4, N = kE * kSection[0] * eps;
  for (const Vec e : {Vec{0, 0, 0}, Vec{0.1, -0.2, 0.05}}) {
    Straight b(e);
    std::array<Real, 18> V{};
    for (int n = 0; n < 3; ++n) put(V, n, {eps * b.s[n] * b.t[0], eps * b.s[n] * b.t[1], eps * b.s[n] * b.t[2]}, {0, 0, 0});
    const auto r = resultants(b, V);
    const char* what = e[0] == 0 ? "centric" : "every node on one eccentricity";
    for (int c = 0; c < 2; ++c) {
      expectColumn(r[0], c, {N, 0, 0, 0, 0, 0}, N, what);  // the integration points
      expectColumn(r[1], c, {N, 0, 0, 0, 0, 0}, N, what);  // the ends: no end moments either
    }
  }
}

TEST(BtssResultants, AUniformCurvatureGivesTheBendingMomentWithoutShear) {
  // Rotation kappa·s about local z and the deflection kappa·s²/2 along local y: no shear strain.
  const Real kappa = 2e-4, M = kE * kSection[3] * kappa;
  Straight b;
  std::array<Real, 18> V{};
  for (int n = 0; n < 3; ++n) {
    const Real v = 0.5 * kappa * b.s[n] * b.s[n], th = kappa * b.s[n];
    put(V, n, {v * b.e2[0], v * b.e2[1], v * b.e2[2]}, {th * b.e3[0], th * b.e3[1], th * b.e3[2]});
  }
  const auto r = resultants(b, V);
  const Real m = r[0][5];
  EXPECT_NEAR(std::fabs(m), M, 1e-9 * M);
  for (int step = 0; step < 2; ++step)
    for (int c = 0; c < 2; ++c) expectColumn(r[std::size_t(step)], c, {0, 0, 0, 0, 0, m}, M, step == 0 ? "points" : "ends");
}

TEST(BtssResultants, InitialStrainsAloneGiveMinusTheSectionTimesThem) {
  Straight b;
  std::array<Real, 18> strini{};
  for (int n = 0; n < 3; ++n) strini[std::size_t(6 * n)] = 1e-4, strini[std::size_t(6 * n + 3)] = 2e-5;
  const auto r = resultants(b, {}, strini);
  const Real N = kE * kSection[0] * 1e-4, T = kG * kSection[1] * 2e-5;
  for (int c = 0; c < 2; ++c) {
    expectColumn(r[0], c, {-N, 0, 0, -T, 0, 0}, N, "points");
    expectColumn(r[1], c, {-N, 0, 0, -T, 0, 0}, N, "ends");
  }
}

TEST(BtssResultants, TheGeometryStepGivesTheAxesAndPoints) {
  // Along X, length 2: identity axes at the nodes and the points, points at 1 -+ 1/sqrt(3).
  Straight b;
  b.xg = {0, 0, 0, 1, 0, 0, 2, 0, 0};
  std::array<Real, 12> res{}, eps{};
  std::array<Real, 18> fint{}, V{}, strini{};
  Int ierr = 9;
  b.run(1, V, strini, res, eps, fint, ierr);
  ASSERT_EQ(ierr, 0);
  for (int n = 0; n < 3; ++n)
    for (int k = 0; k < 9; ++k) EXPECT_NEAR(b.tr[std::size_t(9 * n + k)], k % 4 == 0 ? 1.0 : 0.0, 1e-15) << n << " " << k;
  for (int p = 0; p < 2; ++p)
    for (int k = 0; k < 9; ++k) EXPECT_NEAR(b.trint[std::size_t(9 * p + k)], k % 4 == 0 ? 1.0 : 0.0, 1e-15);
  EXPECT_NEAR(b.xint[0], 1.0 - 1.0 / std::sqrt(3.0), 1e-15);
  EXPECT_NEAR(b.xint[3], 1.0 + 1.0 / std::sqrt(3.0), 1e-15);
}

TEST(BtssResultants, ShortWorkAreasAreRefusedFirst) {
  Straight b;
  std::array<Real, 12> res{}, eps{};
  std::array<Real, 18> fint{}, V{}, strini{};
  struct Case {
    Int nwino, nwarr, flag;
  } cases[] = {{45, 156, -4}, {46, 155, -4}, {46, 156, 0}};
  for (const Case& c : cases) {
    Int ierr = 9;
    BTSS32(res.data(), eps.data(), fint.data(), V.data(), strini.data(), b.xl.data(), b.tr.data(), b.xint.data(),
           b.trint.data(), b.wino.data(), c.nwino, kMaterial.data(), kSection.data(), b.xg.data(), b.ecc.data(),
           b.dp.data(), b.warr.data(), c.nwarr, 1, 1, 7, 0, 0, ierr);
    EXPECT_EQ(ierr, c.flag) << c.nwino << " " << c.nwarr;
  }
}

}  // namespace
}  // namespace pelmox
