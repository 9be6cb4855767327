// Whole runs of pelmox that test the start-up of the data handling system: a large extended
// buffer area asked for on the DHSP card opens the system and passes the initialisation, and
// every refusal of the working-file set-up names its reason on the print file above the final
// error box as well as on the maintenance file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/run_support.hpp"

namespace pelmox::e2e {
namespace {

// The analysis commands after the head cards of a test.
const std::string kCommands =
    "HEAD Start-up test\nCMAS    0    1\nITOP    1\nRETR    3\nZ\n";

// A DHSP card with the buffer size NWR in columns 6-10 and the extended area LENEXT in
// columns 51-60.
std::string dhsp(const std::string& nwr, const std::string& lenext) {
  std::string card = "DHSP " + std::string(5 - nwr.size(), ' ') + nwr + std::string(40, ' ');
  return card + std::string(10 - lenext.size(), ' ') + lenext + "\n";
}

// Index of the first line that contains NEEDLE, or the number of lines.
std::size_t find(const std::vector<std::string>& lines, const std::string& needle) {
  std::size_t i = 0;
  while (i < lines.size() && lines[i].find(needle) == std::string::npos) ++i;
  return i;
}

TEST(StartUp, LargeExtendedBufferAreaOpensTheDataHandlingSystem) {
  // 2.0E9 words of extended area: the frames that the pool can serve are taken (or, where the
  // memory is not granted, the run goes on with the fixed pool); never "Insufficient buffer
  // area".
  RunFolder run;
  run.write("PELMOX.INP", dhsp("4096", "2.0E9") + kCommands);
  const RunResult r = runPelmox(run);
  // The start-up passes and data generation runs; there is no input file of superelement 1,
  // so data generation reports that error and the run ends with status 2.
  EXPECT_EQ(r.status, 2) << r.stdErr;
  const auto mnt = run.lines("FOR007");
  EXPECT_TRUE(anyLineContains(mnt, " PROGRAM INITIALIZATION PERFORMED"));
  EXPECT_TRUE(anyLineContains(mnt, " DATA PREPARATION PERFORMED"));
  EXPECT_FALSE(anyLineContains(mnt, "ERROR RETURN FROM INIT91"));
  EXPECT_FALSE(anyLineContains(mnt, "ERROR RETURN FROM BUOP01"));
  EXPECT_FALSE(anyLineContains(mnt, "Insufficient buffer area"));
  EXPECT_TRUE(anyLineContains(mnt, "     BUFFER AREA="));
  for (const std::string& line : run.lines("PELMOX.LIS"))
    if (line.find("*** ERROR") != std::string::npos) {
      EXPECT_EQ(line, "  *** ERROR *** A specified superelement is not found.")
          << "the only error is the missing superelement";
    }
}

TEST(StartUp, RefusalsNameTheirReasonOnThePrintFile) {
  struct Case {
    const char* what;
    std::string head;                 // head cards before the commands
    std::vector<std::string> reason;  // the lines after the heading, on both files
  };
  const std::vector<Case> cases = {
      {"MAXSUB over the work areas", "DHSP 4096  400\n",
       {"          MAXSUB =     400 in the DHSP command is larger than the",
        "          work areas hold: at most  300."}},
      {"a bypass limit that overflows", "DHSP 4096   42    0    0    0    0    0    0 1E18\n",
       {"          Value  9 =  1.00000E+18 of the DHSP command is beyond the integer range."}},
      {"a buffer size the pool cannot hold", "DHSP  2E9\n",
       {"          The data handling system cannot be opened with a buffer size of",
        "          NWR =          2000000000 words in its buffer area of   1000000 words."}},
      {"a DNAM folder that does not exist", "DNAM nosuch/\n",
       {"          The folder nosuch of a DNAM command does not exist."}},
      // Names with control bytes name no file: refused, the bytes shown as "?", never written
      // raw into the files.
      {"a DNAM name with control bytes", "DNAM no\x01such\x7F/\n",
       {"          The name no?such?/ of a DNAM command holds control characters (shown as ?)."}},
      {"a DNAM prefix of a control byte", "DNAM \x06\n",
       {"          The name ? of a DNAM command holds control characters (shown as ?)."}},
      {"an SNAM name with control bytes", "SNAM ./\x1b[0m\n",
       {"          The name ./?[0m of a SNAM command holds control characters (shown as ?)."}},
      {"SAVE with REST", "SAVE    1\nREST    1\n",
       {"          Illegal combination of SAVE and RESTART options.", "          SAVE=    1",
        "          REST=    1"}},
  };
  for (const Case& c : cases) {
    RunFolder run;
    run.write("PELMOX.INP", c.head + kCommands);
    const RunResult r = runPelmox(run);
    EXPECT_EQ(r.status, 2) << c.what;
    for (const char* file : {"PELMOX.LIS", "FOR007"}) {
      const auto lines = run.lines(file);
      const std::size_t heading = find(lines, " *** ERROR RETURN FROM INIT81");
      ASSERT_LT(heading + c.reason.size(), lines.size()) << c.what << " on " << file;
      for (std::size_t i = 0; i < c.reason.size(); ++i)
        EXPECT_NE(lines[heading + 1 + i].find(c.reason[i]), std::string::npos)
            << c.what << " on " << file << ": " << lines[heading + 1 + i];
    }
    const auto lis = run.lines("PELMOX.LIS");
    EXPECT_LT(find(lis, " *** ERROR RETURN FROM INIT81"), find(lis, "Check for error messages above."))
        << c.what << ": the reason stands above the final box";
    EXPECT_EQ(rawControlLine(lis), "") << c.what;
    EXPECT_EQ(rawControlLine(run.lines("FOR007")), "") << c.what;
  }
}

// A matrix run (PARA with run kind 3) is refused at the start: its reason stands on the print
// file above the final error box, as on the maintenance file.
TEST(StartUp, SplitRunRefusalNamesItsReasonOnThePrintFile) {
  const std::string reason = "Illegal value of IPAR in PARA command.  0-2 legal";
  for (const char* para : {"PARA    3\n"}) {
    RunFolder run;
    run.write("PELMOX.INP", para + kCommands);
    const RunResult r = runPelmox(run);
    EXPECT_EQ(r.status, 2) << para;
    EXPECT_TRUE(anyLineContains(run.lines("FOR007"), reason)) << para;
    const auto lis = run.lines("PELMOX.LIS");
    EXPECT_LT(find(lis, reason), find(lis, "Check for error messages above.")) << para;
    EXPECT_LT(find(lis, "Check for error messages above."), lis.size()) << para;
  }
}

}  // namespace
}  // namespace pelmox::e2e
