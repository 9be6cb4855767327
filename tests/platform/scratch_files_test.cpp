// The scratch-file table: files recorded and not forgotten are the ones a run left open (an
// orderly stop, a full disk among them, before its working files were closed); the end of the
// process removes exactly those.
#include "platform/scratch_files.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "common/temporary_folder.hpp"

namespace pelmox {
namespace {

namespace fs = std::filesystem;

TEST(ScratchFiles, TheFilesStillRecordedAreRemovedAtTheEnd) {
  const testing::TemporaryFolder folder("scratch-table-");
  const struct {
    const char* name;
    bool forgotten;  // closed and removed by its owner: not the table's to remove
  } files[] = {{"A.DHS", false}, {"B.DHS", true}, {"C.DHS", false}};
  int slots[3] = {};
  for (int k = 0; k < 3; ++k) {
    const fs::path p = folder.path() / files[k].name;
    std::ofstream(p) << "words";
    slots[k] = recordScratchFile(p.string());
    ASSERT_GE(slots[k], 0);
  }
  forgetScratchFile(slots[1]);
  EXPECT_GE(removeRecordedScratchFiles(), 2u);
  EXPECT_EQ(recordedScratchFiles(), 0u);
  for (const auto& f : files) EXPECT_EQ(fs::exists(folder.path() / f.name), f.forgotten) << f.name;
  EXPECT_EQ(removeRecordedScratchFiles(), 0u) << "each file once";
}

}  // namespace
}  // namespace pelmox
