// Whole runs of the flat shells whose drilling rotations are real freedoms, on models written by
// the test: the membrane patch of FTAS and FQAS with the drilling rotations free, a single row of
// FQAS bent in its plane, the quarter of the Scordelis-Lo roof and of the pinched hemisphere in
// FTAS, FQAS and FQUS. FTAS and FQAS tie the mean of their drilling rotations to the rotation of
// their membrane (G t A): before, the rotations turning against a rigid in-plane rotation were
// held by a 1e-12 penalty alone, and the row went soft as it was refined (0.98, 1.04, 1.11, 1.52
// times beam theory with 2, 4, 8, 16 elements).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "e2e/print_tables.hpp"
#include "e2e/run_support.hpp"

namespace pelmox::e2e {
namespace {

constexpr double kPi = 3.141592653589793;

// A shell model of quadrilateral cells (split along diagonal 1-3 into two triangles for FTAS
// and FTRS),
// with its held freedoms and nodal loads of load case 1.
struct ShellMesh {
  std::vector<std::array<double, 3>> xyz;
  std::vector<std::array<int, 4>> cells;
  std::map<int, std::array<int, 6>> held;
  std::map<int, std::array<double, 6>> loads;
  // Nodes whose rotations are in axes of their own: the nine direction cosines (BNTRCOS).
  std::map<int, std::array<double, 9>> rotationAxes;
  double th = 0, E = 0, nu = 0;
};

// The record NAME with VALUES in lines of four 16-column fields.
std::string record(const char* name, const std::vector<double>& values) {
  std::string out;
  for (std::size_t k = 0; k < values.size(); k += 4) {
    char head[16];
    std::snprintf(head, sizeof head, "%-8s", k == 0 ? name : "");
    out += head;
    for (std::size_t j = k; j < values.size() && j < k + 4; ++j) {
      char field[32];
      std::snprintf(field, sizeof field, "%16.8E", values[j]);
      out += field;
    }
    out += '\n';
  }
  return out;
}

// Writes MESH in element type ELTYP as the model of FOLDER.
void writeModel(const RunFolder& folder, const ShellMesh& mesh, int eltyp) {
  std::string t = record("IDENT", {1, 1, 3, 0});
  const int n = static_cast<int>(mesh.xyz.size());
  for (int i = 1; i <= n; ++i) t += record("GNODE", {double(i), double(i), 6, 123456});
  for (int i = 1; i <= n; ++i) {
    const auto& p = mesh.xyz[static_cast<std::size_t>(i - 1)];
    t += record("GCOORD", {double(i), p[0], p[1], p[2]});
  }
  std::vector<std::vector<double>> elements;
  for (const auto& c : mesh.cells) {
    if (eltyp == 59 || eltyp == 25) {
      elements.push_back({double(c[0]), double(c[1]), double(c[2]), 0});
      elements.push_back({double(c[0]), double(c[2]), double(c[3]), 0});
    } else {
      elements.push_back({double(c[0]), double(c[1]), double(c[2]), double(c[3])});
    }
  }
  for (std::size_t e = 1; e <= elements.size(); ++e) {
    std::vector<double> v = {double(e), double(e), double(eltyp), 0};
    v.insert(v.end(), elements[e - 1].begin(), elements[e - 1].end());
    t += record("GELMNT1", v);
  }
  for (std::size_t e = 1; e <= elements.size(); ++e) t += record("GELREF1", {double(e), 1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0});
  for (const auto& [node, codes] : mesh.held) {
    std::vector<double> v = {double(node), 6};
    for (int c : codes) v.push_back(c);
    t += record("BNBCD", v);
  }
  for (const auto& [node, f] : mesh.loads) {
    std::vector<double> v = {1, 0, 0, 0, double(node), 6};
    v.insert(v.end(), f.begin(), f.end());
    v.insert(v.end(), {0, 0, 0, 0});
    t += record("BNLOAD", v);
  }
  for (const auto& [node, c] : mesh.rotationAxes) {
    t += record("BNDOF", {double(node), 0, double(node)});
    t += record("BNTRCOS", {double(node), c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], c[8]});
  }
  t += record("GELTH", {1, mesh.th, 0, 0});
  t += record("MISOSEL", {1, mesh.E, mesh.nu, 0});
  t += "IEND\n";
  folder.write("T1.FEM", t);
  folder.write("PELMOX.INP", "HEAD Flat shell model\nCMAS    0    1\nITOP    1\nRETR    3    3\nZ\n");
}

// Runs MESH in ELTYP and gives the displacements of NODE in load case 1.
std::vector<double> displacementsOf(const ShellMesh& mesh, int eltyp, int node) {
  RunFolder folder;
  writeModel(folder, mesh, eltyp);
  const RunResult result = runPelmox(folder, {}, {}, 300);
  EXPECT_EQ(result.status, 0) << result.stdErr;
  expectOrderlyEnd(folder, result, "type " + std::to_string(eltyp));
  const auto row = displacementRow(folder.lines("PELMOX.LIS"), node, 1);
  EXPECT_TRUE(row.has_value()) << node;
  return row.value_or(std::vector<double>(6, 0.0));
}

// Adds the N x M cells of a grid of nodes numbered i (M + 1) + j + 1, i = 0..N, j = 0..M.
void addGridCells(ShellMesh& m, int N, int M) {
  auto id = [M](int i, int j) { return i * (M + 1) + j + 1; };
  for (int i = 0; i < N; ++i)
    for (int j = 0; j < M; ++j) m.cells.push_back({id(i, j), id(i + 1, j), id(i + 1, j + 1), id(i, j + 1)});
}

// Adds a pressure Q (per area, along direction DIR) to MESH as the quarter of each cell's area
// on each of its nodes.
void addAreaLoad(ShellMesh& mesh, double q, const std::array<double, 3>& dir) {
  for (const auto& c : mesh.cells) {
    auto p = [&](int k) { return mesh.xyz[static_cast<std::size_t>(c[static_cast<std::size_t>(k)] - 1)]; };
    const std::array<double, 3> d1 = {p(2)[0] - p(0)[0], p(2)[1] - p(0)[1], p(2)[2] - p(0)[2]};
    const std::array<double, 3> d2 = {p(3)[0] - p(1)[0], p(3)[1] - p(1)[1], p(3)[2] - p(1)[2]};
    const double cx = d1[1] * d2[2] - d1[2] * d2[1], cy = d1[2] * d2[0] - d1[0] * d2[2], cz = d1[0] * d2[1] - d1[1] * d2[0];
    const double area = 0.5 * std::sqrt(cx * cx + cy * cy + cz * cz);
    for (int node : c)
      for (int k = 0; k < 3; ++k) mesh.loads[node][static_cast<std::size_t>(k)] += q * area / 4 * dir[static_cast<std::size_t>(k)];
  }
}

// The quarter of the Scordelis-Lo roof in N x N cells: R 25, half length 25, 40 degrees, t 0.25,
// E 4.32e8, nu 0, 90 per unit area downwards; the midspan plane x = 0 and the crown y = 0 are
// planes of symmetry, a rigid diaphragm (v = w = 0) at x = 25. Node N + 1 is the free edge at
// midspan.
ShellMesh roof(int N) {
  ShellMesh m;
  m.th = 0.25, m.E = 4.32e8, m.nu = 0.0;
  auto id = [N](int i, int j) { return i * (N + 1) + j + 1; };
  for (int i = 0; i <= N; ++i)
    for (int j = 0; j <= N; ++j) {
      const double a = 40.0 * kPi / 180.0 * j / N;
      m.xyz.push_back({25.0 * i / N, 25.0 * std::sin(a), 25.0 * std::cos(a)});
    }
  addGridCells(m, N, N);
  for (int j = 0; j <= N; ++j) m.held[id(0, j)] = {1, 0, 0, 0, 1, 1};
  for (int i = 1; i <= N; ++i) m.held[id(i, 0)] = {0, 1, 0, 1, 0, 1};
  m.held[id(0, 0)] = {1, 1, 0, 1, 1, 1};
  for (int j = 1; j <= N; ++j) m.held[id(N, j)] = {0, 1, 1, 0, 0, 0};
  m.held[id(N, 0)] = {0, 1, 1, 1, 0, 1};
  addAreaLoad(m, -90.0, {0, 0, 1});
  return m;
}

// The quarter of the MacNeal-Harder hemisphere with its 18-degree hole in N x N cells: R 10,
// t 0.04, E 6.825e7, nu 0.3, a unit force out at (10, 0, 0) (node 1) and in at (0, 10, 0); the
// planes y = 0 and x = 0 are planes of symmetry, w held at one node of the hole.
ShellMesh hemisphere(int N) {
  ShellMesh m;
  m.th = 0.04, m.E = 6.825e7, m.nu = 0.3;
  auto id = [N](int i, int j) { return i * (N + 1) + j + 1; };
  for (int i = 0; i <= N; ++i)
    for (int j = 0; j <= N; ++j) {
      const double lon = kPi / 2 * i / N, lat = 72.0 * kPi / 180.0 * j / N;
      m.xyz.push_back({10 * std::cos(lat) * std::cos(lon), 10 * std::cos(lat) * std::sin(lon), 10 * std::sin(lat)});
    }
  addGridCells(m, N, N);
  for (int j = 0; j <= N; ++j) m.held[id(0, j)] = {0, 1, 0, 1, 0, 1}, m.held[id(N, j)] = {1, 0, 0, 0, 1, 1};
  m.held[id(0, N)] = {0, 1, 1, 1, 0, 1};
  m.loads[id(0, 0)] = {1, 0, 0, 0, 0, 0};
  m.loads[id(N, 0)] = {0, -1, 0, 0, 0, 0};
  return m;
}

// A cantilever of length 10 and depth 1 in N x M cells in the plane z = 0 (t 0.1, E 1e7, nu 0),
// clamped at x = 0, w and the rotations rx, ry held everywhere, a unit shear force at x = 10
// spread over its nodes. The tip's bottom node is N (M + 1) + 1.
ShellMesh cantilever(int N, int M) {
  ShellMesh m;
  m.th = 0.1, m.E = 1e7, m.nu = 0.0;
  auto id = [M](int i, int j) { return i * (M + 1) + j + 1; };
  for (int i = 0; i <= N; ++i)
    for (int j = 0; j <= M; ++j) m.xyz.push_back({10.0 * i / N, 1.0 * j / M, 0.0});
  addGridCells(m, N, M);
  for (int i = 0; i <= N; ++i)
    for (int j = 0; j <= M; ++j) m.held[id(i, j)] = i == 0 ? std::array<int, 6>{1, 1, 1, 1, 1, 1} : std::array<int, 6>{0, 0, 1, 1, 1, 0};
  for (int j = 0; j <= M; ++j) m.loads[id(N, j)] = {0, (j == 0 || j == M ? 0.5 : 1.0) / M, 0, 0, 0, 0};
  return m;
}

TEST(FlatShellDrilling, MembranePatchHoldsTheDrillingMomentsOfItsEdgeTractions) {
  // The MacNeal-Harder patch of the flat shell tests (0.24 x 0.12, E 1e6, nu 0.25, t 1e-3) with
  // its drilling rotations free: u = 1e-3 (x + y), v = 1e-3 y and rz = (dv/dx - du/dy)/2 = -5e-4
  // at every node. The drilling membrane's edges carry quadratic normal displacements
  // L Li Lj (rzi - rzj)/2, so the edge traction of normal component tn gives the moments
  // -+ tn L^2 / 12 at the edge's ends (anticlockwise); with tn t = 4/3 on every side the corners
  // take -4.8e-3 (nodes 1, 3) and +4.8e-3 (nodes 2, 4), given in the models. Without them the
  // rotations are not the field's.
  const std::array<std::array<double, 2>, 8> xy = {{{0, 0}, {0.24, 0}, {0.24, 0.12}, {0, 0.12},
                                                    {0.04, 0.02}, {0.18, 0.03}, {0.16, 0.08}, {0.08, 0.08}}};
  for (const char* model : {"flat_shells/ftas_patch", "flat_shells/fqas_patch"}) {
    for (bool moments : {true, false}) {
      SCOPED_TRACE(std::string(model) + (moments ? "" : " without the drilling moments"));
      ModelRun r;
      r.folder.copyModel(model);
      if (!moments) {
        std::string t = r.folder.text("T1.FEM");
        for (const char* m : {"  4.80000000E-03\n", " -4.80000000E-03\n"})
          for (std::size_t at = t.find(m); at != std::string::npos; at = t.find(m))
            t.replace(at, 16, "  0.00000000E+00");
        r.folder.write("T1.FEM", t);
      }
      r.result = runPelmox(r.folder, {}, {}, 120);
      r.lis = r.folder.lines("PELMOX.LIS");
      EXPECT_EQ(r.result.status, 0) << r.result.stdErr;
      double worst = 0.0;
      for (int n = 1; n <= 8; ++n) {
        const std::vector<double> exact = {1e-3 * (xy[n - 1][0] + xy[n - 1][1]), 1e-3 * xy[n - 1][1], 0, 0, 0, -5e-4};
        const auto row = displacementRow(r.lis, n, 1);
        ASSERT_TRUE(row.has_value()) << n;
        if (moments) {
          EXPECT_EQ(rowMismatch(row, exact, 1e-6, "node " + std::to_string(n)), "");
        }
        worst = std::max(worst, std::fabs((*row)[5] - exact[5]));
      }
      if (!moments) {
        EXPECT_GT(worst, 1e-2 * 5e-4);
      }
    }
  }
}

TEST(FlatShellDrilling, RowOfQuadrilateralsBentInItsPlaneConvergesToBeamTheory) {
  // Beam theory with shear: v = P L^3 / (3 E I) + P L / (5/6 G A) = 4.024e-3 at the tip. A
  // single row (one cell in the depth) stiffens towards its limit of one cell in the depth from
  // below, never past it (0.630, 0.853, 0.936, 0.956 with 2, 4, 8, 16 cells); 32 x 4 cells reach
  // it within 1 % (0.996).
  const double I = 0.1 / 12.0, beam = 1000.0 / (3e7 * I) + 10.0 / (5.0 / 6.0 * 5e6 * 0.1);
  double previous = 0.0;
  for (int N : {2, 4, 8, 16}) {
    SCOPED_TRACE(N);
    const double ratio = displacementsOf(cantilever(N, 1), 60, 2 * N + 1)[1] / beam;
    EXPECT_GT(ratio, previous);
    EXPECT_LT(ratio, 1.0);
    previous = ratio;
  }
  EXPECT_NEAR(previous, 1.0, 0.05);
  EXPECT_NEAR(displacementsOf(cantilever(32, 4), 60, 32 * 5 + 1)[1] / beam, 1.0, 0.01);
}

TEST(FlatShellDrilling, ScordelisLoRoofAndPinchedHemisphereConverge) {
  // The roof's free edge at midspan goes down 0.3024; the hemisphere's loaded points move 0.094
  // (MacNeal and Harder). The finer mesh is within 2 % and nearer than the coarser one. Roof with
  // 8 and 16 cells a side: FTAS 0.2966, 0.3002; FQAS 0.3092, 0.3040 (before the tie 0.3094,
  // 0.3043); FQUS 0.3096, 0.3041. Hemisphere with 16 and 32: FTAS 0.0823, 0.0929; FQAS 0.0901,
  // 0.0939; FQUS 0.0951, 0.0942.
  struct Case {
    const char* name;
    int eltyp;
    bool hemisphere;
    int coarse, fine;
  } cases[] = {{"FTAS roof", 59, false, 8, 16},      {"FQAS roof", 60, false, 8, 16},
               {"FQUS roof", 24, false, 8, 16},      {"FTAS hemisphere", 59, true, 16, 32},
               {"FQAS hemisphere", 60, true, 16, 32}, {"FQUS hemisphere", 24, true, 16, 32}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    double error[2];
    for (int k = 0; k < 2; ++k) {
      const int N = k == 0 ? c.coarse : c.fine;
      const auto u = c.hemisphere ? displacementsOf(hemisphere(N), c.eltyp, 1)
                                  : displacementsOf(roof(N), c.eltyp, N + 1);
      error[k] = c.hemisphere ? u[0] / 0.094 - 1.0 : u[2] / -0.3024 - 1.0;
    }
    EXPECT_LT(std::fabs(error[1]), 0.02) << error[1];
    EXPECT_LT(std::fabs(error[1]), std::fabs(error[0])) << error[0] << " " << error[1];
  }
}

TEST(FlatShellDrilling, FtrsNodesWhoseNormalRotationNothingHoldsAreRefused) {
  // FTRS holds the rotation about its normal by SINGK times its bending alone. Two panels of
  // 2 x 2 cells of FTRS, clamped along x = 0, meet along y = 1 at the angle THETA (panel B
  // rises as (0, cos, sin)); off the fold panel A holds rz and panel B ry and rz, which span its
  // normal. The fold's nodes 8 and 13 hold the rotations of the case's codes, in axes with x and
  // z swapped where the case turns them (their rotation 4 is then the one about z). Where the
  // panels meet at an angle, the rotation about one normal bends the other panel: the run goes
  // on; in one plane (a fold of 1e-4 is below the 1e-3 tolerance) nothing but the artificial
  // stiffness holds a free rotation about z: the run is refused naming those nodes, exit 2.
  using Codes = std::array<int, 6>;
  const Codes free = {0, 0, 0, 0, 0, 0}, sixth = {0, 0, 0, 0, 0, 1}, fourth = {0, 0, 0, 1, 0, 0},
              fifthAndSixth = {0, 0, 0, 0, 1, 1};
  struct Case {
    const char* name;
    double theta;
    Codes fold;
    bool turned;
    std::vector<int> refused;  // external numbers named, none: the run completes
  } cases[] = {{"flat, rz free at the fold", 0.0, free, false, {8, 13}},
               {"flat, rz held everywhere", 0.0, sixth, false, {}},
               {"flat, turned axes, the rotation about z free", 0.0, fifthAndSixth, true, {8, 13}},
               {"flat, turned axes, the rotation about z held", 0.0, fourth, true, {}},
               {"fold of 1e-4, a flat plate", 1e-4, free, false, {8, 13}},
               {"fold of 20 degrees", 20.0 * kPi / 180.0, free, false, {}},
               {"fold of 90 degrees", kPi / 2, free, false, {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ShellMesh m;
    m.th = 0.01, m.E = 2.1e11, m.nu = 0.3;
    auto id = [](int i, int j) { return i * 5 + j + 1; };
    for (int i = 0; i <= 2; ++i)
      for (int j = 0; j <= 4; ++j) {
        const double x = 0.5 * i, s = 0.5 * std::max(j - 2, 0);
        m.xyz.push_back({x, std::min(0.5 * j, 1.0) + s * std::cos(c.theta), s * std::sin(c.theta)});
      }
    addGridCells(m, 2, 4);
    for (int i = 0; i <= 2; ++i)
      for (int j = 0; j <= 4; ++j) {
        if (i == 0) m.held[id(i, j)] = {1, 1, 1, 1, 1, 1};
        else if (j < 2) m.held[id(i, j)] = sixth;
        else if (j > 2) m.held[id(i, j)] = fifthAndSixth;
        else if (c.fold != free) m.held[id(i, j)] = c.fold;
        if (i > 0 && j == 2 && c.turned) m.rotationAxes[id(i, j)] = {0, 0, 1, 0, 1, 0, 1, 0, 0};
      }
    m.loads[id(2, 0)] = {0, 0, 1, 0, 0, 0};
    RunFolder folder;
    writeModel(folder, m, 25);
    const RunResult result = runPelmox(folder, {}, {}, 300);
    expectOrderlyEnd(folder, result, c.name);
    const auto lis = folder.lines("PELMOX.LIS");
    if (c.refused.empty()) {
      EXPECT_EQ(result.status, 0) << result.stdErr;
      EXPECT_TRUE(displacementRow(lis, id(2, 0), 1).has_value());
      continue;
    }
    EXPECT_EQ(result.status, 2);
    const std::string heading = " *** ERROR *** Superelement type     1: the rotation about the shell normal is free at     " +
                                std::to_string(c.refused.size()) + " FTRS nodes";
    auto holds = [](const std::string& text) {
      return [text](const std::string& line) { return line.find(text) != std::string::npos; };
    };
    const auto at = std::find_if(lis.begin(), lis.end(), holds(heading));
    if (at == lis.end()) {
      ADD_FAILURE() << "not printed: " << heading;
      continue;
    }
    EXPECT_TRUE(anyLineContains(lis, "     Hold the rotation about the shell's normal, or use FTAS/FQUS."));
    const auto list = std::find_if(at, lis.end(), holds("     These nodes are:"));
    if (list == lis.end()) {
      ADD_FAILURE() << "no list of nodes";
      continue;
    }
    std::vector<int> named;
    for (auto line = list + 1; line != lis.end() && printedFields(*line).size() == 1; ++line)
      named.push_back(std::stoi(printedFields(*line)[0]));
    EXPECT_EQ(named, c.refused);
    EXPECT_FALSE(displacementRow(lis, id(2, 0), 1).has_value());
  }
}

}  // namespace
}  // namespace pelmox::e2e
