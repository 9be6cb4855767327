// Restart from the sequential save file that a split run writes: the split run of the
// two-level cantilever of tests/models/multi_level/two_level with one process ("PARA    1")
// leaves its reduced superelements in R.DHS; a plain run that restarts with "REST    1" from
// that file and has no T-files must print the one-piece beam's tip deflection in load case 1,
// DZ = PL³/3EI = 600·4³/(3·2.0E11·1.0E-5) = 6.40000E-03.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "e2e/run_support.hpp"

namespace pelmox::e2e {
namespace {

// Disabled until split-reduction (the reduction tasks of a split run and their task pool) has
// landed: today a split run stops before it reduces anything, so no R.DHS is written.
TEST(SequentialRestartRun, DISABLED_PlainRunRestartsFromTheSplitRunsSaveFile) {
  ModelRun split;
  split.folder.copyModel("multi_level/two_level");
  const std::string deck = split.folder.text("PELMOX.INP");
  split.folder.write("PELMOX.INP", "PARA    1\n" + deck);
  split.result = runPelmox(split.folder, {}, {}, 120);
  ASSERT_EQ(split.result.status, 0) << split.result.stdErr;
  ASSERT_TRUE(split.folder.has("R.DHS"));

  ModelRun restart;
  restart.folder.write("PELMOX.INP", "HEAD Two-level cantilever restarted\nREST    1\nITOP    3\n"
                                     "RETR    3    3\nZ\n");
  std::filesystem::copy_file(split.folder.path() / "R.DHS", restart.folder.path() / "R.DHS");
  restart.result = runPelmox(restart.folder, {}, {}, 120);
  EXPECT_EQ(restart.result.status, 0) << restart.result.stdErr;
  EXPECT_TRUE(anyLineContains(restart.folder.lines("PELMOX.LIS"), "6.40000E-03"));
  expectOrderlyEnd(restart.folder, restart.result, "restart from R.DHS");
}

}  // namespace
}  // namespace pelmox::e2e
