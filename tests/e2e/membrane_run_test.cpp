// Whole runs of loaded membranes: a 2 x 1 strip of one LQUA, two CSTA or one IQQE pulled by
// 1000 N/m along its edge x = 2 (t 0.01, E 2.1E11, nu 0.3) reads DX = qL/(Et), DY = -nu q/(Et)
// and SIGX = q/t with no other stress; a LOCS vector along y turns the stress axes; heated by
// 100 between fixed ends it carries SIGX = -E alpha T; NAFEMS LE1 (elliptic membrane under
// outward pressure) reads 92.7 MPa at D; a side the element does not have ends the run.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "e2e/print_tables.hpp"
#include "e2e/run_support.hpp"

namespace pelmox::e2e {
namespace {

// The rows of the membrane stress tables: element, vector, point, X, Y, Z, SIGX, SIGY, TAUXY.
struct StressRow {
  int element = 0, point = 0;
  std::string sigx;
  std::array<double, 6> v{};  // X, Y, Z, SIGX, SIGY, TAUXY
};
std::vector<StressRow> stressRows(const std::vector<std::string>& lis) {
  std::vector<StressRow> rows;
  for (const std::string& l : lis) {
    const std::vector<std::string> f = printedFields(l);
    if (f.size() != 11 || (f[10] != "LQUA" && f[10] != "CSTA" && f[10] != "IQQE")) continue;
    StressRow r;
    r.element = std::stoi(f[0]);
    r.point = std::stoi(f[2]);
    r.sigx = f[6];
    for (int k = 0; k < 6; ++k) r.v[k] = std::stod(f[3 + k]);
    rows.push_back(r);
  }
  return rows;
}

TEST(MembraneRun, StripPulledAlongItsEdge) {
  struct Case {
    const char* model;
    int tipNodes[2];  // a node at x = 2 and the node at (2, 1)
    std::size_t points;
    int stressColumn;  // 3 SIGX, 4 SIGY: the one carrying q/t
  };
  const Case cases[] = {
      {"membrane_strip/lqua", {2, 3}, 5, 3},
      {"membrane_strip/csta", {2, 3}, 2, 3},
      {"membrane_strip/iqqe", {2, 3}, 4, 3},
      {"membrane_strip/locs", {2, 3}, 5, 4},
  };
  const double q = 1000.0, t = 0.01, E = 2.1e11, nu = 0.3;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    ModelRun r;
    runModel(r, c.model);
    ASSERT_EQ(r.result.status, 0) << r.result.stdErr;
    const auto d2 = displacementRow(r.lis, c.tipNodes[0], 1);
    const auto d3 = displacementRow(r.lis, c.tipNodes[1], 1);
    ASSERT_TRUE(d2 && d3);
    EXPECT_NEAR((*d2)[0], q * 2 / (E * t), 1e-5 * q * 2 / (E * t));
    EXPECT_NEAR((*d3)[0], q * 2 / (E * t), 1e-5 * q * 2 / (E * t));
    EXPECT_NEAR((*d3)[1], -nu * q / (E * t), 1e-5 * nu * q / (E * t));
    EXPECT_TRUE(anyLineContains(r.lis, "9.52381E-07 -1.42857E-07"));
    const std::vector<std::string> sums = printedLoadSums(r.lis, 1);
    ASSERT_EQ(sums.size(), 9u);
    EXPECT_EQ(sums[0], "1.0000E+03");
    EXPECT_EQ(sums[8], "-5.0000E+02");
    const std::vector<StressRow> rows = stressRows(r.lis);
    ASSERT_EQ(rows.size(), c.points);
    for (const StressRow& row : rows) {
      for (int k = 3; k < 6; ++k) {
        if (k == c.stressColumn) {
          EXPECT_NEAR(row.v[k], q / t, 1e-4 * q / t) << "element " << row.element << " point " << row.point;
        } else {
          EXPECT_LT(std::fabs(row.v[k]), 1e-6 * q / t) << "element " << row.element << " point " << row.point << " column " << k;
        }
      }
    }
    if (c.stressColumn == 3) {
      EXPECT_EQ(rows[0].sigx, "1.000E+05");
    } else {
      EXPECT_TRUE(anyLineContains(r.lis, "       by the Q vector with components:"));
    }
    EXPECT_FALSE(anyLineContains(r.lis, "*** WARNING *** ")) << "no substituted stress axes";
  }
}

TEST(MembraneRun, HeatedStripBetweenFixedEnds) {
  // Uniform BEISTE 100 with alpha 1.2E-5, x fixed at both ends, y free: SIGX = -E alpha T.
  ModelRun r;
  runModel(r, "membrane_strip/heated");
  ASSERT_EQ(r.result.status, 0) << r.result.stdErr;
  const std::vector<StressRow> rows = stressRows(r.lis);
  ASSERT_EQ(rows.size(), 5u);
  const double sigma = 2.1e11 * 1.2e-5 * 100;
  for (const StressRow& row : rows) {
    EXPECT_EQ(row.sigx, "-2.520E+08") << "point " << row.point;
    EXPECT_LT(std::fabs(row.v[4]), 1e-6 * sigma) << "point " << row.point;
    EXPECT_LT(std::fabs(row.v[5]), 1e-6 * sigma) << "point " << row.point;
  }
  // The free expansion across: DY at y = 1 is alpha T (1 + nu).
  const auto d = displacementRow(r.lis, 3, 1);
  ASSERT_TRUE(d);
  EXPECT_NEAR((*d)[1], 1.2e-5 * 100 * 1.3, 1e-8);
}

TEST(MembraneRun, NafemsLe1StressAtD) {
  // Quarter of the elliptic membrane, 24 IQQE graded towards D (2, 0), outward pressure 10 MPa
  // as side loads p t along the outer ellipse's normal. SIGY at D from the printed Gauss-point
  // values of element 1 (whose node 1 is D, at (-1, -1) of the point grid), extrapolated
  // bilinearly: within 2 % of the benchmark's 92.7 MPa.
  ModelRun r;
  runModel(r, "membrane_le1");
  ASSERT_EQ(r.result.status, 0) << r.result.stdErr;
  std::array<double, 4> sy{};
  int found = 0;
  for (const StressRow& row : stressRows(r.lis))
    if (row.element == 1 && found < 4) sy[static_cast<std::size_t>(row.point - 1)] = row.v[4], ++found;
  ASSERT_EQ(found, 4);
  const double s3 = std::sqrt(3.0);
  const double atD = (1 + s3) * (1 + s3) / 4 * sy[0] - 0.5 * sy[1] + (1 - s3) * (1 - s3) / 4 * sy[2] - 0.5 * sy[3];
  EXPECT_NEAR(atD / 92.7, 1.0, 0.02) << atD;
}

TEST(MembraneRun, SubstitutedStressAxesAreListedOnce) {
  // A LOCS vector normal to the plane: both CSTA take the projection of the x-axis instead
  // (TRANSF 1, SIGX still q/t), each with its definition table, and one warning page after the
  // stress tables lists them.
  ModelRun r;
  runModel(r, "membrane_strip/normal_locs");
  ASSERT_EQ(r.result.status, 0) << r.result.stdErr;
  const std::vector<StressRow> rows = stressRows(r.lis);
  ASSERT_EQ(rows.size(), 2u);
  for (const StressRow& row : rows) EXPECT_EQ(row.sigx, "1.000E+05");
  int pages = 0, definitions = 0;
  std::vector<std::string> listed;
  for (const std::string& l : r.lis) {
    if (l.find(" *** WARNING *** ") != std::string::npos) ++pages;
    if (l.find(" DEFINITION OF LOCAL STRESS COORDINATE SYSTEM ") != std::string::npos) ++definitions;
    if (l.find("           x-axis            yes") != std::string::npos) listed.push_back(printedFields(l)[0]);
  }
  EXPECT_EQ(pages, 1);
  EXPECT_EQ(definitions, 2);
  EXPECT_EQ(listed, (std::vector<std::string>{"1", "2"}));
}

TEST(MembraneRun, SideTheElementDoesNotHaveEndsTheRun) {
  ModelRun r;
  r.folder.copyModel("membrane_strip/lqua");
  std::string t = r.folder.text("T1.FEM");
  const std::string side = "  6.00000000E+00  0.00000000E+00  2.00000000E+00";
  const std::size_t at = t.find(side);
  ASSERT_NE(at, std::string::npos);
  t.replace(at, side.size(), "  6.00000000E+00  0.00000000E+00  5.00000000E+00");
  r.folder.write("T1.FEM", t);
  r.result = runPelmox(r.folder, {}, {}, 120);
  r.mnt = r.folder.lines("FOR007");
  r.lis = r.folder.lines("PELMOX.LIS");
  EXPECT_EQ(r.result.status, 2) << r.result.stdErr;
  EXPECT_TRUE(anyLineContains(r.mnt, " *** ERROR RETURN FROM LLMU80"));
  EXPECT_TRUE(anyLineContains(r.mnt, "     ERROR FLAG =   -7"));
  EXPECT_TRUE(anyLineContains(r.mnt, "     ERROR IN LOAD INPUT IN BELLO2 FOR ISE ="));
  EXPECT_FALSE(anyLineContains(r.lis, "LOADCASE    1 ")) << "no displacements";
}

}  // namespace
}  // namespace pelmox::e2e
