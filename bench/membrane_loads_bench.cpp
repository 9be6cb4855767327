// Membrane element loads: ELMU80 over 100,000 LQUA, each with one BELLO2 side load and one
// BEISTE record in each of 4 load cases, against the plain alternative on the same machine: per
// element read its eight records, LQUA33 for the side load and LQUA34 for the temperature, add
// into one dense 12 x 4 block and one MAWT02 of the block. The driver also runs with stand-ins
// for LLMU80 and LIMU80 that add nothing, to show the sequence's own cost per element. Report
// the ratios of the times (the driver also reads the superelement's tables, reserves and gives
// back the scratch area, stores strains and load matrices and sums the loads).
// Between the driver's passes the matrices that the previous pass stored are released with the
// timing paused: a run stores an element's load matrices once, in words that are still empty.
#include <benchmark/benchmark.h>

#include <array>
#include <vector>

#include "bench_storage.hpp"
#include "stored_load_matrices.hpp"
#include "element_load_strip.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/work_arrays.hpp"
#include "elements/element_load_drivers.hpp"
#include "elements/freedom_blocks.hpp"
#include "elements/loop_lookup_caches.hpp"
#include "elements/membrane_material.hpp"
#include "elements/zorvu/membrane_quadrilateral.hpp"
#include "loads/kept_load_sums.hpp"
#include "matrix/incore_to_supermatrix.hpp"

namespace pelmox::bench {
namespace {

constexpr Int kElements = 100000, kCases = 4, kLineWords = 15, kHeatWords = 8;
constexpr Real kE = 2.1e11, kNu = 0.3, kAlpha = 1.2e-5;

// Superelement 1 of kElements unit LQUA in a strip (element b on nodes 2b+1, 2b+3, 2b+4, 2b+2,
// three freedoms a node), per element and case a BELLO2 on side 2 and a BEISTE; records, sums
// and scratch on file 1.
struct StripModel {
  ElementLoadStrip strip;
  std::vector<Real> coor;  // superelement coordinates, 12 per element (x, y, z columns)
  bool ok = true;
  StripModel()
      : strip(kElements, 2 * kElements + 2, kCases, 12, {4, 6}, [](Int p, Int b, Int c) {
          if (p == 4)
            return std::vector<Real>{Real(c), 0, 0, 0, Real(b + 1), 6, 0, 2, 0, 1000.0 * Real(c), 0, 0, 1000.0 * Real(c), 0, 0};
          return std::vector<Real>{Real(c), 1, 0, 1, Real(b + 1), 0, 0, 10.0 * Real(c)};
        }) {
    coor.resize(static_cast<std::size_t>(12 * kElements), 0.0);
    for (Int b = 0; b < kElements; ++b) {
      Real* c = &coor[static_cast<std::size_t>(12 * b)];
      const Real x = Real(b);
      const Real xs[4] = {x, x + 1, x + 1, x}, ys[4] = {0, 0, 1, 1};
      for (int k = 0; k < 4; ++k) c[k] = xs[k], c[4 + k] = ys[k];
    }
    // Isotropic plane stress in the superelement's own axes.
    matdat.word(2) = -1.1;
    matdat.word(9) = matdat.word(10) = kAlpha;
    const Real d = kE / (1 - kNu * kNu);
    planeElementData.D = {d, d * kNu, 0, d * kNu, d, 0, 0, 0, d * (1 - kNu) / 2};
    planeElementData.L = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    ok = safe.IERR() == 0;
    runTransferSwitches();
  }
};

const Real kX[4] = {0, 1, 1, 0}, kY[4] = {0, 0, 1, 1}, kTH[4] = {0.01, 0.01, 0.01, 0.01};

void runDriver(benchmark::State& state, bool fake) {
  BenchStorage storage(1, 80);
  safe.NWORK() = 10000;
  StripModel model;
  if (!storage.ok() || !model.ok) {
    state.SkipWithError("set-up failed");
    return;
  }
  if (fake)
    for (const char* name : {"LLMU80", "LIMU80"})
      elementLoadRoutineStandIns[name] = [](ElementLoadCall&, Int& IERR) { IERR = 0; };
  for (auto _ : state) {
    releaseStoredLoadMatrices(state, 2, kElements + 1);
    // The element loop stores the matrices of its elements under a write batch, keeps the
    // freedom counts of the nodes it places vectors on and the superelement's words, and adds to
    // the load sums kept in memory, written back after the last element.
    const InCoreWriteBatchScope batch;
    const FreedomCountScope freedomCounts;
    const LoopLookupCacheScope repeatedLookups;
    const LoadSumsKeepScope loadSums;
    for (Int b = 0; b < kElements; ++b) {
      const Int nodes[4] = {2 * b + 1, 2 * b + 3, 2 * b + 4, 2 * b + 2};
      Int ierr = 0;
      ELMU80(1, b + 1, b + 1, 1, 4, nodes, kX, kY, &model.coor[static_cast<std::size_t>(12 * b)], kTH, 0.0, ierr);
      if (ierr != 0) {
        state.SkipWithError("ELMU80 failed");
        break;
      }
    }
  }
  elementLoadRoutineStandIns.clear();
}

void MembraneElementLoads(benchmark::State& state) { runDriver(state, false); }
BENCHMARK(MembraneElementLoads)->Unit(benchmark::kMillisecond);

// The driver with stand-ins for LLMU80 and LIMU80 that add nothing: the sequence's own cost.
void MembraneDriverSequenceOnly(benchmark::State& state) { runDriver(state, true); }
BENCHMARK(MembraneDriverSequenceOnly)->Unit(benchmark::kMillisecond);

void PlainMembraneLoop(benchmark::State& state) {
  BenchStorage storage(1, 80);
  StripModel model;
  std::vector<Real> block(12 * kCases);
  const Real* D = planeElementData.D.data();
  for (auto _ : state) {
    for (Int b = 0; b < kElements; ++b) {
      std::fill(block.begin(), block.end(), 0.0);
      for (Int c = 0; c < kCases; ++c) {
        std::array<Real, kLineWords + 1> line;
        std::array<Real, kHeatWords + 1> heat;
        Int ip = model.strip.record(4, b, c + 1);
        MARD02(1, ip, kLineWords + 1, line.data());
        ip = model.strip.record(6, b, c + 1);
        MARD02(1, ip, kHeatWords + 1, heat.data());
        Real F[8], G[8];
        Int e = 0;
        // Side 2 from node 2 to node 3: x is its outward normal (-1 times the +90 direction).
        LQUA33(F, kX, kY, kTH, -line[10], -line[13], 2, 3, 1, 0, -1, e);
        const Real t = kAlpha * heat[8];
        const Real eps[12] = {t, t, 0, t, t, 0, t, t, 0, t, t, 0};
        LQUA34(G, D, kX, kY, eps, kTH, 0, -1, e);
        for (int k = 0; k < 4; ++k)
          for (int q = 0; q < 2; ++q) block[static_cast<std::size_t>(12 * c + 3 * k + q)] += F[2 * k + q] + G[2 * k + q];
      }
      Int ip = model.strip.out;
      MAWT02(1, ip, 12 * kCases, block.data());
    }
    benchmark::DoNotOptimize(block.data());
  }
}
BENCHMARK(PlainMembraneLoop)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pelmox::bench
