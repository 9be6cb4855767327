// Timing of a routine against its plain alternative in alternation within one process: each
// iteration runs one pass of each (whole, or in alternating runs that the caller times), the
// order turned every iteration, so that a shared machine's changing load falls on both alike.
// Reports the medians of the pass times and of the per-iteration ratios (routine / plain),
// wall and process CPU; the iteration time is the routine's wall time.
#pragma once
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace pelmox::bench {

// Wall and process CPU seconds of one pass.
struct PassTimes {
  double wall = 0, cpu = 0;
};

inline double processSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// Times RUN (false on a failure) into T.
template <class Run>
bool timedPass(PassTimes& t, Run&& run) {
  const auto w0 = std::chrono::steady_clock::now();
  const double c0 = processSeconds();
  const bool ok = run();
  t.cpu = processSeconds() - c0;
  t.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - w0).count();
  return ok;
}

inline double medianOf(std::vector<double> v) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Iterations of ITERATION (bool(PassTimes& routine, PassTimes& plain, bool routineFirst): one
// pass of each timed, false on a failure), ROUTINEFIRST turned every iteration. Counters
// NAME_wall_s, plain_wall_s, NAME_cpu_s, plain_cpu_s, wall_ratio and cpu_ratio; FAILED is the
// message when an iteration fails.
template <class Iteration>
void pairedIterations(benchmark::State& state, const std::string& name, const char* failed,
                      Iteration&& iteration) {
  std::vector<double> routineWall, routineCpu, plainWall, plainCpu, wallRatio, cpuRatio;
  bool routineFirst = true;
  for (auto _ : state) {
    PassTimes r, p;
    if (!iteration(r, p, routineFirst)) return state.SkipWithError(failed);
    routineFirst = !routineFirst;
    state.SetIterationTime(r.wall);
    routineWall.push_back(r.wall), routineCpu.push_back(r.cpu);
    plainWall.push_back(p.wall), plainCpu.push_back(p.cpu);
    wallRatio.push_back(r.wall / p.wall), cpuRatio.push_back(r.cpu / p.cpu);
  }
  state.counters[name + "_wall_s"] = medianOf(routineWall);
  state.counters["plain_wall_s"] = medianOf(plainWall);
  state.counters[name + "_cpu_s"] = medianOf(routineCpu);
  state.counters["plain_cpu_s"] = medianOf(plainCpu);
  state.counters["wall_ratio"] = medianOf(wallRatio);
  state.counters["cpu_ratio"] = medianOf(cpuRatio);
}

// ROUTINE and PLAIN (each bool(PassTimes&): one pass timed with timedPass, false on a failure)
// in alternation, the routine first in the first iteration.
template <class Routine, class Plain>
void pairedPasses(benchmark::State& state, const std::string& name, const char* failed,
                  Routine&& routine, Plain&& plain) {
  pairedIterations(state, name, failed, [&](PassTimes& r, PassTimes& p, bool routineFirst) {
    return routineFirst ? routine(r) && plain(p) : plain(p) && routine(r);
  });
}

}  // namespace pelmox::bench
