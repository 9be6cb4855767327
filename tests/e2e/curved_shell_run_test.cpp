// Whole runs of curved thick shells: a cantilever strip of eight 8-node SCQS or sixteen 6-node
// SCTS elements against beam theory with shear, PL^3/3EI + PL/(5/6 G A), the Scordelis-Lo roof
// and the pinched cylinder against their reference values, and elements that end the run with
// the element named (a midside node at a quarter of its side, zero thickness, nodes on one
// line). The runs print the layer stresses of every element and end with status 0; the strip's
// root stress is the beam's M·z/I at the stress point.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "e2e/print_tables.hpp"
#include "e2e/run_support.hpp"

namespace pelmox::e2e {
namespace {

constexpr const char* kStrip = "curved_shells/cantilever_strip";
constexpr const char* kTriangles = "curved_shells/triangle_strip";
constexpr const char* kLayered = "curved_shells/layered_quads";

// Runs MODEL with the element type of every GELMNT1 card set to ELTYP (0: as it stands).
// The fields of the stress-table line of ELEMENT, result case K and point S (element, case,
// point, X, Y, Z, five stresses, TRANSF, tag); nothing when there is none.
std::optional<std::vector<std::string>> stressRow(const std::vector<std::string>& lis, int element, int k,
                                                  int s) {
  for (const std::string& line : lis) {
    const auto f = printedFields(line);
    if (f.size() == 13 && f[0] == std::to_string(element) && f[1] == std::to_string(k) &&
        f[2] == std::to_string(s) && f[12].size() == 4)
      return f;
  }
  return std::nullopt;
}

void runWithType(ModelRun& r, const std::string& model, int eltyp) {
  r.folder.copyModel(model);
  if (eltyp > 0) {
    std::string fem = r.folder.text("T1.FEM");
    char field[17];
    std::snprintf(field, sizeof field, "%16.8E", double(eltyp));
    for (std::size_t at = fem.find("GELMNT1 "); at != std::string::npos; at = fem.find("GELMNT1 ", at + 1))
      fem.replace(at + 40, 16, field);  // the third field
    r.folder.write("T1.FEM", fem);
  }
  r.result = runPelmox(r.folder, {}, {}, 120);
  r.lis = r.folder.lines("PELMOX.LIS");
  r.mnt = r.folder.lines("FOR007");
  r.log = r.folder.lines("KELDAT.MLG");
}

TEST(CurvedShellDriver, CantileverStripAgainstBeamTheory) {
  // L 1, b 0.1, t 0.01, E 2.1E11, nu 0, P 1 along Z at the tip split 1/6, 2/3, 1/6; eight SCQS
  // or sixteen SCTS (each quadrilateral cut along a diagonal with a node at its centre).
  const double L = 1, b = 0.1, t = 0.01, E = 2.1e11, G = E / 2, I = b * t * t * t / 12;
  const double w = L * L * L / (3 * E * I) + L / (5.0 / 6.0 * G * b * t);
  EXPECT_NEAR(w, 1.904876e-4, 1e-10);
  // A sandwich triangle MCTS of one isotropic layer is the single-layer triangle; so is one of
  // two MORSSEL layers of half the thickness each, offset to their own mid-surfaces; so are the
  // sandwich quadrilateral MCQS of one layer and the layered LCQS of two GSLPLATE layers of half
  // the thickness each, with their GECC eccentricities of a quarter of it.
  struct Case {
    const char* model;
    int eltyp;
    const char* tag;  // the type tag of the stress table
  };
  const Case cases[] = {{kStrip, 0, "SCQS"},
                        {kTriangles, 0, "SCTS"},
                        {kTriangles, 27, "MCTS"},
                        {"curved_shells/sandwich_strip", 0, "MCTS"},
                        {"curved_shells/layered_strip", 0, "MCQS"},
                        {kLayered, 0, "LCQS"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.model) + " " + std::to_string(c.eltyp));
    ModelRun r;
    runWithType(r, c.model, c.eltyp);
    for (int node : {17, 26, 43}) {  // the three tip nodes
      const auto d = displacementRow(r.lis, node, 1);
      ASSERT_TRUE(d) << "node " << node;
      EXPECT_NEAR((*d)[2], w, 0.01 * w) << "node " << node;
      EXPECT_NEAR((*d)[4], -L * L / (2 * E * I), 0.01 * L * L / (2 * E * I)) << "node " << node;
      EXPECT_LT(std::fabs((*d)[0]) + std::fabs((*d)[1]) + std::fabs((*d)[5]), 1e-12);
    }
    // The clamped corner node of the symmetric quadrilateral mesh carries its share of the
    // force and of the moment PL (the triangles' diagonals share them out otherwise).
    if (c.model == std::string(kStrip)) {
      const auto root = reactionRow(r.lis, 1, 1);
      ASSERT_TRUE(root);
      EXPECT_NEAR((*root)[2], -1.0 / 6.0, 1e-4);
      EXPECT_NEAR((*root)[4], L / 6.0, 1e-4);
    }
    // Element 1's first stress point (XI = ZE = -1/sqrt(3)) carries the beam's M·z/I with
    // M = P (L - x); its stress line ends with the type tag.
    const auto first = stressRow(r.lis, 1, 1, 1);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->back(), c.tag);
    if (c.model == std::string(kStrip)) {
      const double g = 1.0 / std::sqrt(3.0), x = 0.0625 * (1.0 - g);
      const double sigma = (L - x) * (g * t / 2) / I;
      EXPECT_NEAR(std::stod((*first)[6]), sigma, 0.02 * sigma);
    }
    EXPECT_FALSE(anyLineContains(r.mnt, "ERROR RETURN FROM"));
    EXPECT_EQ(r.result.status, 0);
    expectOrderlyEnd(r.folder, r.result, c.model);
  }
}

// Two benchmarks of curved shells, quarter and octant models with their symmetry planes and
// rigid diaphragms: the Scordelis-Lo roof (R 25, L 50, 40 degrees, t 0.25, E 4.32E8, nu 0, 90
// per unit area as consistent nodal forces of each element, corners -A/12 and midsides A/3)
// deflects 0.3024 at the middle of its free edge; the pinched cylinder (R 300, L 600, t 3,
// E 3E6, nu 0.3, P 1) moves 1.8248E-5 inwards under the load.
TEST(CurvedShellDriver, ScordelisLoRoofAndPinchedCylinder) {
  struct Case {
    const char* model;
    int node;
    double expected, tolerance;
  };
  const Case cases[] = {{"curved_shells/scordelis_lo", 133, -0.3024, 0.02},
                        {"curved_shells/pinched_cylinder", 33, -1.8248e-5, 0.03}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    ModelRun r;
    runModel(r, c.model);
    const auto d = displacementRow(r.lis, c.node, 1);
    ASSERT_TRUE(d);
    EXPECT_NEAR((*d)[2], c.expected, c.tolerance * std::fabs(c.expected));
    EXPECT_EQ(r.result.status, 0);
  }
}

TEST(CurvedShellDriver, BadElementsEndTheRunNamingTheElement) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> edits;  // card lines replaced in T1.FEM
    const char* message;                                      // on the maintenance file
  };
  auto gcoord = [](int node, double x, double y) {
    char line[96];
    std::snprintf(line, sizeof line, "GCOORD  %16.8E%16.8E%16.8E%16.8E", double(node), x, y, 0.0);
    return std::string(line);
  };
  const Case cases[] = {
      {"midside node at a quarter of its side",
       {{gcoord(2, 0.0625, 0.0), gcoord(2, 0.03125, 0.0)}},
       " *** ERROR *** BAD ELEMENT SHAPE"},
      {"zero thickness",
       {{"GELTH     1.00000000E+00  1.00000000E-02", "GELTH     1.00000000E+00  0.00000000E+00"}},
       " *** ERROR RETURN FROM GTHI80"},
      {"all nodes of element 1 on one line",
       {{gcoord(27, 0.0, 0.1), gcoord(27, -0.125, 0.0)},
        {gcoord(28, 0.0625, 0.1), gcoord(28, 0.0625, 0.0)},
        {gcoord(29, 0.125, 0.1), gcoord(29, 0.25, 0.0)},
        {gcoord(18, 0.0, 0.05), gcoord(18, -0.0625, 0.0)},
        {gcoord(19, 0.125, 0.05), gcoord(19, 0.1875, 0.0)}},
       " *** ERROR RETURN FROM RCOS30 ***"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ModelRun r;
    r.folder.copyModel(kStrip);
    std::string fem = r.folder.text("T1.FEM");
    for (const auto& [from, to] : c.edits) {
      const auto at = fem.find(from);
      ASSERT_NE(at, std::string::npos) << from;
      fem.replace(at, from.size(), to);
    }
    r.folder.write("T1.FEM", fem);
    r.result = runPelmox(r.folder, {}, {}, 120);
    r.lis = r.folder.lines("PELMOX.LIS");
    r.mnt = r.folder.lines("FOR007");
    EXPECT_EQ(r.result.status, 2);
    EXPECT_TRUE(anyLineContains(r.mnt, c.message));
    EXPECT_TRUE(anyLineContains(r.mnt, " *** ERROR RETURN FROM ESQU80"));
    EXPECT_TRUE(anyLineContains(r.lis, " *** ERROR *** The run terminated for element number       1"));
    EXPECT_TRUE(anyLineContains(r.lis, "               Element type =  28 (SCQS, 8-n shell)"));
    EXPECT_FALSE(anyLineContains(r.lis, "LOADCASE    1"));
    expectOrderlyEnd(r.folder, r.result, c.what);
  }
}

// Free vibration of the strip (rho 7850), solved in core: the lowest modes are bending in XZ,
// f = (beta L)^2 / (2 pi) sqrt(EI / (rho A L^4)) with beta L 1.875104 and 4.694091, with the
// consistent mass (DYMA 1) and close below them with the diagonal one (DYMA 2). Without
// stresses to recover the run completes.
TEST(CurvedShellDriver, StripVibratesAsABeam) {
  const double E = 2.1e11, I = 0.1 * 1e-6 / 12, rhoA = 7850 * 1e-3, pi = 3.141592653589793;
  const double f1 = 1.875104 * 1.875104 / (2 * pi) * std::sqrt(E * I / rhoA);
  const double f2 = 4.694091 * 4.694091 / (2 * pi) * std::sqrt(E * I / rhoA);
  for (int dyma : {1, 2}) {
    SCOPED_TRACE(dyma);
    ModelRun r;
    r.folder.copyModel(kStrip);
    r.folder.write("PELMOX.INP", "HEAD Free vibration of the SCQS strip\nCMAS    0    2\nITOP    1\n"
                                 "EIGC    4    0    0    0    0    0    0    0    1\nIDTY    1\nDYMA    " +
                                     std::to_string(dyma) + "\nZ\n");
    r.result = runPelmox(r.folder, {}, {}, 120);
    EXPECT_EQ(r.result.status, 0) << r.result.stdErr;
    const std::vector<double> lambda = tableEigenvalues(r.folder.lines("PELMOX.LIS"));
    ASSERT_EQ(lambda.size(), 4u);
    const double h1 = std::sqrt(lambda[0]) / (2 * pi), h2 = std::sqrt(lambda[1]) / (2 * pi);
    if (dyma == 1) {
      EXPECT_NEAR(h1 / f1, 1.0, 2e-3);
      EXPECT_NEAR(h2 / f2, 1.0, 3e-3);
    } else {
      EXPECT_LT(h1, f1);
      EXPECT_GT(h1, 0.99 * f1);
    }
  }
}

// Two skins of h = 0.005 held at +-e = 0.01 from the mid-surface by their GECC eccentricities
// (a core of no stiffness): a beam of I = 2b(h^3/12 + h e^2) and shear area 2hb.
TEST(CurvedShellDriver, LayeredSandwichBendsAsItsSkinsByHand) {
  const double L = 1, b = 0.1, h = 0.005, e = 0.01, E = 2.1e11, G = E / 2;
  const double I = 2 * b * (h * h * h / 12 + h * e * e);
  const double w = L * L * L / (3 * E * I) + L / (5.0 / 6.0 * G * 2 * h * b), theta = -L * L / (2 * E * I);
  ModelRun r;
  r.folder.copyModel(kLayered);
  std::string fem = r.folder.text("T1.FEM");
  for (const char* sign : {"-", " "}) {
    const std::string from = std::string("1.00000000E+00 ") + sign + "2.50000000E-03";
    const std::size_t at = fem.find(from);
    ASSERT_NE(at, std::string::npos);
    fem.replace(at, from.size(), std::string("1.00000000E+00 ") + sign + "1.00000000E-02");
  }
  r.folder.write("T1.FEM", fem);
  r.result = runPelmox(r.folder, {}, {}, 120);
  const auto lis = r.folder.lines("PELMOX.LIS");
  for (int node : {17, 26, 43}) {
    const auto d = displacementRow(lis, node, 1);
    ASSERT_TRUE(d) << "node " << node;
    EXPECT_NEAR((*d)[2], w, 1e-4 * w) << "node " << node;
    EXPECT_NEAR((*d)[4], theta, -1e-4 * theta) << "node " << node;
  }
}

// Layered shells whose layer data are missing or wrong end the run at the element with the
// record named, never with a matrix.
TEST(CurvedShellDriver, LayeredShellsWithBadLayerDataEndAtTheElement) {
  struct Case {
    const char* model;
    int eltyp;
    const char* from;  // text of T1.FEM replaced by TO
    const char* to;
    std::vector<std::string> lines;
    const char* type;
  };
  const Case cases[] = {
      {kTriangles, 34, "", "", {"     BNTRCOS record for reference direction was not found."}, "  34 (LCTS, 6-n shell)"},
      {kLayered, 0, "GSLAYER   1.00000000E+00", "GSLAYER   7.00000000E+00",
       {"     GSLAYER for layer specification was not found.", "     Reference number in GELREF1 =       1"},
       "  35 (LCQS, 8-n shell)"},
      {kLayered, 0, "GSLPLATE  1.00000000E+00  1.00000000E+00  0.00000000E+00  1.00000000E+00",
       "GSLPLATE  1.00000000E+00  1.00000000E+00  0.00000000E+00  9.00000000E+00",
       {" *** ERROR in Input Interface File for element      1 layer no.  1",
        "     no. of eccentricity referencies is wrong in GSLPLATE record.",
        "     The number is negative or greater than the number of nodes."},
       "  35 (LCQS, 8-n shell)"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + c.to);
    ModelRun r;
    if (*c.from != '\0') {
      r.folder.copyModel(c.model);
      std::string fem = r.folder.text("T1.FEM");
      const std::size_t at = fem.find(c.from);
      ASSERT_NE(at, std::string::npos);
      fem.replace(at, std::string(c.from).size(), c.to);
      r.folder.write("T1.FEM", fem);
      r.result = runPelmox(r.folder, {}, {}, 120);
      r.lis = r.folder.lines("PELMOX.LIS");
      r.mnt = r.folder.lines("FOR007");
    } else {
      runWithType(r, c.model, c.eltyp);
    }
    EXPECT_EQ(r.result.status, 2);
    for (const std::string& line : c.lines) {
      EXPECT_TRUE(anyLineContains(r.lis, line)) << line;
      EXPECT_TRUE(anyLineContains(r.mnt, line)) << line;
    }
    EXPECT_TRUE(anyLineContains(r.mnt, " *** ERROR RETURN FROM LCIN80"));
    EXPECT_TRUE(anyLineContains(r.lis, std::string("               Element type =") + c.type));
    EXPECT_FALSE(anyLineContains(r.lis, "LOADCASE    1"));
    expectOrderlyEnd(r.folder, r.result, c.type);
  }
}

}  // namespace
}  // namespace pelmox::e2e
