// Whole runs of solid models: a 20-node brick in tension, the seven-element patch of 8-node
// bricks under a uniform stress (exact linear field at the inner nodes, the uniform stress at
// every stress point), the straight
// cantilever of six 20-node bricks against beam theory with shear, and bad elements that end
// the run with the element named; tetrahedra and prisms in hydrostatic stress. The
// displacements and stresses are read from the print file.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/run_support.hpp"

namespace pelmox::e2e {
namespace {

struct NodeResult {
  std::array<double, 3> x{};
  std::map<int, std::array<double, 3>> cases;  // load case -> DX, DY, DZ
  std::map<int, std::string> lines;            // load case -> the printed line
};

struct SolidRun {
  RunFolder folder;
  RunResult result;
  std::vector<std::string> lis, mnt;
  std::map<int, NodeResult> nodes;
};

// The displacement print: a node line (number, X, Y, Z) followed by its LOADCASE lines. Other
// prints have lines of a number and three values too (the load resultants): a node's
// coordinates are taken only from a line that a LOADCASE line follows.
void readDisplacements(SolidRun& r) {
  int current = 0;
  std::array<double, 3> at{};
  for (const std::string& l : r.lis) {
    std::istringstream in(l);
    std::string first;
    if (!(in >> first)) continue;
    if (first == "LOADCASE" && current > 0) {
      int lc = 0;
      std::array<double, 3> d{};
      if (in >> lc >> d[0] >> d[1] >> d[2]) {
        r.nodes[current].x = at;
        r.nodes[current].cases[lc] = d;
        r.nodes[current].lines[lc] = l;
      }
      continue;
    }
    current = 0;
    if (first.find_first_not_of("0123456789") != std::string::npos) continue;
    std::array<double, 3> x{};
    std::string rest;
    if (in >> x[0] >> x[1] >> x[2] && !(in >> rest) && l.find('E') != std::string::npos) {
      current = std::stoi(first);
      at = x;
    }
  }
}

void run(SolidRun& r, const std::string& model, const std::string& edit = {},
         const std::string& replacement = {}) {
  r.folder.copyModel("solids/" + model);
  if (!edit.empty()) {
    std::string t = r.folder.text("T1.FEM");
    const std::size_t at = t.find(edit);
    ASSERT_NE(at, std::string::npos) << edit;
    t.replace(at, edit.size(), replacement);
    r.folder.write("T1.FEM", t);
  }
  r.result = runPelmox(r.folder, {}, {}, 120);
  r.lis = r.folder.lines("PELMOX.LIS");
  r.mnt = r.folder.lines("FOR007");
  readDisplacements(r);
}

// A line of the solid stress table: element, result case, point, X Y Z and the six stresses.
struct StressLine {
  std::string text;
  double x[3] = {}, sig[6] = {};
  int point = 0;
};

// The stress table lines of the print file that end with TAG (and, unless ANY_EXPONENT, hold
// a value of exponent +00).
std::vector<StressLine> stressLines(const SolidRun& r, const std::string& tag, bool anyExponent = false) {
  std::vector<StressLine> out;
  for (const std::string& l : r.lis) {
    if (l.find(tag) == std::string::npos || (!anyExponent && l.find("E+00") == std::string::npos)) continue;
    std::istringstream in(l);
    StressLine s;
    s.text = l;
    int element = 0, lc = 0;
    if (!(in >> element >> lc >> s.point >> s.x[0] >> s.x[1] >> s.x[2])) continue;
    for (double& v : s.sig) in >> v;
    if (in) out.push_back(s);
  }
  return out;
}

// The analysis ran to its end, the solid's stresses included.
void expectSolved(const SolidRun& r, int eltyp) {
  EXPECT_EQ(r.result.status, 0) << r.result.stdErr;
  EXPECT_FALSE(anyLineContains(r.mnt, "     ELTYP =    " + std::to_string(eltyp) + " FOR ISE ="))
      << "a solid without its stress routine";
  EXPECT_FALSE(anyLineContains(r.mnt, "*** ERROR RETURN FROM EV"));
}

TEST(SolidDriver, TwentyNodeBrickInTensionHasTheUniformStrain) {
  // sigma_z = 1000, E 1e6, nu 0.25 on the unit cube with rollers: w = z e-3, u = -x 2.5e-4.
  SolidRun r;
  run(r, "ihex_cube");
  expectSolved(r, 20);
  ASSERT_EQ(r.nodes.size(), 20u);
  for (const auto& [n, node] : r.nodes) {
    ASSERT_EQ(node.cases.count(1), 1u) << n;
    const auto& d = node.cases.at(1);
    EXPECT_NEAR(d[2], 1.0e-3 * node.x[2], 1e-10) << n;
    EXPECT_NEAR(d[0], -2.5e-4 * node.x[0], 1e-10) << n;
    EXPECT_NEAR(d[1], -2.5e-4 * node.x[1], 1e-10) << n;
    if (node.x[2] == 1.0) {
      EXPECT_NE(node.lines.at(1).find("1.00000E-03"), std::string::npos) << node.lines.at(1);
    }
    if (node.x[0] == 1.0) {
      EXPECT_NE(node.lines.at(1).find("-2.50000E-04"), std::string::npos) << node.lines.at(1);
    }
  }
}

TEST(SolidDriver, SevenBrickPatchReproducesTheLinearField) {
  // Corner forces of sigma = 2000, tau = 400: exact u = 1e-3 (x + y + z), v = 1e-3 (y + z),
  // w = 1e-3 z at every node, inner ones included (needs the centre Jacobian of the modes).
  SolidRun r;
  run(r, "lhex_patch");
  expectSolved(r, 21);
  ASSERT_EQ(r.nodes.size(), 16u);
  for (const auto& [n, node] : r.nodes) {
    const auto& x = node.x;
    const auto& d = node.cases.at(1);
    EXPECT_NEAR(d[0], 1e-3 * (x[0] + x[1] + x[2]), 5e-9) << n;
    EXPECT_NEAR(d[1], 1e-3 * (x[1] + x[2]), 5e-9) << n;
    EXPECT_NEAR(d[2], 1e-3 * x[2], 5e-9) << n;
  }
  struct Case {
    int node;
    const char* line;
  } cases[] = {{9, "7.83000E-04  5.34000E-04  1.92000E-04"}, {8, "3.00000E-03  2.00000E-03  1.00000E-03"}};
  for (const auto& c : cases) EXPECT_NE(r.nodes[c.node].lines[1].find(c.line), std::string::npos) << r.nodes[c.node].lines[1];
}

TEST(SolidDriver, SevenBrickPatchHasTheUniformStressAtEveryStressPoint) {
  // The same patch: E 1e6, nu 0.25 and the exact field give every engineering strain 1e-3, so
  // sigma = E / (1 - 2 nu) 1e-3 = 2000 and tau = G 1e-3 = 400 at the 8 points of each brick
  // (closed form). The stress recovery forms each brick's condensation matrices without its
  // stiffness; a mode amplitude it got wrong would show here on the distorted inner brick.
  SolidRun r;
  run(r, "lhex_patch");
  expectSolved(r, 21);
  const auto lines = stressLines(r, " LHEX", true);
  ASSERT_EQ(lines.size(), 7u * 8u);
  const double want[6] = {2000, 2000, 2000, 400, 400, 400};
  for (const StressLine& l : lines)
    for (int k = 0; k < 6; ++k) EXPECT_NEAR(l.sig[k], want[k], 0.5) << l.text;  // printed to 4 digits
}

// The support card of a root node of the cantilever: which of u, v, w are held.
std::string rootSupport(int node, bool u, bool v, bool w) {
  char text[200];
  std::snprintf(text, sizeof text,
                "BNBCD   %16.8E%16.8E%16.8E%16.8E\n        %16.8E%16.8E%16.8E%16.8E\n",
                static_cast<double>(node), 3.0, u ? 1.0 : 0.0, v ? 1.0 : 0.0, w ? 1.0 : 0.0, 0.0,
                0.0, 0.0);
  return text;
}

TEST(SolidDriver, StraightCantileverAgainstBeamTheory) {
  // L 6, depth 0.2, thickness 0.1, E 1e7, nu 0.3, unit tip shear as the tip face's consistent
  // shares: 0.1081 in plane (case 1, along the depth) and 0.4321 out of plane (case 2), beam
  // theory with shear. Six 20-node bricks with the default selective rule reach them within
  // 0.1 % when the root is clamped as beam theory clamps it (u held on the root face, v on its
  // line y = 0, w on its line z = 0). Holding v and w on the whole root face too keeps the root
  // from its Poisson contraction: 2.5 % stiffer in plane and 3 % out of plane on this mesh, a
  // local stiffening that refinement along the beam removes.
  std::string beamClamp, fixedRoot;
  const double rootY[8] = {-0.1, 0, 0.1, 0.1, 0.1, 0, -0.1, -0.1};
  const double rootZ[8] = {-0.05, -0.05, -0.05, 0, 0.05, 0.05, 0.05, 0};
  for (int n = 1; n <= 8; ++n) {
    beamClamp += rootSupport(n, true, rootY[n - 1] == 0, rootZ[n - 1] == 0);
    fixedRoot += rootSupport(n, true, true, true);
  }
  struct Case {
    const char* name;
    std::string edit, replacement;
    double low[2], high[2];  // bounds of the two deflections over 0.1081 and 0.4321
  } cases[] = {{"beam clamp", "", "", {0.999, 0.999}, {1.001, 1.001}},
               {"root face held", beamClamp, fixedRoot, {0.97, 0.965}, {0.98, 0.975}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SolidRun r;
    run(r, "ihex_cantilever", c.edit, c.replacement);
    EXPECT_NE(r.folder.text("T1.FEM").find(c.edit.empty() ? beamClamp : fixedRoot),
              std::string::npos);
    expectSolved(r, 20);
    int tip = 0;
    for (const auto& [n, node] : r.nodes)
      if (node.x[0] == 6.0 && node.x[1] == 0.1 && node.x[2] == 0.05) tip = n;
    ASSERT_GT(tip, 0);
    const double ratio[2] = {r.nodes[tip].cases[1][1] / 0.1081, r.nodes[tip].cases[2][2] / 0.4321};
    for (int d = 0; d < 2; ++d) {
      EXPECT_GE(ratio[d], c.low[d]) << (d ? "out of plane" : "in plane");
      EXPECT_LE(ratio[d], c.high[d]) << (d ? "out of plane" : "in plane");
    }
  }
}

TEST(SolidDriver, BadElementsEndTheRunNamingTheElement) {
  const std::string ref =
      "GELREF1   1.00000000E+00  1.00000000E+00  0.00000000E+00  0.00000000E+00";
  const std::string withInt =
      "GELREF1   1.00000000E+00  1.00000000E+00  0.00000000E+00  7.00000000E+00";
  struct Case {
    const char* name;
    const char* model;
    std::string edit, replacement;
    std::vector<std::string> lis, mnt;
  } cases[] = {
      {"inverted 8-node brick", "lhex_patch",
       "GELMNT1   1.00000000E+00  1.00000000E+00  2.10000000E+01  0.00000000E+00\n"
       "          1.50000000E+01  1.10000000E+01  9.00000000E+00  1.30000000E+01\n"
       "          1.60000000E+01  1.20000000E+01  1.00000000E+01  1.40000000E+01",
       "GELMNT1   1.00000000E+00  1.00000000E+00  2.10000000E+01  0.00000000E+00\n"
       "          1.60000000E+01  1.20000000E+01  1.00000000E+01  1.40000000E+01\n"
       "          1.50000000E+01  1.10000000E+01  9.00000000E+00  1.30000000E+01",
       {" *** ERROR *** The run terminated for element number       1",
        "               Element type =  21 (LHEX, 8-n hexahedron)"},
       {" *** ERROR RETURN FROM LHEX31", " *** ERROR RETURN FROM EVLH80"}},
      {"missing integration record", "ihex_cube", ref, withInt,
       {"      Data for integration points with reference no.       7 was not found",
        " *** ERROR *** The run terminated for element number       1",
        "               Element type =  20 (IHEX, 20-n hexahedron)"},
       {" *** ERROR RETURN FROM EVHI80", "     ERROR FLAG =   -4"}},
      {"illegal order", "ihex_cube", ref, withInt,
       {"               Element type =  20 (IHEX, 20-n hexahedron)"},
       {" *** ERROR RETURN FROM IHEX31 ***", "     ERROR FLAG =   -3"}},
  };
  for (auto& c : cases) {
    SolidRun r;
    if (std::string(c.name) == "illegal order") {  // a GELINT record 7 asking for 5 points
      r.folder.copyModel(std::string("solids/") + c.model);
      std::string t = r.folder.text("T1.FEM");
      t.replace(t.find(c.edit), c.edit.size(), c.replacement);
      t.replace(t.find("IEND"), 4,
                "GELINT    7.00000000E+00  1.00000000E+00  5.00000000E+00  0.00000000E+00\nIEND");
      r.folder.write("T1.FEM", t);
      r.result = runPelmox(r.folder, {}, {}, 120);
      r.lis = r.folder.lines("PELMOX.LIS");
      r.mnt = r.folder.lines("FOR007");
    } else {
      run(r, c.model, c.edit, c.replacement);
    }
    EXPECT_EQ(r.result.status, 2) << c.name << r.result.stdErr;
    for (const auto& l : c.lis) EXPECT_TRUE(anyLineContains(r.lis, l)) << c.name << ": " << l;
    for (const auto& l : c.mnt) EXPECT_TRUE(anyLineContains(r.mnt, l)) << c.name << ": " << l;
    EXPECT_FALSE(anyLineContains(r.lis, "LOADCASE    1")) << c.name << ": no displacements";
  }
}

TEST(SolidHydrostatic, FourNodeTetrahedronUnderPressureIsInHydrostaticStress) {
  // Rollers on the three coordinate faces, p = 6 on the sloping face as -(1, 1, 1) at each of
  // its nodes, E 1e6, nu 0.25: u = -p (1 - 2 nu)/E x, every normal stress -p, no shear.
  SolidRun r;
  run(r, "tetr_hydrostatic");
  expectSolved(r, 33);
  ASSERT_EQ(r.nodes.size(), 4u);
  for (const auto& [n, node] : r.nodes) {
    const auto& d = node.cases.at(1);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(d[i], -3.0e-6 * node.x[i], 1e-12) << n << " " << i;
  }
  EXPECT_NE(r.nodes[3].lines[1].find("-3.00000E-06  0.00000E+00  0.00000E+00"), std::string::npos)
      << r.nodes[3].lines[1];
  const auto lines = stressLines(r, "TETR");
  for (const StressLine& l : lines) {
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(l.sig[i], -6.0, 1e-6) << l.text;
    for (int i = 3; i < 6; ++i) EXPECT_NEAR(l.sig[i], 0.0, 1e-6) << l.text;
    EXPECT_NEAR(l.x[0], 0.25, 1e-9) << l.text;
  }
  EXPECT_FALSE(lines.empty());

  // Nodes 2 and 3 swapped: the element turned inside out ends the run.
  SolidRun bad;
  run(bad, "tetr_hydrostatic",
      "          1.00000000E+00  2.00000000E+00  3.00000000E+00  4.00000000E+00",
      "          1.00000000E+00  3.00000000E+00  2.00000000E+00  4.00000000E+00");
  EXPECT_EQ(bad.result.status, 2) << bad.result.stdErr;
  EXPECT_TRUE(anyLineContains(bad.mnt, " *** ERROR RETURN FROM TETB30") ||
              anyLineContains(bad.lis, " *** ERROR RETURN FROM TETB30"));
  EXPECT_TRUE(anyLineContains(bad.lis, " *** ERROR *** The run terminated for element number       1"));
  EXPECT_FALSE(anyLineContains(bad.lis, "LOADCASE    1")) << "no displacements";
}

TEST(SolidHydrostatic, QuadraticTetrahedronAndPrismsUnderPressureAreInHydrostaticStress) {
  // Rollers on the coordinate planes, p = 6 on every other face as the consistent nodal forces
  // of its face (10-node tetrahedron: -p/6 (1, 1, 1) at the sloping face's midside nodes; prisms:
  // A/4 per node on a 4-node side, A/3 on a 3-node triangle, -A/12 at the corners and A/3 at
  // the midsides of an 8-node side and A/3 at the midsides of a 6-node triangle), E 1e6, nu
  // 0.25: u = -p (1 - 2 nu)/E x at every node, sigma = -p at every stress point, no shear.
  struct Case {
    const char* model;
    int eltyp;
    const char* tag;
    size_t nodes, points;
    std::array<double, 3> firstPoint;  // kernel point 1
  } cases[] = {
      {"itet_hydrostatic", 31, "ITET", 10, 4, {0.138196601125, 0.138196601125, 0.138196601125}},
      {"tpri_hydrostatic", 32, "TPRI", 6, 2, {1.0 / 3, 1.0 / 3, 0.5 - 0.5 / std::sqrt(3.0)}},
      {"ipri_hydrostatic", 30, "IPRI", 15, 8, {1.0 / 3, 1.0 / 3, 0.5 - 0.5 / std::sqrt(3.0)}},
  };
  for (const auto& c : cases) {
    SolidRun r;
    run(r, c.model);
    expectSolved(r, c.eltyp);
    ASSERT_EQ(r.nodes.size(), c.nodes) << c.model;
    for (const auto& [n, node] : r.nodes) {
      const auto& d = node.cases.at(1);
      for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(d[i], -3.0e-6 * node.x[i], 1e-12) << c.model << " node " << n << " " << i;
      for (int i = 0; i < 3; ++i) {
        if (node.x[i] == 1.0) {
          EXPECT_NE(node.lines.at(1).find("-3.00000E-06"), std::string::npos)
              << c.model << ": " << node.lines.at(1);
        }
      }
    }
    const auto lines = stressLines(r, c.tag);
    ASSERT_EQ(lines.size(), c.points) << c.model;
    for (const StressLine& l : lines) {
      for (int i = 0; i < 3; ++i) EXPECT_NEAR(l.sig[i], -6.0, 1e-6) << c.model << ": " << l.text;
      for (int i = 3; i < 6; ++i) EXPECT_NEAR(l.sig[i], 0.0, 1e-6) << c.model << ": " << l.text;
    }
    EXPECT_EQ(lines[0].point, 1) << c.model;
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(lines[0].x[i], c.firstPoint[i], 6e-4) << c.model;
  }

  // The prism turned inside out (nodes 1, 2 and 4, 5 exchanged) ends the run.
  SolidRun bad;
  run(bad, "tpri_hydrostatic",
      "          1.00000000E+00  2.00000000E+00  3.00000000E+00  4.00000000E+00\n"
      "          5.00000000E+00",
      "          2.00000000E+00  1.00000000E+00  3.00000000E+00  5.00000000E+00\n"
      "          4.00000000E+00");
  EXPECT_EQ(bad.result.status, 2) << bad.result.stdErr;
  EXPECT_TRUE(anyLineContains(bad.mnt, " *** ERROR RETURN FROM TPJA30") ||
              anyLineContains(bad.lis, " *** ERROR RETURN FROM TPJA30"));
  EXPECT_TRUE(anyLineContains(bad.lis, " *** ERROR *** The run terminated for element number       1"));
  EXPECT_FALSE(anyLineContains(bad.lis, "LOADCASE    1")) << "no displacements";
}

}  // namespace
}  // namespace pelmox::e2e
