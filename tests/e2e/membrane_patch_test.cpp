// Whole runs of membrane models: the MacNeal-Harder patch of five LQUA and of ten CSTA under the
// corner forces of a constant stress (exact linear field at the inner nodes, the LQUA's
// uniform stress at its stress points), strips of LQUA
// and IQQE under an end couple (exact beam deflection) and a tip shear, and bad elements that
// end the run with the element named. Displacements are read from the print file as printed.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/run_support.hpp"

namespace pelmox::e2e {
namespace {

// The printed displacement line of NODE in load case LC ("" when absent): the node's line
// (number and three coordinates) followed by its LOADCASE lines.
std::string displacementLine(const std::vector<std::string>& lis, int node, int lc) {
  bool atNode = false;
  for (const std::string& l : lis) {
    std::istringstream in(l);
    std::string first;
    if (!(in >> first)) continue;
    if (first == "LOADCASE") {
      int c = 0;
      if (atNode && in >> c && c == lc) return l;
      continue;
    }
    double x, y, z;
    std::string rest;
    atNode = first == std::to_string(node) && (in >> x >> y >> z) && !(in >> rest) &&
             l.find('E') != std::string::npos;
  }
  return "";
}
std::array<double, 3> displacement(const std::vector<std::string>& lis, int node, int lc) {
  std::istringstream in(displacementLine(lis, node, lc));
  std::string word;
  int c = 0;
  std::array<double, 3> d{NAN, NAN, NAN};
  in >> word >> c >> d[0] >> d[1] >> d[2];
  return d;
}

// The analysis ran to its end, stresses included.
void expectSolved(const ModelRun& r, int eltyp) {
  EXPECT_EQ(r.result.status, 0) << r.result.stdErr;
  const std::string type = std::to_string(eltyp);
  EXPECT_FALSE(anyLineContains(r.mnt, "     ELTYP =" + std::string(6 - type.size(), ' ') + type +
                                          " FOR ISE =     1 IS NOT IMPLEMENTED"));
  EXPECT_FALSE(anyLineContains(r.mnt, "*** ERROR RETURN FROM EM"));
}

TEST(MembranePatch, PatchesReproduceTheLinearField) {
  // sigma_x = sigma_y = 1333.33, tau = 400 with E 1e6, nu 0.25: u = 1e-3 (x + y), v = 1e-3 y.
  const std::array<std::array<double, 2>, 8> xy = {{{0, 0}, {0.24, 0}, {0.24, 0.12}, {0, 0.12},
                                                    {0.04, 0.02}, {0.18, 0.03}, {0.16, 0.08}, {0.08, 0.08}}};
  struct Case {
    int node;
    const char* printed;
  } printed[] = {{5, "6.00000E-05  2.00000E-05"}, {7, "2.40000E-04  8.00000E-05"}, {3, "3.60000E-04  1.20000E-04"}};
  for (const auto& [model, eltyp] : {std::pair{"membranes/lqua_patch", 9}, std::pair{"membranes/csta_patch", 3}}) {
    SCOPED_TRACE(model);
    ModelRun r;
    runModel(r, model);
    expectSolved(r, eltyp);
    for (int n = 1; n <= 8; ++n) {
      const auto d = displacement(r.lis, n, 1);
      EXPECT_NEAR(d[0], 1e-3 * (xy[n - 1][0] + xy[n - 1][1]), 1e-12) << "node " << n;
      EXPECT_NEAR(d[1], 1e-3 * xy[n - 1][1], 1e-12) << "node " << n;
      EXPECT_EQ(d[2], 0.0) << "node " << n;
    }
    for (const auto& c : printed)
      EXPECT_NE(displacementLine(r.lis, c.node, 1).find(c.printed), std::string::npos)
          << displacementLine(r.lis, c.node, 1);
  }
}

TEST(MembranePatch, QuadrilateralPatchHasTheUniformStressAtEveryStressPoint) {
  // The LQUA patch: E 1e6, nu 0.25, strains 1e-3, 1e-3, 1e-3 (engineering shear) give sigma_x =
  // sigma_y = E / (1 - nu) 1e-3 = 1333.33 and tau = G 1e-3 = 400 (closed form) at the four
  // corners and the centre of each of the five elements. The stress recovery forms A1 without
  // the stiffness; a wrong mode amplitude would show on the distorted inner elements.
  ModelRun r;
  runModel(r, "membranes/lqua_patch");
  expectSolved(r, 9);
  int lines = 0;
  for (const std::string& l : r.lis) {
    if (l.size() < 4 || l.compare(l.size() - 4, 4, "LQUA") != 0) continue;
    std::istringstream in(l);
    int element = 0, lc = 0, point = 0;
    double x, y, z, sig[3];
    if (!(in >> element >> lc >> point >> x >> y >> z >> sig[0] >> sig[1] >> sig[2])) continue;
    ++lines;
    EXPECT_NEAR(sig[0], 4000.0 / 3.0, 0.5) << l;  // printed to 4 digits
    EXPECT_NEAR(sig[1], 4000.0 / 3.0, 0.5) << l;
    EXPECT_NEAR(sig[2], 400.0, 0.05) << l;
  }
  EXPECT_EQ(lines, 5 * 5);
}

TEST(MembranePatch, StripsAgainstBeamTheory) {
  // L 6, h 0.2, t 0.1, E 1e7, nu 0.3, end couple M = 1: tip deflection M L^2 / 2EI = 0.027,
  // exact for LQUA (tip corners 7 and 14) and IQQE (mid-height tip node 33). Unit tip shear on
  // the clamped LQUA strip (case 2): 0.1081 by beam theory with shear, within 2 %.
  struct Case {
    const char* model;
    int eltyp;
    std::vector<int> tips;
  } cases[] = {{"membranes/lqua_strip", 9, {7, 14}}, {"membranes/iqqe_strip", 8, {33}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.model);
    ModelRun r;
    runModel(r, c.model);
    expectSolved(r, c.eltyp);
    for (int tip : c.tips) {
      const std::string line = displacementLine(r.lis, tip, 1);
      EXPECT_NE(line.find(" 2.70000E-02 "), std::string::npos) << "node " << tip << ": " << line;
    }
    if (c.eltyp == 9) {
      const double shear = displacement(r.lis, 14, 2)[1];
      EXPECT_NEAR(shear / 0.1081, 1.0, 0.02) << shear;
    }
  }
}

TEST(MembranePatch, BadElementsEndTheRunNamingTheElement) {
  const std::string gelth = "GELTH     1.00000000E+00  1.00000000E-03  0.00000000E+00  0.00000000E+00\n";
  struct Case {
    const char* name;
    const char* model;
    std::string edit, replacement;
    std::vector<std::string> lis, mnt;
  } cases[] = {
      {"sliver", "membranes/csta_sliver", "", "",
       {"               Element type =   3 (CSTA, 3-n membrane)"},
       {" *** ERROR Return from CSTA31 ***", " *** ERROR RETURN FROM EMPC80", "     ERROR FLAG =   -6"}},
      {"zero thickness", "membranes/lqua_patch", gelth,
       "GELTH     1.00000000E+00  0.00000000E+00  0.00000000E+00  0.00000000E+00\n",
       {" *** ERROR *** ZERO THICKNESS WAS SPECIFIED FOR ELEMENT NO.     1",
        "               Element type =   9 (LQUA, 4-n membrane)"},
       {" *** ERROR RETURN FROM EMQU80", "     ERROR FLAG =  -45"}},
      {"negative thickness", "membranes/csta_patch", gelth,
       "GELTH     1.00000000E+00 -1.00000000E-03  0.00000000E+00  0.00000000E+00\n",
       {"     Negative thickness was specified for elem.     1"},
       {" *** ERROR RETURN FROM EMPC80", "     ERROR FLAG =  -45"}},
      {"no thickness record", "membranes/lqua_patch", gelth, "",
       {"      Geometry data with reference no.       1 was not found"},
       {" *** ERROR RETURN FROM EMQU80", "     ERROR FLAG =   -4"}},
      {"no material record", "membranes/csta_patch", "MISOSEL   1.0", "MISOSEL   2.0",
       {"      Material data with reference no.       1 was not found"},
       {" *** ERROR RETURN FROM EMPC80", "     ERROR FLAG =   -4"}},
      {"coinciding nodes", "membranes/csta_sliver", "GCOORD    2.00000000E+00  1.00000000E+01",
       "GCOORD    2.00000000E+00  0.00000000E+00",
       {" *** ERROR *** Bad element shape", "               Local X-axis cannot be defined"},
       {" *** ERROR RETURN FROM COPL80 ***", " *** ERROR RETURN FROM EMPC80", "     ERROR FLAG =  -55"}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    ModelRun r;
    r.folder.copyModel(c.model);
    if (!c.edit.empty()) {
      std::string t = r.folder.text("T1.FEM");
      const std::size_t at = t.find(c.edit);
      ASSERT_NE(at, std::string::npos) << c.edit;
      t.replace(at, c.edit.size(), c.replacement);
      r.folder.write("T1.FEM", t);
    }
    r.result = runPelmox(r.folder, {}, {}, 120);
    r.lis = r.folder.lines("PELMOX.LIS");
    r.mnt = r.folder.lines("FOR007");
    EXPECT_EQ(r.result.status, 2) << r.result.stdErr;
    EXPECT_TRUE(anyLineContains(r.lis, " *** ERROR *** The run terminated for element number       1"));
    for (const auto& l : c.lis) EXPECT_TRUE(anyLineContains(r.lis, l)) << l;
    for (const auto& l : c.mnt) EXPECT_TRUE(anyLineContains(r.mnt, l)) << l;
    EXPECT_TRUE(anyLineContains(r.lis, "*  Check for error messages above.")) << "the final error box";
    EXPECT_FALSE(anyLineContains(r.lis, "LOADCASE    1 ")) << "no displacements";
    expectOrderlyEnd(r.folder, r.result, c.name);
  }
}

}  // namespace
}  // namespace pelmox::e2e
