// Steps that this version does not have: a run whose input asks for one ends with that step's
// "NOT AVAILABLE IN THIS VERSION OF PELMOX" line on the maintenance file, the final error box
// on the print file and exit status 2, never with "PELMOX COMPLETED". The same stand-ins are
// reached by every run, so the cantilever without the commands completes as before.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e/run_support.hpp"

namespace pelmox::e2e {
namespace {

constexpr const char* kCmas = "CMAS    0    1\n";
// The input with the cards FIRST in front, the CMAS card CMAS, the top type TOP and the cards
// COMMANDS after RETR.
std::string input(const std::string& cmas, const std::string& commands, const std::string& top = "1",
                  const std::string& first = "", bool restart = false) {
  return first + "HEAD Model asking for an unbuilt step\n" +
         (restart ? "REST    0        1.\n" : "") + cmas + "ITOP    " + top +
         "\nRETR    3    3\n" + commands + "Z\n";
}

// The lines of the maintenance and print files of FOLDER: FOR007, PELMOX.LIS and those of the
// further processes of a split run (*.MNT, *.LIS), any of which may be the first to reach the
// step (a step of the retracking tasks writes its line on the process's print file).
std::vector<std::string> maintenanceLines(const RunFolder& folder) {
  std::vector<std::string> out = folder.lines("FOR007");
  for (const auto& e : std::filesystem::directory_iterator(folder.path())) {
    if (e.path().extension() != ".MNT" && e.path().extension() != ".LIS") continue;
    const auto l = folder.lines(e.path().filename().string());
    out.insert(out.end(), l.begin(), l.end());
  }
  return out;
}

struct UnbuiltStep {
  const char* what;
  const char* cmas;
  const char* commands;  // cards between RETR and Z
  const char* routine;   // the step whose line the run must end with
  const char* model = "static_cantilever";
  const char* top = "1";  // the ITOP value
  const char* first = "";  // cards in front of HEAD
  bool restart = false;    // a restart ("REST    0        1.") of a completed run in the folder
};

const UnbuiltStep kSteps[] = {
    {"new retracking of a restarted split run", "", "", "PRRI91", "split_frame", "5",
     "PARA    1\nPPAR    2\n", true},
};

TEST(UnbuiltSteps, EveryRequestedUnbuiltStepEndsTheRunWithItsLine) {
  for (const UnbuiltStep& s : kSteps) {
    RunFolder folder;
    folder.copyModel(s.model);
    folder.write("PELMOX.INP", input(s.cmas, s.commands, s.top, s.first));
    if (s.restart) {
      EXPECT_EQ(runPelmox(folder, {}, {}, 120).status, 0) << s.what << ": the run restarted";
      std::filesystem::remove(folder.path() / "KELDAT.MLG");
      folder.write("PELMOX.INP", input(s.cmas, s.commands, s.top, s.first, true));
    }
    const RunResult r = runPelmox(folder, {}, {}, 120);
    const std::string line =
        " *** " + std::string(s.routine) + ": NOT AVAILABLE IN THIS VERSION OF PELMOX ***";
    EXPECT_EQ(r.status, 2) << s.what << r.stdErr;
    EXPECT_TRUE(anyLineContains(maintenanceLines(folder), line)) << s.what;
    EXPECT_TRUE(anyLineContains(folder.lines("PELMOX.LIS"), "Check for error messages above.")) << s.what;
    EXPECT_FALSE(anyLineContains(folder.lines("KELDAT.MLG"), "PELMOX COMPLETED")) << s.what;
  }
}

TEST(UnbuiltSteps, RunsThatAskForNoneOfThemComplete) {
  RunFolder folder;
  folder.copyModel("static_cantilever");
  folder.write("PELMOX.INP", input(kCmas, ""));
  const RunResult r = runPelmox(folder, {}, {}, 120);
  EXPECT_EQ(r.status, 0) << r.stdErr;
  EXPECT_FALSE(anyLineContains(folder.lines("FOR007"), "NOT AVAILABLE IN THIS VERSION"));
  EXPECT_TRUE(anyLineContains(folder.lines("KELDAT.MLG"), "PELMOX COMPLETED"));
}

}  // namespace
}  // namespace pelmox::e2e
