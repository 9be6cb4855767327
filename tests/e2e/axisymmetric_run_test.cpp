// Whole axisymmetric runs (AXSY, harmonic 0, NSTPC 4) of a thick cylinder a = 1, b = 2, a slice
// of height 0.25 in 8 AXQQ rings through the wall (and in AXCS, AXLQ and AXLS rings); E 2.1E11,
// nu 0.3. Under an internal pressure p = 1E6 (BELLAX radial loads on the inner sides) with u_z
// held at every node (plane strain) the displacements and stresses are Lame's: u_r(a) = (1+nu) p
// a^3 / (E (b^2-a^2)) ((1-2nu) + b^2/a^2), u_r(b) = (1+nu) p a^2 b / (E (b^2-a^2)) 2 (1-nu),
// sigma_tt and sigma_rr = p a^2 (b^2/r^2 +- 1) / (b^2-a^2) with the minus sign negated for
// sigma_rr. Heated uniformly by 100 (alpha 1.2E-5) and held only on its bottom face, it expands
// freely: u = alpha T (r, z), no stresses. A side load whose harmonic step is 0 ends the run; one
// of a load case above every other adds that case. With a second side load of radial amplitude
// 1E5 at harmonic 2 and the passes 2 and 0, the displacements summed round the circumference are
// those of the two single-harmonic runs added with cos 2 theta.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "e2e/print_tables.hpp"
#include "e2e/run_support.hpp"

namespace pelmox::e2e {
namespace {

constexpr double kA = 1.0, kB = 2.0, kP = 1.0e6, kE = 2.1e11, kNu = 0.3, kAlphaT = 1.2e-3;

// Stress rows of element ELEMENT in the print: fields R, SIGRR, SIGZZ, SIGTT, TAURZ, TAURT,
// TAUZT of each "element case point R Z TH six stresses AXQQ" line.
std::vector<std::vector<double>> stressRows(const std::vector<std::string>& lis, int element,
                                            const std::string& type = "AXQQ") {
  std::vector<std::vector<double>> rows;
  for (const std::string& l : lis) {
    const auto f = printedFields(l);
    if (f.size() != 13 || f[12] != type || f[0] != std::to_string(element)) continue;
    std::vector<double> row{std::stod(f[3])};
    for (int k = 6; k < 12; ++k) row.push_back(std::stod(f[static_cast<std::size_t>(k)]));
    rows.push_back(row);
  }
  return rows;
}

// The values of load case 1 of every node in each station's table of the summed print
// ("THE k POINT ALONG THE CIRCUMFERENCE"), stations in order.
std::vector<std::map<int, std::vector<double>>> stationTables(const std::vector<std::string>& lis) {
  std::vector<std::map<int, std::vector<double>>> tables;
  int node = 0, station = 0;
  for (const std::string& l : lis) {
    if (l.find("POINT ALONG THE CIRCUMFERENCE  WITH THETA =") != std::string::npos) {
      station = std::stoi(l.substr(l.find("THE") + 3, 5));
      if (static_cast<int>(tables.size()) < station) tables.resize(static_cast<std::size_t>(station));
      node = 0;
      continue;
    }
    if (station == 0) continue;
    const auto f = printedFields(l);
    if (f.size() == 4 && f[1].find("E") != std::string::npos) node = std::stoi(f[0]);
    if (f.size() == 5 && f[0] == "LOADCASE" && f[1] == "1" && node > 0) {
      std::vector<double>& v = tables[static_cast<std::size_t>(station - 1)][node];
      if (v.empty())
        for (int k = 2; k < 5; ++k) v.push_back(std::stod(f[static_cast<std::size_t>(k)]));
    }
  }
  return tables;
}

TEST(AxisymmetricRun, ThickCylinderUnderInternalPressureGivesLamesSolution) {
  ModelRun r;
  runModel(r, "thick_cylinder/pressure");
  ASSERT_EQ(r.result.status, 0) << r.result.stdErr;
  expectOrderlyEnd(r.folder, r.result, "thick cylinder");
  const double c = (1 + kNu) * kP / (kE * (kB * kB - kA * kA));
  const double urA = c * kA * kA * kA * ((1 - 2 * kNu) + kB * kB / (kA * kA));  // 9.07937E-06
  const double urB = c * kA * kA * kB * 2 * (1 - kNu);                          // 5.77778E-06
  // Node 1 (r = a) and node 17 (r = b) on the bottom face, node 18 (r = a) at mid-height.
  for (const auto& [node, want] : {std::pair{1, urA}, std::pair{18, urA}, std::pair{17, urB}}) {
    const auto row = displacementRow(r.lis, node, 1);
    ASSERT_TRUE(row.has_value()) << node;
    EXPECT_NEAR((*row)[0], want, 2e-3 * want) << "u_r of node " << node;
    EXPECT_EQ((*row)[1], 0.0) << node;
    EXPECT_EQ((*row)[2], 0.0) << node;
  }
  // The stress point nearest r = a: the first of element 1, at every station round the ring.
  const auto rows = stressRows(r.lis, 1);
  ASSERT_EQ(rows.size(), 16u);  // 4 points x NSTPC 4
  for (const auto& row : {rows[0], rows[4], rows[8], rows[12]}) {
    const double rr = row[0], k = kP * kA * kA / (kB * kB - kA * kA);
    const double stt = k * (kB * kB / (rr * rr) + 1), srr = -k * (kB * kB / (rr * rr) - 1);
    EXPECT_NEAR(row[3], stt, 1e-2 * stt) << "sigma_tt at r " << rr;
    EXPECT_NEAR(row[1], srr, 1e-2 * std::abs(srr)) << "sigma_rr at r " << rr;
  }
  // The load sums: 2 pi a h p radially (X), nothing axially.
  const auto sums = printedLoadSums(r.lis, 1);
  ASSERT_EQ(sums.size(), 9u);
  EXPECT_EQ(sums[0], "1.5708E+06");
  EXPECT_EQ(sums[1], "0.0000E+00");
  EXPECT_EQ(sums[2], "0.0000E+00");
}

TEST(AxisymmetricRun, ThickCylinderOfEachRingTypeGivesLamesSolution) {
  // The cylinder of the AXQQ case in rings of the other types, u_z held at every node, the
  // pressure on the inner side of the innermost element: 16 AXLQ quadrilaterals or 32 AXCS
  // triangles (two a square) across the wall, 16 AXLS triangles (eight squares). Lame's u_r at
  // r = a and r = b and sigma_tt at the innermost stress point, within the discretisation error
  // of each type. Before their hoop strain was interpolated at the points AXLQ and AXCS kept a
  // zero-energy mode per element; AXCS's, AXLQ's and AXLS's runs gave u_r(a) 0.997, 1.000 and
  // 1.000 times Lame's, now 0.997, 0.999 and 1.000.
  struct Case {
    const char* model;
    const char* type;
    double uTolerance, sTolerance;
  } cases[] = {{"thick_cylinder/pressure_axcs", "AXCS", 5e-3, 1e-2},
               {"thick_cylinder/pressure_axlq", "AXLQ", 1e-3, 3e-2},
               {"thick_cylinder/pressure_axls", "AXLS", 2e-4, 5e-3}};
  const double c = (1 + kNu) * kP / (kE * (kB * kB - kA * kA));
  const double urA = c * kA * kA * kA * ((1 - 2 * kNu) + kB * kB / (kA * kA));
  const double urB = c * kA * kA * kB * 2 * (1 - kNu);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.model);
    ModelRun r;
    runModel(r, k.model);
    ASSERT_EQ(r.result.status, 0) << r.result.stdErr;
    expectOrderlyEnd(r.folder, r.result, k.model);
    // Node 1 at r = a, node 17 at r = b, both on the bottom face.
    for (const auto& [node, want] : {std::pair{1, urA}, std::pair{17, urB}}) {
      const auto row = displacementRow(r.lis, node, 1);
      ASSERT_TRUE(row.has_value()) << node;
      EXPECT_NEAR((*row)[0], want, k.uTolerance * want) << "u_r of node " << node;
      EXPECT_EQ((*row)[1], 0.0) << node;
    }
    // The innermost element's first stress point at every station round the ring (element 2 of
    // the triangles touches r = a with its side; element 1 of AXLQ).
    const int element = std::string(k.type) == "AXLQ" ? 1 : 2;
    const auto rows = stressRows(r.lis, element, k.type);
    ASSERT_FALSE(rows.empty());
    for (const auto& row : rows) {
      const double rr = row[0], q = kP * kA * kA / (kB * kB - kA * kA);
      const double stt = q * (kB * kB / (rr * rr) + 1);
      EXPECT_NEAR(row[3], stt, k.sTolerance * stt) << "sigma_tt at r " << rr;
    }
    // The load sums: 2 pi a h p radially.
    const auto sums = printedLoadSums(r.lis, 1);
    ASSERT_EQ(sums.size(), 9u);
    EXPECT_EQ(sums[0], "1.5708E+06");
  }
}

TEST(AxisymmetricRun, HeatedCylinderExpandsFreely) {
  ModelRun r;
  runModel(r, "thick_cylinder/heated");
  ASSERT_EQ(r.result.status, 0) << r.result.stdErr;
  // Node 17 (r = b, z = 0) and node 43 (r = b, z = 0.25): u = alpha T (r, z).
  struct Case {
    int node;
    double ur, uz;
  };
  for (const Case c : {Case{17, kAlphaT * kB, 0.0}, Case{43, kAlphaT * kB, kAlphaT * 0.25},
                       Case{27, kAlphaT * kA, kAlphaT * 0.25}}) {
    const auto row = displacementRow(r.lis, c.node, 1);
    ASSERT_TRUE(row.has_value()) << c.node;
    EXPECT_NEAR((*row)[0], c.ur, 1e-5 * c.ur) << "u_r of node " << c.node;
    EXPECT_NEAR((*row)[1], c.uz, 1e-5 * kAlphaT) << "u_z of node " << c.node;
  }
  EXPECT_TRUE(anyLineContains(r.lis, "LOADCASE    1       2.40000E-03  0.00000E+00  0.00000E+00"));
  int printed = 0;
  for (int element = 1; element <= 8; ++element)
    for (const auto& row : stressRows(r.lis, element)) {
      ++printed;
      for (std::size_t k = 1; k < row.size(); ++k)
        EXPECT_LT(std::abs(row[k]), 1e-6 * kE * kAlphaT) << "element " << element << " component " << k;
    }
  EXPECT_EQ(printed, 8 * 16);
}

TEST(AxisymmetricRun, SideLoadWithHarmonicStepZeroEndsTheRun) {
  // The BELLAX record's harmonic range 1 to 1 with step 0 (words 11 to 13).
  ModelRun r;
  r.folder.copyModel("thick_cylinder/pressure");
  std::string t = r.folder.text("T1.FEM");
  const std::string from =
      "          1.00000000E+00  1.00000000E+00  0.00000000E+00  0.00000000E+00\n"
      "          0.00000000E+00  0.00000000E+00  1.00000000E+06";
  const std::string to =
      "          1.00000000E+00  1.00000000E+00  1.00000000E+00  1.00000000E+00\n"
      "          0.00000000E+00  0.00000000E+00  1.00000000E+06";
  const std::size_t at = t.find(from);
  ASSERT_NE(at, std::string::npos);
  t.replace(at, from.size(), to);
  r.folder.write("T1.FEM", t);
  r.result = runPelmox(r.folder, {}, {}, 120);
  r.lis = r.folder.lines("PELMOX.LIS");
  r.mnt = r.folder.lines("FOR007");
  EXPECT_EQ(r.result.status, 2);
  expectOrderlyEnd(r.folder, r.result, "harmonic step 0");
  EXPECT_TRUE(anyLineContains(r.mnt, "  *** ERROR RETURN FROM AXQQ33"));
  EXPECT_TRUE(anyLineContains(r.mnt, "ERROR FLAG=   -6"));
  EXPECT_TRUE(anyLineContains(r.mnt, "     ERROR IN LOAD INPUT IN BELLAX FOR ISE =       1"));
  EXPECT_TRUE(anyLineContains(r.mnt, "     ***  ERROR RETURN FROM AXMA80"));
}

// The load-case count of a superelement is its highest load case among all its records, side
// loads included: a BELLAX of load case 2 with nothing in case 1 makes two cases (case 1 empty,
// case 2 Lame's) rather than loading past the load columns.
TEST(AxisymmetricRun, SideLoadOfAHigherCaseAddsItsCase) {
  ModelRun r;
  r.folder.copyModel("thick_cylinder/pressure");
  std::string t = r.folder.text("T1.FEM");
  const std::string from = "BELLAX    1.00000000E+00", to = "BELLAX    2.00000000E+00";
  ASSERT_NE(t.find(from), std::string::npos);
  t.replace(t.find(from), from.size(), to);
  r.folder.write("T1.FEM", t);
  r.result = runPelmox(r.folder, {}, {}, 120);
  r.lis = r.folder.lines("PELMOX.LIS");
  r.mnt = r.folder.lines("FOR007");
  ASSERT_EQ(r.result.status, 0) << r.result.stdErr;
  expectOrderlyEnd(r.folder, r.result, "side load of case 2");
  EXPECT_TRUE(anyLineContains(r.mnt, " HIGHEST USER DEFINED LOADCASE FOUND, IHLC=    2"));
  const double c = (1 + kNu) * kP / (kE * (kB * kB - kA * kA));
  const double urA = c * kA * kA * kA * ((1 - 2 * kNu) + kB * kB / (kA * kA));
  const auto first = displacementRow(r.lis, 1, 1), second = displacementRow(r.lis, 1, 2);
  ASSERT_TRUE(first.has_value() && second.has_value());
  EXPECT_EQ((*first)[0], 0.0);
  EXPECT_NEAR((*second)[0], urA, 2e-3 * urA);
  const auto sums = printedLoadSums(r.lis, 2);
  ASSERT_EQ(sums.size(), 9u);
  EXPECT_EQ(sums[0], "1.5708E+06");
}

// The unit of the last digit of X printed as 1PE13.5 (six significant digits).
double printUnit(double x) {
  return x == 0.0 ? 0.0 : std::pow(10.0, std::floor(std::log10(std::abs(x))) - 5.0);
}

TEST(AxisymmetricRun, HarmonicSeriesSumsTheHarmonicsRoundTheCircumference) {
  // Passes 2 and 0 (IZERO set): the pressure acts at harmonic 0, the 1E5 line load at 2.
  ModelRun both, zero, two;
  runModel(both, "thick_cylinder/harmonic");
  ASSERT_EQ(both.result.status, 0) << both.result.stdErr;
  expectOrderlyEnd(both.folder, both.result, "harmonics 2 and 0");
  EXPECT_FALSE(anyLineContains(both.mnt, "ERROR"));
  // The single-harmonic runs: the pressure model (harmonic 0) and harmonic 2 alone.
  runModel(zero, "thick_cylinder/pressure");
  ASSERT_EQ(zero.result.status, 0) << zero.result.stdErr;
  two.folder.copyModel("thick_cylinder/harmonic");
  std::string inp = two.folder.text("PELMOX.INP");
  const std::string series = "AXSY    1    1    2    2    1    4";
  ASSERT_NE(inp.find(series), std::string::npos);
  inp.replace(inp.find(series), series.size(), "AXSY    1    0    2    2    1    4");
  two.folder.write("PELMOX.INP", inp);
  two.result = runPelmox(two.folder, {}, {}, 120);
  two.lis = two.folder.lines("PELMOX.LIS");
  ASSERT_EQ(two.result.status, 0) << two.result.stdErr;

  const auto tables = stationTables(both.lis);
  ASSERT_EQ(tables.size(), 4u);
  const double cos2[4] = {1.0, -1.0, 1.0, -1.0};  // theta 0, 90, 180, 270
  for (int node : {1, 9, 17, 18, 43}) {
    const auto u0 = displacementRow(zero.lis, node, 1), u2 = displacementRow(two.lis, node, 1);
    ASSERT_TRUE(u0.has_value() && u2.has_value()) << node;
    ASSERT_GT((*u2)[0], 1e-7) << node;  // the harmonic-2 load moves the node
    for (std::size_t k = 0; k < 4; ++k) {
      const auto at = tables[k].find(node);
      ASSERT_NE(at, tables[k].end()) << node << " station " << k + 1;
      const double want = (*u0)[0] + cos2[k] * (*u2)[0];
      // The sum is formed in double precision (to 1e-12 in the unit tests of the print); what
      // the three prints can show is their rounding: half a unit of the last printed digit of
      // each (the printed values differ from the sum of the printed parts by one such unit).
      const double rounding = 0.5 * (printUnit(at->second[0]) + printUnit((*u0)[0]) + printUnit((*u2)[0]));
      EXPECT_NEAR(at->second[0], want, rounding * (1 + 1e-9)) << node << " station " << k + 1;
      EXPECT_EQ(at->second[1], 0.0) << node;
      // sin 2 theta vanishes at every station.
      EXPECT_LT(std::abs(at->second[2]), 1e-15) << node;
    }
  }
  // Harmonic 0 alone is Lame's u_r(a).
  const double c = (1 + kNu) * kP / (kE * (kB * kB - kA * kA));
  EXPECT_NEAR((*displacementRow(zero.lis, 1, 1))[0], c * kA * kA * kA * ((1 - 2 * kNu) + kB * kB / (kA * kA)),
              2e-3 * 9.07937e-6);
}

}  // namespace
}  // namespace pelmox::e2e
