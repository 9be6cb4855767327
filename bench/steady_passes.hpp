// Timing of the benchmarks whose single pass takes a second or more, which a run of one pass
// times unsteadily on a shared machine: an untimed warm-up pass first (the buffer frames, the
// page cache and the allocator as the passes after it find them), runs of at least four seconds
// (two passes or more) and three runs, reported with the median and the fastest run.
#pragma once
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace pelmox::bench {

inline void steadyPasses(benchmark::internal::Benchmark* b) {
  b->Unit(benchmark::kMillisecond)
      ->MinWarmUpTime(0.5)
      ->MinTime(4.0)
      ->Repetitions(3)
      ->ComputeStatistics("min", [](const std::vector<double>& v) {
        return v.empty() ? 0.0 : *std::min_element(v.begin(), v.end());
      });
}

}  // namespace pelmox::bench
