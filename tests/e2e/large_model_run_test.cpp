// A superelement far beyond the first work area of the interface-file reader, run whole: the
// grid of cantilevers grown to 120 lines of 240 stations (28,800 nodes, 172,800 freedoms,
// 57,240 beams; its T-file of some 344,000 cards needs 1.7 million words of the first pass),
// generated in the test. Through the multifrontal solver (SOLM 1) and the partitioned route
// (this one only on request: see below) every tip shows the closed form of the Euler-Bernoulli cantilever, as the cross beams stay
// unstrained: DZ = PL³/3EI and RY = -PL²/2EI (P = 600, L = 23.9, EI = 2.0E11 · 1.0E-5).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "e2e/cantilever_grid.hpp"
#include "e2e/print_tables.hpp"
#include "e2e/run_support.hpp"

namespace pelmox::e2e {
namespace {

// "" when every tip of GRID prints the closed form in load case 1, else the first that does not.
std::string tipMismatch(const CantileverGrid& grid, const std::vector<std::string>& lis) {
  const double P = grid.tipLoad, L = 0.1 * (grid.stations - 1), EI = 2.0e11 * 1.0e-5;
  std::vector<int> tips;
  for (int l = 0; l < grid.lines; ++l) tips.push_back(grid.node(l, grid.stations - 1));
  const auto rows = displacementRows(lis, tips, 1);
  for (std::size_t k = 0; k < tips.size(); ++k) {
    const std::string m = rowMismatch(rows[k], {0, 0, P * L * L * L / (3 * EI), 0, -P * L * L / (2 * EI), 0},
                                      1e-5, "tip node " + std::to_string(tips[k]));
    if (!m.empty()) return m;
  }
  return "";
}

// Runs the grid with the analysis commands and SOLM card SOLM ("" for the partitioned route)
// and checks the exit status and every tip.
void runGrid(const std::string& solm) {
  CantileverGrid grid;
  grid.lines = 120;
  grid.stations = 240;
  ASSERT_EQ(grid.beams(), 57240);
  RunFolder folder;
  folder.write("T1.FEM", grid.tFile());
  folder.write("PELMOX.INP", "HEAD Grid of 120 cantilevers\nCMAS    0    1\nITOP    1\nRETR    3    3\n" +
                                 solm + "Z\n");
  const RunResult result = runPelmox(folder, {}, {}, 7200);
  EXPECT_EQ(result.status, 0) << result.stdErr;
  EXPECT_EQ(tipMismatch(grid, folder.lines("PELMOX.LIS")), "");
}

TEST(LargeModelRun, GridOfOneHundredSeventyThousandFreedomsThroughTheSolver) { runGrid("SOLM    1\n"); }

// The partitioned route reduces the grid's 172,800 freedoms in dense blocks: on 8 cores it
// takes far longer than the time budget of the end-to-end tests on 2, so it runs only when
// PELMOX_LARGE_RUNS is set.
TEST(LargeModelRun, GridOfOneHundredSeventyThousandFreedomsByThePartitionedRoute) {
  if (std::getenv("PELMOX_LARGE_RUNS") == nullptr)
    GTEST_SKIP() << "set PELMOX_LARGE_RUNS=1 to run the partitioned route on the large grid";
  runGrid("");
}

}  // namespace
}  // namespace pelmox::e2e
