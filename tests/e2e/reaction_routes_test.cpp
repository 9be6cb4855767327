// Reactions at the supports on every route of a static run: the partitioned reduction, the
// multifrontal solver with Cholesky (SOLM 1) and with LDLt (SOLM 2), each with and without the
// retracking of the basic elements. The cantilever of the README example (two BEAS, L = 2,
// clamped at node 1) carries Fz = 1000 (case 1) and Fy = 500 (case 2) at its tip; by statics the
// clamp carries Fz = -1000 with My = PL = 2000, and Fy = -500 with Mz = -1000. The grid of 42
// cantilevers (L = 4, Fz = 600 at every tip) carries Fz = -600 and My = 2400 at every clamp.
// Every route prints the partitioned route's reaction table and sums, and the sums of reactions
// balance the sums of the loads to 1e-10 of the load.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <regex>
#include <string>
#include <vector>

#include "e2e/cantilever_grid.hpp"
#include "e2e/run_support.hpp"

namespace pelmox::e2e {
namespace {

struct ReactionRun {
  RunFolder folder;
  RunResult result;
  std::vector<std::string> lis, mnt;
};

const char* const kRoutes[] = {"", "SOLM    1\n", "SOLM    2\n"};
const char* const kRetrForms[] = {"RETR    2    1    0    0", "RETR    2    3", "RETR    3    1",
                                  "RETR    3    3"};

// Runs the T-file TFILE with the commands RETR and ROUTE in run R.
void run(ReactionRun& r, const std::string& tFile, const std::string& retr, const std::string& route,
         unsigned timeout = 120) {
  r.folder.write("T1.FEM", tFile);
  r.folder.write("PELMOX.INP", "HEAD Reactions on every route\nCMAS    0    1\nITOP    1\n" +
                                   retr + "\n" + route + "Z\n");
  r.result = runPelmox(r.folder, {}, {}, timeout);
  r.lis = r.folder.lines("PELMOX.LIS");
  r.mnt = r.folder.lines("FOR007");
}

// The rows of the tables of LINES that follow a heading holding TITLE up to the next heading:
// a load case, optionally a node, then six numbers (page heads and blank lines dropped).
std::vector<std::string> tableRows(const std::vector<std::string>& lines, const std::string& title) {
  static const std::regex row(R"(^\s+\d+\s+(\d+\s+)?(-?\d\.\d+E[-+]\d+\s+){5}-?\d\.\d+E[-+]\d+\s*\*?\s*$)");
  std::vector<std::string> out;
  bool in = false;
  for (const std::string& l : lines) {
    if (l.find(title) != std::string::npos) in = true;
    else if (l.find("LOADCASE") == std::string::npos && l.find("  SUM OF") != std::string::npos)
      in = false;
    else if (l.find("RETRACKING OF BASIC") != std::string::npos || l.find("DIFFERENCES") != std::string::npos)
      in = false;
    if (in && std::regex_match(l, row)) out.push_back(l.substr(0, l.find_last_not_of(' ') + 1));
  }
  return out;
}

// The six numbers of a table row.
std::vector<double> numbers(const std::string& row) {
  std::vector<double> v;
  static const std::regex number(R"(-?\d\.\d+E[-+]\d+)");
  for (std::sregex_iterator i(row.begin(), row.end(), number), end; i != end; ++i)
    v.push_back(std::stod(i->str()));
  return v;
}

constexpr const char* kReactionTable = "REACTION FORCES IN NODES WITH SPECIFIED (FIXED) DEGREES";
constexpr const char* kReactionSums = "SUM OF REACTION FORCES FROM SPECIFIED DEGREES OF FREEDOM.";
constexpr const char* kDifferences = "DIFFERENCES BETWEEN SUMMED LOADS AND REACTION FORCES";

// Rows A equal rows B to RELATIVE of B's largest value, row by row and number by number.
void expectSameRows(const std::vector<std::string>& a, const std::vector<std::string>& b,
                    double relative, const std::string& what) {
  ASSERT_EQ(a.size(), b.size()) << what;
  double scale = 0;
  for (const std::string& row : b)
    for (double v : numbers(row)) scale = std::max(scale, std::fabs(v));
  for (std::size_t k = 0; k < a.size(); ++k) {
    const auto x = numbers(a[k]), y = numbers(b[k]);
    ASSERT_EQ(x.size(), y.size()) << what << a[k];
    EXPECT_EQ(a[k].substr(0, 30), b[k].substr(0, 30)) << what;
    for (std::size_t i = 0; i < x.size(); ++i)
      EXPECT_LE(std::fabs(x[i] - y[i]), relative * scale) << what << a[k] << " | " << b[k];
  }
}

// Run R completed, printed its reactions and their sums without a warning, and every difference
// between the summed loads and reactions is within RELATIVE of LOAD, the largest of the loads'
// sums and moments.
void expectReactions(const ReactionRun& r, double load, const std::string& what,
                     double relative = 1e-10) {
  EXPECT_EQ(r.result.status, 0) << what << r.result.stdErr;
  EXPECT_FALSE(anyLineContains(r.mnt, "REACTION FORCES NOT AVAILABLE.")) << what;
  EXPECT_FALSE(anyLineContains(r.lis, "An error ocurred in computation of reactive forces.")) << what;
  EXPECT_FALSE(tableRows(r.lis, kReactionTable).empty()) << what;
  EXPECT_FALSE(tableRows(r.lis, kReactionSums).empty()) << what;
  ASSERT_TRUE(anyLineContains(r.lis, kDifferences)) << what;
  // The differences table lists only cases with a difference; none may exceed 1e-10 of the load.
  std::vector<std::string> diff;
  bool in = false;
  for (const std::string& l : r.lis) {
    if (l.find(kDifferences) != std::string::npos) in = true;
    if (in && l.find("TOTAL TIME CONSUMED") != std::string::npos) break;
    if (in) diff.push_back(l);
  }
  for (const std::string& row : tableRows(diff, kDifferences))
    for (double v : numbers(row)) EXPECT_LE(std::fabs(v), relative * load) << what << row;
}

std::string cantileverTFile() {
  RunFolder f;
  f.copyModel("static_cantilever");
  return f.text("T1.FEM");
}

TEST(ReactionRoutes, CantileverOnEveryRouteAndRetrackingForm) {
  const std::string t = cantileverTFile();
  // Closed forms (statics) of the clamp, and the loads' sums with their moments about the origin.
  const char* const reactions[] = {
      "        1              1   0.00000E+00   0.00000E+00  -1.00000E+03   0.00000E+00   2.00000E+03   0.00000E+00",
      "        2              1   0.00000E+00  -5.00000E+02   0.00000E+00   0.00000E+00   0.00000E+00  -1.00000E+03"};
  const char* const loadSums[] = {
      "           1  0.0000E+00  0.0000E+00  1.0000E+03  0.0000E+00  0.0000E+00  0.0000E+00  0.0000E+00 -2.0000E+03  0.0000E+00",
      "           2  0.0000E+00  5.0000E+02  0.0000E+00  0.0000E+00  0.0000E+00  0.0000E+00  0.0000E+00  0.0000E+00  1.0000E+03"};
  for (const char* retr : kRetrForms) {
    ReactionRun plain;
    run(plain, t, retr, "");
    expectReactions(plain, 2000, std::string(retr) + " partitioned: ");
    const auto table = tableRows(plain.lis, kReactionTable);
    const auto sums = tableRows(plain.lis, kReactionSums);
    ASSERT_EQ(table.size(), 2u) << retr;
    for (std::size_t k = 0; k < 2; ++k) EXPECT_EQ(table[k], reactions[k]) << retr;
    for (const char* l : loadSums) EXPECT_TRUE(anyLineContains(plain.lis, l)) << retr << l;
    for (const char* route : {kRoutes[1], kRoutes[2]}) {
      ReactionRun r;
      run(r, t, retr, route);
      const std::string what = std::string(retr) + " " + route;
      expectReactions(r, 2000, what);
      expectSameRows(tableRows(r.lis, kReactionTable), table, 1e-10, what);
      expectSameRows(tableRows(r.lis, kReactionSums), sums, 1e-10, what);
      for (const char* l : loadSums) EXPECT_TRUE(anyLineContains(r.lis, l)) << what << l;
    }
  }
}

// Loads on the clamped node itself are carried by the clamp: reaction = K u - f on the fixed
// freedoms. The README cantilever (L = 2) carries in case 1 Fz = 100 on the clamp and Fz = -10
// at the tip: by statics the clamp gives Fz = -100 + 10 = -90 and My = -2·10 = -20. In case 2,
// My = 50 on the clamp and Fy = -10 at the tip: Fy = 10, My = -50, Mz = 2·10 = 20.
TEST(ReactionRoutes, LoadsOnTheClampedNode) {
  std::string t = cantileverTFile();
  t = t.substr(0, t.find("BNLOAD")) +
      "BNLOAD    1.00000000E+00  0.00000000E+00  0.00000000E+00  0.00000000E+00\n"
      "          1.00000000E+00  6.00000000E+00  0.00000000E+00  0.00000000E+00\n"
      "          1.00000000E+02  0.00000000E+00  0.00000000E+00  0.00000000E+00\n"
      "BNLOAD    1.00000000E+00  0.00000000E+00  0.00000000E+00  0.00000000E+00\n"
      "          3.00000000E+00  6.00000000E+00  0.00000000E+00  0.00000000E+00\n"
      "         -1.00000000E+01  0.00000000E+00  0.00000000E+00  0.00000000E+00\n"
      "BNLOAD    2.00000000E+00  0.00000000E+00  0.00000000E+00  0.00000000E+00\n"
      "          1.00000000E+00  6.00000000E+00  0.00000000E+00  0.00000000E+00\n"
      "          0.00000000E+00  0.00000000E+00  5.00000000E+01  0.00000000E+00\n"
      "BNLOAD    2.00000000E+00  0.00000000E+00  0.00000000E+00  0.00000000E+00\n"
      "          3.00000000E+00  6.00000000E+00  0.00000000E+00 -1.00000000E+01\n"
      "          0.00000000E+00  0.00000000E+00  0.00000000E+00  0.00000000E+00\n"
      "IEND\n";
  const std::vector<double> clamp[] = {{0, 0, -90, 0, -20, 0}, {0, 10, 0, 0, -50, 20}};
  for (const char* route : {kRoutes[0], kRoutes[1]}) {
    ReactionRun r;
    run(r, t, kRetrForms[0], route);
    const std::string what = *route ? route : "partitioned: ";
    expectReactions(r, 100, what);
    const auto table = tableRows(r.lis, kReactionTable);
    ASSERT_EQ(table.size(), 2u) << what;
    for (std::size_t c = 0; c < 2; ++c) {
      const auto v = numbers(table[c]);
      ASSERT_EQ(v.size(), 6u) << what << table[c];
      for (std::size_t i = 0; i < 6; ++i) EXPECT_NEAR(v[i], clamp[c][i], 1e-9) << what << table[c];
    }
  }
}

// Result cases that combine the load cases (SLCO with 2·case 1 - 0.5·case 2, then case 1 and
// case 2): the reactions of the solver routes arrive in load cases and are printed in result
// cases, as the partitioned route prints them.
TEST(ReactionRoutes, ResultCasesOfCombinedLoads) {
  const std::string t = cantileverTFile();
  const std::string combine =
      "SLCO    0        0.        1.        1.        2.        3.\n"
      "LCOM    1        1.        1.        1.        2.\n"
      "LCOM    2        2.        1.        1.\n"
      "LCOM    3        3.        1.        2.\n"
      "SCAL    1        0.        1.        2.      -0.5\n"
      "SCAL    2        0.        1.        1.\n"
      "SCAL    3        0.        1.        1.\n";
  for (const char* retr : {kRetrForms[0], kRetrForms[3]}) {
    ReactionRun plain;
    run(plain, t, retr, combine);
    expectReactions(plain, 4000, std::string(retr) + " partitioned: ");
    const auto table = tableRows(plain.lis, kReactionTable);
    // Result case 1 by statics: Fz = -2000, My = 4000, Fy = 250, Mz = 500.
    ASSERT_EQ(table.size(), 3u) << retr;
    EXPECT_EQ(numbers(table[0]), (std::vector<double>{0, 250, -2000, 0, 4000, 500})) << retr;
    for (const char* route : {kRoutes[1], kRoutes[2]}) {
      ReactionRun r;
      run(r, t, retr, combine + route);
      const std::string what = std::string(retr) + " " + route;
      expectReactions(r, 4000, what);
      expectSameRows(tableRows(r.lis, kReactionTable), table, 1e-10, what);
      expectSameRows(tableRows(r.lis, kReactionSums), tableRows(plain.lis, kReactionSums), 1e-10,
                     what);
    }
  }
}

// The grid of 42 cantilevers without element retracking: every clamp prints Fz = -600 and
// My = 2400 on the solver route as on the partitioned one. Its 10,332 freedoms solve to about
// 1e-9 of the largest moment (the sum about X of the tip loads, 600·(0 + 1 + ... + 41)).
TEST(ReactionRoutes, GridOfCantileversWithoutElementRetracking) {
  const CantileverGrid grid;
  const std::string t = grid.tFile();
  ReactionRun plain, r;
  run(plain, t, kRetrForms[0], "", 600);
  run(r, t, kRetrForms[0], kRoutes[1], 600);
  const double load = grid.tipLoad * grid.lines * (grid.lines - 1) / 2;
  expectReactions(plain, load, "partitioned: ", 1e-9);
  expectReactions(r, load, "SOLM 1: ", 1e-9);
  const auto table = tableRows(plain.lis, kReactionTable);
  ASSERT_EQ(table.size(), std::size_t(grid.lines));
  const std::vector<double> clamp{0, 0, -600, 0, 2400, 0};
  for (const std::string& row : table) {
    const auto v = numbers(row);
    ASSERT_EQ(v.size(), clamp.size()) << row;
    for (std::size_t i = 0; i < v.size(); ++i) EXPECT_NEAR(v[i], clamp[i], 1e-9 * 2400) << row;
  }
  expectSameRows(tableRows(r.lis, kReactionTable), table, 1e-9, "grid table: ");
  expectSameRows(tableRows(r.lis, kReactionSums), tableRows(plain.lis, kReactionSums), 1e-9,
                 "grid sums: ");
}

}  // namespace
}  // namespace pelmox::e2e
