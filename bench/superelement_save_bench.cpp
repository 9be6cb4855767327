// Saving and loading a superelement is a copy: SAVE04 of a superelement's reduced K of
// 3000 x 3000 (symmetric, partitions of 42 rows) onto the sequential save file against
// a plain pwrite of the same bytes, and the load of that record (ADDF04 through LTYP04 and
// LSPM04, new space on the matrix-data file) against a plain pread of them, in the same run.
// Five repetitions each; compare the medians of the pairs (goal: at most 1.5 times the plain).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "bench_storage.hpp"
#include "bench_supermatrix.hpp"
#include "control/element_control_data.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"
#include "superelement/save_file_blocks.hpp"
#include "superelement/save_file_restart.hpp"
#include "superelement/superelement_save.hpp"

namespace pelmox::bench {
namespace {

constexpr Int kN = 3000, kPart = 42;
// Values of the stored upper-triangle blocks: ((sum r)² + sum r²) / 2 over the partitions.
constexpr Int kStoredValues = (kN * kN + (kN / kPart) * kPart * kPart + (kN % kPart) * (kN % kPart)) / 2;

// Element 1 with the reduced K in entry word 6 and save file 1 ("s.sav", sequential).
class SavedSuperelement {
 public:
  SavedSuperelement() : storage_(1, 96, {512}), k_(4, kN, kN, kPart, kPart) {
    if (!storage_.ok()) return;
    std::vector<Real> d = spdMatrix(kN, 7);
    if (!k_.store(d)) {
      stage_ = "K";
      return;
    }
    const Int ipmplc = IACD03(kMplcdArray, 10);
    std::vector<Int> mplcd(10, 0), entry(14, 0);
    mplcd[3] = 6;
    Int ip = ipmplc;
    NCDW01(kMplcdArray, ip, 10, mplcd.data());
    entry[5] = k_.ip();
    entry[12] = ipmplc;
    entry[13] = 10;
    ip = 1;
    NCDW01(kMpcdArray, ip, 14, entry.data());
    safe.lastElementNumber() = 1;
    stage_ = "save file";
    SAOP04(1, 512, 21, file("s.sav"), "NEW", "SEQUENTIAL");
    ok_ = safe.IERR() == 0;
  }
  ~SavedSuperelement() {
    safe.IERR() = 0;
    SACL04(0);
  }
  bool ok() const { return ok_; }
  const char* stage() const { return stage_; }
  std::string file(const std::string& name) const { return (storage_.dir() / name).string(); }
  // The record of K: mark (1, 3), mask 5, 6. False on a failure.
  static bool save() {
    const Int mark[2] = {1, 3}, mask[2] = {5, 6};
    Int f = 0;
    SAVE04(1, mark, 2, mask, f);
    return f == 0;
  }

 private:
  BenchStorage storage_;
  Supermatrix k_;
  bool ok_ = false;
  const char* stage_ = "storage";
};

void BM_SaveSuperelement(benchmark::State& state) {
  SavedSuperelement s;
  if (!s.ok()) return state.SkipWithError(s.stage());
  for (auto _ : state) {
    TPES04(1);
    if (!SavedSuperelement::save()) return state.SkipWithError("SAVE04");
  }
  state.SetBytesProcessed(state.iterations() * kStoredValues * 8);
}
BENCHMARK(BM_SaveSuperelement)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();

void BM_SaveSuperelementPlain(benchmark::State& state) {
  SavedSuperelement s;
  if (!s.ok()) return state.SkipWithError(s.stage());
  std::vector<Real> bytes(static_cast<std::size_t>(kStoredValues), 1.5);
  const int fd = ::open(s.file("plain.sav").c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return state.SkipWithError("open");
  for (auto _ : state)
    benchmark::DoNotOptimize(::pwrite(fd, bytes.data(), bytes.size() * 8, 0));
  ::close(fd);
  state.SetBytesProcessed(state.iterations() * kStoredValues * 8);
}
BENCHMARK(BM_SaveSuperelementPlain)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();

void BM_LoadSuperelement(benchmark::State& state) {
  SavedSuperelement s;
  if (!s.ok() || !SavedSuperelement::save()) return state.SkipWithError(s.stage());
  const Int all[2] = {0, 0};
  for (auto _ : state) {
    Int IPFREE = 1, NFREE = 0, flag = 0;
    ADDF04(1, 1, all, 0, all, -1, 1, 90, -9, IPFREE, NFREE, flag);
    if (flag != 0) return state.SkipWithError("ADDF04");
  }
  state.SetBytesProcessed(state.iterations() * kStoredValues * 8);
}
BENCHMARK(BM_LoadSuperelement)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();

void BM_LoadSuperelementPlain(benchmark::State& state) {
  SavedSuperelement s;
  if (!s.ok()) return state.SkipWithError(s.stage());
  std::vector<Real> bytes(static_cast<std::size_t>(kStoredValues), 1.5);
  const int fd = ::open(s.file("plain.sav").c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
  if (fd < 0 || ::pwrite(fd, bytes.data(), bytes.size() * 8, 0) < 0) return state.SkipWithError("write");
  for (auto _ : state)
    benchmark::DoNotOptimize(::pread(fd, bytes.data(), bytes.size() * 8, 0));
  ::close(fd);
  state.SetBytesProcessed(state.iterations() * kStoredValues * 8);
}
BENCHMARK(BM_LoadSuperelementPlain)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();

}  // namespace
}  // namespace pelmox::bench
