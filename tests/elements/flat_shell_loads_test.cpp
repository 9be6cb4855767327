// FlatShellLoads: pressure, traction, side and temperature loads of the flat shells through
// ELFT80 and ELFQ80 on the superelement of ElementLoadFixture (nodes of six freedoms, element
// 1), and the quadrilateral's load kernels FQUS33 and FQUS34. Truth: closed forms (p A along
// -n with its moment at the centroid, q L/2 and L q/6, L q/3 on a side, the thermal edge forces
// t s0 L/2 with s0 = E alpha T/(1 - nu)), equilibrium of any temperature field, and the work
// of a temperature difference on the closed-form nodal freedoms of its free curvature
// w = k (x^2 + y^2)/2, k = alpha (T1 - T2)/t: F'u = A k' D k = 2 A D (1 + nu) k^2.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "elements/element_load_fixture.hpp"
#include "elements/membrane_material.hpp"
#include "elements/zorvu/flat_quad_shell_loads.hpp"
#include "element_test_support.hpp"

namespace pelmox::testing {
namespace {

constexpr Real kE = 2.1e11, kNu = 0.3, kAlpha = 1.2e-5, kT = 0.02;

struct Shape {
  const char* name;
  bool quad;
  std::vector<Real> X, Y;  // local (element-axis) coordinates
  Real area;
};
const Shape kTriangle{"FTRS", false, {0, 3, 1}, {0, 0, 2}, 3.0};
// A general quadrilateral: area (2 * 1.6 + 2.4 * 1.1 - 0.3 * 0 - 0 * ...) / 2 by the shoelace.
const Shape kQuad{"FQUS", true, {0, 2, 2.4, 0.3}, {0, 0, 1.6, 1.1},
                  0.5 * ((0 * 0 - 2 * 0) + (2 * 1.6 - 2.4 * 0) + (2.4 * 1.1 - 0.3 * 1.6) + (0.3 * 0 - 0 * 1.1))};
const Shape kRectangle{"FQUS rectangle", true, {0, 2, 2, 0}, {0, 0, 1.5, 1.5}, 3.0};

class FlatShellLoads : public ElementLoadFixture {
 protected:
  void SetUp() override {
    ElementLoadFixture::SetUp();
    freedoms({6, 6, 6, 6, 6, 6, 6, 6});
    matdat.word(2) = -1.1;
    matdat.word(3) = kE, matdat.word(4) = kNu;
    matdat.word(9) = matdat.word(10) = kAlpha;
    const Real c = kE / (1 - kNu * kNu);
    planeElementData.D = {c, c * kNu, 0, c * kNu, c, 0, 0, 0, c * (1 - kNu) / 2};
    axes(0.0);
  }
  // Element axes turned by ANGLE about the global x axis: x = (1,0,0), y = (0,c,s), z = (0,-s,c).
  void axes(Real angle) {
    const Real c = std::cos(angle), s = std::sin(angle);
    planeElementData.L = {1, 0, 0, 0, c, -s, 0, s, c};
  }

 public:
  // Global position of local point (x, y).
  static std::array<Real, 3> global(Real x, Real y) {
    const auto& L = planeElementData.L;
    return {L[0] * x + L[1] * y, L[3] * x + L[4] * y, L[6] * x + L[7] * y};
  }

 protected:
  // The family's driver on element 1; the flag.
  Int run(const Shape& s, Int ishear = 0) {
    const Int n = s.quad ? 4 : 3;
    std::vector<Real> coor(static_cast<std::size_t>(3 * n));
    for (Int k = 0; k < n; ++k) {
      const auto g = global(s.X[k], s.Y[k]);
      for (Int j = 0; j < 3; ++j) coor[static_cast<std::size_t>(k + n * j)] = g[static_cast<std::size_t>(j)];
    }
    const Real TH[4] = {kT, kT, kT, kT};
    Int e = 9;
    if (s.quad)
      ELFQ80(1, 1, 1, 4, nodes, s.X.data(), s.Y.data(), coor.data(), TH, 0.0, ishear, 0, planeElementData.D.data(), e);
    else
      ELFT80(1, 1, 7, 1, 3, nodes, s.X.data(), s.Y.data(), coor.data(), TH, 0.0, 0, e);
    return e;
  }
  // Column LC of element 1's load matrix: six rows a node.
  std::vector<Real> column(const Shape& s, Int lc) {
    const Int rows = s.quad ? 24 : 18;
    const std::vector<Real> m = loadMatrix(1, rows);
    if (m.empty()) return {};
    return {m.begin() + rows * (lc - 1), m.begin() + rows * lc};
  }
  static std::vector<Real> beuslo(Int lc, Int lotyp, std::vector<Real> values, Int order = 0) {
    std::vector<Real> r{Real(lc), Real(lotyp), 0, 0, 1, 0, 0, Real(order)};
    r.insert(r.end(), values.begin(), values.end());
    return r;
  }
  static std::vector<Real> bello2(Int lc, Int lotyp, Int side, std::vector<Real> values) {
    std::vector<Real> r{Real(lc), Real(lotyp), 0, 0, 1, 6, 0, Real(side), 0};
    r.insert(r.end(), values.begin(), values.end());
    return r;
  }
  // BEISTE of element 1: LOTYP 1 one temperature a point, 2 two; KIND 1 uniform, else per node.
  static std::vector<Real> beiste(Int lc, Int lotyp, Int kind, std::vector<Real> t) {
    std::vector<Real> r{Real(lc), Real(lotyp), 0, Real(kind), 1, 0, 0};
    r.insert(r.end(), t.begin(), t.end());
    return r;
  }
  Int nodes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
};

// Resultant force and moment about the global origin of a column (forces and nodal moments).
struct Resultant {
  std::array<Real, 3> F{}, M{};
  Real size = 0;
};
Resultant resultant(const Shape& s, const std::vector<Real>& f) {
  Resultant r;
  const Int n = s.quad ? 4 : 3;
  for (Int k = 0; k < n; ++k) {
    const auto p = FlatShellLoads::global(s.X[k], s.Y[k]);
    const Real* v = f.data() + 6 * k;
    for (int j = 0; j < 3; ++j) {
      r.F[j] += v[j];
      r.M[j] += v[3 + j];
      r.size = std::max({r.size, std::fabs(v[j]), std::fabs(v[3 + j])});
    }
    r.M[0] += p[1] * v[2] - p[2] * v[1];
    r.M[1] += p[2] * v[0] - p[0] * v[2];
    r.M[2] += p[0] * v[1] - p[1] * v[0];
  }
  return r;
}

// A uniform pressure p on any flat element: the forces add up to p A along -n and their moment
// is the centroid's times the resultant, also on an element turned in space.
TEST_F(FlatShellLoads, UniformPressureActsAgainstTheNormalAtTheCentroid) {
  const Real p = 1500.0;
  for (const Shape* s : {&kTriangle, &kQuad}) {
    for (const Real angle : {0.0, 0.7}) {
      SCOPED_TRACE(std::string(s->name) + " turned " + std::to_string(angle));
      axes(angle);
      const Int n = s->quad ? 4 : 3;
      loads({{43, {beuslo(1, 1, std::vector<Real>(static_cast<std::size_t>(n), p))}}});
      ASSERT_EQ(run(*s), 0);
      const Resultant r = resultant(*s, column(*s, 1));
      const auto& L = planeElementData.L;
      const Real normal[3] = {L[2], L[5], L[8]};
      // The centroid: the mean of the nodes for the triangle; by the shoelace moments for the
      // quadrilateral.
      Real cx = 0, cy = 0;
      if (!s->quad) {
        cx = (s->X[0] + s->X[1] + s->X[2]) / 3, cy = (s->Y[0] + s->Y[1] + s->Y[2]) / 3;
      } else {
        for (Int k = 0; k < 4; ++k) {
          const Int j = (k + 1) % 4;
          const Real cr = s->X[k] * s->Y[j] - s->X[j] * s->Y[k];
          cx += (s->X[k] + s->X[j]) * cr, cy += (s->Y[k] + s->Y[j]) * cr;
        }
        cx /= 6 * s->area, cy /= 6 * s->area;
      }
      const auto c = global(cx, cy);
      for (int j = 0; j < 3; ++j) EXPECT_NEAR(r.F[j], -p * s->area * normal[j], 1e-12 * p * s->area) << j;
      const Real want[3] = {c[1] * r.F[2] - c[2] * r.F[1], c[2] * r.F[0] - c[0] * r.F[2], c[0] * r.F[1] - c[1] * r.F[0]};
      for (int j = 0; j < 3; ++j) EXPECT_NEAR(r.M[j], want[j], 1e-12 * p * s->area * 3) << j;
    }
  }
}

// Side loads: a uniform in-plane and normal intensity q on a side of length L gives q L/2 at
// each of its nodes; the quadrilateral keeps a linear variation (L q/6, L q/3) without a warning.
TEST_F(FlatShellLoads, SideLoadsGiveTheConsistentNodalForces) {
  const Real q = 400.0;
  struct Case {
    const char* name;
    const Shape& shape;
    Int side;
    std::vector<Real> values;                 // global x, y, z at the side's two nodes
    std::vector<std::pair<Int, Real>> want;   // (row 1-based, value); every other row 0
  };
  const Real l1 = std::hypot(1.0 - 3.0, 2.0);  // triangle side 1, nodes 2 to 3
  const Case cases[] = {
      {"triangle side 3 along y", kTriangle, 3, {0, q, 0, 0, q, 0}, {{2, 1.5 * q}, {8, 1.5 * q}}},
      {"triangle side 1 normal", kTriangle, 1, {0, 0, q, 0, 0, q}, {{9, q * l1 / 2}, {15, q * l1 / 2}}},
      {"quad side 1 along y", kRectangle, 1, {0, q, 0, 0, q, 0}, {{2, q}, {8, q}}},
      {"quad side 2 normal", kRectangle, 2, {0, 0, q, 0, 0, q}, {{9, 0.75 * q}, {15, 0.75 * q}}},
      {"quad side 2 linear 0 to q in x", kRectangle, 2, {0, 0, 0, q, 0, 0}, {{7, 1.5 * q / 6}, {13, 1.5 * q / 3}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    loads({{46, {bello2(1, 1, c.side, c.values)}}});
    ASSERT_EQ(run(c.shape), 0);
    const std::vector<Real> f = column(c.shape, 1);
    std::vector<Real> want(f.size(), 0.0);
    for (auto [row, v] : c.want) want[static_cast<std::size_t>(row - 1)] = v;
    for (std::size_t i = 0; i < f.size(); ++i)
      if (i % 6 < 3) { EXPECT_NEAR(f[i], want[i], 1e-12 * q) << "row " << i + 1; }
  }
  EXPECT_FALSE(anyContains(iwLines(), "WARNING 10")) << "uniform or quadrilateral loads raise nothing";
}

// A triangle side load whose in-plane ends differ is applied with the means and raises warning
// 10 when the difference passes 1e-4 of the record's magnitude, whatever its units.
TEST_F(FlatShellLoads, TriangleWarnsOfVaryingInPlaneLoadsRelativeToTheirSize) {
  struct Case {
    const char* name;
    Real a, b;
    bool warned;
  };
  const Case cases[] = {
      {"1 and 1.001", 1.0, 1.001, true},
      {"1 and 1.00001", 1.0, 1.00001, false},
      {"1e-6 and 2e-6", 1e-6, 2e-6, true},
      {"1e6 and 1e6 + 10", 1e6, 1e6 + 10, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    resetWarningCounters();
    loads({{46, {bello2(1, 1, 3, {c.a, 0, 0, c.b, 0, 0})}}});
    ASSERT_EQ(run(kTriangle), 0);
    EXPECT_EQ(warningCounters.WARNCT[9], c.warned ? 1 : 0);
    const std::vector<Real> f = column(kTriangle, 1);
    EXPECT_NEAR(f[0], 1.5 * (c.a + c.b) / 2, 1e-12 * c.b) << "the mean on side 3 (length 3)";
  }
}

// A line moment (|LOTYP| 3) puts each node's translational results on its own rotational rows;
// nothing lands on translations or on another node.
TEST_F(FlatShellLoads, LineMomentsGoToEachNodesRotations) {
  for (const Shape* s : {&kTriangle, &kRectangle}) {
    for (const Int lotyp : {3, -3}) {
      SCOPED_TRACE(std::string(s->name) + " LOTYP " + std::to_string(lotyp));
      const Int side = s->quad ? 3 : 1;
      const std::vector<Real> values = {50, -20, 30, 50, -20, 30};
      loads({{46, {bello2(1, 1, side, values), bello2(2, lotyp, side, values)}}});
      ASSERT_EQ(run(*s), 0);
      const std::vector<Real> force = column(*s, 1), moment = column(*s, 2);
      Real size = 0;
      for (std::size_t i = 0; i < force.size(); ++i) size = std::max(size, std::fabs(force[i]));
      ASSERT_GT(size, 0.0);
      for (std::size_t k = 0; k < force.size() / 6; ++k)
        for (std::size_t j = 0; j < 3; ++j) {
          EXPECT_EQ(moment[6 * k + j], 0.0) << "node " << k + 1;
          EXPECT_NEAR(moment[6 * k + 3 + j], force[6 * k + j], 1e-14 * size) << "node " << k + 1;
        }
    }
  }
}

// Any temperature field gives self-equilibrated loads (zero resultant and moment); one
// temperature a point leaves the rotational rows zero, two different ones do not. The strains
// alpha T of both surfaces are stored six a node.
TEST_F(FlatShellLoads, TemperatureLoadsAreSelfEquilibrated) {
  struct Case {
    const char* name;
    const Shape& shape;
    Int lotyp, kind;
    std::vector<Real> t;
    bool bending;
  };
  const Case cases[] = {
      {"triangle uniform one", kTriangle, 1, 1, {40}, false},
      {"triangle nodal one", kTriangle, -1, 2, {40, -10, 25}, false},
      {"triangle nodal two", kTriangle, 2, 2, {40, -10, 25, -30, 5, 60}, true},
      {"quad uniform two", kQuad, 2, 1, {50, -50}, true},
      {"quad nodal one", kQuad, 1, 2, {10, 30, -20, 55}, false},
      {"quad nodal two", kQuad, 2, 2, {10, 30, -20, 55, 0, 5, 70, -15}, true},
  };
  for (const Real angle : {0.0, 0.4}) {
    axes(angle);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " turned " + std::to_string(angle));
      loads({{63, {beiste(1, c.lotyp, c.kind, c.t)}}});
      ASSERT_EQ(run(c.shape), 0);
      const std::vector<Real> f = column(c.shape, 1);
      const Resultant r = resultant(c.shape, f);
      EXPECT_GT(r.size, 1e3);
      for (int j = 0; j < 3; ++j) {
        EXPECT_NEAR(r.F[j], 0.0, 1e-12 * r.size) << j;
        EXPECT_NEAR(r.M[j], 0.0, 1e-11 * r.size) << j;
      }
      Real rotations = 0;
      for (std::size_t k = 0; k < f.size() / 6; ++k)
        for (std::size_t j = 3; j < 6; ++j) rotations = std::max(rotations, std::fabs(f[6 * k + j]));
      if (c.bending) {
        EXPECT_GT(rotations, 1.0);
      } else {
        EXPECT_EQ(rotations, 0.0);
      }
      const Int n = c.shape.quad ? 4 : 3;
      const std::vector<Real> eps = elementSlotMatrix(1, 6, 6 * n);
      ASSERT_EQ(eps.size(), static_cast<std::size_t>(6 * n * NLC));
      const Real t1 = c.t[c.kind == 1 ? 0 : 1];
      const Real t2 = std::abs(c.lotyp) == 1 ? t1 : c.t[static_cast<std::size_t>(c.kind == 1 ? 1 : n + 1)];
      EXPECT_NEAR(eps[6], kAlpha * t1, 1e-18) << "node 2, surface 1";
      EXPECT_NEAR(eps[10], kAlpha * t2, 1e-18) << "node 2, surface 2, y";
      EXPECT_EQ(eps[8], 0.0);
    }
  }
}

// Uniform temperature: the thermal edge forces of a rectangle t s0 (b/2, a/2) outwards at each
// corner. A temperature difference: the work on the closed-form freedoms of the free curvature
// is 2 A D (1 + nu) k^2 (triangle and distorted quadrilateral reproduce a constant curvature).
TEST_F(FlatShellLoads, TemperatureLoadsAgainstClosedForms) {
  const Real T = 80, s0 = kE * kAlpha * T / (1 - kNu), a = 2, b = 1.5;
  loads({{63, {beiste(1, 1, 1, {T})}}});
  ASSERT_EQ(run(kRectangle), 0);
  std::vector<Real> f = column(kRectangle, 1);
  const Real sx[4] = {-1, 1, 1, -1}, sy[4] = {-1, -1, 1, 1};
  for (int k = 0; k < 4; ++k) {
    EXPECT_NEAR(f[6 * k], sx[k] * kT * s0 * b / 2, 1e-12 * s0) << k;
    EXPECT_NEAR(f[6 * k + 1], sy[k] * kT * s0 * a / 2, 1e-12 * s0) << k;
  }
  const Real dT = 60, k = kAlpha * dT / kT, D = kE * kT * kT * kT / (12 * (1 - kNu * kNu));
  for (const Shape* s : {&kTriangle, &kQuad, &kRectangle}) {
    SCOPED_TRACE(s->name);
    loads({{63, {beiste(1, 2, 1, {dT / 2, -dT / 2})}}});
    ASSERT_EQ(run(*s), 0);
    f = column(*s, 1);
    Real work = 0;
    for (std::size_t n = 0; n < s->X.size(); ++n) {
      const Real x = s->X[n], y = s->Y[n];
      const Real u[6] = {0, 0, k * (x * x + y * y) / 2, k * y, -k * x, 0};
      for (int j = 0; j < 6; ++j) work += f[6 * n + j] * u[j];
      EXPECT_EQ(f[6 * n], 0.0) << "no membrane load";
    }
    const Real want = 2 * s->area * D * (1 + kNu) * k * k;
    EXPECT_NEAR(work / want, 1.0, 1e-10);
  }
}

// Refusals: a BEUSLO of kind 4 (LSFT80, LSFQ80: -3), a side outside the element (-6); the driver
// fails the element with -2 and the routine's lines on IW.
TEST_F(FlatShellLoads, RefusalsNameTheRoutine) {
  struct Case {
    const char* name;
    const Shape& shape;
    Int kind;
    std::vector<Real> record;
    const char* routine;
    const char* flag;
  };
  const Case cases[] = {
      {"triangle pressure kind 4", kTriangle, 43, beuslo(1, 4, {1, 1, 1}), "LSFT80", "     ERROR FLAG =   -3"},
      {"quad pressure kind -4", kQuad, 43, beuslo(1, -4, {1, 1, 1, 1}), "LSFQ80", "     ERROR FLAG =   -3"},
      {"triangle side 4", kTriangle, 46, bello2(1, 1, 4, {0, 1, 0, 0, 1, 0}), "LLFT80", "     ERROR FLAG =   -6"},
      {"quad side 5", kQuad, 46, bello2(1, 1, 5, {0, 1, 0, 0, 1, 0}), "LLFQ80", "     ERROR FLAG =   -6"},
      {"quad traction on surface 4", kQuad, 43, beuslo(1, 2, std::vector<Real>(12, 1.0), 4), "LSFQ80",
       "     ERROR FLAG =   -6"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    loads({{c.kind, {c.record}}});
    EXPECT_EQ(run(c.shape), -2);
    const std::vector<std::string> iw = iwLines();
    EXPECT_TRUE(anyContains(iw, std::string(" *** ERROR RETURN FROM ") + c.routine));
    EXPECT_TRUE(anyContains(iw, c.flag));
  }
}

// A flat shell on a node of three freedoms is refused (-3) before any record is read, the
// element named on the print file: its six rows a node would shift every later node's.
TEST_F(FlatShellLoads, NodeWithoutSixFreedomsIsRefused) {
  freedoms({6, 3, 6, 6, 6, 6, 6, 6});
  loads({{43, {beuslo(1, 1, {1, 1, 1})}}});
  const Int before = nextAddress();
  EXPECT_EQ(run(kTriangle), -3);
  EXPECT_EQ(nextAddress(), before);
  EXPECT_TRUE(anyContains(printLines(), " *** ERROR *** Element no.       1 (ELFT80): node no. 2 of the element has  3 degrees of freedom, 6 are needed."));
  EXPECT_TRUE(anyContains(iwLines(), " *** ERROR RETURN FROM ELFT80"));
}

// FQUS33 on a rectangle a x b: a pressure p gives p a b/4 at each w and nothing else; a
// traction on the top surface its forces and moments TH/2 times them; a side outside 1..4 -3.
TEST_F(FlatShellLoads, QuadrilateralLoadKernel) {
  const Real a = 2, b = 1.5, p = 300, th = 0.1;
  const Real X[4] = {0, a, a, 0}, Y[4] = {0, 0, b, b};
  Real F[24], P[12] = {p, p, p, p}, ADQ[36] = {};
  Int e = 9;
  FQUS33(F, X, Y, 0, 0.0, th, P, 0, -1, 0, ADQ, 1, 0, 0, e);
  ASSERT_EQ(e, 0);
  for (int i = 0; i < 24; ++i) EXPECT_NEAR(F[i], i % 6 == 2 ? p * a * b / 4 : 0.0, 1e-12 * p) << i;
  for (int k = 0; k < 4; ++k) P[3 * k] = p, P[3 * k + 1] = 0, P[3 * k + 2] = 0;
  FQUS33(F, X, Y, 0, 0.0, th, P, 3, -2, 0, ADQ, 1, 0, 0, e);
  ASSERT_EQ(e, 0);
  for (int k = 0; k < 4; ++k) {
    EXPECT_NEAR(F[6 * k], p * a * b / 4, 1e-12 * p);
    EXPECT_NEAR(F[6 * k + 4], th / 2 * p * a * b / 4, 1e-12 * p);
    EXPECT_NEAR(F[6 * k + 3], 0.0, 1e-12 * p);
  }
  FQUS33(F, X, Y, 0, 0.0, th, P, 2, -2, 0, ADQ, 1, 0, 0, e);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(F[6 * k + 4], 0.0) << "the mid-surface gives no moment";
  const Real q[12] = {0, 0, 5, 0, 0, 5};
  std::copy(q, q + 12, P);
  FQUS33(F, X, Y, 1, 0.2, th, P, 5, 1, 0, ADQ, 1, safe.IW(), 0, e);
  EXPECT_EQ(e, -3);
  EXPECT_TRUE(anyContains(iwLines(), " ***** F A T A L  E R R O R *****"));
}

}  // namespace
}  // namespace pelmox::testing
