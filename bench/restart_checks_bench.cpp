// Run-level benchmark of the checks a restart makes of the working files it takes back (each
// file holds the words its labels and the administration blocks give it, and the saving run
// finished its save), weighed against the whole restart. The model is a plane frame of BEAS
// beams in the XZ plane in two levels: 28 columns 1 m apart and 26 storeys of 1 m (756 nodes,
// 4,536 freedoms), clamped at z = 0; the lower half (storeys 1-13) and the upper half (14-26,
// loaded with Fx = 1000 in case 1 and Fz = -1000 in case 2 at each top node) are first-level
// superelements retaining the 28 nodes at z = 13, joined by a level-2 top over those nodes.
// One run saves the working files ("SAVE 0 1."); then restarts ("REST 0 1.", which solve and
// retrack the structure again from the saved reductions) alternate with the checks on and
// off, each in a fresh copy of the saved files and in a child process of its own, its wall
// time taken by the parent. Counters: checked_s, unchecked_s (means) and ratio_checked
// (target 1.05 or less). BLAS runs on one thread.
// Run: pelmox_restart_checks_bench --benchmark_repetitions=3 (the medians are the figures).
#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "datahandling/dhs_open.hpp"
#include "run_level_support.hpp"

namespace {

namespace fs = std::filesystem;

constexpr int kBays = 27, kStoreys = 26;

void writeFile(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

std::string deck(const char* command) {
  return std::string("HEAD Frame in two levels\n") + command + "\nITOP    3\nRETR    3    3\nZ\n";
}

// A run in FOLDER with the restart checks on or off, in a forked child; its wall seconds and
// exit status (128 when it did not exit).
std::pair<double, int> timedRun(const fs::path& folder, bool checks) {
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) _exit(pelmox::bench::runPelmoxHere(folder, [checks] { pelmox::restartLengthChecks = checks; }));
  int ws = 0;
  waitpid(pid, &ws, 0);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return {seconds, WIFEXITED(ws) ? WEXITSTATUS(ws) : 128};
}

// FOLDER emptied and given the saved working files of SAVED and the restart's input.
void restartFolder(const fs::path& saved, const fs::path& folder) {
  fs::remove_all(folder);
  fs::create_directories(folder);
  for (const auto& e : fs::directory_iterator(saved))
    if (e.path().extension() == ".DHS") fs::copy_file(e.path(), folder / e.path().filename());
  writeFile(folder / "PELMOX.INP", deck("REST    0        1."));
}

void BM_RestartChecksOfATwoLevelFrame(benchmark::State& state) {
  const fs::path root = fs::temp_directory_path() / ("pelmox-restart-checks-bench-" + std::to_string(getpid()));
  fs::remove_all(root);
  const fs::path saved = root / "saved";
  fs::create_directories(saved);
  const int h = kStoreys / 2;
  writeFile(saved / "T1.FEM", pelmox::bench::framePartOf(kBays, 1, 0, h, true, h, false));
  writeFile(saved / "T2.FEM", pelmox::bench::framePartOf(kBays, 2, h, kStoreys, false, h, true));
  writeFile(saved / "T3.FEM", pelmox::bench::frameTopCards(kBays, h));
  writeFile(saved / "PELMOX.INP", deck("SAVE    0        1."));
  if (timedRun(saved, true).second != 0) {
    state.SkipWithError("the saving run did not complete");
    fs::remove_all(root);
    return;
  }
  double checked = 0, unchecked = 0;
  bool uncheckedFirst = false;
  for (auto _ : state) {
    std::pair<double, int> a, b;
    for (int k = 0; k < 2; ++k) {
      const bool checks = (k == 0) != uncheckedFirst;
      restartFolder(saved, root / "run");
      (checks ? a : b) = timedRun(root / "run", checks);
    }
    uncheckedFirst = !uncheckedFirst;
    if (a.second != 0 || b.second != 0) {
      state.SkipWithError("a restart did not complete (exit status not 0)");
      break;
    }
    checked += a.first;
    unchecked += b.first;
    state.SetIterationTime(a.first + b.first);
  }
  fs::remove_all(root);
  const double n = double(state.iterations());
  if (n > 0 && unchecked > 0) {
    state.counters["checked_s"] = checked / n;
    state.counters["unchecked_s"] = unchecked / n;
    state.counters["ratio_checked"] = checked / unchecked;
    state.counters["freedoms"] = double(6 * (kBays + 1) * (kStoreys + 1));
  }
}
BENCHMARK(BM_RestartChecksOfATwoLevelFrame)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(10);

}  // namespace
