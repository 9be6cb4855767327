// ElementPaths: paths through the element families that no other whole run takes, each against
// a closed form. The models are written here on a rectangle of cells (E 2.1E11, rho 7850):
// - the masses of the four membranes (CSTA, ILST, IQQE, LQUA) in the axial modes of a bar of
//   L = 1 held at x = 0 and moving along x only (nu 0): omega_n = (2n - 1) pi / (2L) sqrt(E/rho);
// - ILST in a static run: the strip under an end load P is in uniform tension, u = PL/(EA) at
//   its end and v = -nu P b/(EA) across it (nu 0.3), exact in the element;
// - the masses of the flat shells (FTRS, FTAS, FQUS, FQAS) and of the curved triangle SCTS in
//   the first modes of the simply supported square plate (a 1, t 0.01, nu 0.3): omega_mn =
//   pi^2 (m^2 + n^2) / a^2 sqrt(D / (rho t)), D = E t^3 / (12 (1 - nu^2));
// - the geometric stiffness of FQUS, FQAS and SCTS in the linear buckling of that plate under
//   N = 1.0E5 N/m along x on two opposite edges: the factor 4 pi^2 D / (a^2 N) = 7.592003;
// - a line load (BELLO2) on a curved triangle's side: the SCTS strip of L = 1, b = 0.1 clamped
//   at x = 0 (nu 0) under q = 100 N/m along z on its free edge deflects there by
//   q b L^3 / (3 E b t^3 / 12).
// FQAS's drilling freedom may change with its stiffness; its cases here hold the drilling
// rotations fixed (as the other freedoms in the plane), and its tolerances are those a sound
// element meets on these meshes.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "e2e/cantilever_grid.hpp"
#include "e2e/print_tables.hpp"
#include "e2e/run_support.hpp"

namespace pelmox::e2e {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kE = 2.1e11, kRho = 7850.0;

enum class Cell { Tri3, Quad4, Tri6, Quad8 };

// The rectangle [0, A] x [0, B] in NX x NY cells of elements of one type: quadratic elements
// take the midside nodes of the fine grid, and only nodes that elements use are written.
struct Rectangle {
  double a = 1, b = 1;
  int nx = 1, ny = 1;
  Cell cell = Cell::Quad4;
  int type = 24;
  int freedoms = 6;  // 3: translations (membranes), 6: shells
  double nu = 0.3, thickness = 0.01;
  // The fixed freedoms (1 fixed) of the node at (x, y), six flags; the load of case 1 there.
  std::function<std::vector<int>(double, double)> fixed;
  std::vector<std::pair<int, std::vector<double>>> loads;  // node, six values
  std::string extra;                                        // records added before IEND

  std::map<std::pair<int, int>, int> numbers;  // fine-grid position -> node number
  std::vector<std::pair<int, int>> positions;
  std::vector<std::vector<int>> elements;

  int node(int i2, int j2) {
    const auto [it, added] = numbers.emplace(std::make_pair(i2, j2), int(numbers.size()) + 1);
    if (added) positions.push_back({i2, j2});
    return it->second;
  }
  double x(int i2) const { return a * i2 / (2.0 * nx); }
  double y(int j2) const { return b * j2 / (2.0 * ny); }
  // The node number at fine-grid position (I2, J2); 0 when no element uses it.
  int at(int i2, int j2) const {
    const auto it = numbers.find({i2, j2});
    return it == numbers.end() ? 0 : it->second;
  }
  void mesh() {
    for (int j = 0; j < ny; ++j)
      for (int i = 0; i < nx; ++i) {
        const int I = 2 * i, J = 2 * j;
        auto n = [&](int di, int dj) { return node(I + di, J + dj); };
        switch (cell) {
          case Cell::Quad4: elements.push_back({n(0, 0), n(2, 0), n(2, 2), n(0, 2)}); break;
          case Cell::Quad8:
            elements.push_back({n(0, 0), n(2, 0), n(2, 2), n(0, 2), n(1, 0), n(2, 1), n(1, 2), n(0, 1)});
            break;
          case Cell::Tri3:
            elements.push_back({n(0, 0), n(2, 0), n(2, 2)});
            elements.push_back({n(0, 0), n(2, 2), n(0, 2)});
            break;
          case Cell::Tri6:
            elements.push_back({n(0, 0), n(2, 0), n(2, 2), n(1, 0), n(2, 1), n(1, 1)});
            elements.push_back({n(0, 0), n(2, 2), n(0, 2), n(1, 1), n(1, 2), n(0, 1)});
            break;
        }
      }
  }
  std::string tFile() {
    if (elements.empty()) mesh();
    std::string t = tFileCard("IDENT", {1, 1, 1, 0});
    const double code = freedoms == 3 ? 123 : 123456;
    for (std::size_t k = 0; k < positions.size(); ++k)
      t += tFileCard("GNODE", {double(k + 1), double(k + 1), double(freedoms), code});
    for (std::size_t k = 0; k < positions.size(); ++k)
      t += tFileCard("GCOORD", {double(k + 1), x(positions[k].first), y(positions[k].second), 0});
    for (std::size_t e = 0; e < elements.size(); ++e) {
      std::vector<double> w = {double(e + 1), double(e + 1), double(type), 0};
      for (int n : elements[e]) w.push_back(n);
      t += tFileCard("GELMNT1", w);
    }
    for (std::size_t e = 0; e < elements.size(); ++e)
      t += tFileCard("GELREF1", {double(e + 1), 1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0});
    for (std::size_t k = 0; k < positions.size(); ++k) {
      const auto f = fixed(x(positions[k].first), y(positions[k].second));
      bool any = false;
      for (int v : f) any = any || v != 0;
      if (!any) continue;
      std::vector<double> w = {double(k + 1), double(freedoms)};
      for (int q = 0; q < freedoms; ++q) w.push_back(f[std::size_t(q)]);
      t += tFileCard("BNBCD", w);
    }
    for (const auto& [n, v] : loads) {
      std::vector<double> w = {1, 0, 0, 0, double(n), double(freedoms)};
      for (int q = 0; q < freedoms; ++q) w.push_back(v[std::size_t(q)]);
      t += tFileCard("BNLOAD", w);
    }
    t += tFileCard("GELTH", {1, thickness, 0, 0});
    t += tFileCard("MISOSEL", {1, kE, nu, kRho});
    return t + extra + "IEND\n";
  }
};

constexpr const char* kEigenInput = "HEAD Free vibration\nCMAS    0    2\nITOP    1\nSOLM    2\nEIGA    3\nIDTY    1\nDYMA    1\nZ\n";
constexpr const char* kBucklingInput =
    "HEAD Linear buckling\nCMAS    0    0    0    0    0    0    1\nITOP    1\nSOLM    2\nRETR    3\nEIGA    3\nZ\n";
constexpr const char* kStaticInput = "HEAD Static run\nCMAS    0    1\nITOP    1\nRETR    3    3\nZ\n";

// Writes R's model and INPUT into a fresh folder and runs it.
void run(ModelRun& out, Rectangle& r, const char* input) {
  out.folder.write("T1.FEM", r.tFile());
  out.folder.write("PELMOX.INP", input);
  out.result = runPelmox(out.folder, {}, {}, 300);
  out.lis = out.folder.lines("PELMOX.LIS");
  out.mnt = out.folder.lines("FOR007");
  out.log = out.folder.lines("KELDAT.MLG");
}

void expectCompleted(const ModelRun& r, const std::string& what) {
  EXPECT_EQ(r.result.status, 0) << what << r.result.stdErr;
  EXPECT_TRUE(anyLineContains(r.log, "PELMOX COMPLETED")) << what;
  EXPECT_FALSE(anyLineContains(r.log, "PELMOX COMPLETED WITH ERRORS")) << what;
  for (const auto* lines : {&r.lis, &r.mnt})
    for (const char* bad : {"ERROR RETURN", "NOT AVAILABLE"})
      EXPECT_FALSE(anyLineContains(*lines, bad)) << what << ": " << bad;
}

std::vector<int> flags(std::initializer_list<int> f) { return std::vector<int>(f); }

// The membrane bar: 1 x 0.1, nu 0, every node held across (y, z), the end x = 0 along x.
Rectangle membraneBar(Cell cell, int type, int nx) {
  Rectangle r;
  r.a = 1, r.b = 0.1, r.nx = nx, r.ny = 1, r.cell = cell, r.type = type, r.freedoms = 3, r.nu = 0.0, r.thickness = 0.01;
  r.fixed = [](double x, double) { return flags({x == 0.0 ? 1 : 0, 1, 1, 0, 0, 0}); };
  return r;
}

TEST(ElementPaths, MembraneMassesGiveTheAxialModesOfABar) {
  struct Case {
    const char* name;
    Cell cell;
    int type, nx;
    double tolerance;  // on omega_1, ten times it on omega_2
  };
  // Measured: omega_1 1.00024 (CSTA, LQUA), 1.0000004 (ILST, IQQE); omega_2 1.0022, 1.00003.
  const Case cases[] = {
      {"CSTA", Cell::Tri3, 3, 20, 1e-3},
      {"ILST", Cell::Tri6, 6, 10, 1e-5},
      {"IQQE", Cell::Quad8, 8, 10, 1e-5},
      {"LQUA", Cell::Quad4, 9, 20, 1e-3},
  };
  const double w1 = kPi / 2.0 * std::sqrt(kE / kRho);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rectangle r = membraneBar(c.cell, c.type, c.nx);
    ModelRun m;
    run(m, r, kEigenInput);
    expectCompleted(m, c.name);
    const auto lambda = tableEigenvalues(m.lis);
    ASSERT_GE(lambda.size(), 2u);
    EXPECT_NEAR(std::sqrt(lambda[0]) / w1, 1.0, c.tolerance);
    EXPECT_NEAR(std::sqrt(lambda[1]) / (3 * w1), 1.0, 10 * c.tolerance);
  }
}

TEST(ElementPaths, IlstStripUnderAnEndLoadIsInUniformTension) {
  Rectangle r;
  r.a = 1, r.b = 0.1, r.nx = 4, r.ny = 1, r.cell = Cell::Tri6, r.type = 6, r.freedoms = 3, r.nu = 0.3, r.thickness = 0.01;
  // Along x held at x = 0, across at the corner (0, 0), normal to the plane everywhere.
  r.fixed = [](double x, double y) { return flags({x == 0.0 ? 1 : 0, x == 0.0 && y == 0.0 ? 1 : 0, 1, 0, 0, 0}); };
  r.mesh();
  const double P = 1.0e5;
  // The end's consistent shares P/6, 2P/3, P/6.
  r.loads = {{r.at(2 * r.nx, 0), {P / 6, 0, 0, 0, 0, 0}},
             {r.at(2 * r.nx, 1), {2 * P / 3, 0, 0, 0, 0, 0}},
             {r.at(2 * r.nx, 2), {P / 6, 0, 0, 0, 0, 0}}};
  ModelRun m;
  run(m, r, kStaticInput);
  expectCompleted(m, "ILST");
  const double EA = kE * r.b * r.thickness, u = P * r.a / EA, v = -r.nu * P * r.b / EA;
  struct Point {
    int i2, j2;
    double dx, dy;
  };
  for (const Point p : {Point{2 * r.nx, 0, u, 0}, Point{2 * r.nx, 2, u, v}, Point{r.nx, 1, u / 2, v / 2},
                        Point{0, 2, 0, v}}) {
    const int n = r.at(p.i2, p.j2);
    const auto row = displacementRow(m.lis, n, 1);
    ASSERT_TRUE(row.has_value()) << "node " << n;
    EXPECT_NEAR((*row)[0], p.dx, 1e-5 * u) << "node " << n;
    EXPECT_NEAR((*row)[1], p.dy, 1e-5 * u) << "node " << n;
  }
}

// The simply supported square plate: z held on the edges; the in-plane freedoms and the
// drilling rotation held everywhere (bending alone).
Rectangle plate(Cell cell, int type, int n) {
  Rectangle r;
  r.nx = r.ny = n, r.cell = cell, r.type = type;
  r.fixed = [](double x, double y) {
    const bool edge = x == 0.0 || y == 0.0 || x == 1.0 || y == 1.0;
    return flags({1, 1, edge ? 1 : 0, 0, 0, 1});
  };
  return r;
}

TEST(ElementPaths, ShellMassesGiveTheKirchhoffModesOfASimplySupportedPlate) {
  struct Case {
    const char* name;
    Cell cell;
    int type, n;
    double tolerance;  // on omega_11, one percent more on omega_12
  };
  // Measured on these meshes (omega_11, omega_12): FTRS and FTAS 0.987, 0.989; FQUS and FQAS
  // 0.974, 0.972 (FQAS bends as FQUS does); SCTS 1.020, 1.028.
  const Case cases[] = {
      {"FTRS", Cell::Tri3, 25, 8, 0.03}, {"FTAS", Cell::Tri3, 59, 8, 0.03}, {"FQUS", Cell::Quad4, 24, 8, 0.03},
      {"FQAS", Cell::Quad4, 60, 8, 0.03}, {"SCTS", Cell::Tri6, 26, 8, 0.03},
  };
  const double D = kE * 1.0e-6 / (12 * (1 - 0.09)), w11 = 2 * kPi * kPi * std::sqrt(D / (kRho * 0.01));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rectangle r = plate(c.cell, c.type, c.n);
    ModelRun m;
    run(m, r, kEigenInput);
    expectCompleted(m, c.name);
    const auto lambda = tableEigenvalues(m.lis);
    ASSERT_GE(lambda.size(), 2u);
    EXPECT_NEAR(std::sqrt(lambda[0]) / w11, 1.0, c.tolerance);
    EXPECT_NEAR(std::sqrt(lambda[1]) / (2.5 * w11), 1.0, c.tolerance + 0.01);
  }
}

TEST(ElementPaths, ShellGeometricStiffnessBucklesTheCompressedPlate) {
  struct Case {
    const char* name;
    Cell cell;
    int type, n;
    double tolerance;
  };
  // Measured: FQUS and FQAS 0.9855, SCTS 1.040 (its 6-node triangles stiffen the plate).
  const Case cases[] = {{"FQUS", Cell::Quad4, 24, 8, 0.03}, {"FQAS", Cell::Quad4, 60, 8, 0.03}, {"SCTS", Cell::Tri6, 26, 8, 0.05}};
  const double D = kE * 1.0e-6 / (12 * (1 - 0.09)), N = 1.0e5, factor = 4 * kPi * kPi * D / N;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rectangle r;
    r.nx = r.ny = c.n, r.cell = c.cell, r.type = c.type;
    // z on the edges, the drilling rotation everywhere; in the plane the corner (0, 0) in x and
    // y, the corner (1, 0) in y.
    r.fixed = [](double x, double y) {
      const bool edge = x == 0.0 || y == 0.0 || x == 1.0 || y == 1.0;
      return flags({x == 0.0 && y == 0.0 ? 1 : 0, y == 0.0 && (x == 0.0 || x == 1.0) ? 1 : 0, edge ? 1 : 0, 0, 0, 1});
    };
    r.mesh();
    // Consistent shares of N along the edges x = 0 (+x) and x = 1 (-x).
    const bool quadratic = c.cell == Cell::Tri6 || c.cell == Cell::Quad8;
    const double h = 1.0 / c.n;
    for (int side = 0; side < 2; ++side) {
      const int i2 = side == 0 ? 0 : 2 * c.n;
      const double sign = side == 0 ? 1.0 : -1.0;
      for (int j2 = 0; j2 <= 2 * c.n; ++j2) {
        double share = 0;
        if (quadratic) share = j2 % 2 == 1 ? 2 * N * h / 3 : (j2 == 0 || j2 == 2 * c.n ? N * h / 6 : N * h / 3);
        else if (j2 % 2 == 0) share = j2 == 0 || j2 == 2 * c.n ? N * h / 2 : N * h;
        if (share == 0 || r.at(i2, j2) == 0) continue;
        r.loads.push_back({r.at(i2, j2), {sign * share, 0, 0, 0, 0, 0}});
      }
    }
    ModelRun m;
    run(m, r, kBucklingInput);
    expectCompleted(m, c.name);
    EXPECT_TRUE(anyLineContains(m.lis, "- GEOMETRIC STIFFNESS MATRICES CALCULATED"));
    const auto found = stabilityFactors(m.lis);
    ASSERT_FALSE(found.empty());
    EXPECT_NEAR(found[0] / factor, 1.0, c.tolerance);
  }
}

TEST(ElementPaths, LineLoadOnACurvedTriangleSideBendsTheStrip) {
  Rectangle r;
  r.a = 1, r.b = 0.1, r.nx = 8, r.ny = 1, r.cell = Cell::Tri6, r.type = 26, r.nu = 0.0;
  r.fixed = [](double x, double) { return flags({x == 0.0 ? 1 : 0, x == 0.0 ? 1 : 0, x == 0.0 ? 1 : 0, x == 0.0 ? 1 : 0,
                                                 x == 0.0 ? 1 : 0, 1}); };
  r.mesh();
  // The last cell's first triangle has its side 1 (nodes 2, 5, 3) on the edge x = 1.
  const int last = 2 * (r.nx - 1) + 1;
  const double q = 100.0;
  r.extra = tFileCard("BELLO2", {1, 1, 0, 0, double(last), 9, 0, 1, 0, 0, 0, q, 0, 0, q, 0, 0, q});
  ModelRun m;
  run(m, r, kStaticInput);
  expectCompleted(m, "SCTS line load");
  const double EI = kE * r.b * std::pow(r.thickness, 3) / 12, w = q * r.b / (3 * EI);
  for (int j2 : {0, 1, 2}) {
    const int n = r.at(2 * r.nx, j2);
    const auto row = displacementRow(m.lis, n, 1);
    ASSERT_TRUE(row.has_value()) << "node " << n;
    EXPECT_NEAR((*row)[2] / w, 1.0, 0.02) << "node " << n;
  }
}

// A cantilever along x of N 3-node beams of type TYPE (23 BTSS with GBEAMG, 22 SECB with
// GBARM), L = 2, clamped at x = 0; GUNIVEC (0, 0, 1); RECORDS added (loads).
std::string cantilever(int type, int n, const std::string& records) {
  const double L = 2.0;
  std::string t = tFileCard("IDENT", {1, 1, 1, 0});
  for (int k = 1; k <= 2 * n + 1; ++k) t += tFileCard("GNODE", {double(k), double(k), 6, 123456});
  for (int k = 1; k <= 2 * n + 1; ++k) t += tFileCard("GCOORD", {double(k), L * (k - 1) / (2.0 * n), 0, 0});
  for (int e = 1; e <= n; ++e)
    t += tFileCard("GELMNT1", {double(e), double(e), double(type), 0, 2.0 * e - 1, 2.0 * e, 2.0 * e + 1});
  for (int e = 1; e <= n; ++e) t += tFileCard("GELREF1", {double(e), 1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 1});
  t += tFileCard("BNBCD", {1, 6, 1, 1, 1, 1, 1, 1});
  t += tFileCard("MISOSEL", {1, kE, 0.3, kRho});
  if (type == 23) t += tFileCard("GBEAMG", {1, 0, 1.0e-2, 1.406e-5, 8.3333333e-6, 8.3333333e-6, 0, 0, 0, 0, 1.0e-2, 1.0e-2, 0, 0, 0, 0});
  else t += tFileCard("GBARM", {1, 0.05, 0.05, 0});
  t += tFileCard("GUNIVEC", {1, 0, 0, 1});
  return t + records + "IEND\n";
}

void runText(ModelRun& out, const std::string& tFile, const char* input) {
  out.folder.write("T1.FEM", tFile);
  out.folder.write("PELMOX.INP", input);
  out.result = runPelmox(out.folder, {}, {}, 300);
  out.lis = out.folder.lines("PELMOX.LIS");
  out.mnt = out.folder.lines("FOR007");
  out.log = out.folder.lines("KELDAT.MLG");
}

// The beams' masses in the bending modes of the cantilever (L 2, 8 elements, equal bending in
// both planes): omega = beta^2 sqrt(EI / (rho A L^4)), beta L = 1.8751041 for the first pair of
// modes, 4.6940911 for the third; BTSS of the section above (L/r 69), SECB the solid square
// 0.05 x 0.05 (L/h 40). Shear and rotary inertia lower the first pair by less than 0.3 % and the
// third by about (beta r)^2 (1 + E A / (G As)) / 2, 0.8 % for BTSS (measured 0.988).
TEST(ElementPaths, BeamMassesGiveTheCantileverBendingModes) {
  struct Case {
    const char* name;
    int type;
    double A, I;
  };
  const double h = 0.05;
  const Case cases[] = {{"BTSS", 23, 1.0e-2, 8.3333333e-6}, {"SECB", 22, h * h, h * h * h * h / 12}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ModelRun m;
    runText(m, cantilever(c.type, 8, ""), kEigenInput);
    expectCompleted(m, c.name);
    const auto lambda = tableEigenvalues(m.lis);
    ASSERT_GE(lambda.size(), 3u);
    const double s = std::sqrt(kE * c.I / (kRho * c.A * 16.0)), w1 = 1.8751041 * 1.8751041 / 4.0 * s * 4.0,
                 w3 = 4.6940911 * 4.6940911 / 4.0 * s * 4.0;
    EXPECT_NEAR(std::sqrt(lambda[0]) / w1, 1.0, 0.005);
    EXPECT_NEAR(std::sqrt(lambda[1]) / w1, 1.0, 0.005);
    EXPECT_NEAR(std::sqrt(lambda[2]) / w3, 1.0, 0.02);
  }
}

// The SECB cantilever (solid square 0.05, L 2) under P = 1000 N along -x at its tip buckles at
// the Euler factor pi^2 EI / (4 L^2 P) = 67.471 (shear flexibility lowers it by about 0.1 %).
TEST(ElementPaths, SecbGeometricStiffnessBucklesTheCantilever) {
  const double h = 0.05, I = h * h * h * h / 12, P = 1000.0, L = 2.0;
  ModelRun m;
  runText(m, cantilever(22, 8, tFileCard("BNLOAD", {1, 0, 0, 0, 17, 6, -P, 0, 0, 0, 0, 0})), kBucklingInput);
  expectCompleted(m, "SECB buckling");
  EXPECT_TRUE(anyLineContains(m.lis, "- GEOMETRIC STIFFNESS MATRICES CALCULATED"));
  const auto found = stabilityFactors(m.lis);
  ASSERT_FALSE(found.empty());
  EXPECT_NEAR(found[0] / (kPi * kPi * kE * I / (4 * L * L * P)), 1.0, 0.01);
}

// BTSS line loads: q = 1000 N/m along z on every beam of the cantilever (L 2, 8 elements) bends
// its tip by the Timoshenko q L^4 / (8EI) + q L^2 / (2 G As) and turns it by -q L^3 / (6EI).
TEST(ElementPaths, BtssLineLoadBendsTheCantilever) {
  const double q = 1000.0, L = 2.0, I = 8.3333333e-6, G = kE / 2.6, As = 1.0e-2;
  std::string loads;
  for (int e = 1; e <= 8; ++e) loads += tFileCard("BELLO2", {1, 0, 0, 0, double(e), 9, 0, 1, 0, 0, 0, q, 0, 0, q, 0, 0, q});
  ModelRun m;
  runText(m, cantilever(23, 8, loads), kStaticInput);
  expectCompleted(m, "BTSS line load");
  const auto tip = displacementRow(m.lis, 17, 1);
  ASSERT_TRUE(tip.has_value());
  const double w = q * L * L * L * L / (8 * kE * I) + q * L * L / (2 * G * As), ry = -q * L * L * L / (6 * kE * I);
  EXPECT_NEAR((*tip)[2] / w, 1.0, 0.002);
  EXPECT_NEAR((*tip)[4] / ry, 1.0, 0.002);
}

}  // namespace
}  // namespace pelmox::e2e
