// Benchmark of whole runs of large models: the cantilever grid of bench/beam_grid.hpp at about
// 100,000, 300,000 and 1,000,000 freedoms through the whole `pelmox` program on the multifrontal
// route (SOLM 1), each run in a child process of its own folder, BLAS on one thread. From the
// child's wait status and rusage: wall_s and peak_rss_GiB; from FOR007 the clock time of each
// phase as the run reports it:
// - datagen_s: reading and checking the files and preparing the data ("READING OF INTERFACE
//   FILES PERFORMED" and "DATA PREPARATION PERFORMED") less the element loop (EMAT80);
// - element_loop_s (EMAT80); solution_s: the reduction through the solver (QFXM91: preparation,
//   factorisation, load substitution) and the static solution (STAT91); factorisation_s;
// - results_s: retracking, records and prints (RETR95), of which retracking_s (RETR71) and
//   prints_s (RESP91: stresses, forces, displacement and reaction prints, record writers).
// Ratios in the same run, targets 1.0 or less: ratio_results (results_s / solution_s),
// ratio_datagen (datagen_s / solution_s); ratio_rss_factor: peak RSS over the factor's bytes
// (8 bytes a word of "Size of the triangular L factorized matrix"), target 1.5 or less for
// the 1,000,000-freedom run.
// The factorisation's operation count: the solver prints at print level 1 (SOLM value 7) its
// time table, whose total CPU time times the "Megaflop rate in factorization" is the count it
// divided (the solver measures a rate only for a factorisation of more than one CPU second, so
// the smaller grids may show none); factorisation_gflops is that count over the factorisation's
// clock time, and factorisation_share the factorisation's clock time over the run's wall time.
// Run: pelmox_large_model_bench --benchmark_filter=/128/ (each case is one run; the last case
// takes several GiB and minutes). With PELMOX_BENCH_KEEP set, the model and the run's files stay
// in the temporary folder pelmox_large_bench_<pid>.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "beam_grid.hpp"
#include "run_level_support.hpp"

namespace {

namespace fs = std::filesystem;

// The number after LABEL on the first line of FOR007 (in FOLDER) that holds TAG; 0 when none.
double reported(const fs::path& folder, const std::string& tag, const std::string& label) {
  std::ifstream in(folder / "FOR007");
  for (std::string line; std::getline(in, line);) {
    if (line.find(tag) == std::string::npos) continue;
    const std::size_t at = line.find(label);
    if (at == std::string::npos) continue;
    return std::strtod(line.c_str() + at + label.size(), nullptr);
  }
  return 0.0;
}

double clockOf(const fs::path& folder, const std::string& tag) {
  return reported(folder, tag, "CLOCK TIME:");
}

// The factorisation's operations as the solver counted them: the total CPU seconds of its time
// table ("Time consumptions in FACTORIZATION", then "Total ....") times its megaflop rate; 0
// when the run printed neither.
double factorisationOperations(const fs::path& folder) {
  std::ifstream in(folder / "FOR007");
  double total = 0.0;
  bool table = false;
  for (std::string line; std::getline(in, line);) {
    if (line.find("Time consumptions in FACTORIZATION") != std::string::npos) {
      table = true;
    } else if (table && line.find("Total ....") != std::string::npos) {
      const std::size_t at = line.find_first_not_of(". ", line.find("Total") + 5);
      if (at != std::string::npos) total = std::strtod(line.c_str() + at, nullptr);
      table = false;
    } else if (line.find("Megaflop rate in factorization") != std::string::npos) {
      return total * 1.0e6 * std::strtod(line.c_str() + line.find(':') + 1, nullptr);
    }
  }
  return 0.0;
}

void BM_LargeModelRun(benchmark::State& state) {
  const int lines = static_cast<int>(state.range(0)), stations = static_cast<int>(state.range(1));
  const fs::path base = fs::temp_directory_path() / ("pelmox_large_bench_" + std::to_string(getpid()));
  fs::create_directories(base);
  pelmox::bench::writeCantileverGrid(base, lines, stations,
                                     "HEAD Large grid of cantilevers\nCMAS    0    1\nITOP    1\n"
                                     "RETR    3    3\nSOLM    1                             1\nZ\n");
  for (auto _ : state) {
    const fs::path run = pelmox::bench::freshRunFolder(base);
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) _exit(pelmox::bench::runPelmoxHere(run, [] {}));
    int ws = 0;
    struct rusage usage {};
    wait4(pid, &ws, 0, &usage);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(wall);
    const int status = WIFEXITED(ws) ? WEXITSTATUS(ws) : 128;
    if (status != 0) {
      state.SkipWithError(("the run ended with status " + std::to_string(status)).c_str());
      break;
    }
    const double reading = clockOf(run, "READING OF INTERFACE FILES PERFORMED");
    const double preparation = clockOf(run, "DATA PREPARATION PERFORMED");
    const double elementLoop = clockOf(run, "TIME CONSUMED IN EMAT80");
    const double solution = clockOf(run, "TIME CONSUMED IN QFXM91") + clockOf(run, "TIME CONSUMED IN STAT91");
    const double results = clockOf(run, "TIME CONSUMED IN RETR95");
    const double factorWords = reported(run, "Size of the triangular L factorized matrix", ":");
    const double rss = double(usage.ru_maxrss) * 1024.0;
    state.counters["freedoms"] = 6.0 * lines * stations;
    state.counters["wall_s"] = wall;
    state.counters["peak_rss_GiB"] = rss / double(1 << 30);
    state.counters["datagen_s"] = reading + preparation - elementLoop;
    state.counters["element_loop_s"] = elementLoop;
    state.counters["factorisation_s"] = clockOf(run, "QFX Factorisation");
    state.counters["solution_s"] = solution;
    state.counters["retracking_s"] = clockOf(run, "TIME CONSUMED IN RETR71");
    state.counters["prints_s"] = clockOf(run, "TIME CONSUMED IN RESP91");
    state.counters["stress_print_s"] = clockOf(run, "TIME CONSUMED IN PRIS78");
    state.counters["results_s"] = results;
    state.counters["factor_GiB"] = 8.0 * factorWords / double(1 << 30);
    if (solution > 0) {
      state.counters["ratio_results"] = results / solution;
      state.counters["ratio_datagen"] = (reading + preparation - elementLoop) / solution;
    }
    if (factorWords > 0) state.counters["ratio_rss_factor"] = rss / (8.0 * factorWords);
    const double factorisation = clockOf(run, "QFX Factorisation");
    const double operations = factorisationOperations(run);
    if (operations > 0 && factorisation > 0) {
      state.counters["factorisation_Gop"] = operations / 1.0e9;
      state.counters["factorisation_gflops"] = operations / 1.0e9 / factorisation;
    }
    if (wall > 0) state.counters["factorisation_share"] = factorisation / wall;
  }
  // PELMOX_BENCH_KEEP keeps the model and the last run's files (for a profile of the same run).
  if (std::getenv("PELMOX_BENCH_KEEP") == nullptr) fs::remove_all(base);
}
BENCHMARK(BM_LargeModelRun)
    ->Args({128, 131})   // 16,768 nodes: 100,608 freedoms, 99,840 free
    ->Args({200, 251})   // 50,200 nodes: 301,200 freedoms
    ->Args({400, 418})   // 167,200 nodes: 1,003,200 freedoms
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace
