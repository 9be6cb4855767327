// SolidSurfaceLoads, SolidLineLoads, SolidTemperatureLoads: the solid load routines called on
// element 1 of ElementLoadFixture's superelement (three real load cases), with a load block of
// their own on file 1 and the identity freedom map. Truth: closed-form splits of uniform and
// linear loads on flat faces and straight edges, the resultant and moment of a pressure over a
// closed surface (zero), TVIN86 against the tensor rotation A e A', sigma0 V grad N of a uniformly heated tetrahedron, and K u_free for
// a free thermal expansion u_free = alpha T x with the element's own stiffness (dgemv).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "datahandling/matrix_data_transfers.hpp"
#include "elements/element_load_drivers.hpp"
#include "deps/blas_lapack.hpp"
#include "elements/element_load_fixture.hpp"
#include "common/real_bits.hpp"
#include "elements/element_warnings.hpp"
#include "elements/initial_strain_axes.hpp"
#include "elements/loop_lookup_caches.hpp"
#include "elements/solid_element_loads.hpp"
#include "elements/zorvu/hexahedron20.hpp"
#include "elements/zorvu/hexahedron8.hpp"
#include "elements/zorvu/linear_solids.hpp"
#include "elements/zorvu/quadratic_solids.hpp"
#include "elements/zorvu/solid_shape_functions.hpp"
#include "solid_test_support.hpp"

namespace pelmox::testing {
namespace {

using Vec3 = std::array<double, 3>;

Vec3 mid(Vec3 a, Vec3 b) { return {(a[0] + b[0]) / 2, (a[1] + b[1]) / 2, (a[2] + b[2]) / 2}; }
Nodes fromPoints(const std::vector<Vec3>& p) {
  Nodes n;
  for (const Vec3& q : p) n.x.push_back(q[0]), n.y.push_back(q[1]), n.z.push_back(q[2]);
  return n;
}

// The unit shapes: corners of the unit cube, the prism over (0,0), (1,0), (0,1) of height 1,
// the tetrahedron (0,0,0), (0,1,0), (1,0,0), (0,0,1) (nodes 1-3 clockwise seen from node 4);
// quadratic elements with their mid-side nodes halfway.
Nodes lhexCube() {
  return fromPoints({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}});
}
Nodes ihexCube() {
  Nodes n;
  for (Int k = 1; k <= 20; ++k) {
    const auto c = zorvu::hex20NodeCoordinates(k);
    n.x.push_back((c[0] + 1) / 2), n.y.push_back((c[1] + 1) / 2), n.z.push_back((c[2] + 1) / 2);
  }
  return n;
}
const Vec3 kTri[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
Vec3 up(Vec3 p) { return {p[0], p[1], p[2] + 1}; }
Nodes tpriPrism() { return fromPoints({kTri[0], kTri[1], kTri[2], up(kTri[0]), up(kTri[1]), up(kTri[2])}); }
Nodes ipriPrism() {
  std::vector<Vec3> p;
  auto ring = [&](const Vec3* c) {
    for (int k = 0; k < 3; ++k) p.push_back(c[k]), p.push_back(mid(c[k], c[(k + 1) % 3]));
  };
  const Vec3 top[3] = {up(kTri[0]), up(kTri[1]), up(kTri[2])};
  ring(kTri);
  for (int k = 0; k < 3; ++k) p.push_back(mid(kTri[k], top[k]));
  ring(top);
  return fromPoints(p);
}
const Vec3 kTet[4] = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, 1}};
Nodes tetrTet() { return fromPoints({kTet[0], kTet[1], kTet[2], kTet[3]}); }
Nodes itetTet() {
  const Vec3 a = kTet[0], b = kTet[1], c = kTet[2], d = kTet[3];
  return fromPoints({a, mid(a, b), b, mid(b, c), c, mid(c, a), mid(a, d), mid(b, d), mid(c, d), d});
}

using LoadRoutine = void (*)(Int, Int, Int, Int, const Real*, const Real*, const Real*,
                             const Int*, Int, Int, Int, Int&);

// A family as the tests use it.
struct Solid {
  const char* name;
  Nodes shape;
  LoadRoutine surface, line;
};
std::vector<Solid> solids() {
  return {{"LHEX", lhexCube(), LSLH80, LLLH80},  {"IHEX", ihexCube(), LSVH80, LLVH80},
          {"TPRI", tpriPrism(), LSTP80, LLTP80}, {"IPRI", ipriPrism(), LSVP80, LLVP80},
          {"TETR", tetrTet(), LSTE80, LLTE80},   {"ITET", itetTet(), LSVT80, LLVT80}};
}

class SolidLoadFixture : public ElementLoadFixture {
 protected:
  void TearDown() override {
    solidRecordsFromKeptWords = true;
    solidLoadsIntoHeldArea = true;
    ElementLoadFixture::TearDown();
  }
  static std::vector<Real> beuslo(Int lc, Int lotyp, Int side, std::vector<Real> v, Int w7 = 0) {
    std::vector<Real> r{Real(lc), Real(lotyp), 0, 0, 1, 0, Real(w7), Real(side)};
    r.insert(r.end(), v.begin(), v.end());
    return r;
  }
  static std::vector<Real> bello2(Int lc, Int line, std::vector<Real> v, Int w7 = 0) {
    std::vector<Real> r{Real(lc), 0, 0, 0, 1, Real(v.size()), Real(w7), Real(line), 0};
    r.insert(r.end(), v.begin(), v.end());
    return r;
  }
  static std::vector<Real> beiste(Int lc, std::vector<Real> temps, Int w7 = 0) {
    std::vector<Real> r{Real(lc), 1, 0, Real(temps.size() == 1 ? 1 : 2), 1, 0, Real(w7)};
    r.insert(r.end(), temps.begin(), temps.end());
    return r;
  }
  // A cleared block of NROW x NLC words on file 1 and the identity freedom map.
  Int block(Int nrow) {
    Int file = 1;
    const Int at = IAMD03(file, nrow * NLC);
    Int ip = at;
    MDAC02(1, ip, nrow * NLC, 0.0);
    iblo.resize(static_cast<std::size_t>(nrow));
    for (Int k = 0; k < nrow; ++k) iblo[static_cast<std::size_t>(k)] = k + 1;
    return at;
  }
  std::vector<Real> read(Int at, Int nrow) {
    std::vector<Real> v(static_cast<std::size_t>(nrow * NLC));
    Int ip = at;
    MARD02(1, ip, nrow * NLC, v.data());
    return v;
  }
  // Runs a surface or line routine on element 1 with RECORDS of KIND; the block, IERR in E.
  std::vector<Real> run(LoadRoutine r, Int kind, const std::vector<std::vector<Real>>& records,
                        const Nodes& n, Int& e) {
    loads({{kind, records}});
    const Int nrow = 3 * static_cast<Int>(n.x.size());
    const Int at = block(nrow);
    e = 9;
    r(1, 1, kIplcop, kIpload, n.x.data(), n.y.data(), n.z.data(), iblo.data(), nrow, 1, at, e);
    return read(at, nrow);
  }
  std::vector<Int> iblo;
};

// Force at node A (1-based) of load case LC in block B of NROW rows.
Vec3 force(const std::vector<Real>& b, Int nrow, Int lc, Int a) {
  const std::size_t o = static_cast<std::size_t>((lc - 1) * nrow + 3 * (a - 1));
  return {b[o], b[o + 1], b[o + 2]};
}
void expectForce(const std::vector<Real>& b, Int nrow, Int lc, Int a, Vec3 want, double scale,
                 const std::string& what) {
  const Vec3 f = force(b, nrow, lc, a);
  for (int q = 0; q < 3; ++q)
    EXPECT_NEAR(f[static_cast<std::size_t>(q)], want[static_cast<std::size_t>(q)], 1e-12 * scale)
        << what << " node " << a << " component " << q;
}

// Resultant force and moment about the origin of load case LC of block B on the nodes of
// SHAPE, and the sum of the force magnitudes (the scale of the check).
struct Wrench {
  Vec3 force{}, moment{};
  double total = 0;
};
Wrench wrench(const std::vector<Real>& b, Int nrow, Int lc, const Nodes& shape) {
  Wrench w;
  for (Int a = 1; a <= static_cast<Int>(shape.x.size()); ++a) {
    const Vec3 f = force(b, nrow, lc, a);
    const Vec3 x{shape.x[a - 1], shape.y[a - 1], shape.z[a - 1]};
    for (int q = 0; q < 3; ++q) w.force[q] += f[q], w.total += std::abs(f[q]);
    w.moment[0] += x[1] * f[2] - x[2] * f[1];
    w.moment[1] += x[2] * f[0] - x[0] * f[2];
    w.moment[2] += x[0] * f[1] - x[1] * f[0];
  }
  return w;
}
void expectNoResultant(const Wrench& w, double relative, const std::string& what) {
  for (int q = 0; q < 3; ++q) {
    EXPECT_NEAR(w.force[q], 0.0, relative * w.total) << what << " force " << q;
    EXPECT_NEAR(w.moment[q], 0.0, relative * w.total) << what << " moment " << q;
  }
}

class SolidSurfaceLoads : public SolidLoadFixture {};
class SolidLineLoads : public SolidLoadFixture {};

TEST_F(SolidSurfaceLoads, FaceSplitsOfUniformAndLinearLoads) {
  // p on a flat face of area A, pushing into the element, resultant R = -p A n (n outward).
  // Tetrahedron: each of the three nodes R/3; bilinear 4-node face: R/4, and a traction q
  // varying from node to node gives (A/36) [4 2 1 2; 2 4 2 1; 1 2 4 2; 2 1 2 4] q; 8-node
  // face: corners -R/12, mid-sides R/3; 6-node face: corners 0, mid-sides R/3.
  const double p = 6.0;
  struct Case {
    const char* what;
    LoadRoutine routine;
    Nodes shape;
    std::vector<Real> record;
    std::vector<std::pair<Int, Vec3>> want;
  };
  const double s3 = p / 6;  // (p A) / 3 with A = 1/2
  // The traction case: node 5 carries 36, node 7 72 in x; (1/36)·[4 2 1 2]·(36, 0, 72, 0) = 6
  // at node 5, (2·36 + 2·72)/36 = 6 at node 6, (36 + 4·72)/36 = 9 at 7, 6 at 8.
  const Case cases[] = {
      {"TETR face 4 (z = 0)", LSTE80, tetrTet(), beuslo(2, 1, 1, {p, p, p}),
       {{1, {0, 0, s3}}, {2, {0, 0, s3}}, {3, {0, 0, s3}}, {4, {0, 0, 0}}}},
      {"TETR face 1 (sloping)", LSTE80, tetrTet(), beuslo(2, 1, 1000, {p, p, p}),
       {{1, {0, 0, 0}}, {2, {-s3, -s3, -s3}}, {3, {-s3, -s3, -s3}}, {4, {-s3, -s3, -s3}}}},
      {"LHEX face 1 (top), p = 4", LSLH80, lhexCube(), beuslo(2, 1, 100000, {4, 4, 4, 4}),
       {{1, {0, 0, 0}}, {5, {0, 0, -1}}, {6, {0, 0, -1}}, {7, {0, 0, -1}}, {8, {0, 0, -1}}}},
      {"LHEX face 1, traction in x", LSLH80, lhexCube(),
       beuslo(2, 2, 100000, {36, 0, 0, 0, 0, 0, 72, 0, 0, 0, 0, 0}),
       {{5, {6, 0, 0}}, {6, {6, 0, 0}}, {7, {9, 0, 0}}, {8, {6, 0, 0}}, {1, {0, 0, 0}}}},
      {"IHEX face 6 (top)", LSVH80, ihexCube(), beuslo(2, 1, 1, std::vector<Real>(8, p)),
       {{13, {0, 0, p / 12}}, {14, {0, 0, -p / 3}}, {15, {0, 0, p / 12}}, {20, {0, 0, -p / 3}}, {1, {0, 0, 0}}}},
      {"ITET face 4 (z = 0)", LSVT80, itetTet(), beuslo(2, 1, 1, std::vector<Real>(6, p)),
       {{1, {0, 0, 0}}, {2, {0, 0, s3}}, {3, {0, 0, 0}}, {4, {0, 0, s3}}, {6, {0, 0, s3}}, {10, {0, 0, 0}}}},
      {"IPRI face 4 (z = 0)", LSVP80, ipriPrism(), beuslo(2, 1, 10, std::vector<Real>(6, p)),
       {{1, {0, 0, 0}}, {2, {0, 0, s3}}, {4, {0, 0, s3}}, {6, {0, 0, s3}}, {10, {0, 0, 0}}}},
  };
  for (const Case& c : cases) {
    Int e = 0;
    const auto b = run(c.routine, 43, {c.record}, c.shape, e);
    ASSERT_EQ(e, 0) << c.what;
    const Int nrow = 3 * static_cast<Int>(c.shape.x.size());
    for (const auto& [node, f] : c.want) expectForce(b, nrow, 2, node, f, 10.0, c.what);
    for (Int k = 0; k < nrow; ++k) EXPECT_EQ(b[static_cast<std::size_t>(k)], 0.0) << c.what << " load case 1";
  }
}

TEST_F(SolidSurfaceLoads, PressureOnEveryFaceOfAnElementHasNoResultant) {
  // One record per face, each in load case 1: the closed surface gives zero force and moment.
  for (const Solid& s : solids()) {
    const Int nnod = static_cast<Int>(s.shape.x.size()), nrow = 3 * nnod;
    const Int nf = nnod == 8 || nnod == 20 ? 6 : nnod == 6 || nnod == 15 ? 5 : 4;
    const Int faceNodes = nnod == 8 ? 4 : nnod == 20 ? 8 : nnod == 4 ? 3 : nnod == 10 ? 6 : 8;
    std::vector<std::vector<Real>> records;
    Int code = 1;
    for (Int F = nf; F >= 1; --F, code *= 10) {
      Int n = faceNodes;
      if (nnod == 6 && F >= 4) n = 3;
      if (nnod == 15 && F >= 4) n = 6;
      records.push_back(beuslo(1, 1, code, std::vector<Real>(static_cast<std::size_t>(n), 5.0)));
    }
    Int e = 0;
    const auto b = run(s.surface, 43, records, s.shape, e);
    ASSERT_EQ(e, 0) << s.name;
    const Wrench w = wrench(b, nrow, 1, s.shape);
    ASSERT_GT(w.total, 1.0) << s.name;
    expectNoResultant(w, 1e-12, s.name);
  }
}

TEST_F(SolidSurfaceLoads, BatchesAndOptionChangesAddUp) {
  // 60 LHEX records (batches of 49 and 11) of p = 1 on face 1: 60 times -1/4 at nodes 5-8.
  // Records of LOTYP 1, 2, 1 (three batches): pressure 4, x traction 4, pressure 4 on face 1.
  std::vector<std::vector<Real>> sixty(60, beuslo(3, 1, 100000, {1, 1, 1, 1}));
  Int e = 0;
  auto b = run(LSLH80, 43, sixty, lhexCube(), e);
  ASSERT_EQ(e, 0);
  for (Int a = 5; a <= 8; ++a) expectForce(b, 24, 3, a, {0, 0, -15}, 15, "sixty records");
  b = run(LSLH80, 43,
          {beuslo(1, 1, 100000, {4, 4, 4, 4}), beuslo(1, 2, 100000, {4, 0, 0, 4, 0, 0, 4, 0, 0, 4, 0, 0}),
           beuslo(1, 1, 100000, {4, 4, 4, 4})},
          lhexCube(), e);
  ASSERT_EQ(e, 0);
  for (Int a = 5; a <= 8; ++a) expectForce(b, 24, 1, a, {1, 0, -2}, 2, "LOTYP 1, 2, 1");
}

TEST_F(SolidSurfaceLoads, TracedLhexSetsShowOnlyTheirRecordsValues) {
  // With LHEX33's trace on (IPSW 2) it prints the sets: the pressures at the face's nodes and
  // zeros elsewhere, in the same lines after a traction batch (which wrote other words of the
  // work area) as after a pressure batch.
  const auto pressure = beuslo(2, 1, 100000, {4, 4, 4, 4});
  const auto traction = beuslo(2, 2, 100000, std::vector<Real>(12, 7.0));
  auto traced = [&](const std::vector<Real>& before) {
    Int e = 0;
    run(LSLH80, 43, {before, before}, lhexCube(), e);
    EXPECT_EQ(e, 0);
    const std::size_t from = iwLines().size();
    const Int keep = safe.IPSW03();
    safe.IPSW03() = 2;
    run(LSLH80, 43, {pressure}, lhexCube(), e);
    safe.IPSW03() = keep;
    EXPECT_EQ(e, 0);
    const auto lines = iwLines();
    return std::vector<std::string>(lines.begin() + static_cast<std::ptrdiff_t>(from), lines.end());
  };
  const auto afterPressure = traced(pressure);
  ASSERT_TRUE(anyContains(afterPressure, "ENTERING SUBROUTINE LHEX33"));
  EXPECT_EQ(traced(traction), afterPressure);
}

TEST_F(SolidSurfaceLoads, RecordsNamingNoSingleFaceAreRefused) {
  propertyIndex.add({3, 5, 53, {5, 1, 4, 3}});  // GELINT 9 is missing
  struct Case {
    const char* what;
    LoadRoutine routine;
    Nodes shape;
    std::vector<Real> record;
    Int flag;
    const char* name;
  };
  const Case cases[] = {
      {"LHEX side code 2", LSLH80, lhexCube(), beuslo(1, 1, 2, {1, 1, 1, 1}), -6, "LSLH80"},
      {"LHEX side code 100100 (two faces)", LSLH80, lhexCube(), beuslo(1, 1, 100100, {1, 1, 1, 1}), -6, "LSLH80"},
      {"LHEX LOTYP 3", LSLH80, lhexCube(), beuslo(1, 3, 100000, {1, 1, 1, 1}), -6, "LSLH80"},
      {"IHEX side code 20", LSVH80, ihexCube(), beuslo(1, 1, 20, std::vector<Real>(8, 1)), -6, "LSVH80"},
      {"TETR side code 1100", LSTE80, tetrTet(), beuslo(1, 1, 1100, {1, 1, 1}), -6, "LSTE80"},
      {"TETR side code 10000 (a fifth face)", LSTE80, tetrTet(), beuslo(1, 1, 10000, {1, 1, 1}), -6, "LSTE80"},
      {"LHEX side code 1000000 (a seventh face)", LSLH80, lhexCube(), beuslo(1, 1, 1000000, {1, 1, 1, 1}), -6, "LSLH80"},
      {"ITET side code 2", LSVT80, itetTet(), beuslo(1, 1, 2, std::vector<Real>(6, 1)), -8, "LSVT80"},
      {"TPRI GELINT missing", LSTP80, tpriPrism(), beuslo(1, 1, 1, {1, 1, 1}, 9), -4, "LSTP80"},
  };
  for (const Case& c : cases) {
    Int e = 0;
    const auto b = run(c.routine, 43, {c.record}, c.shape, e);
    EXPECT_EQ(e, c.flag) << c.what;
    for (Real v : b) EXPECT_EQ(v, 0.0) << c.what;
    EXPECT_TRUE(anyContains(iwLines(), std::string(" *** ERROR RETURN FROM ") + c.name)) << c.what;
  }
}

TEST_F(SolidLineLoads, EdgeSplits) {
  // TETR edges: uniform q over L gives qL/2 each, q then 0 gives qL/3 and qL/6; edge 3 runs
  // from node 3 to node 1; edge 6 (3-4) has L = sqrt 2. A 3-node edge (ITET edge 1, nodes
  // 1-2-3 along y, L = 1): (L/30) [[4, 2, -1], [2, 16, 2], [-1, 2, 4]] q. Edge 3 (3-1) and
  // edge 4 of LHEX (4-1) have L = 1.
  const double q = 6.0, r2 = std::sqrt(2.0);
  struct Case {
    const char* what;
    LoadRoutine routine;
    Nodes shape;
    std::vector<Real> record;
    std::vector<std::pair<Int, Vec3>> want;
  };
  const Case cases[] = {
      {"TETR edge 1 uniform", LLTE80, tetrTet(), bello2(2, 1, {0, 0, q, 0, 0, q}), {{1, {0, 0, q / 2}}, {2, {0, 0, q / 2}}}},
      {"TETR edge 1 q to 0", LLTE80, tetrTet(), bello2(2, 1, {q, 0, 0, 0, 0, 0}), {{1, {q / 3, 0, 0}}, {2, {q / 6, 0, 0}}}},
      {"TETR edge 3 starts at node 3", LLTE80, tetrTet(), bello2(2, 3, {q, 0, 0, 0, 0, 0}),
       {{3, {q / 3, 0, 0}}, {1, {q / 6, 0, 0}}, {2, {0, 0, 0}}}},
      {"TETR edge 6", LLTE80, tetrTet(), bello2(2, 6, {0, q, 0, 0, q, 0}), {{3, {0, q * r2 / 2, 0}}, {4, {0, q * r2 / 2, 0}}}},
      {"LHEX edge 4 starts at node 4", LLLH80, lhexCube(), bello2(2, 4, {q, 0, 0, 0, 0, 0}),
       {{4, {q / 3, 0, 0}}, {1, {q / 6, 0, 0}}, {2, {0, 0, 0}}}},
      {"ITET edge 1 quadratic", LLVT80, itetTet(), bello2(2, 1, {0, 0, 30, 0, 0, 60, 0, 0, 90}),
       {{1, {0, 0, (4 * 30 + 2 * 60 - 90) / 30.0}}, {2, {0, 0, (2 * 30 + 16 * 60 + 2 * 90) / 30.0}},
        {3, {0, 0, (-30 + 2 * 60 + 4 * 90) / 30.0}}, {10, {0, 0, 0}}}},
  };
  for (const Case& c : cases) {
    Int e = 0;
    const auto b = run(c.routine, 46, {c.record}, c.shape, e);
    ASSERT_EQ(e, 0) << c.what;
    const Int nrow = 3 * static_cast<Int>(c.shape.x.size());
    for (const auto& [node, f] : c.want) expectForce(b, nrow, 2, node, f, 100.0, c.what);
  }
  // Records of one load case on one edge add up; 151 records run in batches of 149 and 2.
  Int e = 0;
  const auto b = run(LLTE80, 46, std::vector<std::vector<Real>>(151, bello2(1, 1, {0, 0, 1, 0, 0, 1})), tetrTet(), e);
  ASSERT_EQ(e, 0);
  expectForce(b, 12, 1, 1, {0, 0, 75.5}, 100, "151 records");
  expectForce(b, 12, 1, 2, {0, 0, 75.5}, 100, "151 records");
}

TEST_F(SolidLineLoads, RecordsOutsideTheFamilysLinesAreRefused) {
  propertyIndex.add({3, 5, 53, {5, 1, 5, 3, 3}});
  struct Case {
    const char* what;
    LoadRoutine routine;
    Nodes shape;
    std::vector<Real> record;
    Int flag;
    const char* name;
  };
  const std::vector<Real> six{1, 0, 0, 1, 0, 0}, nine{1, 0, 0, 1, 0, 0, 1, 0, 0};
  const Case cases[] = {
      {"TETR line 7", LLTE80, tetrTet(), bello2(1, 7, six), -2, "LLTE80"},
      {"LHEX line 13", LLLH80, lhexCube(), bello2(1, 13, six), -2, "LLLH80"},
      {"ITET line 7", LLVT80, itetTet(), bello2(1, 7, nine), -2, "LLVT80"},
      {"IHEX line 25", LLVH80, ihexCube(), bello2(1, 25, nine), -2, "LLVH80"},
      {"IHEX edge with six values", LLVH80, ihexCube(), bello2(1, 1, six), -2, "LLVH80"},
      {"IHEX five points along the line", LLVH80, ihexCube(), bello2(1, 1, nine, 5), -4, "LLVH80"},
  };
  for (const Case& c : cases) {
    Int e = 0;
    const auto b = run(c.routine, 46, {c.record}, c.shape, e);
    EXPECT_EQ(e, c.flag) << c.what;
    for (Real v : b) EXPECT_EQ(v, 0.0) << c.what;
    EXPECT_TRUE(anyContains(iwLines(), std::string(" *** ERROR RETURN FROM ") + c.name)) << c.what;
  }
}

// A temperature routine of a family with its stiffness K (full, 3n x 3n) for the same D.
struct Heated {
  const char* name;
  Nodes shape;
  std::function<void(const Nodes&, const Real* D, const Real* EC, Int at, Int strains, Int& e)>
      routine;
  std::function<std::vector<double>(const Nodes&, const Real* D, std::vector<double>& A1)> stiffness;
};

class TemperatureCalls : public SolidLoadFixture {
 public:
  std::vector<Heated> heated() {
    const Real T[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    std::vector<Heated> h;
    auto add = [&](const char* name, Nodes shape, auto call, auto stiffness) {
      h.push_back({name, shape, call, stiffness});
    };
    add("LHEX", lhexCube(),
        [T, this](const Nodes& n, const Real* D, const Real* EC, Int at, Int s, Int& e) {
          LILH80(1, 1, kIplcop, kIpload, n.x.data(), n.y.data(), n.z.data(), EC, D, T, iblo.data(), 24, 1, at, s, e);
        },
        [](const Nodes& p, const Real* D, std::vector<double>& A1) {
          std::vector<double> K(576), a2(81), ekk(33 * 33), db(6 * 33);
          A1.assign(216, 0.0);
          Int e = 9;
          LHEX31(K.data(), A1.data(), a2.data(), D, p.x.data(), p.y.data(), p.z.data(), 2, 1, ekk.data(), db.data(), 1, 0, 0, e);
          return K;
        });
    add("TETR", tetrTet(),
        [T, this](const Nodes& n, const Real* D, const Real*, Int at, Int s, Int& e) {
          LITE80(1, 1, kIplcop, kIpload, n.x.data(), n.y.data(), n.z.data(), D, T, iblo.data(), 12, 1, at, s, e);
        },
        [](const Nodes& p, const Real* D, std::vector<double>&) {
          std::vector<double> K(144);
          Int e = 9;
          TETR31(K.data(), D, p.x.data(), p.y.data(), p.z.data(), 1, 0, 0, e);
          return K;
        });
    add("TPRI", tpriPrism(),
        [T, this](const Nodes& n, const Real* D, const Real*, Int at, Int s, Int& e) {
          LITP80(1, 1, kIplcop, kIpload, n.x.data(), n.y.data(), n.z.data(), D, T, iblo.data(), 18, 1, at, s, e);
        },
        [](const Nodes& p, const Real* D, std::vector<double>&) {
          std::vector<double> K(324);
          Int e = 9;
          TPRI31(K.data(), D, p.x.data(), p.y.data(), p.z.data(), 7, 3, 1, 0, 0, e);
          return K;
        });
    add("ITET", itetTet(),
        [T, this](const Nodes& n, const Real* D, const Real*, Int at, Int s, Int& e) {
          LIVT80(1, 1, kIplcop, kIpload, n.x.data(), n.y.data(), n.z.data(), D, T, 5, iblo.data(), 30, 1, at, s, e);
        },
        [](const Nodes& p, const Real* D, std::vector<double>&) {
          std::vector<double> K(495);
          Int e = 9;
          ITET31(K.data(), p.x.data(), p.y.data(), p.z.data(), D, 1, 5, 0, 0, e);
          return expandPacked(K.data(), 10);
        });
    add("IPRI", ipriPrism(),
        [T, this](const Nodes& n, const Real* D, const Real*, Int at, Int s, Int& e) {
          LIVP80(1, 1, kIplcop, kIpload, n.x.data(), n.y.data(), n.z.data(), D, T, 7, 3, iblo.data(), 45, 1, at, s, e);
        },
        [](const Nodes& p, const Real* D, std::vector<double>&) {
          std::vector<double> K(1080);
          Int e = 9;
          IPRI31(K.data(), p.x.data(), p.y.data(), p.z.data(), D, 1, 7, 3, 0, 0, e);
          return expandPacked(K.data(), 15);
        });
    add("IHEX", ihexCube(),
        [T, this](const Nodes& n, const Real* D, const Real*, Int at, Int s, Int& e) {
          LIVH80(1, 1, kIplcop, kIpload, n.x.data(), n.y.data(), n.z.data(), D, T, 3, iblo.data(), 60, 1, at, s, e);
        },
        [](const Nodes& p, const Real* D, std::vector<double>&) {
          std::vector<double> K(1890);
          Int e = 9;
          IHEX31(K.data(), p.x.data(), p.y.data(), p.z.data(), D, 1, 3, 0, 0, e);
          return expandPacked(K.data(), 20);
        });
    return h;
  }
  // Runs H with RECORDS (BEISTE); the load block (3n x NLC) and the strain block (6n x NLC).
  std::pair<std::vector<Real>, std::vector<Real>> heat(const Heated& h,
                                                       const std::vector<std::vector<Real>>& records,
                                                       const Real* D, const Real* EC, Int& e) {
    loads({{63, records}});
    const Int nnod = static_cast<Int>(h.shape.x.size());
    const Int at = block(3 * nnod);
    const auto map = iblo;
    const Int strains = block(6 * nnod);
    iblo = map;
    e = 9;
    h.routine(h.shape, D, EC, at, strains, e);
    return {read(at, 3 * nnod), read(strains, 6 * nnod)};
  }
};

class SolidTemperatureLoads : public TemperatureCalls {};

TEST_F(SolidTemperatureLoads, HeatedUnitTetrahedron) {
  // E 2e11, nu 0.25, alpha 1e-5, T 100: strains 1e-3 (1, 1, 1, 0, 0, 0) at each node; sigma0 =
  // E alpha T / (1 - 2 nu) = 4e8 and F_a = sigma0 V grad N_a with V = 1/6: node 2 (0, 1, 0)
  // gets (0, 6.6667e7, 0), node 3 (6.6667e7, 0, 0), node 4 (0, 0, 6.6667e7), node 1 the
  // negated sum. Nodes in the anticlockwise order are refused by the kernel.
  matdat.word(2) = -1.1;
  for (Int k = 9; k <= 11; ++k) matdat.word(k) = 1e-5;
  const auto D = isotropicD(2e11, 0.25);
  const Real T[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  loads({{63, {beiste(2, {100})}}});
  const Nodes n = tetrTet();
  const Int at = block(12);
  const auto map = iblo;
  const Int strains = block(24);
  Int e = 9;
  LITE80(1, 1, kIplcop, kIpload, n.x.data(), n.y.data(), n.z.data(), D.data(), T, map.data(), 12, 1, at, strains, e);
  ASSERT_EQ(e, 0);
  const auto F = read(at, 12), S = read(strains, 24);
  const double f = 4e8 / 6;
  expectForce(F, 12, 2, 1, {-f, -f, -f}, f, "node 1");
  expectForce(F, 12, 2, 2, {0, f, 0}, f, "node 2");
  expectForce(F, 12, 2, 3, {f, 0, 0}, f, "node 3");
  expectForce(F, 12, 2, 4, {0, 0, f}, f, "node 4");
  for (Int k = 0; k < 24; ++k) {
    EXPECT_NEAR(S[static_cast<std::size_t>(24 + k)], k % 6 < 3 ? 1e-3 : 0.0, 1e-18) << "strain " << k;
    EXPECT_EQ(S[static_cast<std::size_t>(k)], 0.0) << "load case 1";
  }
  const Nodes anti = fromPoints({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
  LITE80(1, 1, kIplcop, kIpload, anti.x.data(), anti.y.data(), anti.z.data(), D.data(), T, map.data(), 12, 1, at, strains, e);
  EXPECT_EQ(e, -2);
  EXPECT_TRUE(anyContains(iwLines(), " *** ERROR RETURN FROM LITE80"));
}

TEST_F(SolidTemperatureLoads, FreeExpansionAndEquilibriumOfEveryFamily) {
  // Uniform T: F = K u_free, u_free = alpha T x (dgemv with the element's own K). A varying
  // nodal field: F has no resultant and no moment. 61 records of one key: chunks of the
  // family's limit and the rest; their sum is 61 times one record.
  matdat.word(2) = -1.1;
  for (Int k = 9; k <= 11; ++k) matdat.word(k) = 1.2e-5;
  const auto D = isotropicD(2.1e11, 0.3);
  for (const Heated& h : heated()) {
    const Int nnod = static_cast<Int>(h.shape.x.size()), N = 3 * static_cast<Int>(nnod);
    std::vector<double> A1;
    const auto K = h.stiffness(h.shape, D.data(), A1);
    Int e = 0;
    auto [F, S] = heat(h, {beiste(1, {100})}, D.data(), A1.data(), e);
    ASSERT_EQ(e, 0) << h.name;
    std::vector<double> u(static_cast<std::size_t>(N)), ku(static_cast<std::size_t>(N));
    for (Int a = 0; a < nnod; ++a) {
      u[3 * a] = 1.2e-3 * h.shape.x[a], u[3 * a + 1] = 1.2e-3 * h.shape.y[a], u[3 * a + 2] = 1.2e-3 * h.shape.z[a];
    }
    const int n = static_cast<int>(N), one = 1;
    const double alpha = 1.0, beta = 0.0;
    dgemv_("N", &n, &n, &alpha, K.data(), &n, u.data(), &one, &beta, ku.data(), &one, 1);
    const double scale = maxAbs(ku);
    for (Int r = 0; r < N; ++r) EXPECT_NEAR(F[static_cast<std::size_t>(r)], ku[static_cast<std::size_t>(r)], 1e-10 * scale) << h.name << " row " << r;
    // A varying field in load case 3.
    std::vector<Real> temps, hotter;
    for (Int a = 0; a < nnod; ++a) {
      temps.push_back(50 + 40 * std::cos(1.7 * a));
      hotter.push_back(300 + 25 * std::sin(0.9 * a));
    }
    std::tie(F, S) = heat(h, {beiste(3, temps)}, D.data(), A1.data(), e);
    ASSERT_EQ(e, 0) << h.name;
    expectNoResultant(wrench(F, N, 3, h.shape), 1e-10, h.name);
    for (Int a = 0; a < nnod; ++a)
      EXPECT_NEAR(S[static_cast<std::size_t>(12 * nnod + 6 * a)], 1.2e-5 * temps[static_cast<std::size_t>(a)], 1e-18) << h.name;
    // 61 uniform records in load case 2.
    std::tie(F, S) = heat(h, std::vector<std::vector<Real>>(61, beiste(2, {100})), D.data(), A1.data(), e);
    ASSERT_EQ(e, 0) << h.name;
    for (Int r = 0; r < N; ++r)
      EXPECT_NEAR(F[static_cast<std::size_t>(N + r)], 61 * ku[static_cast<std::size_t>(r)], 61e-10 * scale) << h.name << " 61 records, row " << r;
  }
}

TEST_F(SolidTemperatureLoads, RoutinesSharingWorkAreasCarryNothingOver) {
  // A family's surface and temperature routines work in the same areas, one after the other. A
  // temperature chunk after a batch of 60 pressure sets of another value, and a pressure batch
  // after 61 strain columns of another field, give bit for bit what they gave after other work.
  matdat.word(2) = -1.1;
  for (Int k = 9; k <= 11; ++k) matdat.word(k) = 1.2e-5;
  const auto D = isotropicD(2.1e11, 0.3);
  for (const Heated& h : heated()) {
    LoadRoutine surface = nullptr;
    for (const Solid& s : solids())
      if (std::string(s.name) == h.name) surface = s.surface;
    ASSERT_NE(surface, nullptr) << h.name;
    const Int nnod = static_cast<Int>(h.shape.x.size());
    std::vector<double> A1;
    h.stiffness(h.shape, D.data(), A1);
    std::vector<Real> temps, hotter;
    for (Int a = 0; a < nnod; ++a) {
      temps.push_back(50 + 40 * std::cos(1.7 * a));
      hotter.push_back(300 + 25 * std::sin(0.9 * a));
    }
    // Pressure 5 on the family's last face (side code 1) in load case 2.
    const auto pressure = beuslo(2, 1, 1, std::vector<Real>(8, 5.0));
    Int e = 0;
    const auto alone = run(surface, 43, {pressure, pressure}, h.shape, e);
    ASSERT_EQ(e, 0) << h.name;
    const auto [F, S] = heat(h, {beiste(3, temps)}, D.data(), A1.data(), e);
    ASSERT_EQ(e, 0) << h.name;
    run(surface, 43, std::vector<std::vector<Real>>(60, beuslo(1, 1, 1, std::vector<Real>(8, 9.0))), h.shape, e);
    ASSERT_EQ(e, 0) << h.name;
    const auto [after, strains] = heat(h, {beiste(3, temps)}, D.data(), A1.data(), e);
    ASSERT_EQ(e, 0) << h.name;
    EXPECT_EQ(after, F) << h.name << " temperature after pressure";
    EXPECT_EQ(strains, S) << h.name << " strains after pressure";
    heat(h, std::vector<std::vector<Real>>(61, beiste(1, hotter)), D.data(), A1.data(), e);
    ASSERT_EQ(e, 0) << h.name;
    EXPECT_EQ(run(surface, 43, {pressure, pressure}, h.shape, e), alone) << h.name << " pressure after heat";
    EXPECT_EQ(e, 0) << h.name;
  }
}

// Inside the element loop the surface, line and temperature routines take their records from the
// words FILI80 keeps (keptRecords) instead of a FILI80 call each: for every family, eleven
// pressure and traction records (more than a run of eight, option changes that hold a record for
// the next batch, a short record after longer ones, whose missing words read what the longer one
// left in the buffer), ten line records and eleven temperature records (one temperature for all
// nodes, one a node, a short one) give load and strain blocks bitwise those of FILI80's copies,
// with the same lines (transfer counts too) and flags; so does a refused record after them.
TEST_F(SolidTemperatureLoads, RecordsTakenWhereFili80KeepsThemAsItsCopies) {
  const auto D = isotropicD(2.1e11, 0.3);
  const std::vector<Solid> families = solids();
  for (const Heated& h : heated()) {
    const Solid* solid = nullptr;
    for (const Solid& s : families)
      if (std::string(s.name) == h.name) solid = &s;
    ASSERT_NE(solid, nullptr) << h.name;
    const Int nnod = static_cast<Int>(h.shape.x.size()), nrow = 3 * nnod;
    std::vector<double> A1;
    h.stiffness(h.shape, D.data(), A1);
    std::vector<std::vector<Real>> surface, line, heat;
    for (Int k = 0; k < 11; ++k) {
      const Int lc = k % 3 + 1;
      const bool traction = k % 4 == 3;
      std::vector<Real> v, temps;
      for (Int a = 0; a < (k == 6 ? 1 : traction ? 24 : 8); ++a) v.push_back(1.5 + Real(k) + 0.25 * Real(a));
      surface.push_back(beuslo(lc, traction ? 2 : 1, 1, v));
      if (k < 10) line.push_back(bello2(lc, 1, {Real(k), 1, 2, 3, 4, 5, 6, 7, 8}));
      for (Int a = 0; a < (k == 7 ? 1 : k == 8 ? 2 : nnod); ++a) temps.push_back(40 + 3.0 * Real(k) + Real(a));
      heat.push_back(beiste(lc, temps));
      if (k == 8) heat.back()[3] = 2;  // two temperatures of a record that names one a node
    }
    for (const Int print : {0, 1, 2}) {
      // Counted, then traced transfers; a refused record last.
      const bool refused = print == 2;
      if (refused) surface.push_back(beuslo(2, 3, 1, std::vector<Real>(8, 1.0)));
      std::vector<Real> blocks[2][4];
      std::vector<std::string> lines[2];
      Int flags[2][3] = {};
      for (const bool kept : {false, true}) {
        // Each way on a fresh system.
        TearDown();
        SetUp();
        matdat.word(2) = -1.1;
        for (Int k = 9; k <= 11; ++k) matdat.word(k) = 1.2e-5;
        safe.IPSWMD() = std::min<Int>(print, 1);
        safe.IPSWCD() = std::min<Int>(print, 1);
        solidRecordsFromKeptWords = kept;
        loads({{43, surface}, {46, line}, {63, heat}});
        Int at[4];
        for (Int b = 0; b < 4; ++b) at[b] = block(b == 3 ? 2 * nrow : nrow);
        iblo.resize(static_cast<std::size_t>(nrow));
        const auto before = iwLines().size();
        {
          const LoopLookupCacheScope caches;
          const Nodes& n = h.shape;
          solid->surface(1, 1, kIplcop, kIpload, n.x.data(), n.y.data(), n.z.data(), iblo.data(), nrow, 1, at[0], flags[kept][0]);
          solid->line(1, 1, kIplcop, kIpload, n.x.data(), n.y.data(), n.z.data(), iblo.data(), nrow, 1, at[1], flags[kept][1]);
          h.routine(n, D.data(), A1.data(), at[2], at[3], flags[kept][2]);
        }
        for (Int b = 0; b < 4; ++b) blocks[kept][b] = read(at[b], b == 3 ? 2 * nrow : nrow);
        const std::vector<std::string> all = iwLines();
        lines[kept].assign(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
      }
      solidRecordsFromKeptWords = true;
      const std::string name = std::string(h.name) + (refused ? ", refused record" : print == 1 ? ", traced" : "");
      EXPECT_EQ(flags[1][0], !refused ? 0 : std::string(h.name) == "ITET" ? -8 : -6) << name;
      for (int k = 0; k < 3; ++k) EXPECT_EQ(flags[1][k], flags[0][k]) << name << " routine " << k;
      const char* what[4] = {"surface loads", "line loads", "temperature loads", "initial strains"};
      for (int b = 0; b < 4; ++b) EXPECT_EQ(blocks[1][b], blocks[0][b]) << name << " " << what[b];
      EXPECT_EQ(lines[1], lines[0]) << name;
      if (print > 0) {
        EXPECT_GT(lines[0].size(), 0u) << name;
      }
    }
  }
}

TEST_F(SolidTemperatureLoads, StrainsFollowEachAxisExpansion) {
  // Expansions 1e-5, 2e-5, 3e-5 along x, y, z: every node's strains are alpha_q T and no
  // shears, for one temperature of all nodes (case 1) and one a node (case 2). The two cases
  // in one call give each case's vector alone.
  matdat.word(2) = -1.1;
  const Real alpha[3] = {1e-5, 2e-5, 3e-5};
  for (Int k = 9; k <= 11; ++k) matdat.word(k) = alpha[k - 9];
  const auto D = isotropicD(2.1e11, 0.3);
  for (const Heated& h : heated()) {
    const Int nnod = static_cast<Int>(h.shape.x.size()), N = 3 * nnod;
    std::vector<double> A1;
    h.stiffness(h.shape, D.data(), A1);
    std::vector<Real> temps;
    for (Int a = 0; a < nnod; ++a) temps.push_back(50 + 40 * std::cos(1.1 * a));
    Int e = 9;
    const auto [F, S] = heat(h, {beiste(1, {70}), beiste(2, temps)}, D.data(), A1.data(), e);
    ASSERT_EQ(e, 0) << h.name;
    for (Int a = 0; a < nnod; ++a)
      for (int q = 0; q < 6; ++q) {
        const auto at = static_cast<std::size_t>(6 * a + q);
        EXPECT_EQ(S[at], q < 3 ? alpha[q] * 70 : 0.0) << h.name << " case 1 node " << a;
        EXPECT_EQ(S[6 * nnod + at], q < 3 ? alpha[q] * temps[static_cast<std::size_t>(a)] : 0.0)
            << h.name << " case 2 node " << a;
      }
    const auto one = heat(h, {beiste(1, {70})}, D.data(), A1.data(), e).first;
    const auto two = heat(h, {beiste(2, temps)}, D.data(), A1.data(), e).first;
    const double scale = std::max(maxAbs(one), maxAbs(two));
    for (Int r = 0; r < N; ++r) {
      EXPECT_NEAR(F[static_cast<std::size_t>(r)], one[static_cast<std::size_t>(r)], 1e-12 * scale) << h.name;
      EXPECT_NEAR(F[static_cast<std::size_t>(N + r)], two[static_cast<std::size_t>(N + r)], 1e-12 * scale) << h.name;
    }
  }
}

// The driver holds an element's scratch area (load block, then strain block) in memory while
// its routines add into it: what they add there is what they add through the file, word for
// word, for load cases in order, out of order and repeated.
TEST_F(SolidTemperatureLoads, AddedInTheHeldAreaAsThroughTheFile) {
  safe.IPSWMD() = 0;  // a run's transfers: untraced, as a held area needs
  safe.IPSWCD() = 0;
  matdat.word(2) = -1.1;
  for (Int k = 9; k <= 11; ++k) matdat.word(k) = 1.2e-5;
  const auto D = isotropicD(2.1e11, 0.3);
  for (const Heated& h : heated()) {
    const Int nnod = static_cast<Int>(h.shape.x.size());
    std::vector<double> A1;
    h.stiffness(h.shape, D.data(), A1);
    std::vector<Real> temps;
    for (Int a = 0; a < nnod; ++a) temps.push_back(50 + 40 * std::cos(1.3 * a));
    const std::vector<std::vector<std::vector<Real>>> orders = {
        {beiste(1, {100}), beiste(2, temps), beiste(3, {-20})},
        {beiste(3, temps), beiste(1, {100})},
        {beiste(2, temps), beiste(2, {30}), beiste(3, {-20})}};
    for (std::size_t o = 0; o < orders.size(); ++o) {
      Int e = 9;
      const auto [F, S] = heat(h, orders[o], D.data(), A1.data(), e);
      ASSERT_EQ(e, 0) << h.name << " order " << o;
      loads({{63, orders[o]}});
      const Int at = block(3 * nnod);
      const auto map = iblo;
      const Int strains = block(6 * nnod);
      iblo = map;
      ASSERT_EQ(strains, at + 3 * nnod * NLC) << "the two blocks lie one behind the other";
      ASSERT_TRUE(holdMatrixDataArea(1, at, 9 * nnod * NLC));
      e = 9;
      h.routine(h.shape, D.data(), A1.data(), at, strains, e);
      ASSERT_TRUE(releaseHeldArea());
      EXPECT_EQ(e, 0) << h.name << " order " << o;
      EXPECT_EQ(read(at, 3 * nnod), F) << h.name << " order " << o;
      EXPECT_EQ(read(strains, 6 * nnod), S) << h.name << " order " << o;
    }
  }
}

// The driver holds the scratch area cleared without storing its zeros (an earlier hold left
// other words in memory there): whole columns that nothing has touched yet are set to 0.0 + v,
// the rest cleared when first used. Side by side with the same routine adding through the file
// into words cleared by MDAC02, every word bitwise: cases in order (every column set), a single
// case in the middle (the columns before it cleared, those after it left to the release),
// cases out of order and repeated (added), and temperatures of -0.0 whose strains and forces
// are -0.0 (stored as +0.0, as the addition into a zero gives them).
TEST_F(SolidTemperatureLoads, SetInTheZeroedHeldAreaAsAddedThroughTheFile) {
  safe.IPSWMD() = 0;
  safe.IPSWCD() = 0;
  matdat.word(2) = -1.1;
  for (Int k = 9; k <= 11; ++k) matdat.word(k) = 1.2e-5;
  const auto D = isotropicD(2.1e11, 0.3);
  for (const Heated& h : heated()) {
    const Int nnod = static_cast<Int>(h.shape.x.size()), area = 9 * nnod * NLC;
    std::vector<double> A1;
    h.stiffness(h.shape, D.data(), A1);
    std::vector<Real> temps, cold(static_cast<std::size_t>(nnod), -0.0);
    for (Int a = 0; a < nnod; ++a) temps.push_back(50 + 40 * std::cos(1.3 * a));
    struct Order {
      const char* name;
      std::vector<std::vector<Real>> records;
    };
    const Order orders[] = {
        {"every case in order", {beiste(1, {100}), beiste(2, temps), beiste(3, {-20})}},
        {"case 2 alone", {beiste(2, temps)}},
        {"out of order and repeated", {beiste(3, temps), beiste(1, {100}), beiste(1, {30})}},
        {"-0.0 everywhere in order", {beiste(1, {-0.0}), beiste(2, cold), beiste(3, {-0.0})}},
        {"-0.0 in case 1 alone", {beiste(1, cold)}}};
    for (const Order& o : orders) {
      const std::string name = std::string(h.name) + ", " + o.name;
      Int e = 9;
      const auto [F, S] = heat(h, o.records, D.data(), A1.data(), e);
      ASSERT_EQ(e, 0) << name;
      // Other words left in the hold's memory by an earlier area.
      const std::vector<Real> junk(static_cast<std::size_t>(area), 7.5);
      const Int other = block(area / NLC);
      Int ip = other;
      MAWT02(1, ip, area, junk.data());
      ASSERT_TRUE(holdMatrixDataArea(1, other, area));
      ASSERT_NE(heldItems(1, other, area), nullptr);
      ASSERT_TRUE(releaseHeldArea());
      loads({{63, o.records}});
      const Int at = block(3 * nnod);
      const auto map = iblo;
      const Int strains = block(6 * nnod);
      iblo = map;
      ip = at;
      MAWT02(1, ip, area, junk.data());  // the cleared hold stands for zeros over these
      ASSERT_TRUE(holdZeroedMatrixDataArea(1, at, area));
      e = 9;
      h.routine(h.shape, D.data(), A1.data(), at, strains, e);
      ASSERT_TRUE(releaseHeldArea());
      EXPECT_EQ(e, 0) << name;
      EXPECT_EQ(bitsOf(read(at, 3 * nnod)), bitsOf(F)) << name;
      EXPECT_EQ(bitsOf(read(strains, 6 * nnod)), bitsOf(S)) << name;
    }
  }
}

// Five load cases in order added in the held area through a freedom map, reversed or the
// identity but for its last row, which joins the row before it (a map that differs from the
// identity in its last word only): row m of each case's vector is added into row map(m) of its
// column, in the order of the rows, word for word as through the file.
TEST_F(SolidTemperatureLoads, CasesInOrderAddedInTheHeldAreaThroughAMap) {
  safe.IPSWMD() = 0;
  safe.IPSWCD() = 0;
  NLC = 5;
  words(11, 1, {3, 0, 0, 0, NLC});
  columns({NLC, 0, 0, 0, 0, 0});
  matdat.word(2) = -1.1;
  for (Int k = 9; k <= 11; ++k) matdat.word(k) = 1.2e-5;
  const auto D = isotropicD(2.1e11, 0.3);
  for (const Heated& h : heated()) {
    const Int nnod = static_cast<Int>(h.shape.x.size()), N = 3 * nnod;
    std::vector<double> A1;
    h.stiffness(h.shape, D.data(), A1);
    std::vector<std::vector<Real>> records;
    for (Int c = 1; c <= NLC; ++c) {
      std::vector<Real> temps;
      for (Int a = 0; a < nnod; ++a) temps.push_back(50 + 40 * std::cos(1.3 * Real(a + c)));
      records.push_back(beiste(c, temps));
    }
    Int e = 9;
    const auto [F, S] = heat(h, records, D.data(), A1.data(), e);
    ASSERT_EQ(e, 0) << h.name;
    for (const bool reversed : {true, false}) {
      const std::string name = std::string(h.name) + (reversed ? " reversed map" : " last row joined");
      loads({{63, records}});
      const Int at = block(N);
      std::vector<Int> map(static_cast<std::size_t>(N));
      for (Int m = 0; m < N; ++m) map[static_cast<std::size_t>(m)] = reversed ? N - m : m + 1;
      if (!reversed) map[static_cast<std::size_t>(N - 1)] = N - 1;
      const Int strains = block(6 * nnod);
      iblo = map;
      ASSERT_TRUE(holdMatrixDataArea(1, at, 9 * nnod * NLC));
      e = 9;
      h.routine(h.shape, D.data(), A1.data(), at, strains, e);
      ASSERT_TRUE(releaseHeldArea());
      EXPECT_EQ(e, 0) << name;
      std::vector<Real> want(static_cast<std::size_t>(N * NLC), 0.0);
      for (Int c = 0; c < NLC; ++c)
        for (Int m = 0; m < N; ++m)
          want[static_cast<std::size_t>(c * N + map[static_cast<std::size_t>(m)] - 1)] +=
              F[static_cast<std::size_t>(c * N + m)];
      EXPECT_EQ(read(at, N), want) << name;
      EXPECT_EQ(read(strains, 6 * nnod), S) << name;
    }
  }
}

TEST_F(SolidTemperatureLoads, TransitionSolidsCountTheirTemperatureRecords) {
  // No vectors for a transition solid's BEISTE records: a counted warning naming the element
  // for each call, the call succeeds and the summary counter says how many.
  ElementLoadCall call;
  call.IELT = 1;
  call.ISE = 1;
  for (int k = 0; k < 2; ++k) {
    Int e = 9;
    LITR80(call, e);
    EXPECT_EQ(e, 0);
  }
  EXPECT_EQ(warningCounters.WARNCT[kTransitionTemperatureWarning - 1], 2);
  EXPECT_TRUE(anyContains(printLines(), " *** WARNING Element no.       1 has temperature loads (BEISTE) that are not applied."));
}

TEST_F(SolidTemperatureLoads, IntegrationRecordsOutsideTheRulesAreRefused) {
  // A GELINT of 5 points a direction (IHEX), one of another type, one that is missing: -4.
  propertyIndex.add({3, 5, 53, {5, 1, 5, 5, 5}});
  propertyIndex.add({3, 6, 54, {6, 1, 2}});
  matdat.word(2) = -1.1;
  const auto D = isotropicD(2.1e11, 0.3);
  const auto all = heated();
  const Heated& ihex = all.back();
  for (Int ref : {5, 6, 8}) {
    Int e = 0;
    const auto [F, S] = heat(ihex, {beiste(1, {100}, ref)}, D.data(), nullptr, e);
    EXPECT_EQ(e, -4) << "GELINT " << ref;
    for (Real v : F) EXPECT_EQ(v, 0.0) << "GELINT " << ref;
  }
  EXPECT_TRUE(anyContains(iwLines(), " *** ERROR RETURN FROM LIVH80"));
}

using Mat3 = std::array<double, 9>;  // column-major

// A rotation: about z by 30 degrees, then about x by 50 degrees (column-major).
Mat3 rotation() {
  const double a = M_PI / 6, b = 5 * M_PI / 18;
  const Mat3 rz{std::cos(a), std::sin(a), 0, -std::sin(a), std::cos(a), 0, 0, 0, 1};
  const Mat3 rx{1, 0, 0, 0, std::cos(b), std::sin(b), 0, -std::sin(b), std::cos(b)};
  Mat3 r{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k) r[j * 3 + i] += rx[k * 3 + i] * rz[j * 3 + k];
  return r;
}

TEST_F(SolidTemperatureLoads, StrainAxesTransform) {
  // TVIN86: an isotropic expansion is the same in every axes; a strain turned to other axes
  // agrees with the tensor rotation A e A' on 3 x 3 matrices; T then T' gives it back.
  const Mat3 T = rotation();
  Mat3 Tt{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) Tt[j * 3 + i] = T[i * 3 + j];
  // Two vectors: an isotropic expansion and a general strain (engineering shears 12, 23, 13).
  double s[12] = {1e-3, 1e-3, 1e-3, 0, 0, 0, 2e-3, -1e-3, 5e-4, 3e-4, -7e-4, 4e-4};
  const double given[12] = {1e-3, 1e-3, 1e-3, 0, 0, 0, 2e-3, -1e-3, 5e-4, 3e-4, -7e-4, 4e-4};
  Int e = 9;
  TVIN86(s, 2, T.data(), 6, 0, e);
  ASSERT_EQ(e, 0);
  for (int k = 0; k < 6; ++k) EXPECT_NEAR(s[k], given[k], 1e-18) << "isotropic word " << k + 1;
  // Independent truth: the tensor e (shears halved) turned as A e A', A = T'.
  const double* g = given + 6;
  const double t[9] = {g[0], g[3] / 2, g[5] / 2, g[3] / 2, g[1], g[4] / 2, g[5] / 2, g[4] / 2, g[2]};
  double r[9] = {};
  auto A = [&](int i, int j) { return T[i * 3 + j]; };  // A(i, j) = T(j, i)
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k)
        for (int l = 0; l < 3; ++l) r[j * 3 + i] += A(i, k) * t[l * 3 + k] * A(j, l);
  const double want[6] = {r[0], r[4], r[8], 2 * r[3], 2 * r[7], 2 * r[6]};
  for (int k = 0; k < 6; ++k) EXPECT_NEAR(s[6 + k], want[k], 1e-17) << "turned word " << k + 1;
  TVIN86(s, 2, Tt.data(), 6, 0, e);
  ASSERT_EQ(e, 0);
  for (int k = 0; k < 12; ++k) EXPECT_NEAR(s[k], given[k], 1e-17) << "back word " << k + 1;
  // No vectors: nothing changes, no failure.
  TVIN86(s, 0, T.data(), 6, 0, e);
  EXPECT_EQ(e, 0);
}

// Inside the driver ELLH80 the surface kernel writes its forces and the temperature chunk's
// strains are formed in the element's held scratch area, not in the routines' scratch room
// first (solidLoadsIntoHeldArea): side by side with the scratch way, each on a fresh
// superelement, the flag, every line on IW, the load sums, the stored load and initial-strain
// matrices and every word of file 1 bitwise, for pressures, tractions and temperatures on the
// cases in order, out of order, with one passed over and twice on one case, a strain of -0.0,
// one temperature a node, the kernels' trace, a material turned by TVIN86 and a flat element
// whose LHEX34 fails.
class SolidLoadsInTheDriver : public SolidLoadFixture {};

TEST_F(SolidLoadsInTheDriver, HeldAreaTakesTheScratchWaysWords) {
  const auto D = isotropicD(2.1e11, 0.3);
  const Nodes cube = lhexCube();
  std::vector<Real> A1(216), K(576), A2(81), ekk(33 * 33), db(6 * 33);
  Int e0 = 9;
  LHEX31(K.data(), A1.data(), A2.data(), D.data(), cube.x.data(), cube.y.data(), cube.z.data(), 2, 1,
         ekk.data(), db.data(), 1, 0, 0, e0);
  ASSERT_EQ(e0, 0);
  const Real c = std::cos(0.5), s = std::sin(0.5);
  const Real unit[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1}, turned[9] = {c, s, 0, -s, c, 0, 0, 0, 1};
  const std::vector<Real> p = {1e6, 2e6, 3e6, 4e6};
  std::vector<Real> q, temps;
  for (int k = 0; k < 12; ++k) q.push_back(1e5 * Real(k + 1) - 3e5);
  for (int k = 0; k < 8; ++k) temps.push_back(15.0 * Real(k) - 40.0);
  struct Scenario {
    const char* name;
    std::vector<std::vector<Real>> surface, heat;
    Real alpha = 1.2e-5, kind = -1.1;
    Int ipsw = 0;
    bool flat = false;
  };
  const std::vector<std::vector<Real>> inOrder = {beuslo(1, 1, 1, p), beuslo(2, 1, 100, p), beuslo(3, 2, 1, q)};
  const std::vector<std::vector<Real>> heatInOrder = {beiste(1, {100}), beiste(2, temps), beiste(3, {-35})};
  const Scenario scenarios[] = {
      {"cases in order", inOrder, heatInOrder},
      {"cases out of order", {beuslo(3, 1, 1, p), beuslo(1, 1, 10, p)}, {beiste(2, {100}), beiste(1, temps), beiste(3, {5})}},
      {"a case passed over", {beuslo(1, 1, 1, p), beuslo(2, 1, 1, p)}, {beiste(1, {100}), beiste(3, temps)}},
      {"a case twice", {beuslo(1, 1, 1, p), beuslo(1, 1, 1000, p)}, {beiste(1, {100}), beiste(1, {60}), beiste(2, {7})}},
      {"a strain of -0.0", inOrder, {beiste(1, {100}), beiste(2, {0.0}), beiste(3, {-0.0})}, -1.2e-5},
      {"a temperature a node", inOrder, {beiste(1, temps), beiste(2, temps), beiste(3, temps)}},
      {"kernel trace", inOrder, heatInOrder, 1.2e-5, -1.1, 3},
      {"turned material", inOrder, heatInOrder, 1.2e-5, 1.0},
      {"flat element", inOrder, heatInOrder, 1.2e-5, -1.1, 0, true},
  };
  struct Observed {
    Int e = 0;
    std::vector<std::string> iw;
    std::vector<std::uint64_t> sums, matrix, strains, file;
  };
  for (const Scenario& sc : scenarios) {
    Observed seen[2];
    for (const bool inArea : {true, false}) {
      TearDown();
      SetUp();
      matdat.word(2) = sc.kind;
      for (Int k = 9; k <= 11; ++k) matdat.word(k) = sc.alpha;
      loads({{43, sc.surface}, {63, sc.heat}});
      Nodes n = cube;
      if (sc.flat)
        for (Real& z : n.z) z = 0.0;
      // Transfers neither traced nor counted, as a run leaves them: the driver holds its area.
      safe.IPSWMD() = 0;
      safe.IPSWCD() = 0;
      safe.IPSW03() = sc.ipsw;
      solidLoadsIntoHeldArea = inArea;
      Observed& o = seen[inArea ? 0 : 1];
      o.e = 9;
      const std::vector<Int> nodes = {1, 2, 3, 4, 5, 6, 7, 8};
      ELLH80(1, 1, 1, 8, nodes.data(), n.x.data(), n.y.data(), n.z.data(), A1.data(), D.data(),
             sc.kind >= 0.5 ? turned : unit, o.e);
      solidLoadsIntoHeldArea = true;
      safe.IPSW03() = 0;
      o.iw = iwLines();
      for (Int lc = 1; lc <= NLC; ++lc) {
        const auto b = bitsOf(sums(lc));
        o.sums.insert(o.sums.end(), b.begin(), b.end());
      }
      o.matrix = bitsOf(loadMatrix(1, 24));
      o.strains = bitsOf(elementSlotMatrix(1, 6, 48));
      o.file = bitsOf(wordsFromTheSums());
      ASSERT_EQ(safe.IERR(), 0) << sc.name;
    }
    EXPECT_EQ(seen[0].e, sc.flat ? -2 : 0) << sc.name;
    EXPECT_EQ(seen[0].e, seen[1].e) << sc.name;
    EXPECT_EQ(seen[0].iw, seen[1].iw) << sc.name;
    EXPECT_EQ(seen[0].sums, seen[1].sums) << sc.name;
    EXPECT_EQ(seen[0].matrix, seen[1].matrix) << sc.name;
    EXPECT_EQ(seen[0].matrix.empty(), sc.flat) << sc.name;
    EXPECT_EQ(seen[0].strains, seen[1].strains) << sc.name;
    EXPECT_EQ(seen[0].file, seen[1].file) << sc.name;
  }
}

}  // namespace
}  // namespace pelmox::testing
