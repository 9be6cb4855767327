// Whole runs of the transition solids: a cantilever strip (L 2, b 0.2, t 0.1, E 2.1E11, nu 0)
// of 20-node bricks on its root half, one TRS2 joining them to SCQS shells on its tip half,
// against beam theory with shear and against the same strip of bricks throughout; a single
// TRS2 whose bad data end the run with the element named.
// Load case 1: unit tip force along Z (w = PL^3/3EI + PL/(5/6 G A)); load case 2: pressure 10
// on the top faces of the first metre, bricks and transition (BEUSLO through LSTR80), q = 2 on
// a = 1: w = -(q a^3 (4L - a)/24EI + q a^2/(2 5/6 G A)).
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "e2e/print_tables.hpp"
#include "e2e/run_support.hpp"

namespace pelmox::e2e {
namespace {

constexpr double kL = 2, kB = 0.2, kT = 0.1, kE = 2.1e11, kG = kE / 2;
constexpr double kI = kB * kT * kT * kT / 12, kA = kB * kT;

double tipForceDeflection() { return kL * kL * kL / (3 * kE * kI) + kL / (5.0 / 6.0 * kG * kA); }
double pressureDeflection() {
  const double q = 10 * kB, a = 1;
  return -(q * a * a * a * (4 * kL - a) / (24 * kE * kI) + q * a * a / (2 * 5.0 / 6.0 * kG * kA));
}

// Runs solids/MODEL with each (old, new) text of T1.FEM replaced.
void run(ModelRun& r, const std::string& model,
         const std::vector<std::pair<std::string, std::string>>& edits = {}) {
  r.folder.copyModel("solids/" + model);
  std::string t = r.folder.text("T1.FEM");
  for (const auto& [from, to] : edits) {
    const std::size_t at = t.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    t.replace(at, from.size(), to);
  }
  r.folder.write("T1.FEM", t);
  r.result = runPelmox(r.folder, {}, {}, 120);
  r.lis = r.folder.lines("PELMOX.LIS");
  r.mnt = r.folder.lines("FOR007");
  r.log = r.folder.lines("KELDAT.MLG");
}

TEST(TransitionSolid, CantileverStripThroughTheTransitionMatchesBeamTheoryAndBricks) {
  const double w1 = tipForceDeflection(), w2 = pressureDeflection();
  EXPECT_NEAR(w1, 7.6305e-7, 1e-10);
  struct Case {
    const char* model;
    std::vector<int> tip;  // nodes at x = 2 on the mid-plane
  };
  const Case cases[] = {{"transition_strip", {170, 171, 172}}, {"brick_strip", {242, 243}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    ModelRun r;
    run(r, c.model);
    ASSERT_EQ(r.result.status, 0) << r.result.stdErr;
    for (int node : c.tip) {
      for (int lc : {1, 2}) {
        const auto d = displacementRow(r.lis, node, lc);
        ASSERT_TRUE(d) << "node " << node << " case " << lc;
        const double w = lc == 1 ? w1 : w2;
        EXPECT_NEAR((*d)[2], w, 0.01 * std::fabs(w)) << "node " << node << " case " << lc;
      }
    }
    EXPECT_FALSE(anyLineContains(r.mnt, "ERROR RETURN FROM"));
    expectOrderlyEnd(r.folder, r.result, c.model);
  }
}

// The transition's stresses: its eight points print the bending stress M z / I of the tip
// force (M = P (L - x)) and the shear stress of the parabolic distribution; one RDPOINTS record
// and one RVSTRESS record per load case are stored for it.
TEST(TransitionSolid, TransitionReportsTheBeamStressesAtItsPoints) {
  ModelRun r;
  run(r, "transition_strip");
  ASSERT_EQ(r.result.status, 0) << r.result.stdErr;
  int points = 0;
  for (const std::string& line : r.lis) {
    if (line.size() < 4 || line.compare(line.size() - 4, 4, "TRSI") != 0) continue;
    std::istringstream in(line.substr(0, line.size() - 4));
    std::vector<double> v;
    for (double x; in >> x;) v.push_back(x);
    ASSERT_EQ(v.size(), 12u) << line;
    if (v[1] != 1) continue;
    ++points;
    EXPECT_EQ(v[0], 10) << line;
    const double x = v[3], z = v[5];
    const double sigma = -(kL - x) * z / kI;
    const double tau = 1.5 / kA * (1 - 4 * z * z / (kT * kT));
    EXPECT_NEAR(v[6], sigma, 0.01 * std::fabs(sigma)) << line;
    EXPECT_NEAR(v[10], tau, 0.01 * tau) << line;
  }
  EXPECT_EQ(points, 8);
  const auto records = storedRecords((r.folder.path() / "R1.ZUU").string());
  int rdpoints = 0, rvstress = 0;
  // Words after the length: RDPOINTS element, type, ICOREF; RVSTRESS case, element, -, type.
  for (const auto& rec : named(records, "RDPOINTS"))
    rdpoints += rec.words[2] == 10 && rec.words[3] == 37 && rec.words[4] == 37;
  for (const auto& rec : named(records, "RVSTRESS")) rvstress += rec.words[2] == 10 && rec.words[4] == 37;
  EXPECT_EQ(rdpoints, 1);
  EXPECT_EQ(rvstress, 2);
}

// Bad data of the single transition: the element named on the print file, the driver's error
// return on the maintenance file, the final error box and status 2.
TEST(TransitionSolid, BadTransitionDataEndTheRunNamingTheElement) {
  const std::string gelth = "GELTH     1.00000000E+00  1.00000000E-01";
  const std::string gnode15 = "GNODE     1.50000000E+01  1.50000000E+01  6.00000000E+00  1.23456000E+05";
  const std::string fix15 =
      "BNBCD     1.50000000E+01  6.00000000E+00  0.00000000E+00  0.00000000E+00\n"
      "          0.00000000E+00  0.00000000E+00  0.00000000E+00  1.00000000E+00\n";
  const std::string load15 = "          1.50000000E+01  6.00000000E+00  0.00000000E+00  0.00000000E+00";
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> edits;
    const char* lis;
    const char* flag;
  };
  const Case cases[] = {
      {"zero thickness", {{gelth, "GELTH     1.00000000E+00  0.00000000E+00"}}, nullptr,
       "     ERROR FLAG =   -4"},
      {"no GELTH record", {{gelth, "GELTH     2.00000000E+00  1.00000000E-01"}}, nullptr,
       "     ERROR FLAG =   -4"},
      {"shell-side node of three freedoms",
       {{gnode15, "GNODE     1.50000000E+01  1.50000000E+01  3.00000000E+00  1.23000000E+02"},
        {fix15, ""},
        {load15, "          1.50000000E+01  3.00000000E+00  0.00000000E+00  0.00000000E+00"}},
       " *** ERROR *** Node no.  8 of element       1 has  3 degrees of freedom, 6 are needed.",
       "     ERROR FLAG =   -2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ModelRun r;
    run(r, "transition_block", c.edits);
    EXPECT_EQ(r.result.status, 2);
    EXPECT_TRUE(anyLineContains(r.lis, " *** ERROR *** The run terminated for element number       1"));
    EXPECT_TRUE(anyLineContains(r.lis, "               Element type =  37 (TRSI, 15-n transition element)"));
    if (c.lis) {
      EXPECT_TRUE(anyLineContains(r.lis, c.lis));
    }
    EXPECT_TRUE(anyLineContains(r.mnt, " *** ERROR RETURN FROM EVTR80"));
    EXPECT_TRUE(anyLineContains(r.mnt, c.flag));
    expectOrderlyEnd(r.folder, r.result, c.name);
  }
}

}  // namespace
}  // namespace pelmox::e2e
