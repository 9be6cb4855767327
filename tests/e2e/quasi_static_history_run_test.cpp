// QuasiStaticHistoryRun: one truss spring (EA/L = 100 N/m, node 1 fixed, node 2 free in x, a
// nodal mass of 1 kg) with load cases 1, 2, 3 of Fx = 1, 2, 3 N at node 2
// (tests/models/quasi_static_spring). A LOHI command of a time history (IOPT 12) over a TILO
// list 0, 0.5, 1 makes the three load cases one quasi-static sequence: each result case carries
// its instant, and the retracked displacement of node 2 is F/k = 0.01, 0.02, 0.03 m.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/print_tables.hpp"
#include "e2e/run_support.hpp"

namespace pelmox::e2e {
namespace {

// Index of the first of LINES from FROM on that holds NEEDLE; LINES.size() when none.
std::size_t lineWith(const std::vector<std::string>& lines, std::size_t from,
                     const std::string& needle) {
  for (std::size_t i = from; i < lines.size(); ++i)
    if (lines[i].find(needle) != std::string::npos) return i;
  return lines.size();
}

TEST(QuasiStaticHistoryRun, TimeInstantsBecomeResultCases) {
  ModelRun r;
  runModel(r, "quasi_static_spring");
  EXPECT_EQ(r.result.status, 0) << r.result.stdErr;
  expectOrderlyEnd(r.folder, r.result, "quasi-static history");
  const std::size_t table =
      lineWith(r.lis, 0, "     *** CONNECTION BETWEEN LOADCASE AND RESULTCASE NUMBERS ***");
  ASSERT_LT(table, r.lis.size());
  // Rows: load case, external identification, index, time (I8, 2X, I8, 2X, I6, 2X, 1PE11.3).
  const std::vector<std::string> rows = {"        1         1       1    0.000E+00",
                                         "        2         1       2    5.000E-01",
                                         "        3         1       3    1.000E+00"};
  std::size_t at = table;
  for (const std::string& row : rows) {
    at = lineWith(r.lis, at, row);
    ASSERT_LT(at, r.lis.size()) << "connection row " << row;
    EXPECT_EQ(r.lis[at].substr(0, r.lis[at].find_last_not_of(' ') + 1), row);
  }
  EXPECT_TRUE(
      anyLineContains(r.mnt, "     *** CONNECTION BETWEEN INPUT LOADS AND RESULTCASES ***"));
  // Node 2's displacements, one line per result case with its time: F/k.
  const std::size_t node2 = lineWith(r.lis, at, "        2    1.000E+00  0.000E+00");
  ASSERT_LT(node2, r.lis.size());
  const std::vector<std::pair<std::string, std::string>> displacements = {
      {"TIME     0.000", "1.00000E-02"}, {"TIME     0.500", "2.00000E-02"},
      {"TIME     1.000", "3.00000E-02"}};
  for (std::size_t k = 0; k < displacements.size(); ++k) {
    const std::string& line = r.lis[node2 + 1 + k];
    EXPECT_NE(line.find(displacements[k].first + "   " + displacements[k].second),
              std::string::npos)
        << "result case " << k + 1 << ": " << line;
  }
}

TEST(QuasiStaticHistoryRun, LoadCasesWithAHoleAreRefused) {
  RunFolder run;
  run.copyModel("quasi_static_spring");
  // Six load cases; the LCOM list 3, 5, 6 leaves load case 4 out of the sequence.
  std::string model = run.text("T1.FEM");
  std::string more;
  for (int lc = 4; lc <= 6; ++lc)
    more += "BNLOAD    " + std::to_string(lc) +
            ".00000000E+00  0.00000000E+00  0.00000000E+00  0.00000000E+00\n"
            "          2.00000000E+00  3.00000000E+00  1.00000000E+00  0.00000000E+00\n"
            "          0.00000000E+00  0.00000000E+00  0.00000000E+00  0.00000000E+00\n";
  model.insert(model.find("IEND"), more);
  run.write("T1.FEM", model);
  run.write("PELMOX.INP",
            "HEAD Quasi-static load history with a hole in its load cases\n"
            "CMAS    0    1\n"
            "ITOP    1\n"
            "RETR    3    3\n"
            "LOHI    1    0   12    1    1\n"
            "LCOM    1        0.        1.        3.        5.        6.\n"
            "TILO    1        0.        1.        0.       0.5        1.\n"
            "Z\n");
  const RunResult result = runPelmox(run, {}, {}, 120);
  EXPECT_EQ(result.status, 2) << result.stdErr;
  expectOrderlyEnd(run, result, "hole in the load cases");
  const auto lis = run.lines("PELMOX.LIS");
  EXPECT_TRUE(anyLineContains(lis, "     Loadcase numbers in LCOM are not unique"));
  EXPECT_TRUE(anyLineContains(lis, "     Largest loadcase number =     6 ecpected to be      5"));
  EXPECT_FALSE(anyLineContains(run.lines("KELDAT.MLG"), "PELMOX COMPLETED"));
}

}  // namespace
}  // namespace pelmox::e2e
