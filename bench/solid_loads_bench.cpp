// Solid element loads: ELLH80 over 100,000 LHEX, each with one BEUSLO face pressure and one
// BEISTE temperature record in each of 4 load cases, against the plain alternative on the same
// machine: per element read its eight records, one LHEX33 call for the four pressures and one
// LHEX34 call for the four temperatures, add into one dense 24 x 4 block and one MAWT02 of the
// block. The driver also runs with stand-ins for LSLH80 and LILH80 that add nothing, to show the
// sequence's own cost per element. Report the ratios of the times (the driver also reads the
// superelement's tables, reserves and gives back the scratch area, stores strains and load
// matrices and sums the loads).
// Between the driver's passes the matrices that the previous pass stored are released with the
// timing paused: a run stores an element's load matrices once, in words that are still empty.
// SolidElementLoadsPaired runs the driver and the plain loop in alternation within one process,
// in runs of 10,000 elements, and reports the medians of the per-pass ratios, wall and CPU.
// The driver's stored words go to the data handling's writer thread: with a core of its own, as
// in a run or unpinned, its copies into the page cache overlap the loop, while on one pinned core
// they take the loop's time (the wall ratio then reads some 5 % higher; the CPU ratio counts them
// either way).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <vector>

#include "bench_storage.hpp"
#include "paired_passes.hpp"
#include "stored_load_matrices.hpp"
#include "element_load_strip.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/work_arrays.hpp"
#include "elements/element_load_drivers.hpp"
#include "elements/freedom_blocks.hpp"
#include "elements/loop_lookup_caches.hpp"
#include "elements/membrane_material.hpp"
#include "elements/zorvu/hexahedron8.hpp"
#include "loads/kept_load_sums.hpp"
#include "matrix/incore_to_supermatrix.hpp"

namespace pelmox::bench {
namespace {

constexpr Int kElements = 100000, kCases = 4, kFaceWords = 12, kHeatWords = 8;
constexpr Real kE = 2.1e11, kNu = 0.3, kAlpha = 1.2e-5;

// The unit cube of every element (node 1 at the origin, 1-4 counter-clockwise at z = 0).
const Real kX[8] = {0, 1, 1, 0, 0, 1, 1, 0}, kY[8] = {0, 0, 1, 1, 0, 0, 1, 1}, kZ[8] = {0, 0, 0, 0, 1, 1, 1, 1};

// Superelement 1 of kElements LHEX in a row along x (plane p holds nodes 4p+1 .. 4p+4), per
// element and case a BEUSLO of p = 1E6 c on face 1 and a BEISTE of 100 c; D and the mode
// condensation A1 of the unit cube.
struct SolidRow {
  ElementLoadStrip strip;
  std::array<Real, 36> D{};
  std::vector<Real> A1 = std::vector<Real>(216);
  bool ok = true;
  SolidRow()
      : strip(kElements, 4 * kElements + 4, kCases, 24, {1, 6}, [](Int p, Int b, Int c) {
          const Real v = 1.0e6 * Real(c);
          if (p == 1) return std::vector<Real>{Real(c), 1, 0, 0, Real(b + 1), 0, 0, 100000, v, v, v, v};
          return std::vector<Real>{Real(c), 1, 0, 1, Real(b + 1), 0, 0, 100.0 * Real(c)};
        }) {
    // Isotropic material, its expansion along three axes; the unit cube's condensation.
    matdat.word(2) = -1.1;
    matdat.word(9) = matdat.word(10) = matdat.word(11) = kAlpha;
    const Real a = kE * (1 - kNu) / ((1 + kNu) * (1 - 2 * kNu)), g = kE / (2 * (1 + kNu));
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) D[static_cast<std::size_t>(i + 6 * j)] = i == j ? a : a * kNu / (1 - kNu);
    for (int i = 3; i < 6; ++i) D[static_cast<std::size_t>(i + 6 * i)] = g;
    std::vector<Real> K(576), A2(81), ekk(33 * 33), db(6 * 33);
    Int e = 0;
    LHEX31(K.data(), A1.data(), A2.data(), D.data(), kX, kY, kZ, 2, 1, ekk.data(), db.data(), 1, 0, 0, e);
    ok = e == 0 && safe.IERR() == 0;
    runTransferSwitches();
  }
};

const Real kT[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

// ELLH80 over elements FIRST .. LAST - 1 of the row under the element loop's scopes: it stores
// the matrices of its elements under a write batch, keeps the freedom counts of the nodes it
// places vectors on and the superelement's words, and adds to the load sums kept in memory,
// written back after the last element. False when an element fails.
bool driverPass(const SolidRow& model, Int first = 0, Int last = kElements) {
  const InCoreWriteBatchScope batch;
  const FreedomCountScope freedomCounts;
  const LoopLookupCacheScope repeatedLookups;
  const LoadSumsKeepScope loadSums;
  for (Int b = first; b < last; ++b) {
    const Int p = 4 * b + 1, q = p + 4;
    const Int nodes[8] = {p, q, q + 1, p + 1, p + 2, q + 2, q + 3, p + 3};
    Int ierr = 0;
    ELLH80(1, b + 1, 1, 8, nodes, kX, kY, kZ, model.A1.data(), model.D.data(), kT, ierr);
    if (ierr != 0) return false;
  }
  return true;
}

// Work arrays of the plain loop.
struct PlainArrays {
  std::vector<Real> block = std::vector<Real>(24 * kCases), load = std::vector<Real>(24 * kCases),
                    strains = std::vector<Real>(48 * kCases), F = std::vector<Real>(24 * kCases),
                    G = std::vector<Real>(24 * kCases), FA = std::vector<Real>(9 * kCases);
};

// The plain loop over elements FIRST .. LAST - 1 of the row.
void plainPass(const SolidRow& model, PlainArrays& a, Int first = 0, Int last = kElements) {
  const Int faces[kCases] = {1, 1, 1, 1};
  for (Int b = first; b < last; ++b) {
    std::fill(a.load.begin(), a.load.end(), 0.0);
    std::fill(a.strains.begin(), a.strains.end(), 0.0);
    for (Int c = 0; c < kCases; ++c) {
      std::array<Real, kFaceWords + 1> face;
      std::array<Real, kHeatWords + 1> heat;
      Int ip = model.strip.record(1, b, c + 1);
      MARD02(1, ip, kFaceWords + 1, face.data());
      ip = model.strip.record(6, b, c + 1);
      MARD02(1, ip, kHeatWords + 1, heat.data());
      for (int k = 0; k < 4; ++k) a.load[static_cast<std::size_t>(24 * c + 4 + k)] = face[static_cast<std::size_t>(9 + k)];
      for (int n = 0; n < 8; ++n)
        for (int r = 0; r < 3; ++r) a.strains[static_cast<std::size_t>(48 * c + 6 * n + r)] = kAlpha * heat[8];
    }
    Int e = 0;
    LHEX33(a.F.data(), kX, kY, kZ, a.load.data(), 3, faces, 0.0, kCases, 1, 0, -1, e);
    LHEX34(a.G.data(), model.A1.data(), model.D.data(), kX, kY, kZ, a.strains.data(), a.FA.data(), kCases, 2, 1, 1, 0, -1, e);
    for (std::size_t k = 0; k < a.block.size(); ++k) a.block[k] = a.F[k] + a.G[k];
    Int ip = model.strip.out;
    MAWT02(1, ip, 24 * kCases, a.block.data());
  }
  benchmark::DoNotOptimize(a.block.data());
}

void runDriver(benchmark::State& state, bool fake) {
  BenchStorage storage(1, 80);
  safe.NWORK() = 10000;
  SolidRow model;
  if (!storage.ok() || !model.ok) {
    state.SkipWithError("set-up failed");
    return;
  }
  if (fake)
    for (const char* name : {"LSLH80", "LILH80"})
      elementLoadRoutineStandIns[name] = [](ElementLoadCall&, Int& IERR) { IERR = 0; };
  for (auto _ : state) {
    releaseStoredLoadMatrices(state, 2, kElements + 1);
    if (!driverPass(model)) {
      state.SkipWithError("ELLH80 failed");
      break;
    }
  }
  elementLoadRoutineStandIns.clear();
}

void SolidElementLoads(benchmark::State& state) { runDriver(state, false); }
BENCHMARK(SolidElementLoads)->Unit(benchmark::kMillisecond);

// The driver with stand-ins for LSLH80 and LILH80 that add nothing: the sequence's own cost.
void SolidDriverSequenceOnly(benchmark::State& state) { runDriver(state, true); }
BENCHMARK(SolidDriverSequenceOnly)->Unit(benchmark::kMillisecond);

void PlainSolidLoop(benchmark::State& state) {
  BenchStorage storage(1, 80);
  SolidRow model;
  PlainArrays arrays;
  for (auto _ : state) plainPass(model, arrays);
}
BENCHMARK(PlainSolidLoop)->Unit(benchmark::kMillisecond);

// The driver and the plain loop in alternation on the same row, in runs of kPairedRun elements
// that take a tenth of a second or so, the order turned every run, so that a change of the
// machine's load, which on a shared host moves either loop's speed by tens of percent within
// seconds, falls on both alike. Each iteration is one pass of each over the row: the medians
// of the pass times and of the per-iteration ratios ELLH80 / plain, wall and CPU. The driver's
// scopes open and close around each of its runs (ten flushes of the write batch a pass where a
// loop makes one); the matrices that a driver pass stored are released before the next one,
// outside the timing.
constexpr Int kPairedRun = 10000;
void SolidElementLoadsPaired(benchmark::State& state) {
  BenchStorage storage(1, 80);
  safe.NWORK() = 10000;
  SolidRow model;
  PlainArrays arrays;
  if (!storage.ok() || !model.ok) return state.SkipWithError("set-up failed");
  pairedIterations(state, "ellh80", "ELLH80 failed", [&](PassTimes& driver, PassTimes& plain, bool) {
    releaseStoredLoadMatrices(state, 2, kElements + 1);
    for (Int first = 0; first < kElements; first += kPairedRun) {
      const Int last = std::min(kElements, first + kPairedRun);
      PassTimes d, p;
      auto runDriver = [&] { return timedPass(d, [&] { return driverPass(model, first, last); }); };
      auto runPlain = [&] {
        return timedPass(p, [&] {
          plainPass(model, arrays, first, last);
          return true;
        });
      };
      if (!((first / kPairedRun) % 2 == 0 ? runDriver() && runPlain() : runPlain() && runDriver())) return false;
      driver.wall += d.wall, driver.cpu += d.cpu, plain.wall += p.wall, plain.cpu += p.cpu;
    }
    return true;
  });
}
BENCHMARK(SolidElementLoadsPaired)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(8);

}  // namespace
}  // namespace pelmox::bench
