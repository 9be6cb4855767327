// Saving and loading a superelement is a copy: SAVE04 of a superelement's reduced K of
// 3000 x 3000 (symmetric, partitions of 42 rows) reads the matrix-data file and writes the
// sequential save file; the load of that record (ADDF04 through LTYP04 and LSPM04, space on
// the matrix-data file) reads the save file and writes the matrix-data file, into the space
// of the matrix the previous load made (released outside the timing). The plain
// alternative of each is the same copy done by hand in the same run: a pread of the stored
// values' bytes from one file and a pwrite of them to another, in place of what was there.
// Five repetitions each; compare the medians of the pairs (goal: at most 1.5 times the plain).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "bench_storage.hpp"
#include "bench_supermatrix.hpp"
#include "control/element_control_data.hpp"
#include "deps/blas_lapack.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"
#include "matrix/supermatrix_file_space.hpp"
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
    // The copies use no BLAS: the matrix is made with one BLAS thread, so that no idle BLAS
    // threads spin beside the measured copies.
    openblas_set_num_threads(1);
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

// The plain copy of the stored values' bytes: read from file FROM, written over what file TO
// holds. SkipWithError on a failure.
void plainCopy(benchmark::State& state, const SavedSuperelement& s, const char* from, const char* to) {
  std::vector<Real> bytes(static_cast<std::size_t>(kStoredValues), 1.5);
  const std::size_t n = bytes.size() * 8;
  const int in = ::open(s.file(from).c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
  const int out = ::open(s.file(to).c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
  const bool ready = in >= 0 && out >= 0 && ::pwrite(in, bytes.data(), n, 0) == static_cast<ssize_t>(n) &&
                     ::pwrite(out, bytes.data(), n, 0) == static_cast<ssize_t>(n);
  if (!ready) state.SkipWithError("plain files");
  while (ready && state.KeepRunning()) {
    if (::pread(in, bytes.data(), n, 0) != static_cast<ssize_t>(n) ||
        ::pwrite(out, bytes.data(), n, 0) != static_cast<ssize_t>(n)) {
      state.SkipWithError("plain copy");
      break;
    }
  }
  if (in >= 0) ::close(in);
  if (out >= 0) ::close(out);
  state.SetBytesProcessed(state.iterations() * kStoredValues * 8);
}

void BM_SaveSuperelementPlain(benchmark::State& state) {
  SavedSuperelement s;
  if (!s.ok()) return state.SkipWithError(s.stage());
  plainCopy(state, s, "plain.dhs", "plain.sav");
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
    // The matrix loaded in place of the element's K is released again, outside the timing, so
    // that the next load takes the same space, as the plain copy writes in place of what was
    // there: the file stays as long as one load makes it.
    state.PauseTiming();
    RESM03(41, ICDR00(kMpcdArray, 6));
    state.ResumeTiming();
    if (safe.IERR() != 0) return state.SkipWithError("RESM03");
  }
  state.SetBytesProcessed(state.iterations() * kStoredValues * 8);
}
BENCHMARK(BM_LoadSuperelement)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();

void BM_LoadSuperelementPlain(benchmark::State& state) {
  SavedSuperelement s;
  if (!s.ok()) return state.SkipWithError(s.stage());
  plainCopy(state, s, "plain.sav", "plain.dhs");
}
BENCHMARK(BM_LoadSuperelementPlain)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();

}  // namespace
}  // namespace pelmox::bench
