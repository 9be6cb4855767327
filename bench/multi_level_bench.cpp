// Run-level benchmark of a hierarchy of superelements against the same structure in one piece.
// The structure is a plane frame of 400 BEAS beams in the XZ plane: 13 columns 1 m apart, 16
// storeys of 1 m (208 column beams, 192 girders), clamped at z = 0, load case 1 Fx = 1000 and
// case 2 Fz = -1000 at each top node. In one piece it is one first-level superelement; split
// it is the lower half (storeys 1-8) and the upper half (9-16, the loads) as two first-level
// superelements that retain the 13 nodes at z = 8, joined by a level-2 top over those nodes
// (BSELL takes the upper half's cases). Both runs reduce and retrack the same beams; the
// hierarchy adds the top's merge and solution and a second retracking step.
// Each run is a whole `pelmox` run (RETR 3 3) in a child process of its own folder; its wall
// time is taken around the child by the parent, so both figures come from one benchmark
// process in one run, in alternation. Counters: onePiece_s, twoLevel_s (means) and
// ratio_twoLevel (target 1.5 or less). BLAS runs on one thread.
// Run: pelmox_multi_level_bench --benchmark_repetitions=3 (the medians are the figures).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "run_level_support.hpp"

namespace {

namespace fs = std::filesystem;

constexpr int kBays = 12, kStoreys = 16;

// The T-file of superelement TYPE: the frame's storeys Z0..Z1 (see framePartOf).
std::string framePart(int type, int z0, int z1, bool clamped, int retained, bool loaded) {
  return pelmox::bench::framePartOf(kBays, type, z0, z1, clamped, retained, loaded);
}

// The level-2 top over the 13 nodes at height H: both halves on them, the upper half's cases.
std::string frameTop(int h) { return pelmox::bench::frameTopCards(kBays, h); }

void writeFile(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// The two model folders under ROOT: "one" (one piece) and "two" (two levels).
void writeModels(const fs::path& root) {
  fs::create_directories(root / "one");
  fs::create_directories(root / "two");
  writeFile(root / "one" / "T1.FEM", framePart(1, 0, kStoreys, true, -1, true));
  writeFile(root / "one" / "PELMOX.INP", "HEAD Frame in one piece\nITOP    1\nRETR    3    3\nZ\n");
  const int h = kStoreys / 2;
  writeFile(root / "two" / "T1.FEM", framePart(1, 0, h, true, h, false));
  writeFile(root / "two" / "T2.FEM", framePart(2, h, kStoreys, false, h, true));
  writeFile(root / "two" / "T3.FEM", frameTop(h));
  writeFile(root / "two" / "PELMOX.INP", "HEAD Frame in two levels\nITOP    3\nRETR    3    3\nZ\n");
}

void BM_TwoLevelFrameAgainstOnePiece(benchmark::State& state) {
  const fs::path root = fs::temp_directory_path() / ("pelmox-multi-level-bench-" + std::to_string(getpid()));
  writeModels(root);
  double one = 0, two = 0;
  pelmox::bench::alternatedRuns(state, root, root / "one", root / "two", one, two);
  fs::remove_all(root);
  const double n = double(state.iterations());
  if (n > 0 && one > 0) {
    state.counters["onePiece_s"] = one / n;
    state.counters["twoLevel_s"] = two / n;
    state.counters["ratio_twoLevel"] = two / one;
    state.counters["beams"] = double((2 * kBays + 1) * kStoreys);
  }
}
BENCHMARK(BM_TwoLevelFrameAgainstOnePiece)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(4);

}  // namespace
