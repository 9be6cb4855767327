// Whole runs through the steps of data generation: the interpretation print of the analysis
// commands, the interface file and warning summaries of a superelement, the computation status
// of the structure, and the dynamic-command checks that end a run with all their findings; and
// the retracking of a bar of two trusses down to its stresses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/run_support.hpp"

namespace pelmox::e2e {
namespace {

// LINES without their carriage-control column.
std::vector<std::string> bodies(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  for (const auto& l : lines) out.push_back(l.empty() ? l : l.substr(1));
  return out;
}

bool hasLine(const std::vector<std::string>& lines, const std::string& text) {
  for (std::string l : lines) {
    while (!l.empty() && l.back() == ' ') l.pop_back();
    if (l == text) return true;
  }
  return false;
}

// Index of the first line from FROM on that equals TEXT (trailing blanks ignored), or the size.
std::size_t findFrom(const std::vector<std::string>& lines, std::size_t from,
                     const std::string& text) {
  while (from < lines.size() && !hasLine({lines[from]}, text)) ++from;
  return from;
}

TEST(RunStepsGeneration, InterpretationSummaryAndStatusOfAStaticAnalysis) {
  // The massless cantilever: CMAS 0 1, ITOP 1, RETR 3 3; three BEAS of density 0 between nodes
  // at x = 0, 1, 2, 3 m, node 1 fixed, node loads of cases 1 and 2 at node 4. The print file
  // shows, in this order, the interpretation of the commands (a static analysis, the default
  // singularity constant, EPSSOL = 50 x 2.220446E-16), the superelement's interface file
  // summary and the warning summary of its massless elements, after which the run goes on.
  RunFolder run;
  run.copyModel("massless_cantilever");
  const RunResult r = runPelmox(run);
  const auto lis = bodies(run.lines("PELMOX.LIS"));
  std::size_t at = 0;
  for (const char* want : {" INTERPRETATION OF ANALYSIS CONTROL DATA",
                           "        ANTYP = 1   Static Analysis",
                           "        CSING =  1.0000E-08",
                           "        EPSSOL=  1.1102E-14",
                           "     *** SUMMARY OF DATA FROM INPUT AND LOAD INTERFACE FILES ***",
                           "              FOR SUPERELEMENT TYPE       1  ON LEVEL  1",
                           "           18  internal (free) degrees of freedom",
                           "           24  degrees of freedom",
                           "            3  2 node beam elements         BEAS",
                           "     There are      3  elements with mass density = 0.",
                           "         - COMPUTATION IS CONTINUED."}) {
    at = findFrom(lis, at, want);
    ASSERT_LT(at, lis.size()) << "missing or out of order: " << want << "\n" << r.stdErr;
  }
  // The maintenance file: the computation status of the structure with its retracking entry.
  const auto mnt = run.lines("FOR007");
  at = findFrom(mnt, 0, " MCTR  status of computation for structure");
  ASSERT_LT(at, mnt.size());
  at = findFrom(mnt, at, "     Retracking:");
  ASSERT_LT(at, mnt.size());
  EXPECT_LT(findFrom(mnt, at, "             -1         0         0         0"), at + 3);
  // The run goes through the top-level results step to the retracking.
  EXPECT_TRUE(anyLineContains(mnt, " RETRACKING  -  STRUCTURE TYPE     1"));
  EXPECT_FALSE(anyLineContains(mnt, " *** ERROR RETURN FROM POSG91"));
}

TEST(RunStepsGeneration, DynamicCommandChecksEndTheRun) {
  RunFolder run;
  run.copyModel("massless_cantilever");
  run.write("PELMOX.INP", "CMAS    0    1\nITOP    1\nRETR    3    3\n"
                          "FRSP    0\nLCOM    1         0         1      1.00\nZ\n");
  const RunResult r = runPelmox(run);
  EXPECT_EQ(r.status, 2) << r.stdErr;
  const auto lis = bodies(run.lines("PELMOX.LIS"));
  std::size_t at = 0;
  for (const char* want : {" *** INPUT ERROR ***   Error in direct input or S-file.",
                           "     CALTYP =  0 on FRSP is not possible.",
                           "     LCOM command must be given together with SLCO or LOHI command."}) {
    while (at < lis.size() && !hasLine({lis[at]}, want)) ++at;
    EXPECT_LT(at, lis.size()) << want;
  }
  EXPECT_TRUE(anyLineContains(run.lines("FOR007"), " *** ERROR IN DIRECT INPUT OR S-FILE ***"));
}

}  // namespace
}  // namespace pelmox::e2e

namespace pelmox::e2e {
namespace {

// Index of the first line from FROM on that contains NEEDLE, or the size.
std::size_t findContaining(const std::vector<std::string>& lines, std::size_t from,
                           const std::string& needle) {
  while (from < lines.size() && lines[from].find(needle) == std::string::npos) ++from;
  return from;
}

TEST(RunStepsRetracking, TrussStressesAreAxialForceOverArea) {
  // Two TESS in a row along x (nodes at 0, 2, 4 m; areas 1.0E-4 and 2.0E-4 m2; E 2.1E11), y and
  // z fixed everywhere, node 1 fixed, Fx = 1000 N at node 3, RETR 3 2. Both bars carry the
  // axial force 1000 N: SIGX = P/A = 1.0E7 and 5.0E6, printed at the bar midpoints x = 1 and
  // x = 3 after the explanation pages.
  RunFolder run;
  run.copyModel("two_truss_bar");
  const RunResult r = runPelmox(run);
  EXPECT_EQ(r.status, 0) << r.stdErr;
  EXPECT_TRUE(anyLineContains(run.lines("KELDAT.MLG"), "PELMOX COMPLETED"));
  const auto lis = run.lines("PELMOX.LIS");
  const std::size_t pages =
      findContaining(lis, 0, "      ELTYP=10: Truss element                              (TESS)");
  ASSERT_LT(pages, lis.size()) << "the explanation pages";
  for (const char* bar : {"1.000E+00  0.000E+00  0.000E+00   1.000E+07",
                          "3.000E+00  0.000E+00  0.000E+00   5.000E+06"}) {
    const std::size_t at = findContaining(lis, pages, bar);
    ASSERT_LT(at, lis.size()) << "stress line with X, Y, Z and SIGX " << bar;
    EXPECT_NE(lis[at].find(" TESS"), std::string::npos) << lis[at];
  }
}

}  // namespace
}  // namespace pelmox::e2e
