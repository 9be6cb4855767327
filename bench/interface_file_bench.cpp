// Reading of a T-file of 200,000 cards (ALMD81: both passes, the groups stored on the
// matrix-data files) against the format engine reading the same cards with "(A8,4E16.8)" into
// memory, in the same run. The counter "engine/ALMD81" is the ratio of the times (ALMD81 after
// one untimed first read, which puts the images of the data groups in place).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench_storage.hpp"
#include "datahandling/allocation_accounts.hpp"
#include "datahandling/control_data.hpp"
#include "model/interface_file_reading.hpp"
#include "model/stored_records.hpp"
#include "platform/units.hpp"

namespace {

using pelmox::Int;
using pelmox::Real;
using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

// IDENT, then nodes, coordinates and node loads of one card each: 200,000 cards with IEND.
std::string writeTFile(const std::filesystem::path& dir) {
  const std::string file = (dir / "T1.FEM").string();
  std::ofstream out(file);
  char line[96];
  auto card = [&](const char* name, double a, double b, double c, double d) {
    std::snprintf(line, sizeof line, "%-8s%16.8E%16.8E%16.8E%16.8E\n", name, a, b, c, d);
    out << line;
  };
  card("IDENT", 1, 1, 1, 0);
  const int n = 66666;
  for (int k = 1; k <= n; ++k) card("GNODE", k, k, 6, 123456);
  for (int k = 1; k <= n; ++k) card("GCOORD", k, 0.001 * k, -2.5e-3 * k, 1.0 / k);
  for (int k = 1; k <= n; ++k) card("BNLOAD", k, 0, 1.0e6 + k, 0);
  out << "IEND\n";
  return file;
}

void BM_ReadTFile(benchmark::State& state) {
  pelmox::bench::BenchStorage storage(3, 100);
  if (!storage.ok()) return state.SkipWithError("no data handling system");
  // MDFI: 8-byte interface data on file 1, the work area on file 2, 4-byte data on file 3.
  std::vector<Int> mdfi(48, 1);
  mdfi[19] = 2;
  mdfi[42] = 3;
  Int ip = pelmox::IACD03(pelmox::kMdfiTable, 48);
  pelmox::NCDW01(pelmox::kMdfiTable, ip, 48, mdfi.data());
  const std::filesystem::path dir = std::filesystem::temp_directory_path();
  const std::string file = writeTFile(dir);
  pelmox::UnitOpen spec;
  spec.file = file;
  spec.status = pelmox::OpenStatus::Old;
  std::vector<std::string> names(200000, std::string(8, ' '));
  std::vector<Real> numbers(4 * 200000);
  double reader = 0, engine = 0;
  // A first read outside the timing, as the first superelement of a run: the group images
  // are then in place, as they are for every later superelement.
  {
    pelmox::openUnit(4, spec);
    Int isetyp = 0, level = 0, ip57 = 0, ifin = 0, ierr = 0;
    pelmox::ALMD81(4, "FORMATTED", 0, "UNFORMATTED", false, 0, isetyp, level, ip57, ifin, ierr);
    pelmox::closeUnit(4);
  }
  for (auto _ : state) {
    pelmox::openUnit(4, spec);
    const auto t0 = Clock::now();
    Int isetyp = 0, level = 0, ip57 = 0, ifin = 0, ierr = 0;
    pelmox::ALMD81(4, "FORMATTED", 0, "UNFORMATTED", false, 0, isetyp, level, ip57, ifin, ierr);
    const auto t1 = Clock::now();
    if (ierr != 0) return state.SkipWithError("ALMD81 failed");
    pelmox::closeUnit(4);
    pelmox::openUnit(4, spec);
    const auto t2 = Clock::now();
    for (std::size_t k = 0; k < names.size(); ++k) {
      const pelmox::FmtItem items[5] = {names[k], numbers[4 * k], numbers[4 * k + 1],
                                        numbers[4 * k + 2], numbers[4 * k + 3]};
      if (pelmox::readUnit(4, "(A8,4E16.8)", items) != 0) break;
    }
    const auto t3 = Clock::now();
    pelmox::closeUnit(4);
    benchmark::DoNotOptimize(numbers.data());
    reader += seconds(t0, t1);
    engine += seconds(t2, t3);
    state.SetIterationTime(seconds(t0, t1));
    // The stored groups are given back so that the files do not grow from one pass to the next.
    std::vector<Int> mladi(pelmox::kMladiWords);
    pelmox::readControlWords(pelmox::kMladiArray, ip57, pelmox::kMladiWords, mladi.data());
    for (Int g = 1; g <= 200; ++g) {
      const pelmox::GroupEntry e = pelmox::groupEntry(mladi.data(), g);
      if (e.words > 0) pelmox::REMD03(e.file, e.address, e.words);
    }
    pelmox::safe.IERR() = 0;
  }
  std::filesystem::remove(file);
  state.counters["ALMD81_s"] = reader / static_cast<double>(state.iterations());
  state.counters["engine_s"] = engine / static_cast<double>(state.iterations());
  state.counters["engine/ALMD81"] = reader > 0 ? engine / reader : 0;
}
BENCHMARK(BM_ReadTFile)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
