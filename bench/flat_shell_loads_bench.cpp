// Flat-shell element loads: ELFQ80 over 100,000 FQUS, each with one BEUSLO pressure record in
// each of 4 load cases, against the plain alternative on the same machine: per element read its
// four records, FQUS33 for each pressure, add into one dense 24 x 4 block and one MAWT02 of the
// block. Report the ratio of the times (the driver also reads the superelement's tables and
// the nodes' freedom counts, reserves and gives back the scratch area, turns each vector to the
// superelement's axes, stores the load matrix and sums the loads).
// Between the driver's passes the matrices that the previous pass stored are released with the
// timing paused: a run stores an element's load matrices once, in words that are still empty.
// Both loops take a second or more a pass: each is timed after a warm-up pass, over three runs
// of two passes or more (steady_passes.hpp).
#include <benchmark/benchmark.h>

#include <array>
#include <vector>

#include "bench_storage.hpp"
#include "steady_passes.hpp"
#include "stored_load_matrices.hpp"
#include "element_load_strip.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/work_arrays.hpp"
#include "elements/element_load_drivers.hpp"
#include "elements/freedom_blocks.hpp"
#include "elements/loop_lookup_caches.hpp"
#include "elements/membrane_material.hpp"
#include "elements/zorvu/flat_quad_shell_loads.hpp"
#include "loads/kept_load_sums.hpp"
#include "matrix/incore_to_supermatrix.hpp"

namespace pelmox::bench {
namespace {

constexpr Int kElements = 100000, kCases = 4, kPressureWords = 12;
constexpr Real kE = 2.1e11, kNu = 0.3;

// Superelement 1 of kElements unit FQUS in a strip (element b on nodes 2b+1, 2b+3, 2b+4, 2b+2,
// six freedoms a node), per element and case a BEUSLO pressure; records, sums and scratch on
// file 1.
struct StripModel {
  ElementLoadStrip strip;
  std::vector<Real> coor;  // superelement coordinates, 12 per element (x, y, z columns)
  bool ok = true;
  StripModel()
      : strip(kElements, 2 * kElements + 2, kCases, 24, {1},
              [](Int, Int b, Int c) {
                const Real p = 1000.0 * Real(c);
                return std::vector<Real>{Real(c), 1, 0, 0, Real(b + 1), 0, 0, 0, p, p, p, p};
              },
              6) {
    coor.resize(static_cast<std::size_t>(12 * kElements), 0.0);
    for (Int b = 0; b < kElements; ++b) {
      Real* c = &coor[static_cast<std::size_t>(12 * b)];
      const Real x = Real(b);
      const Real xs[4] = {x, x + 1, x + 1, x}, ys[4] = {0, 0, 1, 1};
      for (int k = 0; k < 4; ++k) c[k] = xs[k], c[4 + k] = ys[k];
    }
    matdat.word(2) = -1.1;
    const Real d = kE / (1 - kNu * kNu);
    planeElementData.D = {d, d * kNu, 0, d * kNu, d, 0, 0, 0, d * (1 - kNu) / 2};
    planeElementData.L = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    ok = safe.IERR() == 0;
  }
};

const Real kX[4] = {0, 1, 1, 0}, kY[4] = {0, 0, 1, 1}, kTH[4] = {0.01, 0.01, 0.01, 0.01};

void FlatShellElementLoads(benchmark::State& state) {
  BenchStorage storage(1, 80);
  safe.NWORK() = 10000;
  StripModel model;
  if (!storage.ok() || !model.ok) {
    state.SkipWithError("set-up failed");
    return;
  }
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
      ELFQ80(1, b + 1, 1, 4, nodes, kX, kY, &model.coor[static_cast<std::size_t>(12 * b)], kTH, 0.0, 0, 0,
             planeElementData.D.data(), ierr);
      if (ierr != 0) {
        state.SkipWithError("ELFQ80 failed");
        break;
      }
    }
  }
}
BENCHMARK(FlatShellElementLoads)->Apply(steadyPasses);

void PlainFlatShellLoop(benchmark::State& state) {
  BenchStorage storage(1, 80);
  StripModel model;
  std::vector<Real> block(24 * kCases);
  const Real ADQ[36] = {};
  for (auto _ : state) {
    for (Int b = 0; b < kElements; ++b) {
      std::fill(block.begin(), block.end(), 0.0);
      for (Int c = 0; c < kCases; ++c) {
        std::array<Real, kPressureWords + 1> rec;
        Int ip = model.strip.record(1, b, c + 1);
        MARD02(1, ip, kPressureWords + 1, rec.data());
        Real P[12] = {-rec[9], -rec[10], -rec[11], -rec[12]}, F[24];
        Int e = 0;
        FQUS33(F, kX, kY, 0, 0.0, kTH[0], P, 0, -1, 0, ADQ, 1, 0, -1, e);
        for (int r = 0; r < 24; ++r) block[static_cast<std::size_t>(24 * c + r)] += F[r];
      }
      Int ip = model.strip.out;
      MAWT02(1, ip, 24 * kCases, block.data());
    }
    benchmark::DoNotOptimize(block.data());
  }
}
BENCHMARK(PlainFlatShellLoop)->Apply(steadyPasses);

}  // namespace
}  // namespace pelmox::bench
