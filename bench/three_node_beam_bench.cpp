// Benchmark of the 3-node curved beam BTSS through the element loop: EMAT80 over 100,000 curved
// BTSS beams with eccentric nodes and random orientation in a first-level superelement with LCTR
// (-1, -1, 0, 0) (records, properties by reference, BTIN80, BTSS31 and BTSS35, both matrices
// stored as supermatrices), against the plain alternative on the same beams: BTSS31 and BTSS35
// in a loop on the same arrays that writes the two 18 x 18 matrices with MAWT02. Report the
// ratio of the two times per element (EMAT80 / plain).
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "bench_storage.hpp"
#include "element_layout.hpp"
#include "datahandling/allocation_accounts.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "elements/element_loop.hpp"
#include "elements/zorvu/three_node_beam.hpp"

namespace {

using pelmox::Int;
using pelmox::Real;

constexpr Int kBeams = 100000, kNodes = 2 * kBeams + 1, kAxisRecords = 16;
constexpr Real kE = 2.0e11, kRho = 7850;
// GBEAMG: A, It, Iy, Iz, Iyz, three unused words, shear areas, shear centre.
const std::vector<Real> kSection = {1, 0, 0.01, 1.4e-5, 8e-6, 5e-6, 1e-6, 0, 0, 0, 0.008, 0.006, 0.01, -0.02, 0, 0};
const std::vector<Real> kEccentricity = {1, 0.05, -0.02, 0.03};

// Orientation vectors of the GUNIVEC records 1..kAxisRecords: random directions.
std::vector<std::vector<Real>> axisRecords() {
  std::mt19937 gen(11);
  std::uniform_real_distribution<Real> u(-1.0, 1.0);
  std::vector<std::vector<Real>> r;
  for (Int k = 1; k <= kAxisRecords; ++k) r.push_back({Real(k), u(gen), u(gen), u(gen)});
  return r;
}

// Superelement 1 with the beams as basic elements 2..kBeams+1, nodes of 6 freedoms, the GBEAMG
// record 1 (reference type 12), the MISOSEL record 1 (type 1), the GECCEN record 1 (type 7) and
// the GUNIVEC records 1..kAxisRecords (type 8, beam e takes record 1 + e mod kAxisRecords).
void layOut(const std::vector<Real>& xyz) {
  using namespace pelmox;
  using bench::writeGroup;
  Int next = bench::layOutBeamChain(
      kBeams, xyz, 23,
      [](Int e) { return std::vector<Real>{Real(e), 1, 0, 0, 0, 0, 0, 0, 1, 0, 1, Real(1 + e % kAxisRecords)}; },
      40 + 5 * kAxisRecords);
  // The property records and the reference index (15 triplets, then the lists of (reference
  // number, address, record type)).
  const std::vector<Real> misosel = {1, kE, 0.3, kRho, 0, 1.2e-5};
  const Int atGbeamg = next;
  next = writeGroup(10, next, {kSection});
  const Int atMisosel = next;
  next = writeGroup(18, next, {misosel});
  const Int atGeccen = next;
  next = writeGroup(55, next, {kEccentricity});
  std::vector<std::vector<Int>> lists(15);
  bench::writeAxisRecords(next, axisRecords(), lists[7]);
  lists[0] = {1, atMisosel + 1, 18};
  lists[6] = {1, atGeccen + 1, 55};
  lists[11] = {1, atGbeamg + 1, 10};
  bench::writeReferenceIndex(lists);
}

void BM_EMAT80Btss(benchmark::State& state) {
  pelmox::bench::BenchStorage storage(2, 100);
  if (!storage.ok()) return state.SkipWithError("data handling system not opened");
  const std::vector<Real> xyz = pelmox::bench::threeNodeBeamPoints(kBeams);
  layOut(xyz);
  pelmox::bench::timeElementLoop(state, kBeams);
}
BENCHMARK(BM_EMAT80Btss)->Unit(benchmark::kMillisecond);

void BM_PlainBtssLoop(benchmark::State& state) {
  pelmox::bench::BenchStorage storage(2, 100);
  if (!storage.ok()) return state.SkipWithError("data handling system not opened");
  const std::vector<Real> xyz = pelmox::bench::threeNodeBeamPoints(kBeams);
  const std::vector<std::vector<Real>> axes = axisRecords();
  const Real epm[4] = {kE, kE / 2.6, kRho, 1.2e-5};
  Real epc[9], ecc[9];
  for (int k = 0; k < 5; ++k) epc[k] = kSection[static_cast<std::size_t>(2 + k)];
  for (int k = 0; k < 4; ++k) epc[5 + k] = kSection[static_cast<std::size_t>(10 + k)];
  for (int n = 0; n < 3; ++n)
    for (int c = 0; c < 3; ++c) ecc[3 * n + c] = kEccentricity[static_cast<std::size_t>(1 + c)];
  std::vector<Real> K(324), M(324), warr(400);
  Int address = 1;
  for (auto _ : state) {
    for (Int e = 1; e <= kBeams; ++e) {
      const Real* xg = xyz.data() + 3 * (2 * e - 2);
      const auto& a = axes[static_cast<std::size_t>(e % kAxisRecords)];
      const Real dp[9] = {a[1], a[2], a[3], a[1], a[2], a[3], a[1], a[2], a[3]};
      Int ierr = 0;
      pelmox::BTSS31(K.data(), epm, epc, xg, ecc, dp, warr.data(), 400, e, 0, 0, ierr);
      pelmox::BTSS35(0, M.data(), epm, epc, xg, ecc, 3, dp, warr.data(), 400, e, 0, 0, ierr);
      pelmox::MAWT02(1, address, 324, K.data());
      pelmox::MAWT02(1, address, 324, M.data());
    }
    benchmark::DoNotOptimize(K.data());
  }
  state.SetItemsProcessed(state.iterations() * kBeams);
}
BENCHMARK(BM_PlainBtssLoop)->Unit(benchmark::kMillisecond);

}  // namespace
