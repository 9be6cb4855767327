// Element load drivers: ELTU80 over 100,000 trusses, each with one BEISTE record in each of 4
// load cases, against the plain alternative on the same machine: per truss read its four
// records, TESS34, add into one dense 6 x 4 block and the 9-word sums, and one MAWT02 of the
// block. The driver also runs with a stand-in for LITU80 that adds nothing, to show the
// sequence's own cost per element. Report the ratios of the times.
// Between the driver's passes the matrices that the previous pass stored are released with the
// timing paused: a run stores an element's load matrices once, in words that are still empty.
#include <benchmark/benchmark.h>

#include <array>
#include <vector>

#include "bench_storage.hpp"
#include "stored_load_matrices.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/work_arrays.hpp"
#include "elements/element_load_drivers.hpp"
#include "elements/freedom_blocks.hpp"
#include "elements/loop_lookup_caches.hpp"
#include "elements/membrane_material.hpp"
#include "elements/zorvu/truss.hpp"
#include "loads/kept_load_sums.hpp"
#include "matrix/incore_to_supermatrix.hpp"

namespace pelmox::bench {
namespace {

constexpr Int kTrusses = 100000, kCases = 4, kRecord = 8;

// Superelement 1 of kTrusses trusses in a chain (truss b from node b to node b + 1, three
// freedoms a node), entries 2 .. kTrusses + 1; records, sums and scratch on file 1.
struct TrussModel {
  std::vector<Real> X, records;  // node x coordinates; the records, truss by truss
  std::vector<Int> recordAt;     // their addresses
  Int sums = 0, out = 0;
  bool ok = true;
  TrussModel() {
    const Int E = words(12, std::vector<Int>(120, 0));
    std::vector<Int> entries(static_cast<std::size_t>(14 * (kTrusses + 1)), 0);
    entries[0] = kTrusses, entries[4] = kCases, entries[12] = E, entries[13] = 120;
    // Each truss's own MPLCD block of 10 words (m1 = m2 = 0).
    const Int blocks = words(12, std::vector<Int>(static_cast<std::size_t>(10 * kTrusses), 0));
    for (Int b = 0; b < kTrusses; ++b) entries[static_cast<std::size_t>(14 * (b + 1) + 12)] = blocks + 10 * b;
    words(11, entries);
    std::vector<Int> list(kTrusses), first(kTrusses + 2);
    for (Int b = 0; b < kTrusses; ++b) list[static_cast<std::size_t>(b)] = b + 2;
    for (Int n = 0; n < kTrusses + 2; ++n) first[static_cast<std::size_t>(n)] = 1 + 3 * n;
    const Int p14 = words(14, list), p15 = words(15, first);
    const Int p13 = words(13, {kTrusses + 1});
    const Int p57 = words(57, std::vector<Int>(400, 0));
    const Int p61 = words(61, {kCases, 0, 0, 0, 0});
    words(58, std::vector<Int>(48, 1));
    Int file = 1;
    sums = IAMD03(file, 9 * kCases);
    Int ip = sums;
    MDAC02(1, ip, 9 * kCases, 0.0);
    out = IAMD03(file, 6 * kCases);
    std::vector<Int> dir(33, 0);
    dir[3] = 1, dir[4] = sums, dir[5] = 9 * kCases;
    const Int p67 = words(67, dir);
    X.resize(kTrusses + 1);
    for (Int n = 0; n <= kTrusses; ++n) X[static_cast<std::size_t>(n)] = 2.0 * Real(n);
    // The records (count word first), then LCOP: group 63 with one list of 4 per truss.
    const Int n = kTrusses * kCases * (kRecord + 1);
    const Int at = IAMD03(file, n);
    std::vector<Int> lists;
    lists.reserve(static_cast<std::size_t>(kTrusses * (kCases + 1)));
    for (Int b = 0; b < kTrusses; ++b)
      for (Int c = 1; c <= kCases; ++c) {
        const std::array<Real, kRecord + 1> r = {kRecord, Real(c), 1, 0, 1, Real(b + 1), 0, 0, 10.0 * Real(c)};
        recordAt.push_back(at + Int(records.size()));
        records.insert(records.end(), r.begin(), r.end());
      }
    ip = at;
    MAWT02(1, ip, n, records.data());
    const Int lcop = words(68, {0, 0, 0, 0, 0, 0});
    std::vector<Int> group(static_cast<std::size_t>(kTrusses + 1), 0);
    group[0] = 1;
    const Int D = words(68, group);
    for (Int b = 0; b < kTrusses; ++b) {
      std::vector<Int> l{kCases};
      for (Int c = 0; c < kCases; ++c) l.push_back(recordAt[static_cast<std::size_t>(kCases * b + c)]);
      const Int L = words(68, l);
      Int w = D + b + 1;
      SCDW00(68, w, L);
    }
    Int w = lcop + 5;
    SCDW00(68, w, D);
    for (auto [slot, value] : {std::pair<Int, Int>{13, p13}, {14, p14}, {15, p15}, {57, p57},
                               {61, p61}, {67, p67}, {68, lcop}}) {
      Int s = E + slot - 1;
      SCDW00(12, s, value);
    }
    matdat.word(3) = 2.1e11;
    matdat.word(9) = 1.2e-5;
    ok = safe.IERR() == 0;
    runTransferSwitches();
  }
};

void runDriver(benchmark::State& state, bool fake) {
  BenchStorage storage(1, 80);
  safe.NWORK() = 10000;
  TrussModel model;
  if (!storage.ok() || !model.ok) {
    state.SkipWithError("set-up failed");
    return;
  }
  if (fake) elementLoadRoutineStandIns["LITU80"] = [](ElementLoadCall&, Int& IERR) { IERR = 0; };
  const Real Y[2] = {0, 0}, Z[2] = {0, 0};
  for (auto _ : state) {
    releaseStoredLoadMatrices(state, 2, kTrusses + 1);
    // The element loop stores the matrices of its elements under a write batch, keeps the
    // freedom counts of the nodes it places vectors on and the superelement's words, and adds to
    // the load sums kept in memory, written back after the last element.
    const InCoreWriteBatchScope batch;
    const FreedomCountScope freedomCounts;
    const LoopLookupCacheScope repeatedLookups;
    const LoadSumsKeepScope loadSums;
    for (Int b = 0; b < kTrusses; ++b) {
      const Int nodes[2] = {b + 1, b + 2};
      Int ierr = 0;
      ELTU80(1, b + 1, 1, 2, nodes, &model.X[static_cast<std::size_t>(b)], Y, Z, 1.0e-4, ierr);
      if (ierr != 0) {
        state.SkipWithError("ELTU80 failed");
        break;
      }
    }
  }
  elementLoadRoutineStandIns.clear();
}

void TrussElementLoads(benchmark::State& state) { runDriver(state, false); }
BENCHMARK(TrussElementLoads)->Unit(benchmark::kMillisecond);

void TrussDriverSequenceOnly(benchmark::State& state) { runDriver(state, true); }
BENCHMARK(TrussDriverSequenceOnly)->Unit(benchmark::kMillisecond);

void PlainTrussLoop(benchmark::State& state) {
  BenchStorage storage(1, 80);
  TrussModel model;
  std::vector<Real> block(6 * kCases), sums(9 * kCases);
  const Real Y[2] = {0, 0}, Z[2] = {0, 0};
  for (auto _ : state) {
    for (Int b = 0; b < kTrusses; ++b) {
      const Real* x = &model.X[static_cast<std::size_t>(b)];
      std::fill(block.begin(), block.end(), 0.0);
      for (Int c = 0; c < kCases; ++c) {
        std::array<Real, kRecord + 1> r;
        Int ip = model.recordAt[static_cast<std::size_t>(kCases * b + c)];
        MARD02(1, ip, kRecord + 1, r.data());
        Real F[6];
        TESS34(F, x, Y, Z, 1.0e-4, matdat.word(3), matdat.word(9) * r[8]);
        for (int k = 0; k < 6; ++k) block[static_cast<std::size_t>(6 * c + k)] += F[k];
      }
      for (Int c = 0; c < kCases; ++c)
        for (int k = 0; k < 2; ++k) {
          const Real* F = &block[static_cast<std::size_t>(6 * c + 3 * k)];
          Real* S = &sums[static_cast<std::size_t>(9 * c)];
          for (int i = 0; i < 3; ++i) S[i] += F[i];
          S[7] += F[0] * Z[k] - F[2] * x[k];
          S[8] += F[1] * x[k] - F[0] * Y[k];
        }
      Int ip = model.out;
      MAWT02(1, ip, 6 * kCases, block.data());
    }
    benchmark::DoNotOptimize(sums.data());
  }
}
BENCHMARK(PlainTrussLoop)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pelmox::bench
