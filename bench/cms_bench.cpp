// Benchmark of component-mode synthesis: REDG91 per superelement against its parts measured in
// the same run. The structure is a plane frame of BEAS beams in the XZ plane, 41 columns 1 m
// apart and 80 storeys (3,321 nodes of six freedoms, about 20,000 freedoms), clamped at z = 0,
// cut into four first-level superelements of 20 storeys that retain the rows they share, under
// a level-2 top over the three shared rows. Each part keeps 50 fixed-interface modes (EIGL 50,
// RCMS 0 50, consistent mass) after its static condensation.
// The run is a whole `pelmox` run in a child process; REDG91's wall time per superelement is
// the clock time of its " COMPONENT MODE SYNTHESIS PERFORMED" line on FOR007, the eigen solution
// of the internal problem (GSEI80) is timed around each call inside the same child, and the
// dense products that REDG91 forms besides (Φᵀ times the n_I x n_R coupling and Φᵀ times the
// internal loads) are timed with dgemm on matrices of the same shapes in the same child.
// Counters: redg91_s, gsei80_s, dgemm_s (sums over the four parts) and ratio_redg91 =
// redg91 / (gsei80 + dgemm) (target 1.3 or less). BLAS runs on one thread.
// Run: pelmox_cms_bench --benchmark_repetitions=3 (the medians are the figures).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "deps/blas_lapack.hpp"
#include "run_level_support.hpp"
#include "solution/supermatrix_eigen_solution.hpp"
#include "superelement/component_mode_synthesis.hpp"

namespace {

namespace fs = std::filesystem;
using pelmox::Int;
using pelmox::bench::card;

constexpr int kBays = 40, kStoreys = 80, kParts = 4, kPartStoreys = kStoreys / kParts, kModes = 50;

// The T-file of part TYPE (1..4): storeys Z0..Z0 + 20, clamped at z = 0 for the first part,
// the shared rows retained, the load cases at the top row of the last part.
std::string framePart(int type) {
  pelmox::bench::FramePart p;
  p.type = type, p.bays = kBays, p.z0 = (type - 1) * kPartStoreys, p.z1 = p.z0 + kPartStoreys;
  p.clamped = type == 1, p.loaded = type == kParts;
  if (type > 1) p.retained.push_back(p.z0);
  if (type < kParts) p.retained.push_back(p.z1);
  return pelmox::bench::framePartCards(p);
}

// The level-2 top over the three shared rows (row r = 1..3 at z = 20 r, nodes 41 (r-1) + 1..):
// each part on the rows it retains, bottom row first, as its retained nodes are numbered.
std::string frameTop() {
  const int row = kBays + 1;
  std::string t;
  card(t, "IDENT", {2, double(kParts + 1), 1, 0});
  for (int k = 1; k <= (kParts - 1) * row; ++k) card(t, "GNODE", {double(k), double(k), 6, 123456});
  for (int r = 1; r < kParts; ++r)
    for (int i = 0; i <= kBays; ++i)
      card(t, "GCOORD", {double((r - 1) * row + i + 1), double(i), 0, double(r * kPartStoreys)});
  for (int part = 1; part <= kParts; ++part) {
    std::vector<int> rows;
    if (part > 1) rows.push_back(part - 1);
    if (part < kParts) rows.push_back(part);
    std::vector<double> w = {double(part), 0, double(part), 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0,
                             double(rows.size() * row)};
    for (int r : rows)
      for (int i = 1; i <= row; ++i) w.push_back((r - 1) * row + i);
    card(t, "GELMNT2", w);
  }
  card(t, "BSELL", {1, kParts, 0, 0, 1, 1.0});
  card(t, "BSELL", {2, kParts, 0, 0, 2, 1.0});
  return t + "IEND\n";
}

void writeModel(const fs::path& folder) {
  fs::create_directories(folder);
  std::string inp = "HEAD Frame of four parts by component mode synthesis\nCMAS    0    2\nITOP    " +
                    std::to_string(kParts + 1) + "\nEIGL    4\n";
  for (int part = 1; part <= kParts; ++part) {
    std::ofstream(folder / ("T" + std::to_string(part) + ".FEM"), std::ios::binary) << framePart(part);
    inp += "IDTY    " + std::to_string(part) + "\nDYMA    1\nEIGL   " + std::to_string(kModes) +
           "\nRCMS    0   " + std::to_string(kModes) + "\n";
  }
  std::ofstream(folder / ("T" + std::to_string(kParts + 1) + ".FEM"), std::ios::binary) << frameTop();
  inp += "IDTY    " + std::to_string(kParts + 1) + "\nDYMA    1\n";
  std::ofstream(folder / "PELMOX.INP", std::ios::binary) << inp + "Z\n";
}

double seconds(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

double gseiSeconds = 0;

void timedGSEI80(Int& IPK, Int& IPU, Int& IPM, Int IOPT, Int IACA, Int IPCA, Int NGF, Int& IPFI,
                 Int& IPOM, Int& NOM, Int* IERR) {
  const auto t0 = std::chrono::steady_clock::now();
  pelmox::GSEI80(IPK, IPU, IPM, IOPT, IACA, IPCA, NGF, IPFI, IPOM, NOM, IERR);
  gseiSeconds += seconds(t0);
}

// Wall seconds of C = Aᵀ·B with A of N x M and B of N x K (random), one BLAS thread.
double productSeconds(int n, int m, int k) {
  std::mt19937 gen(7);
  std::uniform_real_distribution<double> u(-1, 1);
  std::vector<double> a(std::size_t(n) * m), b(std::size_t(n) * k), c(std::size_t(m) * k);
  for (auto& x : a) x = u(gen);
  for (auto& x : b) x = u(gen);
  const double one = 1, zero = 0;
  const auto t0 = std::chrono::steady_clock::now();
  dgemm_("T", "N", &m, &k, &n, &one, a.data(), &n, b.data(), &n, &zero, c.data(), &m, 1, 1);
  benchmark::DoNotOptimize(c.data());
  return seconds(t0);
}

// The sum of the clock times of FOR007's synthesis lines.
double synthesisSeconds(const fs::path& for007) {
  std::ifstream in(for007);
  std::string line;
  double sum = 0;
  while (std::getline(in, line)) {
    if (line.find(" COMPONENT MODE SYNTHESIS PERFORMED") != 0) continue;
    const auto at = line.find("CLOCK TIME:");
    if (at != std::string::npos) sum += std::stod(line.substr(at + 11, 10));
  }
  return sum;
}

void BM_Redg91AgainstItsParts(benchmark::State& state) {
  const fs::path root = fs::temp_directory_path() / ("pelmox-cms-bench-" + std::to_string(getpid()));
  writeModel(root / "model");
  double redg = 0, gsei = 0, gemm = 0;
  for (auto _ : state) {
    const fs::path work = root / "run";
    fs::remove_all(work);
    fs::copy(root / "model", work, fs::copy_options::recursive);
    const auto t0 = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
      pelmox::synthesisEigenActions.GSEI80 = &timedGSEI80;
      const int status = pelmox::bench::runPelmoxHere(work, [] {});
      // The dense products of each part: Φᵀ (n_I x 50) times its n_I x n_R coupling and its
      // n_I x 2 internal loads.
      const int row = 6 * (kBays + 1), internal = (kPartStoreys - 1) * row;
      double products = 0;
      for (int part = 1; part <= kParts; ++part) {
        const int retained = (part == 1 || part == kParts ? 1 : 2) * row;
        products += productSeconds(internal, kModes, retained) + productSeconds(internal, kModes, 2);
      }
      std::ofstream(work / "parts.txt") << gseiSeconds << ' ' << products << '\n';
      _exit(status);
    }
    int ws = 0;
    waitpid(pid, &ws, 0);
    state.SetIterationTime(seconds(t0));
    if (!WIFEXITED(ws) || WEXITSTATUS(ws) != 0) {
      state.SkipWithError("the run did not complete (exit status not 0)");
      break;
    }
    double g = 0, p = 0;
    std::ifstream(work / "parts.txt") >> g >> p;
    redg += synthesisSeconds(work / "FOR007");
    gsei += g;
    gemm += p;
  }
  if (std::getenv("PELMOX_BENCH_KEEP") == nullptr) fs::remove_all(root);
  const double n = double(state.iterations());
  if (n > 0 && gsei + gemm > 0) {
    state.counters["redg91_s"] = redg / n;
    state.counters["gsei80_s"] = gsei / n;
    state.counters["dgemm_s"] = gemm / n;
    state.counters["ratio_redg91"] = redg / (gsei + gemm);
    state.counters["freedoms"] = 6.0 * (kBays + 1) * (kStoreys + 1);
  }
}
BENCHMARK(BM_Redg91AgainstItsParts)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(2);

}  // namespace
