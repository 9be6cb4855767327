// Curved-shell element loads: ELSQ80 over 50,000 SCQS, each with one BEUSLO pressure and one
// BEISTE temperature record in each of 4 load cases, against the plain alternative on the same
// machine: per element read its eight records, SCQS33 for each pressure and SCQS34 for the
// strains of each temperature, add into one dense 40 x 4 load block and one 80 x 4 strain block,
// and one MAWT02 of each block. Report the ratio of the times (the driver also reads the
// superelement's tables, the nodes' freedom counts and the element's material through the
// reference index, reserves and gives back the scratch area, turns each vector to six rows a
// node in global axes, stores the load and initial-strain matrices and sums the loads).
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
#include "element_layout.hpp"
#include "element_load_strip.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "elements/element_load_drivers.hpp"
#include "elements/freedom_blocks.hpp"
#include "elements/loop_lookup_caches.hpp"
#include "matrix/incore_to_supermatrix.hpp"
#include "elements/zorvu/curved_shell_kernels.hpp"
#include "elements/zorvu/curved_shell_matrices.hpp"
#include "loads/kept_load_sums.hpp"

namespace pelmox::bench {
namespace {

constexpr Int kElements = 50000, kCases = 4, kNodes = 8;
constexpr Int kPressureWords = 16, kTemperatureWords = 9;
constexpr Int kMisosel = 18;
// MISOSEL 1: E, nu, density, (unused), alpha.
const std::array<Real, 6> kMaterial = {1, 2.1e11, 0.3, 7850, 0, 1.2e-5};
constexpr Real kThickness = 0.01;

// Superelement 1 of kElements unit squares of 8 nodes each in a strip (element b on nodes
// 8b+1..8b+8, six freedoms a node), per element and case a mid-surface pressure (1000 c) and a
// temperature of 10 c below and 30 c above; MISOSEL 1 listed in the reference index. Records,
// sums and scratch on file 1.
struct StripModel {
  ElementLoadStrip strip;
  std::vector<Real> X, Y, Z;  // element coordinates, 8 per element
  bool ok = true;
  StripModel()
      : strip(kElements, kNodes * kElements, kCases, 40, {1, 6},
              [](Int p, Int b, Int c) {
                if (p == 1) {
                  const Real q = 1000.0 * Real(c);
                  return std::vector<Real>{Real(c), 1, 0, 0, Real(b + 1), 0, 0, 2, q, q, q, q, q, q, q, q};
                }
                return std::vector<Real>{Real(c), 2, 0, 1, Real(b + 1), 2, 0, 10.0 * Real(c), 30.0 * Real(c)};
              },
              6) {
    for (Int b = 0; b < kElements; ++b)
      for (Int k = 0; k < kNodes; ++k) {
        X.push_back(Real(b) + 0.5 * (1.0 + kQuadNodeXi[static_cast<std::size_t>(k)]));
        Y.push_back(0.5 * (1.0 + kQuadNodeEt[static_cast<std::size_t>(k)]));
        Z.push_back(0.0);
      }
    // The material record on file 1 and the reference index that FREF80 searches.
    Int file = 1;
    const Int at = IAMD03(file, 1 + static_cast<Int>(kMaterial.size()));
    Int ip = at;
    const Real count = static_cast<Real>(kMaterial.size());
    MAWT02(1, ip, 1, &count);
    MAWT02(1, ip, static_cast<Int>(kMaterial.size()), kMaterial.data());
    std::vector<std::vector<Int>> lists(15);
    lists[0] = {1, at + 1, kMisosel};
    if (words(63, std::vector<Int>(48, 0)) != 1) ok = false;
    writeReferenceIndex(lists);
    const Int E = ICDR00(11, 13);
    Int slot = E + 62;
    SCDW00(12, slot, 1);
    Int mladi = ICDR00(12, E + 56) + 3 * kMisosel - 3;
    SCDW00(57, mladi, 1);
    ok = ok && safe.IERR() == 0;
    runTransferSwitches();
  }
};

const Real kTH[8] = {kThickness, kThickness, kThickness, kThickness, kThickness, kThickness, kThickness, kThickness};

void CurvedShellElementLoads(benchmark::State& state) {
  BenchStorage storage(1, 80);
  safe.NWORK() = 10000;
  StripModel model;
  if (!storage.ok() || !model.ok) {
    state.SkipWithError("set-up failed");
    return;
  }
  std::array<Real, 14> gelm{};
  gelm[2] = 28, gelm[13] = 1;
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
      Int nodes[8];
      for (Int k = 0; k < kNodes; ++k) nodes[k] = kNodes * b + k + 1;
      gelm[0] = Real(b + 1), gelm[1] = Real(b + 1);
      const std::size_t o = static_cast<std::size_t>(kNodes * b);
      Int ierr = 0;
      ELSQ80(1, b + 1, gelm.data(), 14, 1, nodes, &model.X[o], &model.Y[o], &model.Z[o], kTH, 1, ierr);
      if (ierr != 0) {
        state.SkipWithError("ELSQ80 failed");
        break;
      }
    }
  }
  state.SetItemsProcessed(state.iterations() * kElements);
}
BENCHMARK(CurvedShellElementLoads)->Apply(steadyPasses);

void PlainCurvedShellLoop(benchmark::State& state) {
  BenchStorage storage(1, 80);
  StripModel model;
  if (!storage.ok() || !model.ok) {
    state.SkipWithError("set-up failed");
    return;
  }
  Int file = 1;
  const Int strainsOut = IAMD03(file, 80 * kCases);
  std::vector<Real> block(40 * kCases), strains(80 * kCases);
  const Int itype[4] = {0, 1, 0, 0}, isl[3] = {0, 1, 0};
  const Real eli[21] = {};
  const Real alpha = kMaterial[5];
  for (auto _ : state) {
    for (Int b = 0; b < kElements; ++b) {
      const std::size_t o = static_cast<std::size_t>(kNodes * b);
      const Real *x = &model.X[o], *y = &model.Y[o], *z = &model.Z[o];
      std::fill(block.begin(), block.end(), 0.0);
      for (Int c = 0; c < kCases; ++c) {
        Real* col = block.data() + 40 * c;
        std::array<Real, kPressureWords + 1> pr;
        Int ip = model.strip.record(1, b, c + 1);
        MARD02(1, ip, kPressureWords + 1, pr.data());
        Real P[40], T[72];
        Int e = 0;
        SCQS33(P, pr.data() + 9, itype, isl, x, y, z, kTH, T, 2, 2, 1, 0, b + 1, 0, 6, 0, e);
        for (int r = 0; r < 40; ++r) col[r] += P[r];
        std::array<Real, kTemperatureWords + 1> tr;
        ip = model.strip.record(6, b, c + 1);
        MARD02(1, ip, kTemperatureWords + 1, tr.data());
        const Real mean = 0.5 * (tr[8] + tr[9]), half = 0.5 * (tr[9] - tr[8]);
        Real EPS[40] = {}, DEPS[40] = {};
        Real* s = strains.data() + 80 * c;
        for (Int k = 0; k < kNodes; ++k) {
          EPS[k] = EPS[k + kNodes] = alpha * mean;
          DEPS[k] = DEPS[k + kNodes] = alpha * half;
          s[5 * k] = s[5 * k + 1] = alpha * mean;
          s[40 + 5 * k] = s[40 + 5 * k + 1] = alpha * half;
        }
        SCQS34(P, x, y, z, kTH, b + 1, 1, kMaterial.data(), eli, -1.1, 0, EPS, DEPS, -10, T, 2, 2, 6, 0, e);
        for (int r = 0; r < 40; ++r) col[r] += P[r];
      }
      Int ip = model.strip.out;
      MAWT02(1, ip, 40 * kCases, block.data());
      ip = strainsOut;
      MAWT02(1, ip, 80 * kCases, strains.data());
    }
    benchmark::DoNotOptimize(block.data());
  }
  state.SetItemsProcessed(state.iterations() * kElements);
}
BENCHMARK(PlainCurvedShellLoop)->Apply(steadyPasses);

}  // namespace
}  // namespace pelmox::bench
