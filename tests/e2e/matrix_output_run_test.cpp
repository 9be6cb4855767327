// The MOUT command's text output of the two-level cantilever (tests/models/multi_level/
// two_level). Type 1 is two beams of 1 m clamped at x = 0 and retained at x = 2: its reduced
// stiffness is the free-end block of one beam of L = 2 (E 2.0E11, nu 0.3, A 1.0E-2, IT 2.0E-5,
// IY = IZ 1.0E-5): EA/L 1.0E9, 12EI/L^3 3.0E6, 6EI/L^2 3.0E6, GJ/L 7.6923E5, 4EI/L 4.0E6.
// Type 2 is a free beam retained at x = 2 and loaded at x = 4: its reduced loads are the loads
// moved to x = 2, 600 in z with a moment -1200 about y, and 400 in y with 800 about z.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/run_support.hpp"

namespace pelmox::e2e {
namespace {

std::string twoLevelInput(const std::string& commands) {
  return "HEAD Two-level cantilever with matrix output\nITOP    3\nRETR    3    3\n" + commands +
         "Z\n";
}

// The numbers of LINE (fields separated by blanks).
std::vector<double> numbers(const std::string& line) {
  std::vector<double> v;
  std::istringstream in(line);
  for (std::string w; in >> w;) {
    try {
      v.push_back(std::stod(w));
    } catch (...) {
    }
  }
  return v;
}

// The NROWS lines of values after the line that starts with HEAD, blank lines skipped.
std::vector<std::string> valueLines(const std::vector<std::string>& lines, const std::string& head,
                                    std::size_t nrows) {
  std::vector<std::string> out;
  bool found = false;
  for (const auto& l : lines) {
    if (!found) {
      found = l.rfind(head, 0) == 0;
      continue;
    }
    if (l.find_first_not_of(' ') == std::string::npos) continue;
    out.push_back(l);
    if (out.size() == nrows) break;
  }
  return out;
}

TEST(MatrixOutputRun, ReducedStiffnessAndLoadsAsText) {
  RunFolder run;
  run.copyModel("multi_level/two_level");
  run.write("PELMOX.INP", twoLevelInput("IDTY    1\nMOUT    0    1    1\n"
                                        "IDTY    2\nMOUT    1    0    1    1\n"));
  const RunResult r = runPelmox(run, {}, {}, 120);
  ASSERT_EQ(r.status, 0) << r.stdErr;
  ASSERT_TRUE(run.has("K1.DAT"));
  ASSERT_TRUE(run.has("K2.DAT"));
  ASSERT_TRUE(run.has("P2.DAT"));
  EXPECT_FALSE(run.has("P1.DAT"));
  const auto k1 = run.lines("K1.DAT");
  EXPECT_TRUE(anyLineContains(k1, " FOR SUPER ELEMENT TYPE:    1 ON LEVEL:    1"));
  EXPECT_TRUE(anyLineContains(k1, " WRITTEN ON FORMATTED FORTRAN FILE (UNIT) NO.:   23"));
  EXPECT_TRUE(anyLineContains(k1, "     1      3   2.0000000E+00  0.0000000E+00  0.0000000E+00  6  X  Y  Z RX RY RZ"));
  // The free-end stiffness, row by row (layout 0: one line of six values per row).
  const double G = 2.0e11 / 2.6, ea = 1.0e9, b = 3.0e6, m = 3.0e6, gj = G * 2.0e-5 / 2.0, r4 = 4.0e6;
  const double K[6][6] = {{ea, 0, 0, 0, 0, 0},  {0, b, 0, 0, 0, -m}, {0, 0, b, 0, m, 0},
                          {0, 0, 0, gj, 0, 0}, {0, 0, m, 0, r4, 0}, {0, -m, 0, 0, 0, r4}};
  const auto rows = valueLines(k1, " SUBMATRIX     1    1", 6);
  ASSERT_EQ(rows.size(), 6u);
  for (int i = 0; i < 6; ++i) {
    const auto v = numbers(rows[i]);
    ASSERT_EQ(v.size(), 6u) << rows[i];
    for (int j = 0; j < 6; ++j) EXPECT_NEAR(v[j], K[i][j], 1e-12 * ea) << i << "," << j;
  }
  // Layout 1 of the loads: the node, three values, and the other three on a second line.
  const auto p2 = run.lines("P2.DAT");
  const auto c1 = valueLines(p2, " LOADCASE NO.:     1", 3);
  ASSERT_EQ(c1.size(), 3u);
  EXPECT_EQ(c1[0], " NODE NO. ");
  const double loads[2][6] = {{0, 0, 600, 0, -1200, 0}, {0, 400, 0, 0, 0, 800}};
  for (int c = 0; c < 2; ++c) {
    const auto l = valueLines(p2, " LOADCASE NO.:     " + std::to_string(c + 1), 3);
    ASSERT_EQ(l.size(), 3u);
    auto first = numbers(l[1]);
    const auto second = numbers(l[2]);
    ASSERT_EQ(first.size(), 4u) << l[1];
    EXPECT_EQ(first[0], 1.0);  // the retained node
    first.erase(first.begin());
    first.insert(first.end(), second.begin(), second.end());
    ASSERT_EQ(first.size(), 6u);
    for (int k = 0; k < 6; ++k) EXPECT_NEAR(first[k], loads[c][k], 1e-9) << c << "," << k;
  }
  // Each file is named on the print file; type 1 asked for the print copy.
  const auto lis = run.lines("PELMOX.LIS");
  for (const char* f : {"K1.DAT", "K2.DAT", "P2.DAT"})
    EXPECT_TRUE(anyLineContains(lis, std::string(f) + " written on formatted fortran file.")) << f;
  EXPECT_TRUE(anyLineContains(lis, " SUBMATRIX     1    1    WITH DIMENSIONS, IDOFS:    6, JDOFS:    6"));
  EXPECT_TRUE(anyLineContains(lis, "4.00000000000000E+06"));
}

TEST(MatrixOutputRun, NarrowLayoutAndConnectionOnly) {
  RunFolder run;
  run.copyModel("multi_level/two_level");
  run.write("PELMOX.INP", twoLevelInput("IDTY    1\nMOUT    2\nIDTY    2\nMOUT    2    0    0    1\n"));
  const RunResult r = runPelmox(run, {}, {}, 120);
  ASSERT_EQ(r.status, 0) << r.stdErr;
  // No stiffness asked: the connection alone; no loads asked: no load file.
  const auto k1 = run.lines("K1.DAT");
  EXPECT_TRUE(anyLineContains(k1, " CONNECTION BETWEEN SUBMATRIX INDICES AND NODES"));
  EXPECT_FALSE(anyLineContains(k1, "SUBMATRIX     1"));
  EXPECT_FALSE(run.has("P1.DAT"));
  const auto p2 = run.lines("P2.DAT");
  const auto l = valueLines(p2, " LOADING     1", 3);
  ASSERT_EQ(l.size(), 3u);
  EXPECT_EQ(l[0], " JOINT LOAD ");
  EXPECT_EQ(l[1].substr(0, 18), "         1 FORCE  ");
  EXPECT_EQ(l[1].size(), 18u + 45u + 3u);
  EXPECT_EQ(l[1].substr(l[1].size() - 3), " - ");
  EXPECT_EQ(l[2].substr(0, 18), std::string(11, ' ') + "MOMENT ");
  const auto f = numbers(l[1]), mo = numbers(l[2]);
  ASSERT_EQ(f.size(), 4u);
  EXPECT_NEAR(f[3], 600.0, 1e-9);
  ASSERT_EQ(mo.size(), 3u);
  EXPECT_NEAR(mo[1], -1200.0, 1e-9);
}

// A file that cannot be made (here the old K1.DAT, a folder, cannot become K1.DAT.bak): the
// open failure names the unit and the file, and the run ends with exit 2.
TEST(MatrixOutputRun, AFileThatCannotBeOpenedEndsTheRun) {
  RunFolder run;
  run.copyModel("multi_level/two_level");
  run.write("PELMOX.INP", twoLevelInput("IDTY    1\nMOUT    0    1    1\n"));
  std::filesystem::create_directories(run.path() / "K1.DAT");
  std::filesystem::create_directories(run.path() / "K1.DAT.bak" / "kept");
  const RunResult r = runPelmox(run, {}, {}, 120);
  EXPECT_EQ(r.status, 2) << r.stdErr;
  const auto iw = run.lines("FOR007");
  EXPECT_TRUE(anyLineContains(iw, "ERROR WHEN OPENING UNIT 23"));
  EXPECT_TRUE(anyLineContains(iw, "FILE NAME: K1.DAT"));
  EXPECT_TRUE(anyLineContains(iw, "     ERROR FLAG =   -5"));
  EXPECT_TRUE(anyLineContains(run.lines("PELMOX.LIS"), "Check for error messages above."));
}

}  // namespace
}  // namespace pelmox::e2e
