// CurvedShellSurfaceLoads: pressure and area loads, and volume loads, of the curved shells through ELSQ80 and
// ELST80 on the superelement of ElementLoadFixture (element 1, six freedoms a node), and the
// kernels SCQS33/SCTS33 behind them. Truth: the consistent shares of a uniform pressure on a
// flat face (8 nodes: corners -pA/12, mid-sides pA/3; 6 nodes: corners 0, mid-sides pA/3),
// the resultant p A n of a flat element turned in space, the boundary integral
// (1/2) closed-integral r x dr of the isoparametric surface for a curved one, and the moment
// (t/2) F of an in-plane area load on a face.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "elements/curved_shell_layers.hpp"
#include "elements/element_load_fixture.hpp"
#include "elements/zorvu/curved_shell_kernels.hpp"

namespace pelmox::testing {
namespace {

using curved_shell_layers::Layer;

constexpr Real kT = 0.1;

// The layer turned by ANGLE about the global x axis.
Layer turned(Layer l, Real angle) {
  const Real c = std::cos(angle), s = std::sin(angle);
  for (int i = 0; i < l.nnod; ++i) {
    const Real y = l.y[i], z = l.z[i];
    l.y[i] = c * y - s * z, l.z[i] = s * y + c * z;
  }
  return l;
}

class CurvedShellSurfaceLoads : public ElementLoadFixture {
 protected:
  void SetUp() override {
    ElementLoadFixture::SetUp();
    freedoms({6, 6, 6, 6, 6, 6, 6, 6});
  }
  // The family's driver on element 1 (SCQS or SCTS); the flag.
  Int run(const Layer& l) {
    const Real gelm[3] = {1, 0, l.nnod == 8 ? 28.0 : 26.0};
    const Int nodes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    Int e = 9;
    if (l.nnod == 8)
      ELSQ80(1, 1, gelm, 3, 1, nodes, l.x.data(), l.y.data(), l.z.data(), l.th.data(), 1, e);
    else
      ELST80(1, 1, gelm, 3, 1, nodes, l.x.data(), l.y.data(), l.z.data(), l.th.data(), 1, e);
    return e;
  }
  std::vector<Real> column(const Layer& l, Int lc) {
    const Int rows = 6 * l.nnod;
    const std::vector<Real> m = loadMatrix(1, rows);
    if (m.empty()) return {};
    return {m.begin() + rows * (lc - 1), m.begin() + rows * lc};
  }
  // BEUSLO of element 1: LOTYP 1 pressure, 2 area load (word 6 the value count).
  static std::vector<Real> beuslo(Int lc, Int lotyp, Int surface, std::vector<Real> values, Int count = 0) {
    std::vector<Real> r{Real(lc), Real(lotyp), 0, 0, 1, Real(count), 0, Real(surface)};
    r.insert(r.end(), values.begin(), values.end());
    return r;
  }
};

struct Sums {
  std::array<Real, 3> F{}, M{};  // forces; nodal moments alone
};
Sums nodalSums(const Layer& l, const std::vector<Real>& f) {
  Sums s;
  for (int k = 0; k < l.nnod; ++k)
    for (int j = 0; j < 3; ++j) s.F[j] += f[6 * k + j], s.M[j] += f[6 * k + 3 + j];
  return s;
}

// (1/2) of the closed integral of r x dr round the element's boundary, each side the quadratic
// through its corner, mid-side and corner nodes: the integral of the normal over the surface.
std::array<Real, 3> areaVector(const Layer& l) {
  const std::vector<std::array<int, 3>> sides =
      l.nnod == 8 ? std::vector<std::array<int, 3>>{{0, 1, 2}, {2, 3, 4}, {4, 5, 6}, {6, 7, 0}}
                  : std::vector<std::array<int, 3>>{{0, 3, 1}, {1, 4, 2}, {2, 5, 0}};
  const Real g[3] = {-std::sqrt(0.6), 0.0, std::sqrt(0.6)}, w[3] = {5.0 / 9, 8.0 / 9, 5.0 / 9};
  std::array<Real, 3> a{};
  for (const auto& s : sides)
    for (int p = 0; p < 3; ++p) {
      const Real u = g[p];
      const Real N[3] = {u * (u - 1) / 2, 1 - u * u, u * (u + 1) / 2}, D[3] = {u - 0.5, -2 * u, u + 0.5};
      std::array<Real, 3> r{}, dr{};
      for (int k = 0; k < 3; ++k) {
        const Real x[3] = {l.x[s[k]], l.y[s[k]], l.z[s[k]]};
        for (int j = 0; j < 3; ++j) r[j] += N[k] * x[j], dr[j] += D[k] * x[j];
      }
      a[0] += 0.5 * w[p] * (r[1] * dr[2] - r[2] * dr[1]);
      a[1] += 0.5 * w[p] * (r[2] * dr[0] - r[0] * dr[2]);
      a[2] += 0.5 * w[p] * (r[0] * dr[1] - r[1] * dr[0]);
    }
  return a;
}

// A uniform mid-surface pressure on a flat face gives the consistent shares along the normal:
// 8 nodes corners -pA/12 and mid-sides pA/3, 6 nodes corners 0 and mid-sides pA/3; no moments.
TEST_F(CurvedShellSurfaceLoads, UniformPressureGivesTheConsistentShares) {
  const Real p = 1000.0;
  struct Case {
    const char* name;
    Layer layer;
    Real area, corner, midside, tolerance;
  };
  // The triangle's default six-point rule is tabulated to about nine digits.
  const Case cases[] = {
      {"SCQS square", curved_shell_layers::square(kT), 4.0, -1.0 / 12, 1.0 / 3, 1e-12},
      {"SCTS triangle", curved_shell_layers::triangle(kT), 2.0, 0.0, 1.0 / 3, 1e-8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int n = c.layer.nnod;
    loads({{43, {beuslo(1, 1, 2, std::vector<Real>(static_cast<std::size_t>(n), p))}}});
    ASSERT_EQ(run(c.layer), 0);
    const std::vector<Real> f = column(c.layer, 1);
    ASSERT_EQ(f.size(), static_cast<std::size_t>(6 * n));
    for (int k = 0; k < n; ++k) {
      const bool corner = n == 8 ? k % 2 == 0 : k < 3;
      const Real want = p * c.area * (corner ? c.corner : c.midside);
      for (int j = 0; j < 6; ++j) EXPECT_NEAR(f[6 * k + j], j == 2 ? want : 0.0, c.tolerance * p * c.area) << k << " " << j;
    }
    const Sums s = nodalSums(c.layer, f);
    EXPECT_NEAR(s.F[2], p * c.area, c.tolerance * p * c.area);
  }
}

// Any uniform pressure adds up to p times the integral of the normal: p A n on a flat element
// turned in space on every surface; on a curved (cylindrical) element the boundary integral.
// A pressure gives no nodal moments.
TEST_F(CurvedShellSurfaceLoads, PressureResultantIsPressureTimesAreaVector) {
  const Real p = -250.0;
  struct Case {
    const char* name;
    Layer layer;
  };
  const Case cases[] = {
      {"SCQS turned", turned(curved_shell_layers::square(kT), 0.6)},
      {"SCTS turned", turned(curved_shell_layers::triangle(kT), -1.1)},
      {"SCQS cylinder", curved_shell_layers::cylinder(curved_shell_layers::square(kT), 2.5)},
      {"SCTS cylinder", curved_shell_layers::cylinder(curved_shell_layers::triangle(kT), 2.5)},
  };
  for (const Case& c : cases) {
    const int n = c.layer.nnod;
    const std::array<Real, 3> a = areaVector(c.layer);
    const bool flat = std::string(c.name).find("turned") != std::string::npos;
    for (Int surface : {1, 2, 3}) {
      if (!flat && surface != 2) continue;  // the faces of a curved shell differ in area
      SCOPED_TRACE(std::string(c.name) + " surface " + std::to_string(surface));
      loads({{43, {beuslo(1, 1, surface, std::vector<Real>(static_cast<std::size_t>(n), p))}}});
      ASSERT_EQ(run(c.layer), 0);
      const Sums s = nodalSums(c.layer, column(c.layer, 1));
      for (int j = 0; j < 3; ++j) {
        EXPECT_NEAR(s.F[j], p * a[j], 1e-11 * std::fabs(p) * 4) << j;
        EXPECT_NEAR(s.M[j], 0.0, 1e-11 * std::fabs(p) * 4) << j;
      }
    }
  }
}

// An area load in the plane of a flat element: its forces on every surface, and on the lower
// and upper faces the moment (-t/2, +t/2) x F at the mid-surface; the imaginary part of a complex
// record (the second block) goes to its own column.
TEST_F(CurvedShellSurfaceLoads, AreaLoadOnAFaceLoadsTheRotations) {
  const Real q = 300.0;
  for (const Layer& l : {curved_shell_layers::square(kT), curved_shell_layers::triangle(kT)}) {
    const int n = l.nnod;
    const Real area = n == 8 ? 4.0 : 2.0;
    for (Int surface : {1, 2, 3}) {
      SCOPED_TRACE(std::to_string(n) + " nodes, surface " + std::to_string(surface));
      std::vector<Real> values;
      for (int k = 0; k < n; ++k) values.insert(values.end(), {q, 0, 0});
      for (int k = 0; k < n; ++k) values.insert(values.end(), {0, 0, 2 * q});
      std::vector<Real> rec = beuslo(1, 2, surface, values, 3 * n);
      rec[2] = 1;  // complex: the second block goes to column 3
      columns({2, 3, 0});
      loads({{43, {rec}}});
      ASSERT_EQ(run(l), 0);
      const Sums s1 = nodalSums(l, column(l, 1)), s2 = nodalSums(l, column(l, 3));
      const Real tol = 1e-12 * q * area;
      EXPECT_NEAR(s1.F[0], q * area, tol);
      EXPECT_NEAR(s1.M[1], (surface - 2) * kT / 2 * q * area, tol);
      EXPECT_NEAR(s1.M[0], 0.0, tol);
      EXPECT_NEAR(s2.F[2], 2 * q * area, tol);
      EXPECT_NEAR(s2.M[0], 0.0, tol);
      EXPECT_NEAR(s2.M[1], 0.0, tol);
    }
  }
}

// A uniform force per unit volume g on a flat element, turned in space, adds up to g A t with no
// resultant nodal moment; the imaginary part of a complex record goes to its own column. A
// volume record of LOTYP 1 is refused with -8.
TEST_F(CurvedShellSurfaceLoads, VolumeLoadAddsUpToItsResultant) {
  const Real g[3] = {120.0, -40.0, -7850.0 * 9.81};
  for (const Layer& l : {turned(curved_shell_layers::square(kT), 0.4), turned(curved_shell_layers::triangle(kT), -0.9)}) {
    const int n = l.nnod;
    const Real volume = (n == 8 ? 4.0 : 2.0) * kT;
    SCOPED_TRACE(std::to_string(n) + " nodes");
    std::vector<Real> rec{1, 2, 1, 0, 1, Real(3 * n), 0};
    for (int part = 0; part < 2; ++part)
      for (int k = 0; k < n; ++k) rec.insert(rec.end(), {g[0] * (1 + part), g[1] * (1 + part), g[2] * (1 + part)});
    columns({2, 3, 0});
    loads({{45, {rec}}});
    ASSERT_EQ(run(l), 0);
    for (int part = 0; part < 2; ++part) {
      const Sums s = nodalSums(l, column(l, part == 0 ? 1 : 3));
      for (int j = 0; j < 3; ++j) {
        EXPECT_NEAR(s.F[j], (1 + part) * g[j] * volume, 1e-8 * std::fabs(g[2]) * volume) << part << " " << j;
        EXPECT_NEAR(s.M[j], 0.0, 1e-8 * std::fabs(g[2]) * volume) << part << " " << j;
      }
    }
  }
  std::vector<Real> bad{1, 1, 0, 0, 1, 24, 0};
  bad.resize(7 + 24, 1.0);
  loads({{45, {bad}}});
  EXPECT_LT(run(curved_shell_layers::square(kT)), 0);
  EXPECT_TRUE(anyContains(iwLines(), "ERROR RETURN FROM LVSQ80"));
  EXPECT_TRUE(anyContains(iwLines(), "ERROR FLAG =   -8"));
}

// Records the routine cannot place end the run of the element with -5 and the record.
TEST_F(CurvedShellSurfaceLoads, BadSurfaceOrValueCountIsRefused) {
  const Layer l = curved_shell_layers::square(kT);
  struct Case {
    const char* name;
    std::vector<Real> record;
    const char* line;
  };
  const Case cases[] = {
      {"surface 4", beuslo(1, 1, 4, std::vector<Real>(8, 1.0)), "SURFACE    4 IS NOT 1, 2 OR 3"},
      {"area load of 18 values", beuslo(1, 2, 2, std::vector<Real>(18, 1.0), 18), "AREA LOAD OF   18 VALUES"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    loads({{43, {c.record}}});
    EXPECT_LT(run(l), 0);
    const auto lines = iwLines();
    EXPECT_TRUE(anyContains(lines, c.line));
    EXPECT_TRUE(anyContains(lines, "ERROR RETURN FROM LSSQ80"));
    EXPECT_TRUE(anyContains(lines, "ERROR FLAG =   -5"));
  }
}

}  // namespace
}  // namespace pelmox::testing
