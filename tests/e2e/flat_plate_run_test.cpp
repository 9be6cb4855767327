// Whole runs of flat-shell plates under element loads: a simply supported square plate (a 1,
// t 0.01, E 2.1e11, nu 0.3; w held on the edges, u, v and the drilling rotation at every node;
// the FQUS plate also holds the rotation along each edge, dw/ds = 0 as in Navier's solution)
// under a BEUSLO pressure p = 1000 on every element, as 8 x 8 x 2 FTRS, as 8 x 8 FQUS and as the
// quarter (symmetry held at x = y = 0.5) of 16 x 16 FQUS; a free
// strip 1 x 0.1 heated by a difference of 100 through the thickness (BEISTE with two
// temperatures a point, alpha 1.2e-5) as 10 x 1 FQUS and as 10 x 2 FTRS; and a pressure record
// of an unknown kind ending the run. Closed forms: the load sum p a^2; Navier's centre
// deflection 0.00406235 p a^4/D = 2.11242E-04 (D = E t^3/12(1 - nu^2)) and centre moment
// 0.0479 p a^2, surface stress 6 M/t^2 = 2.874E+06; the free thermal curvature alpha dT/t in both
// directions, w(1, 0) = alpha dT L^2/2t = 6.00000E-02, and no stress.
// The strip holds one corner in six freedoms and v at the far corner of its edge: the
// drilling freedom of these shells carries no in-plane rotation, so one node alone would leave
// the strip free to turn in its plane.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "e2e/print_tables.hpp"
#include "e2e/run_support.hpp"

namespace pelmox::e2e {
namespace {

constexpr double kNavierW = 2.11242e-4, kNavierSigma = 2.874e6;

// The stress lines of the element table ending in TAG.
std::vector<std::vector<std::string>> stressLines(const std::vector<std::string>& lis, const std::string& tag) {
  std::vector<std::vector<std::string>> out;
  for (const std::string& l : lis)
    if (l.size() > 4 && l.compare(l.size() - 4, 4, tag) == 0 && printedFields(l).size() == 11)
      out.push_back(printedFields(l));
  return out;
}

// The plate of MODEL: the load sum SUM, the centre deflection (node CENTRE) within TOLERANCE of
// Navier's and, when STRESSES, at every point of the centre node SIGX opposite on the two surfaces
// and within 3 % of Navier's.
void checkPlate(const std::string& model, const std::string& tag, double tolerance, int centre = 41,
                const std::string& sum = "-1.0000E+03", bool stresses = true) {
  ModelRun r;
  runModel(r, model);
  ASSERT_EQ(r.result.status, 0) << r.result.stdErr;
  const std::vector<std::string> sums = printedLoadSums(r.lis, 1);
  ASSERT_EQ(sums.size(), 9u);
  EXPECT_EQ(sums[2], sum);
  EXPECT_EQ(sums[0], "0.0000E+00");
  const auto w = displacementRow(r.lis, centre, 1);
  ASSERT_TRUE(w.has_value());
  EXPECT_NEAR(-(*w)[2] / kNavierW, 1.0, tolerance) << (*w)[2];
  if (!stresses) return;
  // Point lines: element, case, point, X, Y, Z, SIGX, SIGY, TAUXY, TRANSF, tag; a node's lower
  // point (odd) is followed by its upper one.
  const auto lines = stressLines(r.lis, tag);
  int centrePoints = 0;
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
    const auto& lo = lines[i];
    const auto& up = lines[i + 1];
    if (lo.size() != 11 || up.size() != 11 || std::stoi(lo[2]) % 2 != 1) continue;
    if (lo[3] != "5.000E-01" || lo[4] != "5.000E-01" || lo[5] != "-5.000E-03") continue;
    ++centrePoints;
    const double lower = std::stod(lo[6]), upper = std::stod(up[6]);
    EXPECT_EQ(lo[6].substr(0), up[6].substr(1)) << "opposite surfaces, element " << lo[0];
    EXPECT_NEAR(lower / kNavierSigma, 1.0, 0.03) << "element " << lo[0];
    EXPECT_LT(upper, 0.0);
  }
  EXPECT_GT(centrePoints, 0);
}

TEST(FlatShellRun, TrianglePlateUnderPressure) { checkPlate("flat_plate/ftrs_pressure", "FTRS", 0.04); }

TEST(FlatShellRun, QuadrilateralPlateUnderPressure) {
  // The corner stresses of the 8 x 8 mesh are 3.3 % above Navier's centre moment and converge
  // quadratically (0.8 % at 16 x 16, 0.2 % at 32 x 32): the stress is read on the finer mesh.
  checkPlate("flat_plate/fqus_pressure", "FQUS", 0.02, 41, "-1.0000E+03", false);
  checkPlate("flat_plate/fqus_pressure_quarter_16x16", "FQUS", 0.02, 81, "-2.5000E+02");
}

// The heated strip bends into a sphere without stress: DZ at (1, 0) (node 11) alpha dT L^2/2t.
void checkHeatedStrip(const std::string& model, const std::string& tag) {
  ModelRun r;
  runModel(r, model);
  ASSERT_EQ(r.result.status, 0) << r.result.stdErr;
  const auto tip = displacementRow(r.lis, 11, 1);
  ASSERT_TRUE(tip.has_value());
  EXPECT_EQ(std::fabs((*tip)[2]), 6.0e-2) << (*tip)[2];
  // Curvature alpha dT/t = 0.12 along x: the rotation about y at x = 1 is -0.12 (dw/dx = 0.12).
  EXPECT_NEAR((*tip)[4], -std::copysign(0.12, (*tip)[2]), 1e-6);
  // Across the width too: w(0, 0.1) = 0.12 * 0.01 / 2 (node 12).
  const auto side = displacementRow(r.lis, 12, 1);
  ASSERT_TRUE(side.has_value());
  EXPECT_NEAR(std::fabs((*side)[2]), 6.0e-4, 6e-10);
  const double bound = 1e-6 * 2.1e11 * 1.2e-5 * 100;
  const auto lines = stressLines(r.lis, tag);
  EXPECT_FALSE(lines.empty());
  for (const auto& f : lines) {
    ASSERT_EQ(f.size(), 11u);
    for (int c = 6; c <= 8; ++c) EXPECT_LT(std::fabs(std::stod(f[static_cast<std::size_t>(c)])), bound) << f[0];
  }
}

TEST(FlatShellRun, TriangleStripHeatedThroughTheThickness) {
  checkHeatedStrip("flat_plate/ftrs_heated_strip", "FTRS");
}

TEST(FlatShellRun, QuadrilateralStripHeatedThroughTheThickness) {
  checkHeatedStrip("flat_plate/fqus_heated_strip", "FQUS");
}

// A BEUSLO record of kind 4 on a triangle: LSFT80 refuses it (-3), the run names the element
// and ends with exit status 2.
TEST(FlatShellRun, PressureOfAnUnknownKindEndsTheRun) {
  ModelRun r;
  r.folder.copyModel("flat_plate/ftrs_pressure");
  std::string t = r.folder.text("T1.FEM");
  const std::string from = "BEUSLO    1.00000000E+00  1.00000000E+00";
  const std::size_t at = t.find(from);
  ASSERT_NE(at, std::string::npos);
  t.replace(at, from.size(), "BEUSLO    1.00000000E+00  4.00000000E+00");
  r.folder.write("T1.FEM", t);
  r.result = runPelmox(r.folder, {}, {}, 120);
  r.lis = r.folder.lines("PELMOX.LIS");
  r.mnt = r.folder.lines("FOR007");
  EXPECT_EQ(r.result.status, 2);
  for (const char* l : {" *** ERROR RETURN FROM LSFT80", "     ERROR FLAG =   -3", " *** ERROR RETURN FROM ELFT80",
                        " *** ERROR RETURN FROM ESFT80", "     ERROR IN LOAD INPUT IN BEUSLO FOR ISE =       1"})
    EXPECT_TRUE(anyLineContains(r.mnt, l)) << l;
  EXPECT_TRUE(anyLineContains(r.lis, " *** ERROR *** The run terminated for element number       1"));
}

}  // namespace
}  // namespace pelmox::e2e
