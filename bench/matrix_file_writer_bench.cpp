// Matrix interface file writer: the reduced stiffness of a superelement with 3000 retained
// freedoms written to M1.ZUU by a whole run (MATR on type 1), against a plain fwrite of the same
// single-precision node-pair blocks in the same benchmark process.
// Type 1 is a star of 500 beams from one internal centre node to 500 retained nodes on a circle:
// condensing the centre couples every retained node with every other one, so the reduced matrix
// is dense (3000 x 3000) and every one of the 500 x 501 / 2 node-pair blocks of its upper
// triangle goes out. The level-2 top joins the 500 nodes, clamped at three of them. The writer's
// time is the clock time of its own step, which the run prints on its maintenance file
// (" MATRIX DATA TRANSFERRED ... CLOCK TIME:"): the file opened, the model records, the matrix
// read block by block from its supermatrix, converted and framed, the file closed.
// The plain alternative converts the same blocks from doubles and writes each with one fwrite
// to a file in the same folder, then closes it. Counters: writer_s, plainFwrite_s and
// ratio_writer (clock time, target 3 or less); writerCpu_s, plainCpu_s and ratio_writer_cpu
// (user and system time: the writer's CPU and CHANNEL times of its step line, the plain
// write's from getrusage around it), which the load of a shared machine disturbs less.
// BLAS runs on one thread.
// Run: pelmox_matrix_file_writer_bench --benchmark_repetitions=3 (the medians are the figures).
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "run_level_support.hpp"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using pelmox::bench::card;

constexpr int kLeaves = 500;  // retained nodes: 3000 retained freedoms

std::string starType1() {
  std::string t;
  card(t, "IDENT", {1, 1, 1, 0});
  for (int k = 1; k <= kLeaves + 1; ++k) card(t, "GNODE", {double(k), double(k), 6, 123456});
  card(t, "GCOORD", {1, 0, 0, 0});
  const double pi = std::acos(-1.0);
  for (int k = 1; k <= kLeaves; ++k) {
    const double a = 2.0 * pi * (k - 1) / kLeaves;
    card(t, "GCOORD", {double(k + 1), 10.0 * std::cos(a), 10.0 * std::sin(a), 0});
  }
  for (int k = 1; k <= kLeaves; ++k) card(t, "GELMNT1", {double(k), double(k), 15, 0, 1, double(k + 1), 0, 0});
  for (int k = 1; k <= kLeaves; ++k) card(t, "GELREF1", {double(k), 1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 1});
  for (int k = 1; k <= kLeaves; ++k) card(t, "BNBCD", {double(k + 1), 6, 4, 4, 4, 4, 4, 4});
  card(t, "MISOSEL", {1, 2.0e11, 0.3, 7.85e3});
  card(t, "GBEAMG", {1, 0, 1.0e-2, 2.0e-5, 1.0e-5, 1.0e-5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  card(t, "GUNIVEC", {1, 0, 0, 1});
  card(t, "BNLOAD", {1, 0, 0, 0, double(kLeaves / 2 + 1), 6, 0, 0, -1000, 0, 0, 0});
  return t + "IEND\n";
}

std::string starTop() {
  std::string t;
  card(t, "IDENT", {2, 2, 1, 0});
  const double pi = std::acos(-1.0);
  for (int k = 1; k <= kLeaves; ++k) card(t, "GNODE", {double(k), double(k), 6, 123456});
  for (int k = 1; k <= kLeaves; ++k) {
    const double a = 2.0 * pi * (k - 1) / kLeaves;
    card(t, "GCOORD", {double(k), 10.0 * std::cos(a), 10.0 * std::sin(a), 0});
  }
  std::vector<double> w = {1, 0, 1, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, kLeaves};
  for (int k = 1; k <= kLeaves; ++k) w.push_back(k);
  card(t, "GELMNT2", w);
  for (int k : {1, kLeaves / 3, 2 * kLeaves / 3}) card(t, "BNBCD", {double(k), 6, 1, 1, 1, 1, 1, 1});
  card(t, "BSELL", {1, 1, 0, 0, 1, 1.0});
  return t + "IEND\n";
}

// The writer's seconds from the run's maintenance file (its only such line: type 1 is element
// 2 inside the run): clock time, and CPU plus CHANNEL time (user and system) into CPU; -1 when
// the line is missing.
double writerSeconds(const fs::path& folder, double& cpu) {
  std::ifstream in(folder / "FOR007");
  std::string line;
  const std::string key = " MATRIX DATA TRANSFERRED  ELEMENT TYPE:";
  cpu = -1;
  auto field = [&](const char* label) {
    const auto at = line.find(label);
    return at == std::string::npos ? -1.0 : std::stod(line.substr(at + std::strlen(label), 9));
  };
  while (std::getline(in, line)) {
    if (line.rfind(key, 0) != 0) continue;
    const double user = field("CPU TIME:"), system = field("CHANNEL TIME:");
    if (user >= 0 && system >= 0) cpu = user + system;
    return field("CLOCK TIME:");
  }
  return -1;
}

// User plus system seconds of this process so far.
double processSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + 1.0e-6 * double(u.ru_utime.tv_usec + u.ru_stime.tv_usec);
}

// The same blocks the writer writes, converted from doubles and written one fwrite a block;
// its clock seconds, and its user and system seconds into CPU.
double plainFwrite(const fs::path& file, double& cpu) {
  std::vector<double> block(36);
  std::vector<float> out(36);
  for (int i = 0; i < 36; ++i) block[std::size_t(i)] = 1.0e6 + 17.0 * i;
  const auto start = Clock::now();
  const double cpu0 = processSeconds();
  std::FILE* f = std::fopen(file.c_str(), "wb");
  if (f == nullptr) return -1;
  for (int i = 1; i <= kLeaves; ++i)
    for (int j = i; j <= kLeaves; ++j) {
      for (int k = 0; k < 36; ++k) out[std::size_t(k)] = static_cast<float>(block[std::size_t(k)] + i - j);
      std::fwrite(out.data(), sizeof(float), out.size(), f);
    }
  std::fclose(f);
  cpu = processSeconds() - cpu0;
  return std::chrono::duration<double>(Clock::now() - start).count();
}

void BM_ReducedStiffnessToTheMatrixFile(benchmark::State& state) {
  const fs::path root = fs::temp_directory_path() / ("pelmox-matrix-file-bench-" + std::to_string(getpid()));
  const fs::path model = root / "model", work = root / "run";
  fs::create_directories(model);
  std::ofstream(model / "T1.FEM") << starType1();
  std::ofstream(model / "T2.FEM") << starTop();
  std::ofstream(model / "PELMOX.INP") << "HEAD Star of 500 beams\nITOP    2\nRETR    3    3\nIDTY    1\nMATR    0    1\nZ\n";
  double writer = 0, plain = 0, writerCpu = 0, plainCpu = 0;
  for (auto _ : state) {
    fs::remove_all(work);
    fs::copy(model, work, fs::copy_options::recursive);
    const pid_t pid = fork();
    if (pid == 0) _exit(pelmox::bench::runPelmoxHere(work, [] {}));
    int ws = 0;
    waitpid(pid, &ws, 0);
    double wc = -1, pc = -1;
    const double w = writerSeconds(work, wc);
    if (!WIFEXITED(ws) || WEXITSTATUS(ws) != 0 || w <= 0 || wc < 0 || !fs::exists(work / "M1.ZUU")) {
      state.SkipWithError("the run did not write the matrix file (exit status not 0)");
      break;
    }
    const double p = plainFwrite(work / "plain.bin", pc);
    if (p <= 0) {
      state.SkipWithError("the plain file could not be written");
      break;
    }
    writer += w;
    plain += p;
    writerCpu += wc;
    plainCpu += pc;
    state.SetIterationTime(w + p);
  }
  fs::remove_all(root);
  const double n = double(state.iterations());
  if (n > 0 && plain > 0) {
    state.counters["writer_s"] = writer / n;
    state.counters["plainFwrite_s"] = plain / n;
    state.counters["ratio_writer"] = writer / plain;
    state.counters["writerCpu_s"] = writerCpu / n;
    state.counters["plainCpu_s"] = plainCpu / n;
    if (plainCpu > 0) state.counters["ratio_writer_cpu"] = writerCpu / plainCpu;
  }
}
BENCHMARK(BM_ReducedStiffnessToTheMatrixFile)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(3);

}  // namespace
