// Tests of the solid load kernels: body, surface and line loads (XX33) and initial-strain loads
// (XX34) of IHEX, IPRI, ITET, LHEX, TPRI and TETR. Truth: closed-form splits of uniform loads on
// flat faces and straight lines, the resultant and moment of a load (sum F = int q, sum r x F =
// int r x q), zero resultant and moment of one pressure over a closed surface, rho V a of a
// straight element, and the initial-strain load of a linear strain field equal to K u of that
// field (K from the element's own stiffness), which makes a free element expand without stress.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <vector>

#include "elements/zorvu/hexahedron20.hpp"
#include "elements/zorvu/hexahedron8.hpp"
#include "elements/zorvu/linear_solids.hpp"
#include "elements/zorvu/quadratic_solid_loads.hpp"
#include "elements/zorvu/quadratic_solids.hpp"
#include "elements/zorvu/solid_shape_functions.hpp"
#include "solid_test_support.hpp"

namespace pelmox {
namespace {

using testing::Nodes;
using testing::RefusalCase;
using Vec3 = std::array<double, 3>;

// --- Element shapes --------------------------------------------------------------------------

// Natural coordinates (L1, L2, zeta) of the 15-node prism's nodes (corners 1, 3, 5 where L1, L2,
// L3 are 1; 7-9 at zeta = 0; 10-15 on top like 1-6).
Vec3 prism15Natural(Int K) {
  static constexpr double l[6][2] = {{1, 0}, {0.5, 0.5}, {0, 1}, {0, 0.5}, {0, 0}, {0.5, 0}};
  if (K <= 6) return {l[K - 1][0], l[K - 1][1], -1.0};
  if (K <= 9) return {l[2 * (K - 7)][0], l[2 * (K - 7)][1], 0.0};
  return {l[K - 10][0], l[K - 10][1], 1.0};
}
// Volume coordinates (L1, L2, L3) of the 10-node tetrahedron's nodes (L4 = 1 - the rest).
Vec3 tet10Natural(Int K) {
  static constexpr double l[10][3] = {{1, 0, 0},     {0.5, 0.5, 0}, {0, 1, 0}, {0, 0.5, 0.5},
                                      {0, 0, 1},     {0.5, 0, 0.5}, {0.5, 0, 0}, {0, 0.5, 0},
                                      {0, 0, 0.5},   {0, 0, 0}};
  return {l[K - 1][0], l[K - 1][1], l[K - 1][2]};
}
Vec3 prism6Natural(Int K) {
  static constexpr double l[3][2] = {{1, 0}, {0, 1}, {0, 0}};
  return {l[(K - 1) % 3][0], l[(K - 1) % 3][1], K <= 3 ? -1.0 : 1.0};
}
Vec3 tet4Natural(Int K) {
  static constexpr double l[4][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}};
  return {l[K - 1][0], l[K - 1][1], l[K - 1][2]};
}

// Unit cube [0,1]^3 of a hexahedron's natural coordinates.
Vec3 unitCube(Vec3 n) { return {0.5 * (n[0] + 1), 0.5 * (n[1] + 1), 0.5 * (n[2] + 1)}; }
// The prism with corners (1,0,0), (0,1,0), (0,0,0) below and height H over them.
std::function<Vec3(Vec3)> prismOf(double H) {
  return [H](Vec3 n) { return Vec3{n[0], n[1], 0.5 * H * (n[2] + 1)}; };
}
// The tetrahedron with its L1..L4 corners at (1,0,0), (0,1,0), (0,0,1), (0,0,0).
Vec3 unitTet(Vec3 n) { return n; }

// An affine map A x + c (det A = 0.78 x 1.1 x 0.9 after a shear): straight elements whose volume
// is the reference volume times det A.
constexpr double kA[3][3] = {{0.78, 0.2, 0.1}, {0.0, 1.1, -0.15}, {0.0, 0.0, 0.9}};
constexpr double kDetA = 0.78 * 1.1 * 0.9;
Vec3 affine(Vec3 p) {
  Vec3 r{0.3, -0.2, 0.5};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r[i] += kA[i][j] * p[j];
  return r;
}
// A smooth bend of space that curves the faces and edges of a quadratic element.
Vec3 bend(Vec3 p) {
  return {p[0] + 0.06 * p[1] * p[2] + 0.05 * p[1] * p[1], p[1] + 0.07 * p[0] * p[2] - 0.04 * p[2] * p[2],
          p[2] + 0.05 * p[0] * p[1] + 0.03 * p[0] * p[0]};
}
// Hexahedra: the natural cube -> the box [0,1]^3 first.
Vec3 affineHex(Vec3 n) { return affine(unitCube(n)); }
Vec3 bentHex(Vec3 n) { return bend(affine(unitCube(n))); }
Vec3 affinePrism(Vec3 n) { return affine(prismOf(1.0)(n)); }
Vec3 bentPrism(Vec3 n) { return bend(affine(prismOf(1.0)(n))); }
Vec3 bentTet(Vec3 n) { return bend(affine(n)); }

template <class Map>
Nodes shaped(int n, Vec3 (*nat)(Int), Map map) {
  return testing::mappedNodes(n, nat, map);
}

// Resultant and moment about the origin of the nodal forces F (3n).
struct Wrench {
  Vec3 force{}, moment{};
};
Wrench wrench(const Nodes& p, const double* F) {
  Wrench w;
  for (size_t n = 0; n < p.x.size(); ++n) {
    const double r[3] = {p.x[n], p.y[n], p.z[n]}, *f = F + 3 * n;
    for (int d = 0; d < 3; ++d) w.force[d] += f[d];
    w.moment[0] += r[1] * f[2] - r[2] * f[1];
    w.moment[1] += r[2] * f[0] - r[0] * f[2];
    w.moment[2] += r[0] * f[1] - r[1] * f[0];
  }
  return w;
}

// --- The kernels behind one signature --------------------------------------------------------

// One load call of an element kind: FE (3n x NR) from GI (3n x NR, nodewise; for TPRI and LHEX
// the kernel's own layout), IGEO, IOPT; RULE the kind's integration order where it has one.
struct Kind {
  const char* name;
  int nodes;
  std::function<Int(std::vector<double>&, const Nodes&, const std::vector<double>&,
                    const std::vector<Int>&, Int, double, Int)>
      load;
};

const Kind kIhex{"IHEX", 20, [](auto& F, const Nodes& p, const auto& G, const auto& g, Int o,
                                double ro, Int rule) {
                   Int e = 9;
                   IHEX33(F.data(), p.x.data(), p.y.data(), p.z.data(), G.data(), g.data(), o, ro,
                          static_cast<Int>(g.size()), rule, rule, rule, 1, 0, 0, e);
                   return e;
                 }};
const Kind kIpri{"IPRI", 15, [](auto& F, const Nodes& p, const auto& G, const auto& g, Int o,
                                double ro, Int rule) {
                   Int e = 9;
                   IPRI33(F.data(), p.x.data(), p.y.data(), p.z.data(), G.data(), g.data(), o, ro,
                          static_cast<Int>(g.size()), rule, rule, 7, 1, 0, 0, e);
                   return e;
                 }};
const Kind kItet{"ITET", 10, [](auto& F, const Nodes& p, const auto& G, const auto& g, Int o,
                                double ro, Int rule) {
                   Int e = 9;
                   ITET33(F.data(), p.x.data(), p.y.data(), p.z.data(), G.data(), g.data(), o, ro,
                          static_cast<Int>(g.size()), 5, rule, 1, 0, 0, e);
                   return e;
                 }};
const Kind kLhex{"LHEX", 8, [](auto& F, const Nodes& p, const auto& G, const auto& g, Int o,
                               double ro, Int) {
                   Int e = 9;
                   LHEX33(F.data(), p.x.data(), p.y.data(), p.z.data(), G.data(), o, g.data(), ro,
                          static_cast<Int>(g.size()), 1, 0, 0, e);
                   return e;
                 }};
const Kind kTpri{"TPRI", 6, [](auto& F, const Nodes& p, const auto& G, const auto& g, Int o,
                               double ro, Int rule) {
                   Int e = 9;
                   TPRI33(F.data(), p.x.data(), p.y.data(), p.z.data(), G.data(), g.data(), o, ro,
                          static_cast<Int>(g.size()), 7, rule, 1, 0, 0, e);
                   return e;
                 }};

// FE of one load case of KIND with the intensities GI.
std::vector<double> loads(const Kind& k, const Nodes& p, const std::vector<double>& GI, Int igeo,
                          Int iopt, Int rule, double ro = 0.0) {
  std::vector<double> F(3 * k.nodes, -7.0);
  EXPECT_EQ(k.load(F, p, GI, {igeo}, iopt, ro, rule), 0) << k.name << " IOPT " << iopt;
  return F;
}

// Nodewise intensities: the vector V at every node (V(1) alone for pressures).
std::vector<double> everyNode(int n, Vec3 v) {
  std::vector<double> G(3 * n);
  for (int k = 0; k < n; ++k)
    for (int d = 0; d < 3; ++d) G[3 * k + d] = v[d];
  return G;
}

void expectForce(const std::vector<double>& F, int node, Vec3 f, const char* what) {
  for (int d = 0; d < 3; ++d) EXPECT_NEAR(F[3 * (node - 1) + d], f[d], 1e-13) << what << " node " << node << " d " << d;
}

// --- SolidLoadKernel -------------------------------------------------------------------------

TEST(SolidLoadKernel, UniformLoadsOnFlatFacesAndStraightLinesSplitInClosedForm) {
  const Nodes cube = shaped(20, zorvu::hex20NodeCoordinates, unitCube);
  const Nodes prism = shaped(15, prism15Natural, prismOf(2.0));
  const Nodes tet = shaped(10, tet10Natural, unitTet);
  const double t = 6.0, q = 3.0;
  struct Split {
    const char* what;
    const Kind* kind;
    const Nodes* nodes;
    Int iopt, igeo, rule;
    std::vector<double> gi;
    std::vector<std::pair<int, double>> share;  // node, share of t (or q) in x
  };
  const double A5 = 0.5;   // prism top face area
  const double L = 2.0;    // prism height, the length of its vertical lines
  const Split cases[] = {
      // Face 6 of the unit cube: corners -A/12, midsides A/3.
      {"IHEX traction face 6", &kIhex, &cube, 2, 1, 2, everyNode(20, {t, 0, 0}),
       {{13, -t / 12}, {15, -t / 12}, {17, -t / 12}, {19, -t / 12},
        {14, t / 3}, {16, t / 3}, {18, t / 3}, {20, t / 3}, {1, 0.0}, {9, 0.0}}},
      // Flat 6-node triangle: corners 0, midsides A/3.
      {"IPRI traction face 5", &kIpri, &prism, 2, 1, 3, everyNode(15, {t, 0, 0}),
       {{10, 0.0}, {12, 0.0}, {14, 0.0}, {11, t * A5 / 3}, {13, t * A5 / 3}, {15, t * A5 / 3}}},
      {"ITET traction face 4", &kItet, &tet, 2, 1, 7, everyNode(10, {t, 0, 0}),
       {{1, 0.0}, {3, 0.0}, {5, 0.0}, {2, t * std::sqrt(3.0) / 6}, {4, t * std::sqrt(3.0) / 6},
        {6, t * std::sqrt(3.0) / 6}, {10, 0.0}}},
      // 3-node straight edge of length 1 (unit cube edge 5: nodes 1, 9, 13): L/6, 2L/3, L/6.
      {"IHEX edge 5", &kIhex, &cube, 4, 5, 3, everyNode(20, {q, 0, 0}),
       {{1, q / 6}, {9, 2 * q / 3}, {13, q / 6}, {3, 0.0}}},
      {"IPRI edge 4", &kIpri, &prism, 4, 4, 3, everyNode(15, {q, 0, 0}),
       {{1, q * L / 6}, {7, 2 * q * L / 3}, {10, q * L / 6}}},
      {"ITET edge 4", &kItet, &tet, 4, 4, 3, everyNode(10, {q, 0, 0}),
       {{1, q / 6}, {7, 2 * q / 3}, {10, q / 6}, {3, 0.0}}},
      // Centre line 11 of the rectangular face 3, from node 2 to node 11.
      {"IPRI centre line 11", &kIpri, &prism, 4, 11, 3, everyNode(15, {q, 0, 0}),
       {{2, q * L / 2}, {11, q * L / 2}, {7, q * L / 3}, {8, q * L / 3}, {1, -q * L / 6},
        {3, -q * L / 6}, {10, -q * L / 6}, {12, -q * L / 6}, {5, 0.0}}},
  };
  for (const auto& c : cases) {
    const auto F = loads(*c.kind, *c.nodes, c.gi, c.igeo, c.iopt, c.rule);
    for (const auto& [node, v] : c.share) expectForce(F, node, {v, 0, 0}, c.what);
  }
}

TEST(SolidLoadKernel, PressuresPushIntoTheElementExceptOnTheQuadraticTetrahedron) {
  const Nodes cube = shaped(20, zorvu::hex20NodeCoordinates, unitCube);
  const Nodes prism = shaped(15, prism15Natural, prismOf(1.0));
  const Nodes tet = shaped(10, tet10Natural, unitTet);
  const Nodes lcube = shaped(8, testing::hex8Natural, unitCube);
  const Nodes tpri = shaped(6, prism6Natural, prismOf(2.0));
  const double p = 4.0;
  struct Resultant {
    const char* what;
    const Kind* kind;
    const Nodes* nodes;
    Int igeo, rule;
    std::vector<double> gi;
    Vec3 force;
  };
  const double r3 = 1.0 / std::sqrt(3.0) * std::sqrt(3.0) / 2;  // area sqrt(3)/2 over sqrt(3)
  std::vector<double> tpriP(18, 0.0), lhexP(24, 0.0);
  std::fill(tpriP.begin(), tpriP.begin() + 6, p);
  std::fill(lhexP.begin(), lhexP.begin() + 8, p);
  const Resultant cases[] = {
      {"IHEX face 5 (zeta = -1, z = 0)", &kIhex, &cube, 10, 2, everyNode(20, {1, 0, 0}), {0, 0, 1}},
      {"IPRI face 5 (top)", &kIpri, &prism, 1, 3, everyNode(15, {p, 0, 0}), {0, 0, -p * 0.5}},
      {"ITET sloping face 4, outward", &kItet, &tet, 1, 7, everyNode(10, {p, 0, 0}),
       {p * r3, p * r3, p * r3}},
      {"LHEX face 1 (top)", &kLhex, &lcube, 1, 0, lhexP, {0, 0, -p}},
      {"TPRI face 3 (x + y = 1)", &kTpri, &tpri, 100, 3, tpriP, {-2 * p, -2 * p, 0}},
  };
  for (const auto& c : cases) {
    const auto F = loads(*c.kind, *c.nodes, c.gi, c.igeo, 3, c.rule);
    const auto w = wrench(*c.nodes, F.data());
    for (int d = 0; d < 3; ++d) EXPECT_NEAR(w.force[d], c.force[d], 1e-13) << c.what << " " << d;
  }
  // The node shares the users check by hand.
  auto F = loads(kIpri, prism, everyNode(15, {1, 0, 0}), 1, 3, 3);
  for (int n : {10, 12, 14}) expectForce(F, n, {0, 0, 0}, "IPRI top corner");
  for (int n : {11, 13, 15}) expectForce(F, n, {0, 0, -0.5 / 3}, "IPRI top midside");
  F = loads(kLhex, lcube, lhexP, 1, 3, 0);
  for (int n = 1; n <= 8; ++n) expectForce(F, n, {0, 0, n >= 5 ? -1.0 : 0.0}, "LHEX face 1");
  F = loads(kLhex, lcube, lhexP, 6, 3, 0);
  for (int n = 1; n <= 4; ++n) expectForce(F, n, {0, 0, 1.0}, "LHEX face 6");
  F = loads(kTpri, tpri, tpriP, 100, 3, 4);
  for (int n : {1, 2, 4, 5}) expectForce(F, n, {-p / 2, -p / 2, 0}, "TPRI face 3");
  F = loads(kTpri, tpri, tpriP, 1, 3, 2);
  for (int n : {4, 5, 6}) expectForce(F, n, {0, 0, -p / 6}, "TPRI face 5");
  // A side-face rule is checked only when a side face is loaded.
  F = loads(kTpri, tpri, tpriP, 10, 3, 5);
  for (int n : {1, 2, 3}) expectForce(F, n, {0, 0, p / 6}, "TPRI face 4, INTZ 5");
  // LHEX traction on face 5 and linear edge loads.
  std::vector<double> T(24, 0.0);
  for (int n = 0; n < 8; ++n) T[3 * n] = 1.0;
  F = loads(kLhex, lcube, T, 5, 2, 0);
  for (int n : {4, 1, 5, 8}) expectForce(F, n, {0.25, 0, 0}, "LHEX face 5 traction");
  std::vector<double> E(24, 0.0);
  E[0] = 6.0;
  F = loads(kLhex, lcube, E, 1, 4, 0);
  expectForce(F, 1, {2, 0, 0}, "LHEX edge 1");
  expectForce(F, 2, {1, 0, 0}, "LHEX edge 1");
}

TEST(SolidLoadKernel, OnePressureOverAClosedCurvedSurfaceHasNoResultantAndNoMoment) {
  // Bent elements: curved faces and edges (quadratic), warped faces (linear). Every face loaded
  // by one pressure; the loads' resultant and moment vanish when the faces close up and each
  // face integral is exact (3 Gauss points per direction, the 7-point triangle).
  const Nodes hex = shaped(20, zorvu::hex20NodeCoordinates, bentHex);
  const Nodes pri = shaped(15, prism15Natural, bentPrism);
  const Nodes tet = shaped(10, tet10Natural, bentTet);
  const Nodes lhex = shaped(8, testing::hex8Natural, bentHex);
  const Nodes tpri = shaped(6, prism6Natural, bentPrism);
  const double p = 2.5;
  struct Closed {
    const Kind* kind;
    const Nodes* nodes;
    std::vector<Int> faces;
    Int rule;
    std::vector<double> gi;
  };
  std::vector<double> tpriP(18, 0.0), lhexP(24, 0.0);
  std::fill(tpriP.begin(), tpriP.begin() + 6, p);
  std::fill(lhexP.begin(), lhexP.begin() + 8, p);
  const Closed cases[] = {
      {&kIhex, &hex, {111111}, 3, everyNode(20, {p, 0, 0})},
      {&kIpri, &pri, {11111}, 3, everyNode(15, {p, 0, 0})},
      {&kItet, &tet, {1111}, 7, everyNode(10, {p, 0, 0})},
      {&kLhex, &lhex, {1, 2, 3, 4, 5, 6}, 0, lhexP},
      {&kTpri, &tpri, {11111}, 3, tpriP},
  };
  for (const auto& c : cases) {
    const int n = c.kind->nodes;
    std::vector<double> sum(3 * n, 0.0);
    for (Int code : c.faces) {
      const auto F = loads(*c.kind, *c.nodes, c.gi, code, 3, c.rule);
      for (int k = 0; k < 3 * n; ++k) sum[k] += F[k];
    }
    const auto w = wrench(*c.nodes, sum.data());
    double scale = 0.0;
    for (double f : sum) scale = std::max(scale, std::fabs(f));
    ASSERT_GT(scale, 0.1) << c.kind->name;
    for (int d = 0; d < 3; ++d) {
      EXPECT_NEAR(w.force[d], 0.0, 1e-12) << c.kind->name << " force " << d;
      EXPECT_NEAR(w.moment[d], 0.0, 1e-12) << c.kind->name << " moment " << d;
    }
  }
}

TEST(SolidLoadKernel, LinearLineLoadsCarryTheirResultantAndMoment) {
  // Straight lines: the consistent loads of a line load q(s) have sum F = int q ds and
  // sum r x F = int r x q ds. Centre lines carry linear intensities between their two ends, in
  // the order of the line table even where it runs against the face's own direction (IHEX 17,
  // 19, 24). The reference integrals take 4 Gauss points along the isoparametric line.
  const Nodes hex = shaped(20, zorvu::hex20NodeCoordinates, affineHex);
  const Nodes pri = shaped(15, prism15Natural, affinePrism);
  struct Line {
    const Kind* kind;
    const Nodes* nodes;
    Int code;
    int from, to;
  };
  const Line cases[] = {{&kIhex, &hex, 17, 10, 11}, {&kIhex, &hex, 19, 11, 12},
                        {&kIhex, &hex, 24, 14, 18}, {&kIhex, &hex, 13, 8, 4},
                        {&kIhex, &hex, 22, 8, 20},  {&kIpri, &pri, 14, 9, 7},
                        {&kIpri, &pri, 11, 2, 11},  {&kIpri, &pri, 12, 8, 9}};
  const Vec3 q1{1.0, -2.0, 0.5}, q2{-0.5, 3.0, 2.0};
  for (const auto& c : cases) {
    std::vector<double> G(3 * c.kind->nodes, 0.0);
    for (int d = 0; d < 3; ++d) G[d] = q1[d], G[3 + d] = q2[d];
    const auto F = loads(*c.kind, *c.nodes, G, c.code, 4, 4);
    // Straight line between the two (midside) nodes of an affine element.
    const Vec3 a{c.nodes->x[c.from - 1], c.nodes->y[c.from - 1], c.nodes->z[c.from - 1]};
    const Vec3 b{c.nodes->x[c.to - 1], c.nodes->y[c.to - 1], c.nodes->z[c.to - 1]};
    const double L = std::sqrt((b[0] - a[0]) * (b[0] - a[0]) + (b[1] - a[1]) * (b[1] - a[1]) +
                               (b[2] - a[2]) * (b[2] - a[2]));
    Wrench ref;
    for (int d = 0; d < 3; ++d) ref.force[d] = 0.5 * L * (q1[d] + q2[d]);
    // int r x q over s in 0..1: r = a + s(b - a), q = q1 + s(q2 - q1): Simpson is exact.
    for (double s : {0.0, 0.5, 1.0}) {
      const double w = (s == 0.5 ? 4.0 : 1.0) / 6.0 * L;
      Vec3 r, qq;
      for (int d = 0; d < 3; ++d) r[d] = a[d] + s * (b[d] - a[d]), qq[d] = q1[d] + s * (q2[d] - q1[d]);
      ref.moment[0] += w * (r[1] * qq[2] - r[2] * qq[1]);
      ref.moment[1] += w * (r[2] * qq[0] - r[0] * qq[2]);
      ref.moment[2] += w * (r[0] * qq[1] - r[1] * qq[0]);
    }
    const auto got = wrench(*c.nodes, F.data());
    for (int d = 0; d < 3; ++d) {
      EXPECT_NEAR(got.force[d], ref.force[d], 1e-12) << c.kind->name << " line " << c.code;
      EXPECT_NEAR(got.moment[d], ref.moment[d], 1e-12) << c.kind->name << " line " << c.code;
    }
  }
}

TEST(SolidLoadKernel, BodyLoadsAreTheInertiaOfTheMassExceptLhexsWhichFollowsTheAcceleration) {
  const Nodes hex = shaped(20, zorvu::hex20NodeCoordinates, affineHex);
  const Nodes pri = shaped(15, prism15Natural, affinePrism);
  const Nodes tet = shaped(10, tet10Natural, affine);
  const Nodes lhex = shaped(8, testing::hex8Natural, affineHex);
  const Nodes tpri = shaped(6, prism6Natural, affinePrism);
  const Vec3 a{1.0, -2.0, 3.0};
  const double rho = 2.5;
  struct Body {
    const Kind* kind;
    const Nodes* nodes;
    double volume, sign;
    Int rule;
    bool nodewise;
  };
  const Body cases[] = {{&kIhex, &hex, kDetA, -1, 3, true},       {&kIpri, &pri, kDetA / 2, -1, 3, true},
                        {&kItet, &tet, kDetA / 6, -1, 3, true},   {&kLhex, &lhex, kDetA, +1, 0, false},
                        {&kTpri, &tpri, kDetA / 2, -1, 3, false}};
  for (const auto& c : cases) {
    std::vector<double> G = c.nodewise ? everyNode(c.kind->nodes, a) : std::vector<double>(3 * c.kind->nodes, 0.0);
    if (!c.nodewise) G[0] = a[0], G[1] = a[1], G[2] = a[2];
    const auto F = loads(*c.kind, *c.nodes, G, 0, 1, c.rule, rho);
    const auto w = wrench(*c.nodes, F.data());
    for (int d = 0; d < 3; ++d)
      EXPECT_NEAR(w.force[d], c.sign * rho * c.volume * a[d], 1e-12) << c.kind->name << " " << d;
  }
}

TEST(SolidLoadKernel, SeveralLoadCasesShareFaceKernelsAndKeepTheCallersOrders) {
  // Two cases on one face and a third on another give the columns of three single calls.
  const Nodes hex = shaped(20, zorvu::hex20NodeCoordinates, bentHex);
  std::vector<double> G(180);
  for (size_t k = 0; k < G.size(); ++k) G[k] = std::sin(0.37 * static_cast<double>(k)) + 1.5;
  const std::vector<Int> codes{100001, 1, 10};
  for (Int iopt : {2, 3}) {
    std::vector<double> F(180);
    Int e = 9;
    IHEX33(F.data(), hex.x.data(), hex.y.data(), hex.z.data(), G.data(), codes.data(), iopt, 0.0,
           3, 3, 3, 3, 1, 0, 0, e);
    ASSERT_EQ(e, 0);
    for (int l = 0; l < 3; ++l) {
      const std::vector<double> g(G.begin() + 60 * l, G.begin() + 60 * (l + 1));
      const auto one = loads(kIhex, hex, g, codes[l], iopt, 3);
      for (int k = 0; k < 60; ++k) EXPECT_EQ(F[60 * l + k], one[k]) << iopt << " " << l << " " << k;
    }
  }
  // LHEX: cases on face 1, face 3 and face 1 again (the face's points formed once) give the
  // columns of single calls, word for word.
  const Nodes lhex = shaped(8, testing::hex8Natural, bentHex);
  const std::vector<Int> faces{1, 1, 3, 1};
  for (Int ilo : {2, 3}) {
    std::vector<double> F(96);
    Int e = 9;
    LHEX33(F.data(), lhex.x.data(), lhex.y.data(), lhex.z.data(), G.data(), ilo, faces.data(), 0.0, 4, 1, 0, 0, e);
    ASSERT_EQ(e, 0);
    for (int l = 0; l < 4; ++l) {
      const std::vector<double> g(G.begin() + 24 * l, G.begin() + 24 * (l + 1));
      const auto one = loads(kLhex, lhex, g, faces[static_cast<std::size_t>(l)], ilo, 2);
      for (int k = 0; k < 24; ++k) EXPECT_EQ(F[static_cast<std::size_t>(24 * l + k)], one[static_cast<std::size_t>(k)]) << ilo << " " << l << " " << k;
    }
  }
  // Orders are taken by value: the caller's INTET and INTZE survive a line load.
  Int intet = 3, intze = 4, e = 9;
  std::vector<double> F(60);
  const Int line = 5;
  IHEX33(F.data(), hex.x.data(), hex.y.data(), hex.z.data(), G.data(), &line, 4, 0.0, 1, 3, intet,
         intze, 1, 0, 0, e);
  EXPECT_EQ(e, 0);
  EXPECT_EQ(intet, 3);
  EXPECT_EQ(intze, 4);
}

TEST(SolidLoadKernel, IllegalCodesAndOrdersAreRefusedBeforeAnyTableIsRead) {
  const Nodes hex = shaped(20, zorvu::hex20NodeCoordinates, unitCube);
  const Nodes pri = shaped(15, prism15Natural, prismOf(1.0));
  const Nodes tet = shaped(10, tet10Natural, unitTet);
  const Nodes lhex = shaped(8, testing::hex8Natural, unitCube);
  const Nodes tpri = shaped(6, prism6Natural, prismOf(2.0));
  std::vector<double> G(60, 1.0);
  // Every refusal leaves FE zero (checked) and prints the routine's error line.
  auto ihex = [&](Int iopt, Int code, Int order) {
    return [&, iopt, code, order](Int u) {
      std::vector<double> F(60, 5.0);
      Int e = 9;
      IHEX33(F.data(), hex.x.data(), hex.y.data(), hex.z.data(), G.data(), &code, iopt, 1.0, 1,
             order, 3, 3, 1, u, 0, e);
      EXPECT_EQ(testing::maxAbs(F), 0.0);
      return e;
    };
  };
  auto ipri = [&](Int iopt, Int code, Int intze, Int intxi, Int intt) {
    return [&, iopt, code, intze, intxi, intt](Int u) {
      std::vector<double> F(45, 5.0);
      Int e = 9;
      IPRI33(F.data(), pri.x.data(), pri.y.data(), pri.z.data(), G.data(), &code, iopt, 1.0, 1,
             intze, intxi, intt, 1, u, 0, e);
      EXPECT_EQ(testing::maxAbs(F), 0.0);
      return e;
    };
  };
  auto itet = [&](Int iopt, Int code, Int intv, Int intt) {
    return [&, iopt, code, intv, intt](Int u) {
      std::vector<double> F(30, 5.0);
      Int e = 9;
      ITET33(F.data(), tet.x.data(), tet.y.data(), tet.z.data(), G.data(), &code, iopt, 1.0, 1,
             intv, intt, 1, u, 0, e);
      EXPECT_EQ(testing::maxAbs(F), 0.0);
      return e;
    };
  };
  auto lhex33 = [&](Int ilo, Int code) {
    return [&, ilo, code](Int u) {
      std::vector<double> F(24, 5.0);
      Int e = 9;
      LHEX33(F.data(), lhex.x.data(), lhex.y.data(), lhex.z.data(), G.data(), ilo, &code, 1.0, 1,
             1, u, 0, e);
      EXPECT_EQ(testing::maxAbs(F), 0.0);
      return e;
    };
  };
  auto tpri33 = [&](Int iopt, Int code, Int intz) {
    return [&, iopt, code, intz](Int u) {
      std::vector<double> F(18, 0.0);
      Int e = 9;
      TPRI33(F.data(), tpri.x.data(), tpri.y.data(), tpri.z.data(), G.data(), &code, iopt, 1.0, 1,
             7, intz, 1, u, 0, e);
      return e;
    };
  };
  const RefusalCase cases[] = {
      {"IHEX33 IOPT 5", ihex(5, 1, 3), -1, "*** ERROR RETURN FROM IHEX33 ***"},
      {"IHEX33 body INTXI 2", ihex(1, 0, 2), -1, " LEGAL WHEN IOPT=1"},
      {"IHEX33 pressure INTXI 5", ihex(3, 1, 5), -1, "WHILE LEGAL VALUES ARE 2,3 AND 4"},
      {"IHEX33 line 25", ihex(4, 25, 3), -1, "WHILE LEGAL VALUES ARE 1 TO 24"},
      {"IHEX33 line 0", ihex(4, 0, 3), -1, "LINE CODE (IGEO)="},
      {"IHEX33 line INTXI 5", ihex(4, 5, 5), -1, "*** ERROR RETURN FROM IHEX33 ***"},
      {"IHEX33 face digit 2", ihex(3, 200000, 3), -2, "DIGITS IS TO BE 0 OR 1"},
      {"IHEX33 seven digits", ihex(2, 1000000, 3), -2, "DIGITS IS TO BE 0 OR 1"},
      {"IHEX33 negative code", ihex(2, -1, 3), -2, nullptr},
      {"IPRI33 INTT 2", ipri(2, 1, 3, 3, 2), -1, "WHILE LEGAL VALUES ARE 1,3,4 OR 7"},
      {"IPRI33 IOPT 0", ipri(0, 1, 3, 3, 7), -1, "WHILE LEGAL VALUES ARE 1,2,3 OR 4"},
      {"IPRI33 body INTZE 2", ipri(1, 0, 2, 3, 7), -1, "IOPT=1 : FOR INTZE= 3 OR 4 AND FOR INTT=7."},
      {"IPRI33 face INTXI 5", ipri(2, 100, 3, 5, 7), -1, "*** ERROR RETURN FROM IPRI33 ***"},
      {"IPRI33 line 16", ipri(4, 16, 3, 3, 7), -1, "WHILE LEGAL VALUES ARE 1 TO 15"},
      {"IPRI33 face digit 3", ipri(3, 30, 3, 3, 7), -2, "DIGITS IS TO BE 0 OR 1"},
      {"ITET33 INTV 4", itet(1, 0, 4, 7), -1, "WHILE LEGAL VALUE IS 5"},
      {"ITET33 line INTT 7", itet(4, 1, 5, 7), -1, "WHEN LINE LOAD IS SPECIFIED (IOPT=4)"},
      {"ITET33 face INTT 2", itet(2, 1, 5, 2), -1, "WHILE LEGAL VALUES ARE 1,3,4 AND 7"},
      {"ITET33 IOPT 5", itet(5, 1, 5, 7), -1, "*** ERROR RETURN FROM ITET33 ***"},
      {"ITET33 edge 7", itet(4, 7, 5, 3), -1, "WHILE LEGAL VALUES ARE 1 TO 6"},
      {"ITET33 face digit 2", itet(3, 2000, 5, 3), -2, "DIGITS IS TO BE 0 OR 1"},
      {"LHEX33 ILO 5", lhex33(5, 1), -3, "*** ERROR RETURN FROM LHEX33"},
      {"LHEX33 face 7", lhex33(3, 7), -2, "LEAVING SUBROUTINE LHEX33"},
      {"LHEX33 edge 13", lhex33(4, 13), -2, "*** ERROR RETURN FROM LHEX33"},
      {"TPRI33 IOPT 0", tpri33(0, 1, 3), -1, "*** ERROR RETURN FROM TPRI33"},
      {"TPRI33 edge 10", tpri33(4, 10, 3), -2, nullptr},
      {"TPRI33 face digit 2", tpri33(3, 2, 3), -2, nullptr},
      {"TPRI33 side face INTZ 5", tpri33(3, 100, 5), -3, nullptr},
      {"NTN20 face 7", [&](Int u) { std::vector<double> K(1152); Real x[4] = {}; Int ier[48] = {}, e = 9; NTN20(K.data(), K.data(), hex.x.data(), hex.y.data(), hex.z.data(), 2, 7, 3, 3, 3, x, x, x, x, x, x, ier, 1, u, 0, e); return e; }, -1, "*** ERROR RETURN FROM NTN20 ***"},
      {"NTN15 face 6", [&](Int u) { std::vector<double> K(960); Real x[7] = {}; Int ier[40] = {}, e = 9; NTN15(K.data(), K.data(), pri.x.data(), pri.y.data(), pri.z.data(), 2, 6, 3, 3, 7, x, x, x, x, x, x, x, x, ier, 1, u, 0, e); return e; }, -1, "*** ERROR RETURN FROM NTN15 ***"},
      {"NTN10 face 0", [&](Int u) { std::vector<double> K(432); Real x[7] = {}; Int ier[24] = {}, e = 9; NTN10(K.data(), K.data(), tet.x.data(), tet.y.data(), tet.z.data(), 3, 0, 3, x, x, x, x, ier, 1, u, 0, e); return e; }, -1, "*** ERROR RETURN FROM NTN10 ***"},
  };
  testing::expectRefusals(cases);
}

TEST(SolidLoadKernel, TracesNameTheRoutineOnEntryAndExit) {
  // Print switch 3: every load routine and face kernel writes its entry and LEAVING lines and
  // still gives the vectors of a silent call.
  const Nodes hex = shaped(20, zorvu::hex20NodeCoordinates, bentHex);
  const Nodes pri = shaped(15, prism15Natural, bentPrism);
  const Nodes tet = shaped(10, tet10Natural, bentTet);
  const auto D = testing::isotropicD(2e5, 0.3);
  std::vector<double> G(60, 1.0), eps(120, 1e-3);
  const Int code3 = 1;
  struct Traced {
    const char* name;
    std::function<std::vector<double>(Int unit, Int ipsw)> run;
    std::vector<const char*> lines;
  };
  const Traced cases[] = {
      {"IHEX33", [&](Int u, Int ps) { std::vector<double> F(60); Int e = 9; const Int c = 100001; IHEX33(F.data(), hex.x.data(), hex.y.data(), hex.z.data(), G.data(), &c, 3, 0.0, 1, 3, 3, 3, 1, u, ps, e); EXPECT_EQ(e, 0); return F; }, {"ENTERING IHEX33 FOR ELEMENT", "ENTERING NTN20 FOR ELEMENT", "LEAVING NTN20 FOR ELEMENT NO:", "LEAVING IHEX33 FOR ELEMENT"}},
      {"IPRI33", [&](Int u, Int ps) { std::vector<double> F(45); Int e = 9; const Int c = 10001; IPRI33(F.data(), pri.x.data(), pri.y.data(), pri.z.data(), G.data(), &c, 2, 0.0, 1, 3, 3, 7, 1, u, ps, e); EXPECT_EQ(e, 0); return F; }, {"ENTERING IPRI33 FOR ELEMENT", "PAGE NO. (JS):", "LEAVING IPRI33 FOR ELEMENT"}},
      {"ITET33", [&](Int u, Int ps) { std::vector<double> F(30); Int e = 9; ITET33(F.data(), tet.x.data(), tet.y.data(), tet.z.data(), G.data(), &code3, 3, 0.0, 1, 5, 7, 1, u, ps, e); EXPECT_EQ(e, 0); return F; }, {"ENTERING ITET33 FOR ELEMENT", "ENTERING NTN10 FOR ELEMENT", "LEAVING ITET33 FOR ELEMENT"}},
      {"IHXL34", [&](Int u, Int ps) { std::vector<double> F(60); auto e0 = eps; Int e = 9; IHXL34(F.data(), hex.x.data(), hex.y.data(), hex.z.data(), D.data(), e0.data(), 1, 2, 2, 2, 1, u, ps, e); EXPECT_EQ(e, 0); return F; }, {"ENTERING IHXL34 FOR ELEMENT", "LEAVING IHXL34 FOR ELEMENT"}},
      {"ITEL34", [&](Int u, Int ps) { std::vector<double> F(30); auto e0 = eps; Int e = 9; ITEL34(F.data(), tet.x.data(), tet.y.data(), tet.z.data(), D.data(), e0.data(), 1, 5, 1, u, ps, e); EXPECT_EQ(e, 0); return F; }, {"ENTERING ITEL34 FOR ELEMENT", "LEAVING ITEL34 FOR ELEMENT"}},
  };
  for (const auto& c : cases) {
    const auto silent = c.run(0, 0);
    testing::UnitCapture unit;
    EXPECT_EQ(c.run(unit.kUnit, 3), silent) << c.name;
    for (const char* line : c.lines) EXPECT_TRUE(unit.contains(line)) << c.name << ": " << line;
  }
}

// --- SolidThermalLoad ------------------------------------------------------------------------

// A general displacement gradient: u = H x. Its strains (xx, yy, zz, xy, xz, yz), shear
// engineering, are constant.
constexpr double kH[3][3] = {{1.2e-3, 4e-4, -2e-4}, {1e-4, -5e-4, 3e-4}, {6e-4, -1e-4, 2e-4}};
std::array<double, 6> linearStrain() {
  return {kH[0][0], kH[1][1], kH[2][2], kH[0][1] + kH[1][0], kH[0][2] + kH[2][0],
          kH[1][2] + kH[2][1]};
}
std::vector<double> linearField(const Nodes& p) {
  std::vector<double> u;
  for (size_t n = 0; n < p.x.size(); ++n)
    for (int i = 0; i < 3; ++i) u.push_back(kH[i][0] * p.x[n] + kH[i][1] * p.y[n] + kH[i][2] * p.z[n]);
  return u;
}
// Orthotropic D (order xx, yy, zz, xy, yz, zx) with distinct shear moduli.
std::array<double, 36> orthotropicD() {
  std::array<double, 36> D{};
  const double n[3][3] = {{2.0e5, 0.6e5, 0.5e5}, {0.6e5, 1.6e5, 0.4e5}, {0.5e5, 0.4e5, 1.2e5}};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) D[i + 6 * j] = n[i][j];
  D[3 + 6 * 3] = 0.7e5, D[4 + 6 * 4] = 0.3e5, D[5 + 6 * 5] = 0.5e5;
  return D;
}

// An element's stiffness (full, 3n x 3n) and initial-strain load of nodal strains (6 x n).
struct ThermalKind {
  const char* name;
  int nodes;
  Nodes shape;
  std::function<std::vector<double>(const Nodes&, const double* D)> stiffness;
  std::function<std::vector<double>(const Nodes&, const double* D, std::vector<double>& eps)> load;
};

std::vector<ThermalKind> thermalKinds() {
  std::vector<ThermalKind> k;
  k.push_back({"IHEX", 20, shaped(20, zorvu::hex20NodeCoordinates, bentHex),
               [](const Nodes& p, const double* D) {
                 std::vector<double> K(1890);
                 Int e = 9;
                 IHEX31(K.data(), p.x.data(), p.y.data(), p.z.data(), D, 1, 3, 0, 0, e);
                 EXPECT_EQ(e, 0);
                 return testing::expandPacked(K.data(), 20);
               },
               [](const Nodes& p, const double* D, std::vector<double>& eps) {
                 std::vector<double> F(60);
                 Int e = 9;
                 IHEX34(F.data(), p.x.data(), p.y.data(), p.z.data(), D, eps.data(), 3, 3, 3, 1, 0, 0, e);
                 EXPECT_EQ(e, 0);
                 return F;
               }});
  k.push_back({"IPRI", 15, shaped(15, prism15Natural, bentPrism),
               [](const Nodes& p, const double* D) {
                 std::vector<double> K(1080);
                 Int e = 9;
                 IPRI31(K.data(), p.x.data(), p.y.data(), p.z.data(), D, 1, 7, 3, 0, 0, e);
                 EXPECT_EQ(e, 0);
                 return testing::expandPacked(K.data(), 15);
               },
               [](const Nodes& p, const double* D, std::vector<double>& eps) {
                 std::vector<double> F(45);
                 Int e = 9;
                 IPRI34(F.data(), p.x.data(), p.y.data(), p.z.data(), D, eps.data(), 3, 1, 0, 0, e);
                 EXPECT_EQ(e, 0);
                 return F;
               }});
  k.push_back({"ITET", 10, shaped(10, tet10Natural, bentTet),
               [](const Nodes& p, const double* D) {
                 std::vector<double> K(495);
                 Int e = 9;
                 ITET31(K.data(), p.x.data(), p.y.data(), p.z.data(), D, 1, 5, 0, 0, e);
                 EXPECT_EQ(e, 0);
                 return testing::expandPacked(K.data(), 10);
               },
               [](const Nodes& p, const double* D, std::vector<double>& eps) {
                 std::vector<double> F(30);
                 Int e = 9;
                 ITET34(F.data(), p.x.data(), p.y.data(), p.z.data(), D, eps.data(), 5, 1, 0, 0, e);
                 EXPECT_EQ(e, 0);
                 return F;
               }});
  auto lhexStiffness = [](const Nodes& p, const double* D, std::vector<double>* A1) {
    std::vector<double> K(576), a1(216), a2(81), ekk(33 * 33), db(6 * 33);
    Int e = 9;
    LHEX31(K.data(), a1.data(), a2.data(), D, p.x.data(), p.y.data(), p.z.data(), 2, 1, ekk.data(),
           db.data(), 1, 0, 0, e);
    EXPECT_EQ(e, 0);
    if (A1) *A1 = a1;
    return K;
  };
  k.push_back({"LHEX", 8, shaped(8, testing::hex8Natural, bentHex),
               [=](const Nodes& p, const double* D) { return lhexStiffness(p, D, nullptr); },
               [=](const Nodes& p, const double* D, std::vector<double>& eps) {
                 std::vector<double> A1, F(24), FA(9);
                 lhexStiffness(p, D, &A1);
                 Int e = 9;
                 LHEX34(F.data(), A1.data(), D, p.x.data(), p.y.data(), p.z.data(), eps.data(),
                        FA.data(), 1, 2, 1, 1, 0, 0, e);
                 EXPECT_EQ(e, 0);
                 return F;
               }});
  k.push_back({"TPRI", 6, shaped(6, prism6Natural, bentPrism),
               [](const Nodes& p, const double* D) {
                 std::vector<double> K(324);
                 Int e = 9;
                 TPRI31(K.data(), D, p.x.data(), p.y.data(), p.z.data(), 7, 3, 1, 0, 0, e);
                 EXPECT_EQ(e, 0);
                 return K;
               },
               [](const Nodes& p, const double* D, std::vector<double>& eps) {
                 std::vector<double> F(18);
                 Int e = 9;
                 TPRI34(F.data(), p.x.data(), p.y.data(), p.z.data(), D, eps.data(), 1, 7, 3, 1, 0, 0, e);
                 EXPECT_EQ(e, 0);
                 return F;
               }});
  // TETR: nodes 1, 2, 3 (at e1, e2, e3 mapped) clockwise seen from node 4 (the origin mapped).
  const Nodes tetr = shaped(4, tet4Natural, affine);
  k.push_back({"TETR", 4, tetr,
               [](const Nodes& p, const double* D) {
                 std::vector<double> K(144);
                 Int e = 9;
                 TETR31(K.data(), D, p.x.data(), p.y.data(), p.z.data(), 1, 0, 0, e);
                 EXPECT_EQ(e, 0);
                 return K;
               },
               [](const Nodes& p, const double* D, std::vector<double>& eps) {
                 std::vector<double> F(12);
                 Int e = 9;
                 TETR34(F.data(), p.x.data(), p.y.data(), p.z.data(), D, eps.data(), 1, 1, 0, 0, e);
                 EXPECT_EQ(e, 0);
                 return F;
               }});
  return k;
}

TEST(SolidThermalLoad, TheLoadOfAConstantStrainIsTheStiffnessTimesItsDisplacementField) {
  // u = H x has the constant strains eps0; K u = int B^T D B u = int B^T D' eps0 on any shape,
  // with the stiffness's own rule. So a free element under eps0 expands along u without stress.
  const auto D = orthotropicD();
  const auto eps0 = linearStrain();
  for (auto& k : thermalKinds()) {
    const int n = k.nodes, N = 3 * n;
    std::vector<double> eps(6 * n);
    for (int a = 0; a < n; ++a)
      for (int r = 0; r < 6; ++r) eps[6 * a + r] = eps0[r];
    const auto F = k.load(k.shape, D.data(), eps);
    const auto K = k.stiffness(k.shape, D.data());
    const auto u = linearField(k.shape);
    const double scale = testing::maxAbs(F);
    ASSERT_GT(scale, 0.0) << k.name;
    for (int i = 0; i < N; ++i) {
      double ku = 0.0;
      for (int j = 0; j < N; ++j) ku += K[i + N * j] * u[j];
      EXPECT_NEAR(F[i], ku, 1e-10 * scale) << k.name << " row " << i;
    }
    // The forces of any strain field are self-equilibrated.
    for (int a = 0; a < n; ++a)
      for (int r = 0; r < 6; ++r) eps[6 * a + r] = std::cos(1.3 * a + 0.7 * r) * 1e-3;
    const auto G = k.load(k.shape, D.data(), eps);
    const auto w = wrench(k.shape, G.data());
    for (int d = 0; d < 3; ++d) EXPECT_NEAR(w.force[d], 0.0, 1e-11 * testing::maxAbs(G)) << k.name;
  }
}

TEST(SolidThermalLoad, AFreeHexahedronExpandsWithoutStressAndAClampedOneTakesTheFullStress) {
  // Uniform alpha dT on all normals: solve K u = F on six rigid supports (LAPACK), the stresses
  // of IHEX32 vanish; with u = 0 they are -E alpha dT / (1 - 2 nu) on each normal.
  const double E = 2.1e5, nu = 0.3, adt = 1.2e-3;
  const auto D = testing::isotropicD(E, nu);
  const Nodes p = shaped(20, zorvu::hex20NodeCoordinates, bentHex);
  std::vector<double> eps(120, 0.0);
  for (int a = 0; a < 20; ++a)
    for (int r = 0; r < 3; ++r) eps[6 * a + r] = adt;
  std::vector<double> F(60), EK(1890);
  Int e = 9;
  IHEX34(F.data(), p.x.data(), p.y.data(), p.z.data(), D.data(), eps.data(), 3, 3, 3, 1, 0, 0, e);
  ASSERT_EQ(e, 0);
  IHEX31(EK.data(), p.x.data(), p.y.data(), p.z.data(), D.data(), 1, 3, 0, 0, e);
  ASSERT_EQ(e, 0);
  const auto K = testing::expandPacked(EK.data(), 20);
  // Supports: node 1 in x, y, z; node 3 in y, z; node 13 in z (0-based freedoms).
  const std::vector<int> fixed{0, 1, 2, 7, 8, 38};
  std::vector<int> keep;
  for (int i = 0; i < 60; ++i)
    if (std::find(fixed.begin(), fixed.end(), i) == fixed.end()) keep.push_back(i);
  const int m = static_cast<int>(keep.size());
  std::vector<double> b(m);
  for (int i = 0; i < m; ++i) b[i] = F[keep[i]];
  testing::denseSolve(testing::restrict(K, 60, keep), b, m);
  std::vector<double> V(60, 0.0);
  for (int i = 0; i < m; ++i) V[keep[i]] = b[i];
  std::vector<double> sig(6 * 64), xs(64), ys(64), zs(64);
  IHEX32(sig.data(), xs.data(), ys.data(), zs.data(), V.data(), 1, eps.data(), nullptr, p.x.data(),
         p.y.data(), p.z.data(), D.data(), 2, 2, 2, 1, 0, 0, e);
  ASSERT_EQ(e, 0);
  const double full = E * adt / (1 - 2 * nu);
  for (int k = 0; k < 6 * 8; ++k) EXPECT_NEAR(sig[k], 0.0, 1e-9 * full) << k;
  std::fill(V.begin(), V.end(), 0.0);
  IHEX32(sig.data(), xs.data(), ys.data(), zs.data(), V.data(), 1, eps.data(), nullptr, p.x.data(),
         p.y.data(), p.z.data(), D.data(), 2, 2, 2, 1, 0, 0, e);
  for (int k = 0; k < 8; ++k)
    for (int r = 0; r < 6; ++r) EXPECT_NEAR(sig[6 * k + r], r < 3 ? -full : 0.0, 1e-9 * full);
}

TEST(SolidThermalLoad, ManyCaseRoutinesGiveTheSingleCaseVectorsAndAverageTheMidsides) {
  const auto D = orthotropicD();
  const Nodes hex = shaped(20, zorvu::hex20NodeCoordinates, bentHex);
  const Nodes pri = shaped(15, prism15Natural, bentPrism);
  const Nodes tet = shaped(10, tet10Natural, bentTet);
  struct Pair {
    const char* name;
    int nodes;
    std::vector<std::array<int, 3>> midsides;  // midside, corner, corner
    std::function<Int(double*, double*)> one, many;  // FEPS0, EPS0I
  };
  const Pair pairs[] = {
      {"IHEX34/IHXL34", 20, {{2, 1, 3}, {9, 1, 13}, {20, 19, 13}},
       [&](double* F, double* e0) { Int e = 9; IHEX34(F, hex.x.data(), hex.y.data(), hex.z.data(), D.data(), e0, 3, 2, 4, 1, 0, 0, e); return e; },
       [&](double* F, double* e0) { Int e = 9; IHXL34(F, hex.x.data(), hex.y.data(), hex.z.data(), D.data(), e0, 1, 3, 2, 4, 1, 0, 0, e); return e; }},
      {"IPRI34/IPRL34", 15, {{2, 1, 3}, {8, 3, 12}, {15, 14, 10}},
       [&](double* F, double* e0) { Int e = 9; IPRI34(F, pri.x.data(), pri.y.data(), pri.z.data(), D.data(), e0, 4, 1, 0, 0, e); return e; },
       [&](double* F, double* e0) { Int e = 9; IPRL34(F, pri.x.data(), pri.y.data(), pri.z.data(), D.data(), e0, 1, 4, 1, 0, 0, e); return e; }},
      {"ITET34/ITEL34", 10, {{2, 1, 3}, {6, 1, 5}, {9, 5, 10}},
       [&](double* F, double* e0) { Int e = 9; ITET34(F, tet.x.data(), tet.y.data(), tet.z.data(), D.data(), e0, 4, 1, 0, 0, e); return e; },
       [&](double* F, double* e0) { Int e = 9; ITEL34(F, tet.x.data(), tet.y.data(), tet.z.data(), D.data(), e0, 1, 4, 1, 0, 0, e); return e; }},
  };
  for (const auto& p : pairs) {
    std::vector<double> e1(6 * p.nodes);
    for (size_t k = 0; k < e1.size(); ++k) e1[k] = 1e-3 * std::sin(0.91 * static_cast<double>(k));
    const auto given = e1;
    auto e2 = e1;
    std::vector<double> F1(3 * p.nodes), F2(3 * p.nodes), F3(3 * p.nodes);
    ASSERT_EQ(p.one(F1.data(), e1.data()), 0) << p.name;
    ASSERT_EQ(p.many(F2.data(), e2.data()), 0) << p.name;
    EXPECT_EQ(F1, F2) << p.name;
    // The callers' strains stay as they were; the loads are those of the strains with each
    // midside column the mean of its corners.
    EXPECT_EQ(e1, given) << p.name;
    EXPECT_EQ(e2, given) << p.name;
    auto averaged = given;
    for (const auto& m : p.midsides)
      for (int r = 0; r < 6; ++r)
        averaged[6 * (m[0] - 1) + r] = 0.5 * (given[6 * (m[1] - 1) + r] + given[6 * (m[2] - 1) + r]);
    ASSERT_EQ(p.one(F3.data(), averaged.data()), 0) << p.name;
    EXPECT_EQ(F1, F3) << p.name;
  }
}

TEST(SolidThermalLoad, IllegalRulesAndBadCentresAreRefused) {
  const auto D = orthotropicD();
  const Nodes hex = shaped(20, zorvu::hex20NodeCoordinates, unitCube);
  const Nodes pri = shaped(15, prism15Natural, prismOf(1.0));
  const Nodes tet = shaped(10, tet10Natural, unitTet);
  const Nodes lhex = shaped(8, testing::hex8Natural, unitCube);
  const Nodes tpri = shaped(6, prism6Natural, prismOf(2.0));
  // A hexahedron whose top face is pushed through its bottom: the centre determinant is
  // negative.
  Nodes folded = lhex;
  for (int n = 4; n < 8; ++n) folded.z[n] = -0.5;
  std::vector<double> eps(120, 1e-3), A1(216, 0.0);
  const auto untouched = eps;
  const RefusalCase cases[] = {
      {"IHEX34 order 1", [&](Int u) { std::vector<double> F(60); Int e = 9; IHEX34(F.data(), hex.x.data(), hex.y.data(), hex.z.data(), D.data(), eps.data(), 1, 3, 3, 1, u, 0, e); return e; }, -1, "*** ERROR RETURN FROM IHEX34 ***"},
      {"IHXL34 order 5", [&](Int u) { std::vector<double> F(60); Int e = 9; IHXL34(F.data(), hex.x.data(), hex.y.data(), hex.z.data(), D.data(), eps.data(), 1, 3, 5, 3, 1, u, 0, e); return e; }, -1, "*** ERROR RETURN FROM IHXL34 ***"},
      {"IPRI34 INTZE 1", [&](Int u) { std::vector<double> F(45); Int e = 9; IPRI34(F.data(), pri.x.data(), pri.y.data(), pri.z.data(), D.data(), eps.data(), 1, 1, u, 0, e); return e; }, -1, "*** ERROR RETURN FROM IPRI34 ***"},
      {"IPRL34 INTZE 5", [&](Int u) { std::vector<double> F(45); Int e = 9; IPRL34(F.data(), pri.x.data(), pri.y.data(), pri.z.data(), D.data(), eps.data(), 1, 5, 1, u, 0, e); return e; }, -1, "*** ERROR RETURN FROM IPRL34 ***"},
      {"ITET34 INT 2", [&](Int u) { std::vector<double> F(30); Int e = 9; ITET34(F.data(), tet.x.data(), tet.y.data(), tet.z.data(), D.data(), eps.data(), 2, 1, u, 0, e); return e; }, -1, "   WHILE IT SHOULD HAVE BEEN 1,4 OR 5"},
      {"ITEL34 INT 6", [&](Int u) { std::vector<double> F(30); Int e = 9; ITEL34(F.data(), tet.x.data(), tet.y.data(), tet.z.data(), D.data(), eps.data(), 1, 6, 1, u, 0, e); return e; }, -1, ", WHILE IT SHOULD HAVE BEEN 1,4 OR 5"},
      {"LHEX34 NIP 4", [&](Int u) { std::vector<double> F(24, 5.0), FA(9, 5.0); Int e = 9; LHEX34(F.data(), A1.data(), D.data(), lhex.x.data(), lhex.y.data(), lhex.z.data(), eps.data(), FA.data(), 1, 4, 1, 1, u, 0, e); EXPECT_EQ(F[0], 5.0); EXPECT_EQ(FA[0], 5.0); return e; }, -1, "*** ERROR RETURN FROM LHEX34"},
      {"LHEX34 folded centre", [&](Int u) { std::vector<double> F(24), FA(9); Int e = 9; LHEX34(F.data(), A1.data(), D.data(), folded.x.data(), folded.y.data(), folded.z.data(), eps.data(), FA.data(), 1, 2, 1, 1, u, 0, e); return e; }, -2, "LEAVING SUBROUTINE LHEX34"},
      {"TPRI34 INTL 6", [&](Int u) { std::vector<double> F(18); Int e = 9; TPRI34(F.data(), tpri.x.data(), tpri.y.data(), tpri.z.data(), D.data(), eps.data(), 1, 6, 3, 1, u, 0, e); return e; }, -1, "*** ERROR RETURN FROM TPRI34"},
      {"TPRI34 INTZ 1", [&](Int u) { std::vector<double> F(18); Int e = 9; TPRI34(F.data(), tpri.x.data(), tpri.y.data(), tpri.z.data(), D.data(), eps.data(), 1, 7, 1, 1, u, 0, e); return e; }, -1, nullptr},
  };
  testing::expectRefusals(cases);
  EXPECT_EQ(eps, untouched);  // refused before the midside averaging
}

TEST(SolidThermalLoad, LhexCasesOfOneCallAreThoseOfSingleCalls) {
  // Three strain fields in one call (the points' functions and mode derivatives formed once)
  // give, word for word, the loads and mode loads of three calls of one case each.
  const auto D = orthotropicD();
  const Nodes lhex = shaped(8, testing::hex8Natural, bentHex);
  std::vector<double> A1(216);
  for (std::size_t k = 0; k < A1.size(); ++k) A1[k] = std::cos(0.21 * static_cast<double>(k));
  std::vector<double> eps(3 * 48);
  for (std::size_t k = 0; k < eps.size(); ++k) eps[k] = 1e-4 * std::sin(0.53 * static_cast<double>(k) + 0.2);
  for (Int nip : {2, 3}) {
    std::vector<double> F(72), FA(27);
    Int e = 9;
    LHEX34(F.data(), A1.data(), D.data(), lhex.x.data(), lhex.y.data(), lhex.z.data(), eps.data(), FA.data(), 3, nip, 1, 1, 0, 0, e);
    ASSERT_EQ(e, 0);
    for (std::size_t l = 0; l < 3; ++l) {
      std::vector<double> f(24), fa(9);
      LHEX34(f.data(), A1.data(), D.data(), lhex.x.data(), lhex.y.data(), lhex.z.data(), eps.data() + 48 * l, fa.data(), 1, nip, 1, 1, 0, 0, e);
      ASSERT_EQ(e, 0);
      for (std::size_t k = 0; k < 24; ++k) EXPECT_EQ(F[24 * l + k], f[k]) << nip << " " << l << " " << k;
      for (std::size_t k = 0; k < 9; ++k) EXPECT_EQ(FA[9 * l + k], fa[k]) << nip << " " << l << " " << k;
    }
  }
}

TEST(SolidThermalLoad, LhexModeLoadsVanishForUniformStrainsAndAreOffWithoutModes) {
  const auto D = orthotropicD();
  const Nodes lhex = shaped(8, testing::hex8Natural, bentHex);
  std::vector<double> eps(48);
  const auto e0 = linearStrain();
  for (int a = 0; a < 8; ++a)
    for (int r = 0; r < 6; ++r) eps[6 * a + r] = e0[r];
  std::vector<double> A1(216, 1.0), F(24), FA(9, 7.0), F0(24);
  Int e = 9;
  LHEX34(F.data(), A1.data(), D.data(), lhex.x.data(), lhex.y.data(), lhex.z.data(), eps.data(),
         FA.data(), 1, 2, 1, 1, 0, 0, e);
  ASSERT_EQ(e, 0);
  for (double v : FA) EXPECT_NEAR(v, 0.0, 1e-12 * testing::maxAbs(F));
  std::vector<double> untouchedFA(9, 7.0);
  LHEX34(F0.data(), nullptr, D.data(), lhex.x.data(), lhex.y.data(), lhex.z.data(), eps.data(),
         untouchedFA.data(), 1, 2, 0, 1, 0, 0, e);
  ASSERT_EQ(e, 0);
  EXPECT_EQ(untouchedFA, std::vector<double>(9, 7.0));
  for (int k = 0; k < 24; ++k) EXPECT_NEAR(F[k], F0[k], 1e-12 * testing::maxAbs(F0));
}

}  // namespace
}  // namespace pelmox
