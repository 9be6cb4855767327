// Benchmark of the numbered units' write-behind on the layout of a large print file: 256 MiB
// of force lines, each of twelve values formatted by the edit-descriptor engine in
// "(1X,1P,12E11.3)" as the print tables make them, written through a formatted sequential unit
// and closed, with the full
// gather buffers handed to the writer thread (unitWritesBehind) against the same lines written
// by the caller itself (unitWritesBehind off), alternated in one process. What counts is the
// caller's time: the writer's own writes run beside it. The second argument 1 pins the process
// to one core, where the writer competes with the caller for it (the one-core figure reported
// beside the figure with the writer on a core of its own).
#include <benchmark/benchmark.h>

#include <sched.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "paired_passes.hpp"
#include "platform/format_engine.hpp"
#include "platform/unit_write_behind.hpp"
#include "platform/units.hpp"

namespace {

namespace fs = std::filesystem;
constexpr int kUnit = 42;
constexpr std::size_t kBytes = std::size_t{256} << 20;

// The lines of one pass into FILE (133 columns and the line's end; the values vary by line).
bool writeLines(const fs::path& file) {
  pelmox::UnitOpen o;
  o.file = file.string();
  o.status = pelmox::OpenStatus::Replace;
  if (pelmox::openUnit(kUnit, o) != 0) return false;
  pelmox::Real values[12];
  std::vector<pelmox::FmtItem> items;
  const std::size_t lines = kBytes / 134;
  for (std::size_t i = 0; i < lines; ++i) {
    for (int k = 0; k < 12; ++k) values[k] = (double(i % 977) - 488.5) * (k + 1) * 1.0e-3;
    items.clear();
    pelmox::appendItems(items, values, 12);
    if (pelmox::writeUnit(kUnit, "(1X,1P,12E11.3)", items) != 0) return false;
  }
  return pelmox::closeUnit(kUnit) == 0;
}

void BM_PrintFileWrittenBehind(benchmark::State& state) {
  const bool oneCore = state.range(0) != 0;
  cpu_set_t before;
  CPU_ZERO(&before);
  sched_getaffinity(0, sizeof before, &before);
  if (oneCore) {
    cpu_set_t one;
    CPU_ZERO(&one);
    for (int c = 0; c < CPU_SETSIZE; ++c)
      if (CPU_ISSET(c, &before)) {
        CPU_SET(c, &one);
        break;
      }
    sched_setaffinity(0, sizeof one, &one);
  }
  const fs::path dir = fs::temp_directory_path() / ("pelmox_unit_writes_bench_" + std::to_string(getpid()));
  fs::create_directories(dir);
  const bool was = pelmox::unitWritesBehind;
  pelmox::bench::pairedIterations(state, "behind", "a unit write failed",
                                  [&](pelmox::bench::PassTimes& r, pelmox::bench::PassTimes& p,
                                      bool routineFirst) {
                                    auto pass = [&](bool behind, pelmox::bench::PassTimes& t) {
                                      pelmox::unitWritesBehind = behind;
                                      const fs::path file = dir / (behind ? "behind.lis" : "plain.lis");
                                      fs::remove(file);
                                      return pelmox::bench::timedPass(t, [&] { return writeLines(file); });
                                    };
                                    return routineFirst ? pass(true, r) && pass(false, p)
                                                        : pass(false, p) && pass(true, r);
                                  });
  pelmox::unitWritesBehind = was;
  fs::remove_all(dir);
  if (oneCore) sched_setaffinity(0, sizeof before, &before);
  state.counters["one_core"] = oneCore ? 1 : 0;
  state.counters["MiB"] = double(kBytes >> 20);
}
BENCHMARK(BM_PrintFileWrittenBehind)->Arg(0)->Arg(1)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
