// A plain run that restarts with "REST    1" from the sequential save file, given the files of a
// split run ("PARA    1") of tests/models/split_frame. A split run saves the supermatrices of
// each data set into that data set's own save file R<n>.DHS without their values, which stay in
// the data set's working files for the run's other processes; it leaves no R.DHS. A plain
// restart therefore cannot take them back: it must end with its reason and exit status 2, and
// never report a run without its analysis as completed.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e/run_support.hpp"

namespace pelmox::e2e {
namespace {

TEST(SequentialRestartRun, PlainRestartOfASplitRunsSaveFilesEndsWithItsReason) {
  ModelRun split;
  split.folder.copyModel("split_frame");
  std::string deck = split.folder.text("PELMOX.INP");
  deck.erase(deck.find("RETR"), deck.find('\n', deck.find("RETR")) + 1 - deck.find("RETR"));
  split.folder.write("PELMOX.INP", "PARA    1\n" + deck);
  split.result = runPelmox(split.folder, {}, {}, 120);
  ASSERT_EQ(split.result.status, 0) << split.result.stdErr;
  EXPECT_FALSE(split.folder.has("R.DHS")) << "a split run saves per data set";
  for (int set = 1; set <= 5; ++set) ASSERT_TRUE(split.folder.has("R" + std::to_string(set) + ".DHS"));

  struct Case {
    std::string name;
    std::vector<std::pair<std::string, std::string>> files;  // split run's file -> restart's
    std::string reason;                                      // a line of the print file
  };
  const std::vector<Case> cases = {
      {"the split run's save files as they are",
       {{"R1.DHS", "R1.DHS"}, {"R2.DHS", "R2.DHS"}, {"R3.DHS", "R3.DHS"}, {"R4.DHS", "R4.DHS"},
        {"R5.DHS", "R5.DHS"}},
       "The restart (REST) reads the sequential save file R.DHS, which is not found."},
      {"the top's save file taken as R.DHS",
       {{"R5.DHS", "R.DHS"}},
       "*** The save file holds supermatrices without their values: it was written by a"},
  };
  for (const Case& c : cases) {
    ModelRun restart;
    restart.folder.write("PELMOX.INP",
                         "HEAD Frame restarted\nREST    1\nITOP    5\nRETR    3    3\nZ\n");
    for (const auto& [from, to] : c.files)
      std::filesystem::copy_file(split.folder.path() / from, restart.folder.path() / to);
    restart.result = runPelmox(restart.folder, {}, {}, 120);
    EXPECT_EQ(restart.result.status, 2) << c.name;
    EXPECT_TRUE(anyLineContains(restart.folder.lines("PELMOX.LIS"), c.reason)) << c.name;
    EXPECT_FALSE(anyLineContains(restart.folder.lines("PELMOX.LIS"), "5.12000E-02")) << c.name;
    expectOrderlyEnd(restart.folder, restart.result, c.name);
  }
}

}  // namespace
}  // namespace pelmox::e2e
