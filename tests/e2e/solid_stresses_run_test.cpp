// Whole runs of solid models that print and store their stresses: the 20-node brick in
// uniform tension (σz = 1000 at every point, its element nodal forces those of the uniform
// traction), the seven-brick patch of 8-node bricks under a uniform stress (σ = 2000, τ = 400
// at every point of every brick, two bricks on a 3·3·3 grid chosen by one GELSTRP record),
// doubtful stress-point choices, the unit cube of every solid mesh under pressure and
// temperature with its element nodal forces in balance, and NAFEMS LE10 (σyy at D). The stored
// records are read from the sequential results file.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <tuple>
#include <string>
#include <vector>

#include "e2e/run_support.hpp"
#include "e2e/run_support.hpp"

namespace pelmox::e2e {
namespace {

// The numbers of a stress table line: element, case, point, X, Y, Z and six stresses.
bool stressLine(const std::string& l, const std::string& tag, std::vector<double>& v) {
  if (l.size() < tag.size() || l.compare(l.size() - tag.size(), tag.size(), tag) != 0) return false;
  std::istringstream in(l.substr(0, l.size() - tag.size()));
  v.clear();
  for (double x; in >> x;) v.push_back(x);
  return v.size() == 12;
}

struct SolidRun {
  RunFolder folder;
  RunResult result;
  std::vector<std::string> lis, mnt;
  std::vector<StoredRecord> records;
};

// Runs model solids/MODEL with each (old, new) text replaced in FILE.
void run(SolidRun& r, const std::string& model,
         const std::vector<std::tuple<std::string, std::string, std::string>>& edits = {}) {
  r.folder.copyModel("solids/" + model);
  for (const auto& [file, from, to] : edits) {
    std::string t = r.folder.text(file);
    const std::size_t at = t.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    t.replace(at, from.size(), to);
    r.folder.write(file, t);
  }
  r.result = runPelmox(r.folder, {}, {}, 120);
  r.lis = r.folder.lines("PELMOX.LIS");
  r.mnt = r.folder.lines("FOR007");
  r.records = storedRecords((r.folder.path() / "R1.ZUU").string());
}

// The GELREF1 record of brick N of the patch with GELSTRP reference S in its word 8.
std::tuple<std::string, std::string, std::string> gelstrpReference(int n, int s) {
  const std::string head = "GELREF1   " + std::to_string(n) + ".00000000E+00  1.00000000E+00  0.00000000E+00  0.00000000E+00\n";
  return {"T1.FEM", head + "          0.00000000E+00  0.00000000E+00  0.00000000E+00  0.00000000E+00",
          head + "          0.00000000E+00  0.00000000E+00  0.00000000E+00  " + std::to_string(s) + ".00000000E+00"};
}
std::tuple<std::string, std::string, std::string> gelstrpRecord(int points) {
  return {"T1.FEM", "IEND",
          "GELSTRP   3.00000000E+00  1.00000000E+00  " + std::to_string(points) +
              ".00000000E+00  0.00000000E+00\n          0.00000000E+00\nIEND"};
}

// Stresses are stored by the stress selection: with beam forces deselected (RSEL value 3 = -1)
// the brick's RVSTRESS record is still written.
TEST(SolidStressesRun, StressesAreStoredWhenBeamForcesAreNot) {
  SolidRun r;
  run(r, "ihex_cube", {{"PELMOX.INP", "RETR    3    3", "RETR    3    3\nRSEL    0    1   -1    1    1    0    0    1"}});
  ASSERT_EQ(r.result.status, 0) << r.result.stdErr;
  EXPECT_EQ(named(r.records, "RVSTRESS").size(), 1u);
  EXPECT_EQ(named(r.records, "RDPOINTS").size(), 1u);
}

TEST(SolidStressesRun, BrickInTensionGivesItsStressAndNodalForces) {
  // σz = 1000 (E 1e6, ν 0.25, rollers): every point of the 20-node brick prints SIGZ 1.000E+03
  // and the other five components below 1e-6·σz; one RDPOINTS (9 + 32 words) and one RVSTRESS
  // (5 + 48) record. Element nodal forces asked by RSEL: the top face's forces sum to (0, 0,
  // 1000) (the traction), the element's to 0, within the single precision of the file.
  SolidRun r;
  run(r, "ihex_cube", {{"PELMOX.INP", "RETR    3    3", "RETR    3    3\nRSEL    0    1    0    1    1    0    0    1"}});
  ASSERT_EQ(r.result.status, 0) << r.result.stdErr;
  int points = 0;
  std::vector<double> v;
  for (const auto& l : r.lis) {
    if (!stressLine(l, "   IHEX", v)) continue;
    ++points;
    EXPECT_NE(l.find(" 1.000E+03 "), std::string::npos) << l;
    EXPECT_NEAR(v[8], 1000.0, 1e-9 * 1000) << l;
    for (int k : {6, 7, 9, 10, 11}) EXPECT_LT(std::abs(v[static_cast<std::size_t>(k)]), 1e-6 * 1000) << l;
  }
  EXPECT_EQ(points, 8);
  const auto rdpoints = named(r.records, "RDPOINTS"), rvstress = named(r.records, "RVSTRESS");
  ASSERT_EQ(rdpoints.size(), 1u);
  ASSERT_EQ(rvstress.size(), 1u);
  EXPECT_EQ(rdpoints[0].words.size(), 41u);
  EXPECT_EQ(rdpoints[0].words[3], 20.0) << "ICOREF";
  EXPECT_EQ(rvstress[0].words.size(), 53u);
  const auto forces = named(r.records, "RVELNFOR");
  ASSERT_EQ(forces.size(), 1u);
  const auto& f = forces[0].words;
  ASSERT_EQ(f.size(), 65u);
  double top[3] = {}, all[3] = {};
  for (int n = 0; n < 20; ++n)
    for (int q = 0; q < 3; ++q) {
      const double x = f[static_cast<std::size_t>(5 + 3 * n + q)];
      all[q] += x;
      if (n >= 12) top[q] += x;  // nodes 13-20 lie on z = 1
    }
  for (int q = 0; q < 3; ++q) {
    EXPECT_NEAR(top[q], q == 2 ? 1000.0 : 0.0, 1e-5 * 1000) << "top face " << q;
    EXPECT_NEAR(all[q], 0.0, 1e-5 * 1000) << "element " << q;
  }
  EXPECT_TRUE(anyLineContains(r.lis, " ELEMENT LOADCASE NODE      X          Y          Z           NX         NY         NZ               IHEX"));
}

TEST(SolidStressesRun, PatchOfBricksHasTheUniformStressAtEveryPoint) {
  // σx = σy = σz = 2000, τ = 400 at every point of the seven bricks; bricks 1 and 2 share one
  // GELSTRP record of 3 points a direction: 27 points each, the others 8. Records: one
  // RDPOINTS and one RVSTRESS per brick, and one RDIELCOR per distinct choice (the default of
  // the type and the shared 3·3·3 grid).
  SolidRun r;
  run(r, "lhex_patch", {gelstrpReference(1, 3), gelstrpReference(2, 3), gelstrpRecord(3)});
  ASSERT_EQ(r.result.status, 0) << r.result.stdErr;
  std::map<int, int> points;
  std::vector<double> v;
  for (const auto& l : r.lis) {
    if (!stressLine(l, "   LHEX", v)) continue;
    ++points[static_cast<int>(v[0])];
    for (int k = 6; k < 12; ++k)
      EXPECT_NEAR(v[static_cast<std::size_t>(k)], k < 9 ? 2000.0 : 400.0, 0.5) << l;
    EXPECT_NE(l.find("   2.000E+03  2.000E+03  2.000E+03   4.000E+02  4.000E+02  4.000E+02   LHEX"), std::string::npos) << l;
  }
  EXPECT_EQ(points, (std::map<int, int>{{1, 27}, {2, 27}, {3, 8}, {4, 8}, {5, 8}, {6, 8}, {7, 8}}));
  const auto rdpoints = named(r.records, "RDPOINTS"), rvstress = named(r.records, "RVSTRESS");
  const auto rdielcor = named(r.records, "RDIELCOR");
  ASSERT_EQ(rdpoints.size(), 7u);
  ASSERT_EQ(rvstress.size(), 7u);
  ASSERT_EQ(rdielcor.size(), 2u);
  EXPECT_EQ(rdielcor[0].words.size(), 9u);
  EXPECT_EQ(rdielcor[1].words.size(), 12u);
  EXPECT_EQ(rdpoints[0].words[3], rdielcor[1].words[1]) << "the grid's ICOREF";
  EXPECT_EQ(rdpoints[1].words[3], rdielcor[1].words[1]);
  EXPECT_EQ(rdpoints[2].words[3], 21.0);
  EXPECT_EQ(rdpoints[0].words[6], 30303.0);
  EXPECT_EQ(rvstress[0].words.size(), 5u + 6u * 27u);
  EXPECT_EQ(rvstress[2].words.size(), 53u);
}

TEST(SolidStressesRun, DoubtfulStressPointsFallBackToTheDefaults) {
  // A GELSTRP asking 4 points a direction of an LHEX: the warning and the recovery on the
  // maintenance file, the default 8 points, exit 0. A reference to no GELSTRP record is an
  // error of the T-file, named before any stresses: the run ends 2.
  SolidRun r;
  run(r, "lhex_patch", {gelstrpReference(1, 3), gelstrpRecord(4)});
  EXPECT_EQ(r.result.status, 0) << r.result.stdErr;
  EXPECT_TRUE(anyLineContains(r.mnt, " *** WARNING FROM ICGP74"));
  EXPECT_TRUE(anyLineContains(r.mnt, "     ERROR RECOVERY TRIED. DEFAULT STRESS POINTS USED."));
  int points = 0;
  std::vector<double> v;
  for (const auto& l : r.lis)
    if (stressLine(l, "   LHEX", v) && v[0] == 1) ++points;
  EXPECT_EQ(points, 8);
  SolidRun missing;
  run(missing, "lhex_patch", {gelstrpReference(1, 7), gelstrpRecord(3)});
  EXPECT_EQ(missing.result.status, 2);
  EXPECT_TRUE(anyLineContains(missing.lis, "     GELSTRP record referenced for element number        1"));
  EXPECT_TRUE(anyLineContains(missing.lis, "     with reference number      7 was not found"));
}

// The stress lines of solid_loads/MODEL with the stresses printed (RETR print option 3), by
// load case; the run must complete.
std::map<int, std::vector<std::vector<double>>> cubeStresses(const std::string& model, const std::string& tag) {
  RunFolder folder;
  folder.copyModel("solid_loads/" + model);
  std::string inp = folder.text("PELMOX.INP");
  const std::size_t at = inp.find("RETR    2    3");
  EXPECT_NE(at, std::string::npos) << model;
  if (at != std::string::npos) inp.replace(at, 14, "RETR    3    3");
  folder.write("PELMOX.INP", inp);
  const RunResult result = runPelmox(folder, {}, {}, 120);
  EXPECT_EQ(result.status, 0) << model << result.stdErr;
  std::map<int, std::vector<std::vector<double>>> byCase;
  std::vector<double> v;
  for (const auto& l : folder.lines("PELMOX.LIS"))
    if (stressLine(l, "   " + tag, v)) byCase[static_cast<int>(v[1])].push_back(v);
  return byCase;
}

TEST(SolidStressesRun, EveryCubeMeshPrintsTheUniformStressAtEveryPoint) {
  // The unit cube on rollers (E 2.1E11, nu 0.3): a pressure of 1E6 on its top gives SIGZ
  // -1.000E+06 and nothing else at every stress point of every mesh; the free expansion of
  // load case 2 no stress (below 1e-6 p).
  constexpr double p = 1.0e6;
  struct Mesh {
    const char* model;
    const char* tag;
    std::size_t points;  // stress points of the mesh
  };
  for (const Mesh& m : {Mesh{"lhex", "LHEX", 8}, Mesh{"tetr", "TETR", 6}, Mesh{"tpri", "TPRI", 4},
                        Mesh{"ihex", "IHEX", 8}, Mesh{"ipri", "IPRI", 16}}) {
    const auto byCase = cubeStresses(m.model, m.tag);
    ASSERT_EQ(byCase.count(1), 1u) << m.model;
    ASSERT_EQ(byCase.count(2), 1u) << m.model;
    EXPECT_EQ(byCase.at(1).size(), m.points) << m.model;
    for (const auto& v : byCase.at(1)) {
      const std::string where = std::string(m.model) + " element " + std::to_string(int(v[0])) + " point " + std::to_string(int(v[2]));
      EXPECT_NEAR(v[8], -p, 5e-4 * p) << where << ": SIGZ as printed";
      EXPECT_EQ(v[8], -p) << where << ": SIGZ prints -1.000E+06";
      for (int c : {6, 7, 9, 10, 11}) EXPECT_LT(std::abs(v[static_cast<std::size_t>(c)]), 1e-6 * p) << where << " component " << c - 5;
    }
    for (const auto& v : byCase.at(2))
      for (int c = 6; c < 12; ++c) EXPECT_LT(std::abs(v[static_cast<std::size_t>(c)]), 1e-6 * p) << m.model << " heated, component " << c - 5;
  }
}

TEST(SolidStressesRun, HeatedCubeHeldOnItsSidesIsCompressedAcross) {
  // Delta T 100 (alpha 1.2E-5) with x and y held everywhere and z free above: SIGX = SIGY =
  // -E alpha T / (1 - nu) = -3.600E+08, SIGZ 0: the initial strains reach the stresses.
  const double s = 2.1e11 * 1.2e-3 / 0.7;
  const auto byCase = cubeStresses("lhex_confined", "LHEX");
  ASSERT_EQ(byCase.count(2), 1u);
  ASSERT_EQ(byCase.at(2).size(), 8u);
  for (const auto& v : byCase.at(2)) {
    EXPECT_NEAR(v[6], -s, 5e-4 * s) << "point " << v[2] << ": SIGX";
    EXPECT_NEAR(v[7], -s, 5e-4 * s) << "point " << v[2] << ": SIGY";
    EXPECT_EQ(v[6], -3.6e8) << "point " << v[2] << ": SIGX prints -3.600E+08";
    EXPECT_EQ(v[7], -3.6e8) << "point " << v[2] << ": SIGY prints -3.600E+08";
    for (int c : {8, 9, 10, 11}) EXPECT_LT(std::abs(v[static_cast<std::size_t>(c)]), 1e-6 * s) << "point " << v[2] << " component " << c - 5;
  }
}

// The coordinates of the nodes (GCOORD) and the node lists of the elements (GELMNT1, by the
// element's internal number) of a T-file: an 8-character name, then numbers; a blank name
// continues the record before.
struct TFileMesh {
  std::map<int, std::array<double, 3>> xyz;
  std::map<int, std::vector<int>> nodes;
};
TFileMesh readMesh(const std::string& text) {
  TFileMesh m;
  std::string name;
  std::vector<double> w;
  auto flush = [&] {
    if (name == "GCOORD" && w.size() >= 4) m.xyz[static_cast<int>(w[0])] = {w[1], w[2], w[3]};
    if (name == "GELMNT1" && w.size() > 4) {
      auto& n = m.nodes[static_cast<int>(w[1])];
      for (std::size_t k = 4; k < w.size(); ++k)
        if (w[k] >= 1) n.push_back(static_cast<int>(w[k]));
    }
  };
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::string head = line.substr(0, std::min<std::size_t>(8, line.size()));
    while (!head.empty() && head.back() == ' ') head.pop_back();
    if (!head.empty()) {
      flush();
      name = head;
      w.clear();
    }
    std::istringstream fields(line.size() > 8 ? line.substr(8) : std::string());
    for (double x; fields >> x;) w.push_back(x);
  }
  flush();
  return m;
}

TEST(SolidStressesRun, ElementNodalForcesOfTheCubeBalance) {
  // The unit cube of every mesh with its element nodal forces asked by RSEL: in load case 1 (p
  // = 1E6 on the top) the forces on the nodes of the top face (z = 1) add up to (0, 0, -1E6),
  // the load they carry, and every element's forces in every case add up to 0 (R = K·V, and
  // the rigid translations are K's null space), within 1e-9·p. One RVELNFOR record of 5 +
  // 3·NNOD words per element and load case. The results file holds its values in single
  // precision: the LHEX's forces (±p/4 and 0) are exact there and meet 1e-9·p as stored; the
  // other meshes' (p/6, p/12, ...) are each rounded by up to 2^-24 of their size, which is
  // added to the bound of their sums (the double values meet 1e-9 in the ElementNodalForces
  // suite).
  constexpr double p = 1.0e6;
  const struct {
    const char* model;
    bool exactInSingle;  // every force a number single precision holds exactly
  } meshes[] = {{"lhex", true}, {"tetr", false}, {"tpri", false}, {"ihex", false}, {"ipri", false}};
  for (const auto& [model, exactInSingle] : meshes) {
    SCOPED_TRACE(model);
    const double rounding = exactInSingle ? 0.0 : std::ldexp(1.0, -24);
    RunFolder folder;
    folder.copyModel(std::string("solid_loads/") + model);
    std::string inp = folder.text("PELMOX.INP");
    const std::size_t at = inp.find("RETR    2    3");
    ASSERT_NE(at, std::string::npos);
    inp.replace(at, 14, "RETR    3    3\nRSEL    0    1    0    1    1    0    0    1");
    folder.write("PELMOX.INP", inp);
    const RunResult result = runPelmox(folder, {}, {}, 120);
    ASSERT_EQ(result.status, 0) << result.stdErr;
    const TFileMesh mesh = readMesh(folder.text("T1.FEM"));
    const auto forces = named(storedRecords((folder.path() / "R1.ZUU").string()), "RVELNFOR");
    EXPECT_EQ(forces.size(), 3 * mesh.nodes.size()) << "a record per element and load case";
    double top[3] = {}, topSize[3] = {};
    for (const auto& r : forces) {
      const int ires = static_cast<int>(r.words[1]), ise = static_cast<int>(r.words[2]);
      ASSERT_EQ(mesh.nodes.count(ise), 1u) << "element " << ise;
      const auto& nodes = mesh.nodes.at(ise);
      ASSERT_EQ(r.words.size(), 5 + 3 * nodes.size()) << "element " << ise;
      EXPECT_EQ(r.words[4], 1.0) << "IRELNF";
      double sum[3] = {}, size[3] = {};
      for (std::size_t n = 0; n < nodes.size(); ++n)
        for (std::size_t q = 0; q < 3; ++q) {
          const double f = r.words[5 + 3 * n + q];
          sum[q] += f, size[q] += std::abs(f);
          if (ires == 1 && mesh.xyz.at(nodes[n])[2] == 1.0) top[q] += f, topSize[q] += std::abs(f);
        }
      for (std::size_t q = 0; q < 3; ++q)
        EXPECT_NEAR(sum[q], 0.0, 1e-9 * p + rounding * size[q]) << "case " << ires << " element " << ise << " component " << q + 1;
    }
    EXPECT_GT(topSize[2], 0.99 * p) << "the top face carries the load";
    for (std::size_t q = 0; q < 3; ++q)
      EXPECT_NEAR(top[q], q == 2 ? -p : 0.0, 1e-9 * p + rounding * topSize[q]) << "top face, component " << q + 1;
  }
}

TEST(SolidStressesRun, NafemsLe10StressAtPointD) {
  // NAFEMS LE10: the thick elliptic plate (quarter model, 6 x 4 x 4 IHEX, E 210E3 MPa, nu 0.3,
  // 1 MPa on the upper face as BEUSLO pressures, the benchmark's supports). The benchmark's
  // target: sigma_yy at D (2, 0, 0.3) = -5.38 MPa, here within 3 %. D is a corner node of one
  // brick; its 8 printed Gauss-point stresses are extrapolated trilinearly to the corner, each
  // point taking the signs of the corner it lies nearest (the points sit at +-1/sqrt 3).
  RunFolder folder;
  folder.copyModel("solid_le10");
  const RunResult result = runPelmox(folder, {}, {}, 120);
  ASSERT_EQ(result.status, 0) << result.stdErr;
  const TFileMesh mesh = readMesh(folder.text("T1.FEM"));
  // Brick corners in the element's node order and their natural coordinates.
  const int corner[8] = {1, 3, 5, 7, 13, 15, 17, 19};
  const double sign[8][3] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                             {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};
  int element = 0, atCorner = -1;
  for (const auto& [ise, nodes] : mesh.nodes) {
    if (nodes.size() != 20) continue;
    for (int c = 0; c < 8; ++c) {
      const auto& x = mesh.xyz.at(nodes[static_cast<std::size_t>(corner[c] - 1)]);
      if (std::abs(x[0] - 2.0) < 1e-9 && std::abs(x[1]) < 1e-9 && std::abs(x[2] - 0.3) < 1e-9) element = ise, atCorner = c;
    }
  }
  ASSERT_GT(element, 0) << "no brick has a corner at D";
  std::vector<std::vector<double>> points;
  std::vector<double> v;
  for (const auto& l : folder.lines("PELMOX.LIS"))
    if (stressLine(l, "   IHEX", v) && static_cast<int>(v[0]) == element && v[1] == 1.0) points.push_back(v);
  ASSERT_EQ(points.size(), 8u);
  const auto& nodes = mesh.nodes.at(element);
  double d = 0.0;
  const double r3 = std::sqrt(3.0);
  std::vector<bool> taken(points.size(), false);
  for (int c = 0; c < 8; ++c) {
    const auto& x = mesh.xyz.at(nodes[static_cast<std::size_t>(corner[c] - 1)]);
    std::size_t nearest = 0;
    double best = 1e300;
    for (std::size_t k = 0; k < points.size(); ++k) {
      const double dist = std::hypot(points[k][3] - x[0], points[k][4] - x[1], points[k][5] - x[2]);
      if (dist < best) best = dist, nearest = k;
    }
    EXPECT_FALSE(taken[nearest]) << "two corners nearest to point " << nearest + 1;
    taken[nearest] = true;
    double shape = 1.0;
    for (int i = 0; i < 3; ++i) shape *= (1 + sign[c][i] * r3 * sign[atCorner][i]) / 2;
    d += shape * points[nearest][7];
  }
  EXPECT_NEAR(d, -5.38, 0.03 * 5.38) << "sigma_yy at D of brick " << element;
}

}  // namespace
}  // namespace pelmox::e2e
