// Run-level benchmark of a linear buckling analysis against what it repeats. The structure is a
// plane frame of BEAS beams in the XZ plane: 80 columns 1 m apart, 80 storeys of 1 m, clamped
// at z = 0, every node held to the plane (DX, DZ, RY free: 6480 nodes, about 19,200 freedoms),
// -1000 N in Z at every top node. Three whole runs (SOLM 2, RETR 3), each in a child process of
// its own folder, timed by the parent in one benchmark process, in alternating order:
//   buckling  LBUCK 1, EIGA 10: static first pass, geometric stiffness, second pass and the
//             stability factors;
//   static    the first pass alone;
//   eigen     an EIGA 10 free-vibration run of the same frame (the consistent mass standing
//             where the buckling pass has the geometric stiffness).
// Counters: buckling_s, static_s, eigen_s (means) and ratio_buckling = buckling / (static +
// eigen), target 1.25 or less: the second pass repeats only the reductions it asks for.
// BLAS runs on one thread.
// Run: pelmox_buckling_bench --benchmark_repetitions=3 (the medians are the figures).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "run_level_support.hpp"

namespace {

namespace fs = std::filesystem;
using pelmox::bench::card;

constexpr int kBays = 79, kStoreys = 80;

std::string frame() {
  auto id = [](int i, int z) { return z * (kBays + 1) + i + 1; };
  const int nodes = (kBays + 1) * (kStoreys + 1);
  std::string t;
  card(t, "IDENT", {1, 1, 1, 0});
  for (int k = 1; k <= nodes; ++k) card(t, "GNODE", {double(k), double(k), 6, 123456});
  for (int z = 0; z <= kStoreys; ++z)
    for (int i = 0; i <= kBays; ++i) card(t, "GCOORD", {double(id(i, z)), double(i), 0, double(z)});
  std::vector<std::pair<int, int>> beams;
  for (int z = 0; z < kStoreys; ++z)
    for (int i = 0; i <= kBays; ++i) beams.push_back({id(i, z), id(i, z + 1)});
  for (int z = 1; z <= kStoreys; ++z)
    for (int i = 0; i < kBays; ++i) beams.push_back({id(i, z), id(i + 1, z)});
  for (std::size_t e = 1; e <= beams.size(); ++e)
    card(t, "GELMNT1", {double(e), double(e), 15, 0, double(beams[e - 1].first), double(beams[e - 1].second), 0, 0});
  for (std::size_t e = 1; e <= beams.size(); ++e) card(t, "GELREF1", {double(e), 1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 1});
  for (int z = 0; z <= kStoreys; ++z)
    for (int i = 0; i <= kBays; ++i) {
      const double c = z == 0 ? 1 : 0;
      card(t, "BNBCD", {double(id(i, z)), 6, c, 1, c, 1, c, 1});
    }
  card(t, "MISOSEL", {1, 2.0e11, 0.3, 7.85e3});
  card(t, "GBEAMG", {1, 0, 1.0e-2, 2.0e-5, 1.0e-5, 1.0e-5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  card(t, "GUNIVEC", {1, 0, 1, 0});
  for (int i = 0; i <= kBays; ++i) card(t, "BNLOAD", {1, 0, 0, 0, double(id(i, kStoreys)), 6, 0, 0, -1000, 0, 0, 0});
  return t + "IEND\n";
}

void writeFile(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

const char* const kRuns[3][2] = {
    {"buckling", "HEAD Buckling\nCMAS    0    0    0    0    0    0    1\nITOP    1\nSOLM    2\nRETR    3\nEIGA   10\nZ\n"},
    {"static", "HEAD Static\nCMAS    0    1\nITOP    1\nSOLM    2\nRETR    3\nZ\n"},
    {"eigen", "HEAD Vibration\nCMAS    0    2\nITOP    1\nSOLM    2\nRETR    3\nEIGA   10\nIDTY    1\nDYMA    1\nZ\n"},
};

void writeModels(const fs::path& root) {
  const std::string fem = frame();
  for (const auto& run : kRuns) {
    fs::create_directories(root / run[0]);
    writeFile(root / run[0] / "T1.FEM", fem);
    writeFile(root / run[0] / "PELMOX.INP", run[1]);
  }
}

void BM_BucklingAgainstStaticAndEigen(benchmark::State& state) {
  const fs::path root = fs::temp_directory_path() / ("pelmox-buckling-bench-" + std::to_string(getpid()));
  writeModels(root);
  double total[3] = {};
  int first = 0;
  for (auto _ : state) {
    double seconds = 0;
    bool failed = false;
    for (int k = 0; k < 3; ++k) {
      const int which = (first + k) % 3;
      const auto [s, status] = pelmox::bench::timedRunInCopy(root / kRuns[which][0], root / "run");
      failed = failed || status != 0;
      total[which] += s;
      seconds += s;
    }
    first = (first + 1) % 3;
    if (failed) {
      state.SkipWithError("a run did not complete (exit status not 0)");
      break;
    }
    state.SetIterationTime(seconds);
  }
  fs::remove_all(root);
  const double n = double(state.iterations());
  if (n > 0 && total[1] + total[2] > 0) {
    state.counters["buckling_s"] = total[0] / n;
    state.counters["static_s"] = total[1] / n;
    state.counters["eigen_s"] = total[2] / n;
    state.counters["ratio_buckling"] = total[0] / (total[1] + total[2]);
  }
}
BENCHMARK(BM_BucklingAgainstStaticAndEigen)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(3);

}  // namespace
