// The double-precision record twins on 100,000 two-reference records of 11 words: PRES73_D
// and GRES73_D on a direct-access file against MAWT02 and MARD02 of the same words, and
// PRES73_D on a formatted file against the format engine writing the same cards, in the same
// run. The counters "twins/plain" and "PRES73_D/engine" are the ratios of the times.
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_storage.hpp"
#include "datahandling/allocation_accounts.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "platform/format_engine.hpp"
#include "platform/units.hpp"
#include "results/direct_records.hpp"
#include "results/record_access.hpp"
#include "results/record_layer_state.hpp"
#include "results/results_files.hpp"

namespace {

using pelmox::Int;
using pelmox::Real;
using Clock = std::chrono::steady_clock;

// The count has to stay a multiple of 100: the references run over a table of kRecords / 100 by
// 100, here 1000 by 100, and each record has a reference pair of its own.
constexpr Int kRecords = 100000;
constexpr Int kWords = 11;

double seconds(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

// Record k (0-based): 11 words, references (k / 100 + 1, k % 100 + 1), then values.
std::array<Real, kWords> record(Int k) {
  // The first word holds the record's own length. For k = 250 the references are (3, 51) and the
  // first value is 1/253; j starts at 3, so the divisor is not zero even for k = 0.
  std::array<Real, kWords> r{};
  r[0] = kWords;
  r[1] = static_cast<Real>(k / 100 + 1);
  r[2] = static_cast<Real>(k % 100 + 1);
  for (Int j = 3; j < kWords; ++j) r[static_cast<std::size_t>(j)] = 1.0 / static_cast<Real>(k + j);
  return r;
}

void BM_DirectAccessTwins(benchmark::State& state) {
  double twins = 0, plain = 0;
  for (auto _ : state) {
    // The storage lives for one iteration, so each pass writes its table anew.
    pelmox::bench::BenchStorage storage(2);
    if (!storage.ok()) return state.SkipWithError("no data handling system");
    Int in = 1, out = 1, st = 0;
    pelmox::SRES73(in, "KELDAT", out, "KELDAT", 0, st);
    const Int sizes[2] = {kRecords / 100, 100};
    pelmox::PTAB73("XBENCHRS", sizes, 202, st);
    if (st < 0) return state.SkipWithError("PTAB73 failed");
    // The twins' span covers all the writes and then all the reads, with the building of each
    // record inside it. The plain span below has the same shape, so that shared cost is in both
    // times and pulls the ratio towards 1.
    const auto t0 = Clock::now();
    for (Int k = 0; k < kRecords; ++k) {
      std::array<Real, kWords> r = record(k);
      Int nrec = kWords;
      pelmox::PRES73_D("XBENCHRS", kWords, r.data(), nrec, st);
    }
    std::array<Real, kWords> back{};
    double sum = 0;
    for (Int k = 0; k < kRecords; ++k) {
      const Int refs[2] = {k / 100 + 1, k % 100 + 1};
      Int nw = 0;
      pelmox::GRES73_D("XBENCHRS", nw, refs, 2, back.data(), kWords, st);
      // Summing one value of each record read gives the reads a visible result, which
      // DoNotOptimize keeps once both clocks have stopped.
      sum += back[3];
    }
    const auto t1 = Clock::now();
    // The plain transfers of the same words, one record at a time.
    Int file = 2;
    // One run of 1,100,000 words is reserved before the clock starts. Record k begins at base +
    // 11k, so record 2 is at base + 22.
    const Int base = pelmox::IAMD03(file, kRecords * kWords);
    const auto t2 = Clock::now();
    for (Int k = 0; k < kRecords; ++k) {
      std::array<Real, kWords> r = record(k);
      // The address is worked out again from k for each record, so nothing depends on what the
      // call leaves in ip.
      Int ip = base + k * kWords;
      pelmox::MAWT02(2, ip, kWords, r.data());
    }
    for (Int k = 0; k < kRecords; ++k) {
      Int ip = base + k * kWords;
      pelmox::MARD02(2, ip, kWords, back.data());
      sum += back[3];
    }
    const auto t3 = Clock::now();
    benchmark::DoNotOptimize(sum);
    twins += seconds(t0, t1);
    plain += seconds(t2, t3);
    // Only the twins' time is reported as the iteration time; the plain transfers show up in the
    // counters alone.
    state.SetIterationTime(seconds(t0, t1));
    // The record layer is reset while this iteration's storage still exists, since the storage is
    // destroyed at the end of the loop body.
    pelmox::resetRecordLayer();
  }
  state.counters["twins_s"] = twins / static_cast<double>(state.iterations());
  state.counters["plain_s"] = plain / static_cast<double>(state.iterations());
  state.counters["twins/plain"] = plain > 0 ? twins / plain : 0;
}
BENCHMARK(BM_DirectAccessTwins)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_FormattedTwin(benchmark::State& state) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path();
  const std::string a = (dir / "pelmox_twin_a.zuf").string(), b = (dir / "pelmox_twin_b.zuf").string();
  double twin = 0, engine = 0;
  for (auto _ : state) {
    pelmox::resetRecordLayer();
    pelmox::UnitOpen spec;
    spec.file = a;
    spec.status = pelmox::OpenStatus::Replace;
    pelmox::openUnit(31, spec);
    Int in = 0, out = 31, st = 0;
    pelmox::SRES73(in, "DEFAULT", out, "FORMATTED", 0, st);
    const auto t0 = Clock::now();
    for (Int k = 0; k < kRecords; ++k) {
      std::array<Real, kWords> r = record(k);
      Int nrec = kWords;
      pelmox::PRES73_D("XBENCHRS", kWords, r.data(), nrec, st);
    }
    const auto t1 = Clock::now();
    // Both units are closed after their clocks have stopped, so the cost of closing is in neither
    // time.
    pelmox::closeUnit(31);
    // Only the name changes; the Replace status carries over, so files left by the previous
    // iteration are overwritten.
    spec.file = b;
    pelmox::openUnit(32, spec);
    const std::string name = "XBENCHRS";
    const auto t2 = Clock::now();
    for (Int k = 0; k < kRecords; ++k) {
      std::array<Real, kWords> r = record(k);
      // The 11 words go out as three cards of 4, 4 and 3. The name fills the first 8 columns and
      // 8X leaves them blank on the other two, so the numbers line up from column 9.
      const pelmox::FmtItem first[5] = {name, r[0], r[1], r[2], r[3]};
      pelmox::writeUnit(32, "(A8,1P,4E16.8)", first);
      const pelmox::FmtItem second[4] = {r[4], r[5], r[6], r[7]};
      pelmox::writeUnit(32, "(8X,1P,4E16.8)", second);
      const pelmox::FmtItem third[3] = {r[8], r[9], r[10]};
      pelmox::writeUnit(32, "(8X,1P,4E16.8)", third);
    }
    const auto t3 = Clock::now();
    pelmox::closeUnit(32);
    twin += seconds(t0, t1);
    engine += seconds(t2, t3);
    state.SetIterationTime(seconds(t0, t1));
  }
  pelmox::resetRecordLayer();
  std::filesystem::remove(a);
  std::filesystem::remove(b);
  state.counters["PRES73_D_s"] = twin / static_cast<double>(state.iterations());
  state.counters["engine_s"] = engine / static_cast<double>(state.iterations());
  state.counters["PRES73_D/engine"] = engine > 0 ? twin / engine : 0;
}
BENCHMARK(BM_FormattedTwin)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
