// Creation of a split run's task pool (CRPO85: type order, hierarchy graph, work and memory
// estimates, parent and subelement lists, the pool written) for 1000 superelement types in a
// tree of 10 levels, against a plain breadth-first walk of the same type table in the same run.
// Counters: crpo85_us, walk_us (means) and ratio (goal 20 or less); the same from the thread's
// processor time (cpu_crpo85_us, cpu_walk_us, cpu_ratio), which a machine shared with other
// work disturbs far less than the wall clock.
// Run: pelmox_pool_creation_bench --benchmark_repetitions=3 (the medians are the figures).
#include <benchmark/benchmark.h>

#include <time.h>

#include <chrono>
#include <deque>
#include <vector>

#include "parallel/named_variables.hpp"
#include "parallel/pool_creation.hpp"
#include "parallel/task_pool.hpp"

namespace {

using pelmox::Int;
using Clock = std::chrono::steady_clock;

// Processor time of the calling thread in microseconds.
double threadMicroseconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e6 + double(t.tv_nsec) * 1e-3;
}

constexpr Int kTypes = 1000, kLevels = 10;

// The type table as OVER85 leaves it: offsets P(1..n+1), entries E. Type 1 is the top (level
// 10); the other types are spread over levels 9 to 1, each under a type of the level above.
struct TypeTable {
  std::vector<Int> p, e;
  TypeTable() {
    std::vector<std::vector<Int>> byLevel(kLevels + 1);
    byLevel[kLevels].push_back(1);
    std::vector<Int> level(kTypes + 1), parent(kTypes + 1, 0);
    level[1] = kLevels;
    for (Int t = 2; t <= kTypes; ++t) {
      level[t] = kLevels - 1 - (t - 2) % (kLevels - 1);
      byLevel[std::size_t(level[t])].push_back(t);
    }
    std::vector<std::vector<Int>> subs(kTypes + 1);
    for (Int l = 1; l < kLevels; ++l) {
      const auto& above = byLevel[std::size_t(l + 1)];
      const auto& here = byLevel[std::size_t(l)];
      for (std::size_t i = 0; i < here.size(); ++i) subs[std::size_t(above[i % above.size()])].push_back(here[i]);
    }
    for (Int t = 1; t <= kTypes; ++t) {
      p.push_back(Int(e.size()) + 1);
      const auto& s = subs[std::size_t(t)];
      const Int nsub = Int(s.size());
      const std::vector<Int> head = {t, level[t], level[t] > 1 ? nsub : 5, 20000, 800, 300, 0, nsub};
      e.insert(e.end(), head.begin(), head.end());
      e.insert(e.end(), s.begin(), s.end());
      e.insert(e.end(), 4 + nsub, 0);
    }
    p.push_back(Int(e.size()) + 1);
  }
};

// A breadth-first walk from the top over the same entries: the number of types reached.
Int walk(const TypeTable& t) {
  std::deque<Int> queue{1};
  Int reached = 0;
  while (!queue.empty()) {
    const Int type = queue.front();
    queue.pop_front();
    ++reached;
    const Int j = t.p[std::size_t(type - 1)];
    const Int nsub = t.e[std::size_t(j + 7 - 1)];
    for (Int m = 0; m < nsub; ++m) queue.push_back(t.e[std::size_t(j + 8 + m - 1)]);
  }
  return reached;
}

void BM_PoolCreation(benchmark::State& state) {
  pelmox::resetNamedVariables();
  pelmox::putNamedInteger("MAILBX1+NWIREC", 26);
  pelmox::putNamedInteger("PARCOM+IUPRINT", 7);
  const TypeTable table;
  std::vector<Int> work(std::size_t(pelmox::kPoolCreationWords));
  double crpo = 0, plain = 0, crpoCpu = 0, plainCpu = 0;
  Int runs = 0;
  for (auto _ : state) {
    const double c0 = threadMicroseconds();
    auto t0 = Clock::now();
    Int ierr = 0;
    pelmox::CRPO85(1, 1, kTypes, table.p, table.e, work, ierr);
    auto t1 = Clock::now();
    const double c1 = threadMicroseconds();
    benchmark::DoNotOptimize(walk(table));
    auto t2 = Clock::now();
    const double c2 = threadMicroseconds();
    crpoCpu += c1 - c0;
    plainCpu += c2 - c1;
    if (ierr != 0) state.SkipWithError("CRPO85 failed");
    crpo += std::chrono::duration<double, std::micro>(t1 - t0).count();
    plain += std::chrono::duration<double, std::micro>(t2 - t1).count();
    ++runs;
  }
  state.counters["crpo85_us"] = crpo / double(runs);
  state.counters["walk_us"] = plain / double(runs);
  state.counters["ratio"] = crpo / plain;
  state.counters["cpu_crpo85_us"] = crpoCpu / double(runs);
  state.counters["cpu_walk_us"] = plainCpu / double(runs);
  state.counters["cpu_ratio"] = plainCpu > 0 ? crpoCpu / plainCpu : 0;
}
BENCHMARK(BM_PoolCreation)->Unit(benchmark::kMicrosecond);

}  // namespace
