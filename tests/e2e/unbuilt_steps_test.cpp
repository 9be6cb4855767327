// Steps that this version does not have end a run that asks for one with that step's "NOT
// AVAILABLE IN THIS VERSION OF PELMOX" line on the maintenance file, the final error box on the
// print file and exit status 2, never with "PELMOX COMPLETED". Runs that reach none of them
// complete without such a line: the cantilever, and a completed split run restarted, whose
// retracking is prepared anew.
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

TEST(UnbuiltSteps, RunsThatAskForNoneOfThemComplete) {
  struct Case {
    const char* what;
    const char* model;
    std::string deck;
    bool restart;  // a restart ("REST    0        1.") of the completed run in the folder
  };
  const Case cases[] = {
      {"the cantilever", "static_cantilever", input(kCmas, ""), false},
      {"a restarted split run, its retracking prepared anew", "split_frame",
       input("", "", "5", "PARA    1\nPPAR    2\n"), true},
  };
  for (const Case& c : cases) {
    RunFolder folder;
    folder.copyModel(c.model);
    folder.write("PELMOX.INP", c.deck);
    if (c.restart) {
      ASSERT_EQ(runPelmox(folder, {}, {}, 120).status, 0) << c.what << ": the run restarted";
      std::filesystem::remove(folder.path() / "KELDAT.MLG");
      folder.write("PELMOX.INP", input("", "", "5", "PARA    1\nPPAR    2\n", true));
    }
    const RunResult r = runPelmox(folder, {}, {}, 120);
    EXPECT_EQ(r.status, 0) << c.what << r.stdErr;
    EXPECT_FALSE(anyLineContains(maintenanceLines(folder), "NOT AVAILABLE IN THIS VERSION")) << c.what;
    EXPECT_TRUE(anyLineContains(folder.lines("KELDAT.MLG"), "PELMOX COMPLETED")) << c.what;
  }
}

}  // namespace
}  // namespace pelmox::e2e
