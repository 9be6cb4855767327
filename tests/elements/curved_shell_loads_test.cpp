// CurvedShellSurfaceLoads: pressure and area loads, and volume loads, of the curved shells through ELSQ80 and
// ELST80 on the superelement of ElementLoadFixture (element 1, six freedoms a node), and the
// kernels SCQS33/SCTS33 behind them. Truth: the consistent shares of a uniform pressure on a
// flat face (8 nodes: corners -pA/12, mid-sides pA/3; 6 nodes: corners 0, mid-sides pA/3),
// the resultant p A n of a flat element turned in space, the boundary integral
// (1/2) closed-integral r x dr of the isoparametric surface for a curved one, and the moment
// (t/2) F of an in-plane area load on a face.
// CurvedShellLineLoads: BELLO2 line loads through the same drivers (the shares 1/6, 2/3, 1/6 of
// a uniform load on a quadratic side) and RSUM80 (the moment e x F of a moved force).
// CurvedShellTemperatureLoads: BEISTE temperatures on an isotropic SCQS/SCTS (MISOSEL record,
// alpha 1.2e-5): the initial strains alpha (T1 + T2) / 2 and alpha (T2 - T1) / 2, and loads
// with no resultant force or moment; on a layered LCQS each layer takes the part of the
// temperature field that its thickness share spans.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "elements/curved_shell_layers.hpp"
#include "elements/curved_shell_loads.hpp"
#include "elements/element_load_fixture.hpp"
#include "elements/membrane_material.hpp"
#include "common/property_index.hpp"
#include "elements/property_lookup.hpp"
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
  void TearDown() override {
    propertyIndex.clear();
    ElementLoadFixture::TearDown();
  }
  // The family's driver on element 1 (SCQS or SCTS; material 1); the flag.
  Int run(const Layer& l) {
    Real gelm[14] = {1, 0, l.nnod == 8 ? 28.0 : 26.0};
    gelm[13] = 1.0;
    const Int nodes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    Int e = 9;
    if (l.nnod == 8)
      ELSQ80(1, 1, gelm, 14, 1, nodes, l.x.data(), l.y.data(), l.z.data(), l.th.data(), 1, e);
    else
      ELST80(1, 1, gelm, 14, 1, nodes, l.x.data(), l.y.data(), l.z.data(), l.th.data(), 1, e);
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

// A closed shell under a uniform pressure carries no resultant: the six faces of a cube
// projected onto a sphere of radius 1.5 (8-node SCQS faces numbered outwards, shared sides
// through the same three nodes) add up to zero force against p times the sphere's area.
TEST_F(CurvedShellSurfaceLoads, PressureOnAClosedShellAddsUpToNothing) {
  const Real p = 2.0e5, R = 1.5;
  using P3 = std::array<Real, 3>;
  const std::array<std::array<P3, 4>, 6> faces = {{
      {{{-1, -1, -1}, {-1, 1, -1}, {1, 1, -1}, {1, -1, -1}}},
      {{{-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}}},
      {{{-1, -1, -1}, {-1, -1, 1}, {-1, 1, 1}, {-1, 1, -1}}},
      {{{1, -1, -1}, {1, 1, -1}, {1, 1, 1}, {1, -1, 1}}},
      {{{-1, -1, -1}, {1, -1, -1}, {1, -1, 1}, {-1, -1, 1}}},
      {{{-1, 1, -1}, {-1, 1, 1}, {1, 1, 1}, {1, 1, -1}}},
  }};
  auto onSphere = [&](P3 v) {
    const Real n = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    return P3{R * v[0] / n, R * v[1] / n, R * v[2] / n};
  };
  std::array<Real, 3> total{};
  Real magnitude = 0.0;
  for (const auto& c : faces) {
    Layer l = curved_shell_layers::square(kT);
    for (int k = 0; k < 8; ++k) {
      const P3 a = c[static_cast<std::size_t>(k / 2)], b = c[static_cast<std::size_t>((k / 2 + 1) % 4)];
      const P3 v = k % 2 == 0 ? a : P3{(a[0] + b[0]) / 2, (a[1] + b[1]) / 2, (a[2] + b[2]) / 2};
      const P3 s = onSphere(v);
      l.x[static_cast<std::size_t>(k)] = s[0], l.y[static_cast<std::size_t>(k)] = s[1], l.z[static_cast<std::size_t>(k)] = s[2];
    }
    loads({{43, {beuslo(1, 1, 2, std::vector<Real>(8, p))}}});
    ASSERT_EQ(run(l), 0);
    const Sums s = nodalSums(l, column(l, 1));
    for (int j = 0; j < 3; ++j) total[static_cast<std::size_t>(j)] += s.F[static_cast<std::size_t>(j)];
    // Each face pushes outwards: its force points away from the centre.
    const Real outward = s.F[0] * (l.x[0] + l.x[4]) + s.F[1] * (l.y[0] + l.y[4]) + s.F[2] * (l.z[0] + l.z[4]);
    EXPECT_GT(outward, 0.0);
    magnitude += std::sqrt(s.F[0] * s.F[0] + s.F[1] * s.F[1] + s.F[2] * s.F[2]);
  }
  EXPECT_GT(magnitude, p * R * R);  // each face carries a force of the order p R^2
  for (int j = 0; j < 3; ++j) EXPECT_NEAR(total[static_cast<std::size_t>(j)], 0.0, 1e-12 * p * 4 * M_PI * R * R) << j;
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

class CurvedShellLineLoads : public CurvedShellSurfaceLoads {
 protected:
  // BELLO2 of element 1: LOTYP, LINE, the values of its parts (NDOF each).
  static std::vector<Real> bello2(Int lc, Int lotyp, Int line, std::vector<Real> values, Int ndof = 9, Int complex = 0) {
    std::vector<Real> r{Real(lc), Real(lotyp), Real(complex), 0, 1, Real(ndof), 0, Real(line), 0};
    r.insert(r.end(), values.begin(), values.end());
    return r;
  }
};

// A uniform q_z on side 1 of a flat triangle (nodes 2, 5, 3; length 2): qL/6, 2qL/3, qL/6 on
// the z forces; as line moments (LOTYP 3 or -3) the same on the z rotations; a complex record
// puts its second part in the column of its second load case.
TEST_F(CurvedShellLineLoads, UniformLoadOnASideGivesTheConsistentShares) {
  const Layer l = curved_shell_layers::triangle(kT);
  const Real q = 6.0, L = 2.0;
  struct Case {
    Int lotyp, row;
  };
  for (const Case& c : {Case{1, 2}, Case{3, 5}, Case{-3, 5}}) {
    SCOPED_TRACE(c.lotyp);
    loads({{46, {bello2(1, c.lotyp, 1, {0, 0, q, 0, 0, q, 0, 0, q})}}});
    ASSERT_EQ(run(l), 0);
    const std::vector<Real> f = column(l, 1);
    ASSERT_EQ(f.size(), 36u);
    std::vector<Real> want(36, 0.0);
    want[6 * 1 + c.row] = q * L / 6, want[6 * 4 + c.row] = 2 * q * L / 3, want[6 * 2 + c.row] = q * L / 6;
    for (int k = 0; k < 36; ++k) EXPECT_NEAR(f[k], want[k], 1e-12) << k;
    for (Real v : column(l, 2)) EXPECT_EQ(v, 0.0);
  }
  // Complex: the second part (x loads) in load case 2 through its own column table entry.
  columns({1, 2, 3});
  std::vector<Real> values{0, 0, q, 0, 0, q, 0, 0, q, q, 0, 0, q, 0, 0, q, 0, 0};
  loads({{46, {bello2(1, 1, 1, values, 9, 1)}}});
  ASSERT_EQ(run(l), 0);
  const std::vector<Real> f2 = column(l, 2);
  EXPECT_NEAR(f2[6 * 4], 2 * q * L / 3, 1e-12);
  EXPECT_NEAR(f2[6 * 4 + 2], 0.0, 1e-12);
  EXPECT_NEAR(column(l, 1)[6 * 4 + 2], 2 * q * L / 3, 1e-12);
}

TEST_F(CurvedShellLineLoads, RecordsOutsideTheLinesAreRefused) {
  struct Case {
    const char* name;
    Layer layer;
    std::vector<Real> record;
    const char* routine;
  };
  const Case cases[] = {
      {"line 4 of a triangle", curved_shell_layers::triangle(kT), bello2(1, 1, 4, std::vector<Real>(9, 1.0)), "LLST80"},
      {"nine values on a centre line", curved_shell_layers::square(kT), bello2(1, 1, 2, std::vector<Real>(9, 1.0)), "LLSQ80"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    loads({{46, {c.record}}});
    EXPECT_LT(run(c.layer), 0);
    const auto lines = iwLines();
    EXPECT_TRUE(anyContains(lines, " *** ERROR IN BELLO2 RECORD FOR LOADCASE ILC1 =       1"));
    EXPECT_TRUE(anyContains(lines, std::string("ERROR RETURN FROM ") + c.routine));
    EXPECT_TRUE(anyContains(lines, "ERROR FLAG =   -5"));
  }
}

// RSUM80: a force moved by e = (0, 0, h) gains the moment e x F (My += h Fx, Mx -= h Fy); at
// the last of three layers the vector is the sum of the three moved vectors.
TEST_F(CurvedShellLineLoads, MovedForcesGainTheirMomentsAndLayersAddUp) {
  const Real h = 0.25, Fx = 4.0, Fy = -2.0;
  std::vector<Real> sum(12, 7.0), ecc(6, 0.0);
  ecc[4] = ecc[5] = h;  // both nodes moved along z
  std::vector<Real> R;
  for (Int ilay = 1; ilay <= 3; ++ilay) {
    R = {Fx, Fy, 0, 0, 0, 0, Real(ilay), 0, 0, 0, 0, 0};
    RSUM80(R.data(), sum.data(), ecc.data(), 1, 2, 12, ilay, 3, kIwUnit, 0);
    if (ilay < 3) {
      EXPECT_NEAR(R[3], -h * Fy, 1e-15);
      EXPECT_NEAR(R[4], h * Fx, 1e-15);
      EXPECT_NEAR(R[10], h * ilay, 1e-15);
    }
  }
  const std::vector<Real> want{3 * Fx, 3 * Fy, 0, -3 * h * Fy, 3 * h * Fx, 0, 6, 0, 0, 0, 6 * h, 0};
  for (int k = 0; k < 12; ++k) EXPECT_NEAR(R[k], want[k], 1e-14) << k;
}

// An LCTS of two plate layers 0.05 below and above the reference surface (GSLAYER, GSLPLATE,
// GECC, GELTH, MISOSEL): a record without a layer loads the first plate layer with warning
// code 1, printed once for the element's two records; the layer's x forces gain the moments
// e x F about the element's nodes (My = -0.05 Fx). A layer the element does not have: -5.
TEST_F(CurvedShellLineLoads, LayeredElementLoadsItsFirstPlateLayer) {
  auto add = [](Int refty, Int refno, Int idtype, std::vector<Real> w) {
    PropertyRecord r;
    r.IREFTY = refty, r.IREFNO = refno, r.IDTYPE = idtype, r.words = std::move(w);
    propertyIndex.add(r);
  };
  add(10, 1, 40, {1, 1, 0, 0, 0, 1, 0, 0, 0, 1});
  add(1, 1, 18, {1, 2.1e11, 0.3, 7850, 0.0, 1.2e-5});
  add(6, 1, 9, {1, 0.05});
  add(7, 1, 108, {1, 1, -0.05});
  add(7, 2, 108, {2, 1, 0.05});
  for (Int layer = 1; layer <= 2; ++layer) add(14, layer, 105, {Real(layer), 1, 0, 1, Real(layer), 1, 1, 0});
  add(13, 4, 104, {4, 2, 1, 2});
  std::vector<Real> gelm(30, 0.0);
  gelm[0] = 1, gelm[1] = 1, gelm[2] = 34, gelm[20] = 4, gelm[23] = 1;
  const Layer l = curved_shell_layers::triangle(kT);
  const Int nodes[6] = {1, 2, 3, 4, 5, 6};
  const Real q = 6.0, L = 2.0, e = 0.05;
  auto runLayered = [&] {
    Int err = 9;
    ELST80(1, 1, gelm.data(), 30, 1, nodes, l.x.data(), l.y.data(), l.z.data(), l.th.data(), 2, err);
    return err;
  };
  loads({{46, {bello2(1, 1, 1, {q, 0, 0, q, 0, 0, q, 0, 0}), bello2(1, 1, 1, {q, 0, 0, q, 0, 0, q, 0, 0})}}});
  ASSERT_EQ(runLayered(), 0);
  const std::vector<Real> f = column(l, 1);
  ASSERT_EQ(f.size(), 36u);
  const Real share[3] = {1.0 / 6.0, 2.0 / 3.0, 1.0 / 6.0};
  const int side[3] = {1, 4, 2};
  for (int a = 0; a < 3; ++a) {
    EXPECT_NEAR(f[6 * side[a]], 2 * share[a] * q * L, 1e-12) << a;
    EXPECT_NEAR(f[6 * side[a] + 4], -e * 2 * share[a] * q * L, 1e-12) << a;
  }
  int warnings = 0;
  for (const std::string& line : iwLines()) warnings += line.find(" *** WARNING FROM LLST80") != std::string::npos ? 1 : 0;
  EXPECT_EQ(warnings, 1);
  EXPECT_TRUE(anyContains(iwLines(), "THERE IS MORE THAN ONE PLATE LAYER."));
  std::vector<Real> third = bello2(1, 1, 1, std::vector<Real>(9, 1.0));
  third[3] = 3;
  loads({{46, {third}}});
  EXPECT_LT(runLayered(), 0);
  EXPECT_TRUE(anyContains(iwLines(), "     LAYER    3 IS NOT ONE OF 1 TO    2"));
}

class CurvedShellTemperatureLoads : public CurvedShellSurfaceLoads {
 protected:
  static constexpr Real kAlpha = 1.2e-5;
  void SetUp() override {
    CurvedShellSurfaceLoads::SetUp();
    PropertyRecord r;
    r.IREFTY = 1, r.IREFNO = 1, r.IDTYPE = 18, r.words = {1, 2.1e11, 0.3, 7850, 0.0, kAlpha};
    propertyIndex.add(r);
  }
  // BEISTE of element 1: LOTYP (1 or 2 temperatures), word 4 (1 element-uniform), values.
  static std::vector<Real> beiste(Int lc, Int lotyp, Int uniform, std::vector<Real> values, Int gelint = 0) {
    std::vector<Real> r{Real(lc), Real(lotyp), 0, Real(uniform), 1, Real(values.size()), Real(gelint)};
    r.insert(r.end(), values.begin(), values.end());
    return r;
  }
};

// Two temperatures on one layer: EPS = alpha (T1 + T2) / 2, DEPS = alpha (T2 - T1) / 2 in the
// block of the load case, node by node; the load vector has no resultant force or moment.
TEST_F(CurvedShellTemperatureLoads, StrainsOfOneLayerAndABalancedLoad) {
  const Real T1 = 20.0, T2 = 100.0;
  for (const Layer& l : {curved_shell_layers::tilted(curved_shell_layers::square(kT)), curved_shell_layers::triangle(kT)}) {
    SCOPED_TRACE(l.nnod);
    const int n = l.nnod;
    loads({{63, {beiste(2, 2, 1, {T1, T2})}}});
    ASSERT_EQ(run(l), 0);
    const std::vector<Real> eps = elementSlotMatrix(1, 6, 10 * n);
    ASSERT_EQ(eps.size(), static_cast<std::size_t>(10 * n * NLC));
    const Real* b = eps.data() + 10 * n;  // load case 2
    for (int k = 0; k < n; ++k) {
      EXPECT_NEAR(b[5 * k], kAlpha * (T1 + T2) / 2, 1e-18);
      EXPECT_NEAR(b[5 * k + 1], kAlpha * (T1 + T2) / 2, 1e-18);
      EXPECT_EQ(b[5 * k + 2], 0.0);
      EXPECT_NEAR(b[5 * n + 5 * k], kAlpha * (T2 - T1) / 2, 1e-18);
      EXPECT_NEAR(b[5 * n + 5 * k + 1], kAlpha * (T2 - T1) / 2, 1e-18);
    }
    for (Real v : std::vector<Real>(eps.begin(), eps.begin() + 10 * n)) EXPECT_EQ(v, 0.0);
    const std::vector<Real> f = column(l, 2);
    Real big = 0.0;
    for (Real v : f) big = std::max(big, std::fabs(v));
    EXPECT_GT(big, 0.0);
    // Sum of forces and of moments about the origin (nodal moments plus x x F).
    std::array<Real, 3> F{}, M{};
    for (int k = 0; k < n; ++k) {
      const Real x[3] = {l.x[k], l.y[k], l.z[k]}, *g = f.data() + 6 * k;
      for (int j = 0; j < 3; ++j) F[j] += g[j], M[j] += g[3 + j];
      M[0] += x[1] * g[2] - x[2] * g[1], M[1] += x[2] * g[0] - x[0] * g[2], M[2] += x[0] * g[1] - x[1] * g[0];
    }
    for (int j = 0; j < 3; ++j) {
      EXPECT_NEAR(F[j], 0.0, 1e-9 * big) << j;
      EXPECT_NEAR(M[j], 0.0, 1e-9 * big) << j;
    }
  }
}

// A two-layer LCQS of 40 and 60 % of its 0.1 (GSLAYER listing the upper layer first) heated
// from 0 on its lower face to 100 on its upper: the layers in their order through the thickness
// span 0-40 and 40-100, so their blocks hold (EPS, DEPS) = (20, 20) alpha and (70, 30) alpha at
// every node; the load has no resultant force.
TEST_F(CurvedShellTemperatureLoads, LayersShareTheTemperatureByTheirThickness) {
  auto add = [](Int refty, Int refno, Int idtype, std::vector<Real> w) {
    PropertyRecord r;
    r.IREFTY = refty, r.IREFNO = refno, r.IDTYPE = idtype, r.words = std::move(w);
    propertyIndex.add(r);
  };
  add(10, 1, 40, {1, 1, 0, 0, 0, 1, 0, 0, 0, 1});
  add(6, 1, 9, {1, 0.04});
  add(6, 2, 9, {2, 0.06});
  add(7, 1, 108, {1, 1, -0.03});  // the 40 % layer's mid-surface, 0.02 above the lower face
  add(7, 2, 108, {2, 1, 0.02});
  for (Int layer = 1; layer <= 2; ++layer) add(14, layer, 105, {Real(layer), 1, 0, 1, Real(layer), 1, Real(layer), 0});
  add(13, 4, 104, {4, 2, 2, 1});
  std::vector<Real> gelm(30, 0.0);
  gelm[0] = 1, gelm[1] = 1, gelm[2] = 35, gelm[20] = 4, gelm[23] = 1;
  const Layer l = curved_shell_layers::square(kT);
  const Int nodes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  loads({{63, {beiste(1, 2, 1, {0.0, 100.0})}}});
  Int err = 9;
  ELSQ80(1, 1, gelm.data(), 30, 1, nodes, l.x.data(), l.y.data(), l.z.data(), l.th.data(), 2, err);
  ASSERT_EQ(err, 0);
  const std::vector<Real> eps = elementSlotMatrix(1, 6, 160);
  ASSERT_EQ(eps.size(), 160u * static_cast<std::size_t>(NLC));
  const Real want[2][2] = {{20, 20}, {70, 30}};  // (mean, half difference) of each layer
  for (int layer = 0; layer < 2; ++layer) {
    const Real* b = eps.data() + 80 * layer;
    for (int k = 0; k < 8; ++k)
      for (int comp = 0; comp < 2; ++comp) {
        EXPECT_NEAR(b[5 * k + comp], kAlpha * want[layer][0], 1e-12 * kAlpha * 100) << layer << " " << k;
        EXPECT_NEAR(b[40 + 5 * k + comp], kAlpha * want[layer][1], 1e-12 * kAlpha * 100) << layer << " " << k;
      }
  }
  const std::vector<Real> f = column(l, 1);
  Real big = 0.0;
  for (Real v : f) big = std::max(big, std::fabs(v));
  ASSERT_GT(big, 0.0);
  const Sums s = nodalSums(l, f);
  for (int j = 0; j < 3; ++j) EXPECT_NEAR(s.F[static_cast<std::size_t>(j)], 0.0, 1e-9 * big) << j;
}

// One temperature a node: the same strain at every depth, no gradient; a GELINT reference whose
// word 2 is 2 ends the element with -4 before anything is written.
TEST_F(CurvedShellTemperatureLoads, NodalTemperaturesAndABadRule) {
  const Layer l = curved_shell_layers::square(kT);
  const std::vector<Real> T{10, 20, 30, 40, 50, 60, 70, 80};
  loads({{63, {beiste(1, 1, 0, T)}}});
  ASSERT_EQ(run(l), 0);
  const std::vector<Real> eps = elementSlotMatrix(1, 6, 80);
  ASSERT_EQ(eps.size(), 80u * static_cast<std::size_t>(NLC));
  for (int k = 0; k < 8; ++k) {
    EXPECT_NEAR(eps[5 * k], kAlpha * T[k], 1e-18);
    EXPECT_EQ(eps[40 + 5 * k], 0.0);
  }
  PropertyRecord g;
  g.IREFTY = 3, g.IREFNO = 7, g.IDTYPE = 53, g.words = {7, 2, 2, 2};
  propertyIndex.add(g);
  loads({{63, {beiste(1, 1, 1, {50.0}, 7)}}});
  EXPECT_LT(run(l), 0);
  EXPECT_TRUE(anyContains(iwLines(), "ERROR RETURN FROM LISQ80"));
  EXPECT_TRUE(anyContains(iwLines(), "ERROR FLAG =   -4"));
}

}  // namespace
}  // namespace pelmox::testing
