// Whole runs of pelmox through the analysis driver: a minimal static analysis that completes
// (version table, run identification, echo of every card, total time, run log), and runs that
// end in a reported error (an unknown command, a letter in a numeric field, a misplaced card,
// a tab, a NaN or Inf value, a DHSP value beyond an integer) with the final error box, the
// maintenance-file report and the exit status 2.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e/run_support.hpp"

namespace pelmox::e2e {
namespace {

std::string trimmedLine(const std::string& line) {
  std::size_t n = line.size();
  while (n > 0 && line[n - 1] == ' ') --n;
  return line.substr(0, n);
}

// Index of the first line that contains NEEDLE, or the number of lines.
std::size_t find(const std::vector<std::string>& lines, const std::string& needle) {
  std::size_t i = 0;
  while (i < lines.size() && lines[i].find(needle) == std::string::npos) ++i;
  return i;
}

// Every line of the final error box, as the print file holds it (a leading blank, then the
// 84 columns of the box).
const std::vector<std::string>& errorBox() {
  static const std::vector<std::string> box = {
      "   **********************************************************************************",
      "   *                                                                                *",
      "   *  Check for error messages above.                                               *",
      "   *                                                                                *",
      "   *  If the error is not properly explained above please contact TORVA Support.    *",
      "   *                                                                                *",
      "   *  Please enclose both print (*.LIS) and maintenance files (*.MNT or FOR007)     *",
      "   *  with the support request. Please note that the maintenance file is primarily  *",
      "   *  intended for ZUVA Support personell.                                          *",
      "   *                                                                                *",
      "   **********************************************************************************"};
  return box;
}

void expectErrorReport(const RunFolder& run, const RunResult& r, const std::string& step) {
  EXPECT_EQ(r.status, 2) << "a run that ends with a reported error exits with 2";
  const auto lis = run.lines("PELMOX.LIS");
  // The box lines in order (a page change may come between two of them).
  std::size_t at = 0;
  for (std::size_t i = 0; i < errorBox().size(); ++i) {
    while (at < lis.size() && lis[at] != errorBox()[i]) ++at;
    ASSERT_LT(at, lis.size()) << "box line " << i + 1 << " missing";
    EXPECT_EQ(lis[at].size(), 85u) << "84 columns after the carriage-control blank";
    ++at;
  }
  EXPECT_TRUE(anyLineContains(lis, "  *** Since an error is found, the run is terminated."));
  const auto mnt = run.lines("FOR007");
  EXPECT_TRUE(anyLineContains(mnt, " *** ERROR FROM " + step + " WITH ERROR FLAG ="));
  EXPECT_TRUE(anyLineContains(mnt, " *** ERROR RETURN FROM MS3301 ***"));
  const auto log = run.lines("KELDAT.MLG");
  EXPECT_TRUE(anyLineContains(log, "PELMOX ERROR TERMINATION"));
  EXPECT_FALSE(anyLineContains(log, "PELMOX COMPLETED"));
}

TEST(DriverRun, MinimalStaticAnalysisCompletes) {
  RunFolder run;
  run.copyModel("driver_minimal");
  RunResult r = runPelmox(run);
  // The T-file is read, the loads are prepared, the structure is reduced, the static solution
  // and the results step of the top level run, the structure and its elements are retracked and
  // the results file is written: a completed run.
  EXPECT_EQ(r.status, 0) << r.stdErr;
  const auto lis = run.lines("PELMOX.LIS");
  const std::size_t table = find(lis, "Library     Version    Impl.Upd   Release date");
  ASSERT_LT(table, lis.size());
  EXPECT_EQ(lis[table], "               Library     Version    Impl.Upd   Release date");
  const std::vector<std::string> rows = {
      "               ZORVU       1.9-07                20-NOV-2008",
      "               RIZODIR     8.3-05                20-NOV-2008",
      "               KELDAT      8.4-01                20-NOV-2008",
      "               QFX         8.3-05                20-NOV-2008",
      "               QUELMO      5.3-04                20-NOV-2008",
      "               DOMRAK      8.2-02                20-NOV-2008",
      "               PELMOX_PRLL 8.1-02                20-NOV-2008"};
  for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(trimmedLine(lis[table + 1 + i]), rows[i]);
  EXPECT_TRUE(anyLineContains(
      lis, "               Run identification   : Static analysis of superelement 1"));
  // The echo: the name in columns 3-6 of the print line (after the carriage-control blank),
  // the values written back in their read format.
  const std::size_t echo = find(lis, "PRINTOUT OF DATA GIVEN AS DIRECT INPUT TO PELMOX");
  ASSERT_LT(echo, lis.size());
  const std::vector<std::string> cards = {
      "   HEAD Static analysis of superelement 1",
      "   CMAS    0.   1.   0.   0.   0.   0.   0.   0.   0.  0.00E+00  0.00E+00  0.00E+00",
      "   ITOP    1.   0.   0.   0.   0.   0.   0.   0.   0.  0.00E+00  0.00E+00  0.00E+00",
      "   RETR    3.   0.   0.   0.   0.   0.   0.   0.   0.  0.00E+00  0.00E+00  0.00E+00",
      "   Z"};
  const std::size_t first = find(lis, "   HEAD Static");
  ASSERT_LT(first + cards.size(), lis.size());
  for (std::size_t i = 0; i < cards.size(); ++i) EXPECT_EQ(trimmedLine(lis[first + i]), cards[i]);
  EXPECT_FALSE(anyLineContains(lis, "*** Input error ***")) << "the commands pass the checks";
  const auto mnt = run.lines("FOR007");
  EXPECT_TRUE(anyLineContains(mnt, " PROGRAM INITIALIZATION PERFORMED"));
  EXPECT_TRUE(anyLineContains(mnt, "  CMAS    0.   1.   0."));
  EXPECT_TRUE(anyLineContains(mnt, " READING OF INTERFACE FILES PERFORMED"));
  EXPECT_FALSE(anyLineContains(mnt, " *** ERROR RETURN FROM INCO80")) << "the initial conditions pass";
  EXPECT_FALSE(anyLineContains(mnt, " *** ERROR RETURN FROM PMAT80")) << "the loads are prepared";
  EXPECT_TRUE(anyLineContains(mnt, " DATA PREPARATION PERFORMED"));
  EXPECT_TRUE(anyLineContains(mnt, " REDUCTION PERFORMED     FOR IELT =       1"));
  EXPECT_FALSE(anyLineContains(mnt, " *** ERROR RETURN FROM LSUM78")) << "the load sums are formed";
  EXPECT_FALSE(anyLineContains(mnt, " *** ERROR RETURN FROM STAT91")) << "the static solution passes";
  EXPECT_FALSE(anyLineContains(mnt, " *** ERROR RETURN FROM POSG91"))
      << "the results step of the top level passes a static analysis";
  EXPECT_TRUE(anyLineContains(mnt, " RETRACKING  -  STRUCTURE TYPE     1"));
  EXPECT_FALSE(anyLineContains(mnt, "*** ERROR")) << "no step reports an error";
  EXPECT_FALSE(anyLineContains(lis, "*** ERROR")) << "no step reports an error";
  EXPECT_TRUE(run.has("R1.ZUU")) << "the results file is written";
  EXPECT_TRUE(anyLineContains(run.lines("KELDAT.MLG"), "PELMOX COMPLETED"));
  EXPECT_FALSE(run.has("C.DHS")) << "scratch working files do not stay";
  // The run's scratch files (TMPDIR is the run's folder) are gone when the run has ended.
  for (const auto& entry : std::filesystem::directory_iterator(run.path())) {
    const std::string name = entry.path().filename().string();
    EXPECT_FALSE(name.ends_with(".DHS") || name.ends_with(".ZUN") || name.find("SCR") == 0)
        << name << " stays after the run";
  }
}

TEST(DriverRun, NoneCardsAreNotEchoed) {
  RunFolder run;
  run.write("PELMOX.INP", "HEAD t\nNONE dropped card\nCMAS    0    1\nZ\n");
  RunResult r = runPelmox(run);
  EXPECT_EQ(r.status, 2) << "a deck without ITOP is refused by the command checks";
  const auto lis = run.lines("PELMOX.LIS");
  EXPECT_TRUE(anyLineContains(lis, " *** Input error ***  ITOP or restart command must be given."));
  EXPECT_FALSE(anyLineContains(lis, "NONE"));
  EXPECT_FALSE(anyLineContains(lis, "dropped card"));
  EXPECT_TRUE(anyLineContains(lis, "   CMAS    0.   1."));
}

TEST(DriverRun, UnknownCommandEndsTheRunWithTheErrorBox) {
  RunFolder run;
  run.write("PELMOX.INP", "HEAD t\nCMAS    0    1\nXXXX    1\nZ\n");
  RunResult r = runPelmox(run);
  const auto lis = run.lines("PELMOX.LIS");
  EXPECT_TRUE(anyLineContains(lis, " *** ERROR *** Unknown record identification :         XXXX"));
  const std::size_t phase = find(lis, "  *** Error occurred during initialisation of files or");
  ASSERT_LT(phase + 1, lis.size());
  EXPECT_EQ(trimmedLine(lis[phase + 1]), "      reading direct input.");
  EXPECT_TRUE(anyLineContains(run.lines("FOR007"), " *** ERROR FROM INIT91 WITH ERROR FLAG =   -2"));
  expectErrorReport(run, r, "INIT91");
}

TEST(DriverRun, LetterInANumericFieldNamesTheCard) {
  RunFolder run;
  run.write("PELMOX.INP", "HEAD t\nCMAS    0    1\nRETR    x\nZ\n");
  RunResult r = runPelmox(run);
  const auto lis = run.lines("PELMOX.LIS");
  const std::size_t message = find(lis, " *** ERROR *** Reading Pelmox input file failed.");
  ASSERT_LT(message + 2, lis.size());
  EXPECT_EQ(trimmedLine(lis[message + 1]), "                Card      3 of PELMOX.INP:");
  EXPECT_EQ(trimmedLine(lis[message + 2]), "   RETR    x");
  expectErrorReport(run, r, "INIT91");
}

TEST(DriverRun, SaveAsCard501IsReportedAsMisplaced) {
  RunFolder run;
  std::string input;
  for (int i = 1; i <= 500; ++i) input += "COMM comment card " + std::to_string(i) + "\n";
  input += "SAVE    0         1\nZ\n";
  run.write("PELMOX.INP", input);
  RunResult r = runPelmox(run);
  const auto lis = run.lines("PELMOX.LIS");
  const std::size_t warning = find(lis, "This card should have been among the first");
  ASSERT_LT(warning + 1, lis.size());
  EXPECT_EQ(trimmedLine(lis[warning]),
            "  *** ERROR     This card should have been among the first 500 lines of analysis "
            "control data.");
  EXPECT_EQ(trimmedLine(lis[warning + 1]),
            "                The command may be misinterpreted or ignored.");
  EXPECT_EQ(trimmedLine(lis[warning - 1]), "   SAVE");
  expectErrorReport(run, r, "INIT91");
}

TEST(DriverRun, WindowsLineEndsAreReadAndTabsAreNamed) {
  RunFolder crlf;
  crlf.write("PELMOX.INP", "HEAD t\r\nCMAS    0    1\r\nZ\r\n");
  RunResult r = runPelmox(crlf);
  EXPECT_EQ(r.status, 2) << "a deck without ITOP is refused by the command checks";
  EXPECT_TRUE(anyLineContains(crlf.lines("PELMOX.LIS"), "   CMAS    0.   1."));
  EXPECT_TRUE(anyLineContains(crlf.lines("PELMOX.LIS"),
                              " *** Input error ***  ITOP or restart command must be given."));

  RunFolder tab;
  tab.write("PELMOX.INP", "HEAD t\nCMAS\t0    1\nZ\n");
  r = runPelmox(tab);
  const auto lis = tab.lines("PELMOX.LIS");
  EXPECT_TRUE(anyLineContains(lis, "The card holds a tab character; place the fields with blanks."));
  EXPECT_TRUE(anyLineContains(lis, "Card      2 of PELMOX.INP:"));
  expectErrorReport(tab, r, "INIT91");
}

TEST(DriverRun, OutOfRangeValuesEndTheRunWithTheErrorBox) {
  // Values that read as numbers but cannot be used: the run ends with the error box and
  // exit status 2, and the offending card or value is named.
  struct Case {
    const char* name;
    const char* input;
    const char* file;    // file that names the fault
    const char* line;    // line of that file
  } cases[] = {
      {"NaN in a command field", "HEAD t\nCMAS  nan    1\nZ\n", "PELMOX.LIS",
       "Card      2 of PELMOX.INP:"},
      {"Inf in an IDTY type", "HEAD t\nCMAS    0    1\nIDTY  inf\nEIGL    1\nZ\n", "PELMOX.LIS",
       "Card      3 of PELMOX.INP:"},
      {"DHSP bypass limit beyond an integer",
       "DHSP 4096   42    0    0    0    0    0    0 1E18\nCMAS    0    1\nZ\n", "FOR007",
       "          Value  9 =  1.00000E+18 of the DHSP command is beyond the integer range."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RunFolder run;
    run.write("PELMOX.INP", c.input);
    RunResult r = runPelmox(run);
    EXPECT_TRUE(anyLineContains(run.lines(c.file), c.line)) << c.name;
    expectErrorReport(run, r, "INIT91");
  }
}

}  // namespace
}  // namespace pelmox::e2e
