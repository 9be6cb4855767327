// Whole runs with a hydromass superelement: a wetted hull of panels (type 1, generated here)
// and a superelement of ground springs on the same nodes (type 3) under a level-2 top that
// loads one node. The added mass printed for the hull against potential flow's ½·rho·V of a
// sphere, the same in every direction; a half model with a symmetry plane against the whole;
// the static condensation left out for the hull; and the inputs the panel method cannot take,
// each refused with its message and exit status 2.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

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
  Int xSwitch = 0, ySwitch = 0;
  Int hydmType = 1;                // the superelement type the HYDM command is given for
  std::vector<Int> elementTypes;   // empty: 3 or 9 by node count
};

// Writes the model of HULL into FOLDER: T1 the panels (3 freedoms a node, all retained, the wet
// side by a hydropressure record per element), T3 a ground spring at every node and the load,
// T2 the top over both.
void writeModel(const RunFolder& folder, const Hull& hull) {
  const auto& nodes = hull.mesh.nodes;
  const auto& panels = hull.mesh.panels;
  const Real n = static_cast<Real>(nodes.size());
  std::vector<Real> nodeList;
  for (std::size_t i = 1; i <= nodes.size(); ++i) nodeList.push_back(static_cast<Real>(i));
  auto nodeCards = [&](Real level, Real type) {
    std::string s = record("IDENT", {level, type, 3, 0});
    for (std::size_t i = 0; i < nodes.size(); ++i) {
      const Real k = static_cast<Real>(i + 1);
      s += record("GNODE", {k, k, 3, 123});
    }
    for (std::size_t i = 0; i < nodes.size(); ++i)
      s += record("GCOORD", {static_cast<Real>(i + 1), nodes[i][0], nodes[i][1], nodes[i][2]});
    return s;
  };
  auto retained = [&] {
    std::string s;
    for (std::size_t i = 0; i < nodes.size(); ++i)
      s += record("BNBCD", {static_cast<Real>(i + 1), 3, 4, 4, 4});
    return s;
  };
  std::string t1 = nodeCards(1, 1);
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
  t1 += retained();
  for (std::size_t e = 0; e < panels.size(); ++e)
    t1 += record("BEUSLO", {1, 3, 0, 0, static_cast<Real>(e + 1), 0, 0, 0, 1});
  t1 += record("GELTH", {1, 0.01, 0, 0}) + record("MISOSEL", {1, 2.1e11, 0.3, 0}) + "IEND\n";
  std::string t3 = nodeCards(1, 3);
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    const Real k = static_cast<Real>(i + 1);
    t3 += record("GELMNT1", {k, k, 18, 0, k});
  }
  for (std::size_t i = 0; i < nodes.size(); ++i)
    t3 += record("GELREF1", {static_cast<Real>(i + 1), 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  t3 += record("MGSPRNG", {1, 3, 1e6, 0, 0, 1e6, 0, 1e6}) + retained();
  t3 += record("BNLOAD", {1, 0, 0, 0, 1, 3, 0, 0, 100, 0, 0}) + "IEND\n";
  std::string t2 = nodeCards(2, 2);
  for (Real sub : {1.0, 3.0}) {
    std::vector<Real> w{sub == 1.0 ? 1.0 : 2.0, 0, sub, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, n};
    w.insert(w.end(), nodeList.begin(), nodeList.end());
    t2 += record("GELMNT2", w);
  }
  t2 += record("BSELL", {1, 2, 0, 0, 1, 1}) + "IEND\n";
  folder.write("T1.FEM", t1);
  folder.write("T2.FEM", t2);
  folder.write("T3.FEM", t3);
  char hydm[96];
  std::snprintf(hydm, sizeof hydm, "HYDM %5.1f%10.3f%10.3f%10.3f%10.3f%10.3f%10.3f\n", 0.0, 0.0,
                hull.rho, static_cast<Real>(hull.xSwitch), 0.0, static_cast<Real>(hull.ySwitch),
                0.0);
  folder.write("PELMOX.INP", "HEAD Wetted hull under a spring-supported top\nITOP    2\n"
                             "RETR    3    3\nIDTY" + std::string(4 - std::to_string(hull.hydmType).size() + 1, ' ') +
                                 std::to_string(hull.hydmType) + "\n" + hydm + "Z\n");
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
