// BeamResultsRun: cantilevers of four 3-node beams along X (L 2, nodes every 0.25, clamped at x
// = 0) with a tip force of 1000 along X (load case 1) and along Z (load case 2). The SECB beams
// (section 0.2 wide, 0.1 high) carry SIGMX = P/A at both points of every element and the bending
// stress M·c/I = 6·P·(L − x)/(b·h²) at each point's x; the BTSS beams (type word 3: ends and
// inner points) carry NX = P and MY = P·(L − x) at all four points: a straight 3-node beam is
// exact for a linear moment. The values are read from the results file, stored in single
// precision (so compared to 1e-6). A SECB without its section stops the run at the check of its T-file.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "e2e/run_support.hpp"

namespace pelmox::e2e {
namespace {

constexpr double kP = 1000.0, kL = 2.0;

// The records of the results file of a completed run of MODEL.
std::vector<StoredRecord> completedRun(const std::string& model) {
  ModelRun r;
  runModel(r, "three_node_beams/beam_results/" + model);
  EXPECT_EQ(r.result.status, 0) << r.result.stdErr;
  EXPECT_TRUE(anyLineContains(r.log, "PELMOX COMPLETED"));
  return storedRecords((r.folder.path() / "R1.ZUU").string());
}

// x of point P (1-based) of an RDPOINTS record.
double pointX(const StoredRecord& points, int p) { return points.words[static_cast<std::size_t>(9 + 4 * (p - 1) + 1)]; }

TEST(BeamResultsRun, SecbCantileverStresses) {
  const auto records = completedRun("secb");
  const auto points = named(records, "RDPOINTS"), stresses = named(records, "RVSTRESS");
  ASSERT_EQ(points.size(), 4u);
  ASSERT_EQ(stresses.size(), 8u);
  const double A = 0.2 * 0.1, W = 0.2 * 0.1 * 0.1 / 6;  // area, section modulus about local y
  for (const auto& s : stresses) {
    ASSERT_EQ(s.words.size(), 19u);
    const int lc = static_cast<int>(s.words[1]), element = static_cast<int>(s.words[2]);
    ASSERT_TRUE(element >= 1 && element <= 4);
    for (int p = 1; p <= 2; ++p) {
      const double x = pointX(points[static_cast<std::size_t>(element - 1)], p);
      const double* v = s.words.data() + 5 + 7 * (p - 1);
      const std::string where = "case " + std::to_string(lc) + " element " + std::to_string(element) + " point " + std::to_string(p);
      if (lc == 1) {
        EXPECT_NEAR(v[0], kP / A, 1e-6 * kP / A) << where << ": SIGMX";
        EXPECT_NEAR(v[1], 0.0, 1e-6 * kP / A) << where << ": SIGBY";
      } else {
        const double sigma = kP * (kL - x) / W;
        EXPECT_NEAR(v[1], sigma, 1e-6 * sigma) << where << ": SIGBY";
        EXPECT_NEAR(v[0], 0.0, 1e-6 * sigma) << where << ": SIGMX";
        EXPECT_NEAR(std::abs(v[5]), 1.5 * kP / A, 1e-6 * kP / A) << where << ": TAUBXZ, 1.5 V/A";
      }
    }
  }
  // The root point lies at x = 0.25 (1 - 1/sqrt(3)), the first Gauss point of the first element.
  EXPECT_NEAR(pointX(points[0], 1), 0.25 * (1 - 1 / std::sqrt(3.0)), 1e-6);
}

TEST(BeamResultsRun, BtssCantileverResultants) {
  const auto records = completedRun("btss");
  const auto points = named(records, "RDPOINTS"), forces = named(records, "RVFORCES");
  ASSERT_EQ(points.size(), 4u);
  ASSERT_EQ(forces.size(), 8u);
  for (const auto& f : forces) {
    ASSERT_EQ(f.words.size(), 5u + 24u);
    const int lc = static_cast<int>(f.words[1]), element = static_cast<int>(f.words[2]);
    ASSERT_TRUE(element >= 1 && element <= 4);
    const auto& pts = points[static_cast<std::size_t>(element - 1)];
    ASSERT_EQ(pts.words.size(), 61u);
    for (int p = 1; p <= 4; ++p) {
      const double x = pointX(pts, p);
      const double* v = f.words.data() + 5 + 6 * (p - 1);
      const std::string where = "case " + std::to_string(lc) + " element " + std::to_string(element) + " point " + std::to_string(p);
      EXPECT_NEAR(v[0], lc == 1 ? kP : 0.0, 1e-6 * kP) << where << ": NX";
      EXPECT_NEAR(v[4], lc == 1 ? 0.0 : kP * (kL - x), 1e-6 * kP * kL) << where << ": MY";
    }
    // Points 1 and 4 are the element's ends.
    EXPECT_NEAR(pointX(pts, 1), 0.5 * (element - 1), 1e-6);
    EXPECT_NEAR(pointX(pts, 4), 0.5 * element, 1e-6);
  }
}

// Section reference 0 in the second SECB: the T-file check names the element before any matrix
// or stress is formed, the data preparation error follows on the print file, exit status 2.
TEST(BeamResultsRun, SecbWithoutSectionStopsTheRun) {
  ModelRun r;
  r.folder.copyModel("three_node_beams/beam_results/secb");
  std::string t = r.folder.text("T1.FEM");
  const std::string from =
      "GELREF1   2.00000000E+00  1.00000000E+00  0.00000000E+00  0.00000000E+00\n"
      "          0.00000000E+00  0.00000000E+00  0.00000000E+00  0.00000000E+00\n"
      "          1.00000000E+00";
  const std::size_t at = t.find(from);
  ASSERT_NE(at, std::string::npos);
  t.replace(at + from.size() - 14, 14, "0.00000000E+00");
  r.folder.write("T1.FEM", t);
  r.result = runPelmox(r.folder, {}, {}, 120);
  const auto mnt = r.folder.lines("FOR007"), lis = r.folder.lines("PELMOX.LIS");
  EXPECT_EQ(r.result.status, 2);
  EXPECT_TRUE(anyLineContains(lis, "   * Geometry data is missing for element      2"));
  EXPECT_TRUE(anyLineContains(mnt, " *** ERROR RETURN FROM FECH80"));
  EXPECT_TRUE(anyLineContains(lis, "  *** Error occurred during data preparation."));
}

// Stress stiffening of a plate of SCTS whose first element names a stress-point record of the
// in-plane rule 7: its stresses are formed at those points, but no geometric stiffness has a
// rule beyond 6, so SSCT79 refuses the element (-5) and the run ends with the error box, exit 2.
TEST(BeamResultsRun, CurvedTriangleStiffeningWithRuleSevenStopsTheRun) {
  ModelRun r;
  r.folder.copyModel("curved_shell_loads/plate_scts");
  r.folder.write("PELMOX.INP",
                 "HEAD SCTS plate, stress stiffening with a stress-point rule of 7\n"
                 "CMAS    0    1    0    0    2\n"
                 "ITOP    1\n"
                 "RETR    3    3\n"
                 "Z\n");
  std::string t = r.folder.text("T1.FEM");
  // GELREF1 word 8 of element 1: its stress-point reference.
  const std::string from =
      "GELREF1   1.00000000E+00  1.00000000E+00  0.00000000E+00  0.00000000E+00\n"
      "          0.00000000E+00  0.00000000E+00  0.00000000E+00  0.00000000E+00";
  const std::size_t at = t.find(from);
  ASSERT_NE(at, std::string::npos);
  t.replace(at + from.size() - 14, 14, "1.00000000E+00");
  const std::size_t end = t.rfind("IEND");
  ASSERT_NE(end, std::string::npos);
  t.insert(end, "GELSTRP   1.00000000E+00  1.00000000E+00  7.00000000E+00  2.00000000E+00\n");
  r.folder.write("T1.FEM", t);
  r.result = runPelmox(r.folder, {}, {}, 120);
  const auto mnt = r.folder.lines("FOR007"), lis = r.folder.lines("PELMOX.LIS"), log = r.folder.lines("KELDAT.MLG");
  EXPECT_EQ(r.result.status, 2) << r.result.stdErr;
  EXPECT_TRUE(anyLineContains(mnt, " *** ERROR RETURN FROM SSCT79"));
  EXPECT_TRUE(anyLineContains(mnt, "     ERROR FLAG =   -5"));
  EXPECT_FALSE(anyLineContains(lis, "- STRESS STIFFENING ACCOUNTED FOR"));
  EXPECT_FALSE(anyLineContains(log, "PELMOX COMPLETED"));
}

}  // namespace
}  // namespace pelmox::e2e
