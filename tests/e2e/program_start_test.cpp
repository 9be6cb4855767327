// Whole runs of pelmox that stop at start-up: files opened with backups, the banner on the
// print file, the page mark, and the exit status.
#include <gtest/gtest.h>

#include <algorithm>

#include "e2e/run_support.hpp"

namespace pelmox::e2e {
namespace {

TEST(ProgramStart, MissingInputFileStopsWithStatusOneAndSaysSo) {
  RunFolder run;
  RunResult first = runPelmox(run);
  EXPECT_EQ(first.status, 1);
  EXPECT_TRUE(anyLineContains(run.lines("PELMOX.LIS"), " *** Error opening PELMOX.INP"));
  EXPECT_TRUE(anyLineContains(run.lines("FOR007"), " *** Error opening PELMOX.INP"));
  EXPECT_FALSE(run.has("PELMOX.LIS.bak"));

  const std::string firstPrint = run.text("PELMOX.LIS");
  RunResult second = runPelmox(run);
  EXPECT_EQ(second.status, 1);
  ASSERT_TRUE(run.has("PELMOX.LIS.bak"));
  ASSERT_TRUE(run.has("FOR007.bak"));
  EXPECT_EQ(run.text("PELMOX.LIS.bak"), firstPrint) << "the backup holds the first run's print";
}

TEST(ProgramStart, EmptyInputRunsToTheEndWithTheLongBanner) {
  RunFolder run;
  run.write("PELMOX.INP", "");
  RunResult r = runPelmox(run);
  EXPECT_EQ(r.status, 2) << "without ITOP the command checks refuse the run";
  auto lines = run.lines("PELMOX.LIS");
  ASSERT_FALSE(lines.empty());
  EXPECT_TRUE(anyLineContains(lines, " *** Input error ***  ITOP or restart command must be given."));
  EXPECT_EQ(lines[0], "1") << "the LONG banner begins with the page-eject mark";
  EXPECT_TRUE(anyLineContains(lines, "Program id   : 8.4-01"));
  EXPECT_TRUE(anyLineContains(lines, "Release date : 20-NOV-2008"));
  EXPECT_TRUE(anyLineContains(lines, "Superelement Structural Analysis"));
}

TEST(ProgramStart, PageMarkFollowsTheFormFeedArgument) {
  // After the banner (which carries its own "1"), every page starts with a record holding only
  // the page mark: a form feed by default, "1" with PRINT-FORMFEED=FORTRAN in any letter case.
  struct Case {
    std::vector<std::string> args;
    std::string mark;
  };
  const Case cases[] = {{{}, "\f"},
                        {{"/PRINT-FORMFEED=ASCII"}, "\f"},
                        {{"/PRINT-FORMFEED=fortran"}, "1"},
                        {{"/PRINT-FORMFEED=FORTRAN"}, "1"}};
  for (const Case& c : cases) {
    RunFolder run;
    run.write("PELMOX.INP", "");
    RunResult r = runPelmox(run, c.args);
    const std::string name = c.args.empty() ? "(no argument)" : c.args[0];
    EXPECT_EQ(r.status, 2) << name << ": without ITOP the command checks refuse the run";
    auto lines = run.lines("PELMOX.LIS");
    ASSERT_FALSE(lines.empty()) << name;
    EXPECT_EQ(lines[0], "1") << name << ": the LONG banner begins with the page-eject mark";
    std::size_t marks = 0;
    for (std::size_t i = 1; i < lines.size(); ++i) marks += lines[i] == c.mark;
    EXPECT_GE(marks, 1u) << name << ": a page after the banner starts with its mark";
    const bool formFeed = run.text("PELMOX.LIS").find('\f') != std::string::npos;
    EXPECT_EQ(formFeed, c.mark == "\f") << name;
  }
}

// The terminal: --help and --version answer without touching the folder, an argument the
// program does not know is refused before any file is opened, and a failed run names its print
// file and the error it reports in one line on standard error.
TEST(ProgramStart, TerminalAnswersAndRefusalsLeaveTheFolderAlone) {
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* out;  // expected on standard output ("" none)
    const char* err;  // expected on standard error ("" none)
  } cases[] = {
      {{"--help"}, 0, "Usage: pelmox [/ARGUMENT[=VALUE] ...]", ""},
      {{"-h"}, 0, "/PRINT-FORMFEED=VALUE", ""},
      {{"--version"}, 0, "PELMOX 8.4-01 (Superelement Structural Analysis)", ""},
      {{"--bogus"}, 1, "", "Unknown argument \"--bogus\""},
      {{"input.inp"}, 1, "", "Unknown argument \"input.inp\""},
      {{"/PRINT-FORMFEED=ASCII", "/NOSUCH=1"}, 1, "", "Unknown argument \"/NOSUCH=1\""},
  };
  for (const Case& c : cases) {
    const std::string name = c.args.back();
    RunFolder run;
    run.write("PELMOX.INP", "HEAD x\n");
    run.write("PELMOX.LIS", "an earlier print\n");
    RunResult r = runPelmox(run, c.args);
    EXPECT_EQ(r.status, c.status) << name;
    if (*c.out) {
      EXPECT_NE(r.stdOut.find(c.out), std::string::npos) << name << ": " << r.stdOut;
    }
    if (*c.err) {
      EXPECT_NE(r.stdErr.find(c.err), std::string::npos) << name << ": " << r.stdErr;
    } else {
      EXPECT_EQ(r.stdErr, "") << name;
    }
    EXPECT_EQ(run.text("PELMOX.LIS"), "an earlier print\n") << name << ": the print file is kept";
    EXPECT_FALSE(run.has("FOR007")) << name;
    EXPECT_FALSE(run.has("PELMOX.LIS.bak")) << name;
  }
}

TEST(ProgramStart, AFailedRunNamesItsPrintFileAndErrorOnStandardError) {
  struct Case {
    const char* what;
    const char* input;  // PELMOX.INP, or nullptr for none
    int status;
    const char* reason;
  } cases[] = {
      {"no input file", nullptr, 1, "*** Error opening PELMOX.INP"},
      {"no ITOP", "", 2, "ITOP or restart command must be given."},
  };
  for (const Case& c : cases) {
    RunFolder run;
    if (c.input) run.write("PELMOX.INP", c.input);
    RunResult r = runPelmox(run);
    EXPECT_EQ(r.status, c.status) << c.what;
    const std::string lis = (run.path() / "PELMOX.LIS").string();
    EXPECT_NE(r.stdErr.find("The run ended with exit status " + std::to_string(c.status)),
              std::string::npos)
        << c.what << ": " << r.stdErr;
    EXPECT_NE(r.stdErr.find(c.reason), std::string::npos) << c.what << ": " << r.stdErr;
    EXPECT_NE(r.stdErr.find("(print file " + lis + ")"), std::string::npos) << c.what;
    EXPECT_EQ(std::count(r.stdErr.begin(), r.stdErr.end(), '\n'), 1) << c.what << ": one line";
  }
}

}  // namespace
}  // namespace pelmox::e2e
