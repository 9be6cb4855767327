// Whole runs with a hydromass superelement: a wetted hull of panels (type 1, generated here)
// and a superelement of ground springs on the same nodes (type 3) under a level-2 top that
// loads one node. The added mass printed for the hull against potential flow's ½·rho·V of a
// sphere, the same in every direction, against brute-force quadrature of the same collocation,
// and converging as the sphere is refined; a half model with a symmetry plane against the
// whole; the static condensation left out for the hull; the sphere tied to a centre node on a
// spring to ground, whose heave frequency under the in-core eigen solution carries the added
// mass; and the inputs the panel method cannot take, each refused with its message and exit
// status 2.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <set>
#include <string>
#include <vector>

#include "deps/blas_lapack.hpp"
#include "e2e/print_tables.hpp"
#include "e2e/run_support.hpp"
#include "loads/panel_mesh.hpp"

namespace pelmox::e2e {
namespace {

using testing::PanelMesh;
using testing::Point;

constexpr Real kRho = 1025;

// An interface record: the name in 8 columns, four values of 16 columns a line.
std::string record(const std::string& name, const std::vector<Real>& values) {
  std::string out = name;
  out.resize(8, ' ');
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i > 0 && i % 4 == 0) out += "\n" + std::string(8, ' ');
    char field[32];
    std::snprintf(field, sizeof field, "%16.8E", values[i]);
    out += field;
  }
  return out + "\n";
}

struct Hull {
  PanelMesh mesh;
  Real rho = kRho;
  Real xSwitch = 0, ySwitch = 0;  // the symmetry switches as the HYDM card gives them
  Int hydmType = 1;                // the superelement type the HYDM command is given for
  std::vector<Int> elementTypes;   // empty: 3 or 9 by node count
};

// GNODE and GCOORD cards of NODES (3 freedoms each, numbered from 1) under an IDENT of LEVEL
// and TYPE.
std::string nodeCards(const std::vector<Point>& nodes, Real level, Real type) {
  std::string s = record("IDENT", {level, type, 3, 0});
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    const Real k = static_cast<Real>(i + 1);
    s += record("GNODE", {k, k, 3, 123});
  }
  for (std::size_t i = 0; i < nodes.size(); ++i)
    s += record("GCOORD", {static_cast<Real>(i + 1), nodes[i][0], nodes[i][1], nodes[i][2]});
  return s;
}

// Every freedom of the first COUNT nodes retained.
std::string retained(std::size_t count) {
  std::string s;
  for (std::size_t i = 0; i < count; ++i) s += record("BNBCD", {static_cast<Real>(i + 1), 3, 4, 4, 4});
  return s;
}

// The T-file of HULL as superelement type 1: the panels (3 freedoms a node, all retained, the
// wet side by a hydropressure record per element).
std::string hullFile(const Hull& hull) {
  const auto& nodes = hull.mesh.nodes;
  const auto& panels = hull.mesh.panels;
  std::string t1 = nodeCards(nodes, 1, 1);
  for (std::size_t e = 0; e < panels.size(); ++e) {
    const Real k = static_cast<Real>(e + 1);
    const Int m = static_cast<Int>(panels[e].size());
    const Int type = hull.elementTypes.empty() ? (m == 3 ? 3 : 9) : hull.elementTypes[e];
    std::vector<Real> w{k, k, static_cast<Real>(type), 0};
    for (Int p : panels[e]) w.push_back(static_cast<Real>(p));
    t1 += record("GELMNT1", w);
  }
  for (std::size_t e = 0; e < panels.size(); ++e)
    t1 += record("GELREF1", {static_cast<Real>(e + 1), 1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0});
  t1 += retained(nodes.size());
  for (std::size_t e = 0; e < panels.size(); ++e)
    t1 += record("BEUSLO", {1, 3, 0, 0, static_cast<Real>(e + 1), 0, 0, 0, 1});
  return t1 + record("GELTH", {1, 0.01, 0, 0}) + record("MISOSEL", {1, 2.1e11, 0.3, 0}) + "IEND\n";
}

// The top (type 2, level 2) over the hull (type 1) on its nodes and superelement type 3 on
// the first NODES3 top nodes; load case 1 of each carried.
std::string topFile(const std::vector<Point>& nodes, std::size_t hullNodes, std::size_t nodes3) {
  std::string t2 = nodeCards(nodes, 2, 2);
  for (const auto& [position, sub, count] :
       {std::array<Real, 3>{1, 1, static_cast<Real>(hullNodes)}, {2, 3, static_cast<Real>(nodes3)}}) {
    std::vector<Real> w{position, 0, sub, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, count};
    for (Real i = 1; i <= count; ++i) w.push_back(i);
    t2 += record("GELMNT2", w);
  }
  return t2 + record("BSELL", {1, 2, 0, 0, 1, 1}) + "IEND\n";
}

// The HYDM command of HULL.
std::string hydmCommand(const Hull& hull) {
  char hydm[96];
  const auto field = [](Real v) {
    char f[32];
    std::snprintf(f, sizeof f, std::abs(v) < 1e6 ? "%10.3f" : "%10.2E", v);
    return std::string(f);
  };
  std::snprintf(hydm, sizeof hydm, "HYDM %5.1f%10.3f%10.3f%s%10.3f%s%10.3f\n", 0.0, 0.0,
                hull.rho, field(hull.xSwitch).c_str(), 0.0, field(hull.ySwitch).c_str(), 0.0);
  return hydm;
}

// Writes the model of HULL into FOLDER: T1 the panels, T3 a ground spring at every node and
// the load, T2 the top over both.
void writeModel(const RunFolder& folder, const Hull& hull) {
  const auto& nodes = hull.mesh.nodes;
  std::string t3 = nodeCards(nodes, 1, 3);
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    const Real k = static_cast<Real>(i + 1);
    t3 += record("GELMNT1", {k, k, 18, 0, k});
  }
  for (std::size_t i = 0; i < nodes.size(); ++i)
    t3 += record("GELREF1", {static_cast<Real>(i + 1), 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  t3 += record("MGSPRNG", {1, 3, 1e6, 0, 0, 1e6, 0, 1e6}) + retained(nodes.size());
  t3 += record("BNLOAD", {1, 0, 0, 0, 1, 3, 0, 0, 100, 0, 0}) + "IEND\n";
  folder.write("T1.FEM", hullFile(hull));
  folder.write("T2.FEM", topFile(nodes, nodes.size(), nodes.size()));
  folder.write("T3.FEM", t3);
  folder.write("PELMOX.INP", "HEAD Wetted hull under a spring-supported top\nITOP    2\n"
                             "RETR    3    3\nIDTY" + std::string(4 - std::to_string(hull.hydmType).size() + 1, ' ') +
                                 std::to_string(hull.hydmType) + "\n" + hydmCommand(hull) + "Z\n");
}

struct HullRun {
  RunFolder folder;
  RunResult result;
  std::vector<std::string> lis, mnt, log;
};

void runHull(HullRun& r, const Hull& hull) {
  writeModel(r.folder, hull);
  r.result = runPelmox(r.folder, {}, {}, 300);
  r.lis = r.folder.lines("PELMOX.LIS");
  r.mnt = r.folder.lines("FOR007");
  r.log = r.folder.lines("KELDAT.MLG");
}

// The three global added masses printed (MX, MY, MZ); NaN when a line is missing.
std::array<Real, 3> globalMasses(const std::vector<std::string>& lis) {
  std::array<Real, 3> m{NAN, NAN, NAN};
  for (std::size_t i = 0; i + 2 < lis.size(); ++i) {
    if (lis[i].find("Global added mass:") == std::string::npos) continue;
    for (int d = 0; d < 3; ++d) {
      const auto& l = lis[i + static_cast<std::size_t>(d)];
      const auto at = l.find("M" + std::string(1, "XYZ"[d]) + " =");
      if (at != std::string::npos) m[static_cast<std::size_t>(d)] = std::stod(l.substr(at + 4));
    }
  }
  return m;
}

// The print-file lines of the reduction of superelement type TYPE.
std::vector<std::string> reductionOf(const std::vector<std::string>& lis, int type) {
  const std::string head = "REDUCTION MODULE - SUPERELEMENT TYPE" + std::string(type < 10 ? 4 : 3, ' ') +
                           std::to_string(type);
  std::vector<std::string> out;
  bool in = false;
  for (const auto& l : lis) {
    if (l.find("REDUCTION MODULE - SUPERELEMENT TYPE") != std::string::npos) in = l.find(head) != std::string::npos;
    if (in) out.push_back(l);
  }
  return out;
}

// Gauss-Legendre points and weights of order N on [0, 1] (Newton on the Legendre polynomial).
void gaussLegendre(int n, std::vector<Real>& x, std::vector<Real>& w) {
  x.resize(static_cast<std::size_t>(n));
  w.resize(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    Real t = std::cos(std::numbers::pi * (i + 0.75) / (n + 0.5)), dp = 1;
    for (int it = 0; it < 100; ++it) {
      Real p0 = 1, p1 = t;
      for (int k = 2; k <= n; ++k) {
        const Real p2 = ((2 * k - 1) * t * p1 - (k - 1) * p0) / k;
        p0 = p1, p1 = p2;
      }
      dp = n * (t * p1 - p0) / (t * t - 1);
      const Real step = p1 / dp;
      t -= step;
      if (std::abs(step) < 1e-15) break;
    }
    x[static_cast<std::size_t>(i)] = (t + 1) / 2;
    w[static_cast<std::size_t>(i)] = 1 / ((1 - t * t) * dp * dp);
  }
}

// The rigid-body added masses (x, y, z) of a closed hull of triangles in unbounded water by
// the same linear collocation as the program (nodal potential and flux, collocation at the
// nodes, free term 4·pi less the interior solid angle, Kf the symmetric part of C·B⁻¹A, AM =
// rho·L·Kf⁻¹·L'), with every influence integral taken by brute force instead of the panel
// routines: a 20 x 20 Gauss rule on the triangle collapsed onto its vertex nearest the node
// (which makes the vertex singularity regular), the free term from the row sums of the dipole
// integrals, dense LAPACK solves.
std::array<Real, 3> collocationAddedMass(const PanelMesh& mesh, Real rho) {
  const std::size_t n = mesh.nodes.size();
  std::vector<Real> A(n * n), B(n * n), C(n * n), L(3 * n * n), gx, gw;
  gaussLegendre(20, gx, gw);
  for (const auto& panel : mesh.panels) {
    std::array<Point, 3> v;
    std::array<std::size_t, 3> id;
    for (std::size_t k = 0; k < 3; ++k) id[k] = static_cast<std::size_t>(panel[k] - 1), v[k] = mesh.nodes[id[k]];
    Point a, b, nv;
    for (int d = 0; d < 3; ++d) a[d] = v[1][d] - v[0][d], b[d] = v[2][d] - v[0][d];
    nv = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    const Real jac = std::sqrt(nv[0] * nv[0] + nv[1] * nv[1] + nv[2] * nv[2]);
    for (Real& c : nv) c /= jac;
    for (std::size_t i = 0; i < 3; ++i) {
      for (std::size_t j = 0; j < 3; ++j) {
        const Real w = (i == j ? 1.0 / 12 : 1.0 / 24) * jac;
        C[id[i] + n * id[j]] += w;
        for (std::size_t d = 0; d < 3; ++d) L[3 * id[i] + d + 3 * n * id[j]] += w * nv[d];
      }
    }
    for (std::size_t p = 0; p < n; ++p) {
      const Point& x0 = mesh.nodes[p];
      std::size_t c = 0;
      Real best = 1e300;
      for (std::size_t k = 0; k < 3; ++k) {
        const Real dd = std::pow(v[k][0] - x0[0], 2) + std::pow(v[k][1] - x0[1], 2) + std::pow(v[k][2] - x0[2], 2);
        if (dd < best) best = dd, c = k;
      }
      const std::size_t k1 = (c + 1) % 3, k2 = (c + 2) % 3;
      for (std::size_t i = 0; i < gx.size(); ++i) {
        for (std::size_t j = 0; j < gx.size(); ++j) {
          const Real s = gx[i], t = gx[j], w = gw[i] * gw[j] * s * jac;
          std::array<Real, 3> shape;
          shape[c] = 1 - s, shape[k1] = s * (1 - t), shape[k2] = s * t;
          Point r;
          for (int d = 0; d < 3; ++d)
            r[d] = x0[d] - (shape[0] * v[0][d] + shape[1] * v[1][d] + shape[2] * v[2][d]);
          const Real len = std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2]);
          const Real dip = (r[0] * nv[0] + r[1] * nv[1] + r[2] * nv[2]) / (len * len * len);
          for (std::size_t k = 0; k < 3; ++k) {
            A[p + n * id[k]] += w * shape[k] * dip;
            B[p + n * id[k]] += w * shape[k] / len;
          }
        }
      }
    }
  }
  for (std::size_t p = 0; p < n; ++p) {
    Real row = 0;
    for (std::size_t k = 0; k < n; ++k) row += A[p + n * k];
    A[p + n * p] += 4 * std::numbers::pi - row;
  }
  const int nn = static_cast<int>(n), one = 1;
  std::vector<int> ipiv(n);
  int info = 0;
  dgesv_(&nn, &nn, B.data(), &nn, ipiv.data(), A.data(), &nn, &info);
  EXPECT_EQ(info, 0);
  std::vector<Real> kf(n * n);
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t j = 0; j < n; ++j) {
      Real cx = 0;
      for (std::size_t k = 0; k < n; ++k) cx += C[i + n * k] * A[k + n * j];
      kf[i + n * j] += 0.5 * cx, kf[j + n * i] += 0.5 * cx;
    }
  }
  std::array<Real, 3> m{};
  for (std::size_t d = 0; d < 3; ++d) {
    std::vector<Real> f(n), y, k = kf;
    for (std::size_t j = 0; j < n; ++j)
      for (std::size_t i = 0; i < n; ++i) f[j] += L[3 * i + d + 3 * n * j];
    y = f;
    dgesv_(&nn, &one, k.data(), &nn, ipiv.data(), y.data(), &nn, &info);
    EXPECT_EQ(info, 0);
    for (std::size_t j = 0; j < n; ++j) m[d] += rho * f[j] * y[j];
  }
  return m;
}

TEST(HydromassRun, SphereOfTrianglesCarriesHalfItsDisplacedWater) {
  // 320 triangles (an icosahedron refined twice) of radius 1, centre 20 m deep.
  HullRun r;
  runHull(r, Hull{testing::sphereMesh(1, 2, {0, 0, -20})});
  expectOrderlyEnd(r.folder, r.result, "sphere");
  ASSERT_EQ(r.result.status, 0) << r.result.stdErr;
  EXPECT_TRUE(anyLineContains(r.log, " PELMOX COMPLETED"));
  const auto m = globalMasses(r.lis);
  // Potential flow: ½·rho·(4/3)·pi·r³ = 2146.8. The flat panels enclose 3.4 % less water than
  // the sphere (the volume printed, 4.0470) and the linear panel method loses 2.7 % more on
  // this mesh; the error falls fourfold with each refinement (2113.7 on 1280 panels).
  const Real sphere = 0.5 * kRho * 4.0 / 3.0 * std::numbers::pi;
  EXPECT_TRUE(anyLineContains(r.lis, "        Volume below water level, by Lx =    4.0470E+00"));
  const Real polyhedron = 0.5 * kRho * 4.0470;
  for (int d = 0; d < 3; ++d) {
    SCOPED_TRACE("XYZ"[d]);
    EXPECT_NEAR(m[d], sphere, 0.07 * sphere);
    EXPECT_NEAR(m[d], polyhedron, 0.03 * polyhedron);
    EXPECT_NEAR(m[d], m[0], 1e-3 * m[0]);  // isotropy
  }
  // The hull's added mass replaces its condensation; the springs are condensed as ever.
  const auto hull = reductionOf(r.lis, 1), springs = reductionOf(r.lis, 3);
  EXPECT_TRUE(anyLineContains(hull, "- COMPUTATION OF HYDRODYNAMIC MASS PERFORMED"));
  EXPECT_FALSE(anyLineContains(hull, "- STIFFNESS REDUCTION PERFORMED"));
  EXPECT_TRUE(anyLineContains(springs, "- STIFFNESS REDUCTION PERFORMED"));
  EXPECT_TRUE(anyLineContains(r.mnt, " TIME CONSUMED IN HYDM91"));
  EXPECT_FALSE(anyLineContains(r.mnt, "NOT AVAILABLE IN THIS VERSION"));
}

TEST(HydromassRun, SphereAddedMassIsTheCollocationsAndConvergesToPotentialFlow) {
  // The program's panel integrals against brute-force quadrature of the same collocation on
  // the 320-triangle sphere (the image in the water surface 40 m above changes the masses by
  // about (r/2d)³ = 2e-5); the one found by refining the sphere once more (1,280 triangles)
  // within 2 % of potential flow's ½·rho·V, the error a quarter of the coarser mesh's.
  const Real sphere = 0.5 * kRho * 4.0 / 3.0 * std::numbers::pi;
  std::array<Real, 3> coarse{};
  const struct {
    int levels;
    Real tolerance;  // of ½·rho·V
  } cases[] = {{2, 0.07}, {3, 0.02}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.levels);
    const PanelMesh mesh = testing::sphereMesh(1, c.levels, {0, 0, -20});
    HullRun r;
    Hull hull;
    hull.mesh = mesh;
    runHull(r, hull);
    ASSERT_EQ(r.result.status, 0) << r.result.stdErr;
    const auto m = globalMasses(r.lis);
    for (int d = 0; d < 3; ++d) EXPECT_NEAR(m[d], sphere, c.tolerance * sphere) << "XYZ"[d];
    if (c.levels == 2) {
      coarse = m;
      const auto independent = collocationAddedMass(mesh, kRho);
      for (int d = 0; d < 3; ++d) EXPECT_NEAR(m[d], independent[d], 1e-3 * independent[d]) << "XYZ"[d];
    } else {
      for (int d = 0; d < 3; ++d) EXPECT_LT(sphere - m[d], 0.3 * (sphere - coarse[d])) << "XYZ"[d];
    }
  }
}

TEST(HydromassRun, SphereOnASpringHeavesWithItsAddedMass) {
  // The 320-triangle sphere as before, tied to its centre node by a stiff truss (its edges and
  // a spoke to every node: a rigid body), with the structural mass m on the centre node and a
  // spring k to ground there; stiff horizontal ground springs on the nodes nearest the x and z
  // axes hold sway, surge and the rotations, never heave. The lowest mode is heave:
  // omega^2 = k/(m + ½·rho·V) (potential flow), m = rho·V, a sphere that floats just submerged.
  const Point centre{0, 0, -20};
  Hull hull;
  hull.mesh = testing::sphereMesh(1, 2, centre);
  const auto& nodes = hull.mesh.nodes;
  const std::size_t n = nodes.size();
  const Real k = 1.0e6, kHorizontal = 1.0e9, kTruss = 1.0e12;
  const Real halfDisplaced = 0.5 * kRho * 4.0 / 3.0 * std::numbers::pi;  // 2146.8 kg
  const Real m = 2 * halfDisplaced;
  std::vector<Point> all = nodes;
  all.push_back(centre);
  const Real hub = static_cast<Real>(n + 1);
  std::set<std::pair<Int, Int>> bars;
  for (const auto& panel : hull.mesh.panels) {
    for (std::size_t v = 0; v < panel.size(); ++v)
      bars.insert(std::minmax(panel[v], panel[(v + 1) % panel.size()]));
  }
  for (std::size_t i = 1; i <= n; ++i) bars.insert({static_cast<Int>(i), static_cast<Int>(n + 1)});
  // Elements with their property: 1 the ground spring k, 2 the truss bars, 3 the mass, 4 a
  // horizontal spring in y, 5 one in x and y.
  std::vector<std::pair<std::vector<Real>, Real>> elements;
  for (const auto& [a, b] : bars) elements.push_back({{16, 0, static_cast<Real>(a), static_cast<Real>(b)}, 2});
  elements.push_back({{18, 0, hub}, 1});
  elements.push_back({{11, 0, hub}, 3});
  auto nearest = [&](int axis, Real sign) {
    std::size_t best = 0;
    for (std::size_t i = 1; i < n; ++i) {
      if (sign * (nodes[i][axis] - nodes[best][axis]) > 0) best = i;
    }
    return static_cast<Real>(best + 1);
  };
  for (Real sign : {1.0, -1.0}) {
    elements.push_back({{18, 0, nearest(0, sign)}, 4});
    elements.push_back({{18, 0, nearest(2, sign)}, 5});
  }
  std::string t3 = nodeCards(all, 1, 3);
  for (std::size_t e = 0; e < elements.size(); ++e) {
    std::vector<Real> w{static_cast<Real>(e + 1), static_cast<Real>(e + 1)};
    w.insert(w.end(), elements[e].first.begin(), elements[e].first.end());
    t3 += record("GELMNT1", w);
  }
  for (std::size_t e = 0; e < elements.size(); ++e)
    t3 += record("GELREF1", {static_cast<Real>(e + 1), elements[e].second, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  t3 += record("MGSPRNG", {1, 3, k, 0, 0, k, 0, k}) + record("MAXSPR", {2, kTruss, 0, 0}) +
        record("MGMASS", {3, 3, m, 0, 0, m, 0, m}) +
        record("MGSPRNG", {4, 3, 0, 0, 0, kHorizontal, 0, 0}) +
        record("MGSPRNG", {5, 3, kHorizontal, 0, 0, kHorizontal, 0, 0}) + retained(all.size());
  t3 += record("BNLOAD", {1, 0, 0, 0, hub, 3, 0, 0, 100, 0, 0}) + "IEND\n";
  RunFolder folder;
  folder.write("T1.FEM", hullFile(hull));
  folder.write("T2.FEM", topFile(all, n, n + 1));
  folder.write("T3.FEM", t3);
  folder.write("PELMOX.INP", "HEAD Sphere on a spring to ground, its added mass from HYDM\n"
                             "CMAS    0    2\nITOP    2\nEIGC    3    0    0    0    0    0    0    2\n"
                             "IDTY    1\n" + hydmCommand(hull) +
                                 "IDTY    2\nDYMA    1\nIDTY    3\nDYMA    1\nZ\n");
  const RunResult result = runPelmox(folder, {}, {}, 300);
  expectOrderlyEnd(folder, result, "heave");
  ASSERT_EQ(result.status, 0) << result.stdErr;
  const auto lis = folder.lines("PELMOX.LIS");
  const auto lambda = tableEigenvalues(lis);
  ASSERT_FALSE(lambda.empty());
  // Within 2 % of potential flow's frequency; within 1e-3 of the frequency with the added mass
  // that the hull's reduction printed (the merge of AM into the top, nothing lost or doubled).
  const Real closed = k / (m + halfDisplaced);
  EXPECT_NEAR(std::sqrt(lambda[0] / closed), 1.0, 0.02);
  const auto printed = globalMasses(lis);
  EXPECT_NEAR(lambda[0] * (m + printed[2]) / k, 1.0, 1e-3);
}

TEST(HydromassRun, HalfModelWithSymmetryPlaneGivesTheWholeModelsMasses) {
  // A sphere of triangles whose edges follow the plane x = 0: the half x >= 0 with the plane
  // symmetric carries half the whole model's sway and heave masses; antisymmetric, half its
  // surge mass (the figures as printed, five digits).
  const PanelMesh half =
      testing::subMesh(testing::cubeSphereMesh(1, 4, true, {0, 0, -20}),
                       [](const Point& p) { return p[0] >= -1e-12; });
  const PanelMesh whole = testing::mirroredInX(half);
  HullRun full;
  runHull(full, Hull{whole});
  ASSERT_EQ(full.result.status, 0) << full.result.stdErr;
  const auto mFull = globalMasses(full.lis);
  const struct {
    const char* name;
    Int xSwitch;
    std::vector<int> directions;
    const char* line;
  } cases[] = {{"symmetric", 1, {1, 2}, "        Symmetric"},
               {"antisymmetric", -1, {0}, "        Antisymmetric"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HullRun r;
    Hull h{half};
    h.xSwitch = c.xSwitch;
    runHull(r, h);
    ASSERT_EQ(r.result.status, 0) << r.result.stdErr;
    EXPECT_TRUE(anyLineContains(r.lis, c.line));
    const auto m = globalMasses(r.lis);
    for (int d : c.directions) EXPECT_NEAR(2 * m[d], mFull[d], 2e-4 * mFull[d]) << "XYZ"[d];
  }
}

TEST(HydromassRun, InputThePanelMethodCannotTakeIsRefused) {
  const PanelMesh box = testing::boxMesh(1, 1, 1, 1, false, {0, 0, -5});
  const struct {
    const char* name;
    Hull hull;
    const char* line;
  } cases[] = {
      {"a beam among the panels", Hull{box, kRho, 0, 0, 1, {9, 9, 15, 9, 9, 9}},
       "  *** ERROR in input on T-file *** "},
      {"springs, no panels", Hull{box, kRho, 0, 0, 3, {}},
       "     - Only 3 and 4 noded membrane elements are allowed."},
      {"the top", Hull{box, kRho, 0, 0, 2, {}},
       "     - The superelement must be a first level element."},
      {"density 0", Hull{box, 0, 0, 0, 1, {}},
       "       The water density RHO is less than or equal to zero."},
      {"two symmetry planes", Hull{box, kRho, 1, 1, 1, {}},
       "       Two symmetry planes are not allowed."},
      // A switch no integer word holds: refused as such, then as a switch.
      {"a switch of -1.0E+30", Hull{box, kRho, -1.0e30, 0, 1, {}},
       "  *** ERROR *** The value -1.00000E+30 read into an integer word is beyond the integer range"},
      {"a switch of 2", Hull{box, kRho, 0, 2, 1, {}},
       "       A symmetry switch must be -1, 0 or 1."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HullRun r;
    runHull(r, c.hull);
    expectOrderlyEnd(r.folder, r.result, c.name);
    EXPECT_EQ(r.result.status, 2);
    EXPECT_TRUE(anyLineContains(r.lis, c.line));
    EXPECT_FALSE(anyLineContains(r.log, " PELMOX COMPLETED"));
  }
}

}  // namespace
}  // namespace pelmox::e2e
