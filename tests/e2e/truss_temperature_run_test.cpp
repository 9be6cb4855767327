// TrussTemperatureRun: two trusses along x (nodes at 0, 2, 4 m, the ends clamped, the middle
// node free in x only) heated through BEISTE records (tests/models/heated_truss_bar), with
// E = 2.1E11, alpha = 1.2E-5, A = 1.0E-4. Closed forms: a bar heated by dT between clamps has
// sigma = -E alpha dT and pushes the clamps with E A alpha dT; one of two bars heated by dT
// moves the middle node by alpha dT L / 2 and both carry -E alpha dT / 2.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "e2e/print_tables.hpp"
#include "e2e/run_support.hpp"

namespace pelmox::e2e {
namespace {

std::vector<std::string> fields(const std::string& line) { return printedFields(line); }

// DX of node 2 in load case LC: the lines "LOADCASE lc dx dy dz" after the node's line.
std::string middleDx(const std::vector<std::string>& lis, int lc) {
  int block = 0;
  for (const std::string& l : lis) {
    const auto f = fields(l);
    if (f.size() == 5 && f[0] == "LOADCASE") {
      if (f[1] == "1") ++block;
      if (block == 2 && f[1] == std::to_string(lc)) return f[2];
    }
  }
  return "";
}

// SIGX of truss ELEMENT in load case LC.
std::string sigx(const std::vector<std::string>& lis, int element, int lc) {
  for (const std::string& l : lis) {
    const auto f = fields(l);
    if (f.size() == 8 && f.back() == "TESS" && f[0] == std::to_string(element) &&
        f[1] == std::to_string(lc))
      return f[6];
  }
  return "";
}

// FX of NODE in load case LC of the reaction table (three freedoms a node).
std::string reactionX(const std::vector<std::string>& lis, int node, int lc) {
  bool inside = false;
  int current = 0;
  for (const std::string& l : lis) {
    if (l.find("REACTION FORCES IN NODES") != std::string::npos) inside = true;
    if (!inside) continue;
    auto f = fields(l);
    if (f.size() == 5) {
      current = std::atoi(f[0].c_str());
      f.erase(f.begin());
    }
    if (f.size() == 4 && current == lc && f[0] == std::to_string(node)) return f[1];
  }
  return "";
}

TEST(TrussTemperatureRun, HeatedBarsAgainstClosedForms) {
  ModelRun r;
  runModel(r, "heated_truss_bar");
  EXPECT_EQ(r.result.status, 0) << r.result.stdErr;
  expectOrderlyEnd(r.folder, r.result, "heated_truss_bar");
  struct Case {
    int lc;
    const char* dx;    // node 2, printed 1PE12.5
    const char* sigx;  // both bars, printed 1PE10.3
    const char* reaction;  // FX at node 1, printed 1PE13.5 (node 3 the negative)
  };
  const Case cases[] = {
      {1, "0.00000E+00", "-2.520E+08", "2.52000E+04"},  // both bars dT 100
      {2, "1.20000E-03", "-1.260E+08", "1.26000E+04"},  // bar 1 only
      {3, "3.00000E-04", "-3.150E+07", "3.15000E+03"},  // node temperatures 20 and 30: their mean 25
  };
  for (const Case& c : cases) {
    const std::string what = "load case " + std::to_string(c.lc);
    EXPECT_EQ(middleDx(r.lis, c.lc), c.dx) << what;
    EXPECT_EQ(sigx(r.lis, 1, c.lc), c.sigx) << what;
    EXPECT_EQ(sigx(r.lis, 2, c.lc), c.sigx) << what;
    EXPECT_EQ(reactionX(r.lis, 1, c.lc), c.reaction) << what;
    EXPECT_EQ(reactionX(r.lis, 3, c.lc), "-" + std::string(c.reaction)) << what;
    const auto sums = printedLoadSums(r.lis, c.lc);
    ASSERT_EQ(sums.size(), 9u) << what;
    for (const std::string& s : sums) EXPECT_EQ(s, "0.0000E+00") << what << " load sums";
  }
  EXPECT_TRUE(anyLineContains(r.lis, " *** W A R N I N G : TEMPERATURE LOAD ON ELEMENT NO.    1 (TRUSS ELEMENT)."));
  EXPECT_TRUE(anyLineContains(r.lis, "DIFFERENT TEMPERATURES SPECIFIED IN THE NODES (  2.0000E+01 AND   3.0000E+01)"));
  EXPECT_TRUE(anyLineContains(r.lis, "AVERAGE VALUE =   2.5000E+01 USED IN CALCULATION."));
}

// A temperature difference across a truss (LOTYP 2) cannot be taken: the run ends with its
// error, LITU80's flag -3 on the maintenance file and the final error box.
TEST(TrussTemperatureRun, TemperatureDifferenceOnATrussEndsTheRun) {
  ModelRun r;
  r.folder.copyModel("heated_truss_bar");
  std::string fem = r.folder.text("T1.FEM");
  const std::string card = "BEISTE    3.00000000E+00  1.00000000E+00";
  const auto at = fem.find(card);
  ASSERT_NE(at, std::string::npos);
  fem.replace(at, card.size(), "BEISTE    3.00000000E+00  2.00000000E+00");
  r.folder.write("T1.FEM", fem);
  r.result = runPelmox(r.folder, {}, {}, 120);
  r.lis = r.folder.lines("PELMOX.LIS");
  r.mnt = r.folder.lines("FOR007");
  EXPECT_EQ(r.result.status, 2);
  expectOrderlyEnd(r.folder, r.result, "LOTYP 2");
  EXPECT_TRUE(anyLineContains(r.mnt, " *** ERROR RETURN FROM LITU80"));
  EXPECT_TRUE(anyLineContains(r.mnt, "     ERROR FLAG =   -3"));
  EXPECT_TRUE(anyLineContains(r.lis, " (TRUSS ELEMENT): LOTYP  2 IN BEISTE MUST BE 1."));
  EXPECT_FALSE(r.folder.has("R1.ZUU"));
}

}  // namespace
}  // namespace pelmox::e2e
