// Benchmark of the element loop: EMAT80 over 20,000 trusses of a first-level superelement with
// LCTR (-1, -1, 0, 0), reading each element's records, fetching its properties by reference,
// computing stiffness and consistent mass and storing both as supermatrices, against the plain
// alternative on the same trusses: TESS31 and TESS35 in a loop that writes the two 6 x 6
// matrices with MAWT02. Report the ratio of the two times per element (EMAT80 / plain).
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "bench_storage.hpp"
#include "element_layout.hpp"
#include "datahandling/allocation_accounts.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "elements/element_loop.hpp"
#include "elements/zorvu/truss.hpp"

namespace {

using pelmox::Int;
using pelmox::Real;

constexpr Int kTrusses = 20000;
constexpr Real kE = 2.0e11, kArea = 0.02, kRho = 7850;

// Node coordinates: node n at a random point, truss e from node e to node e + 1.
std::vector<Real> nodePoints() {
  std::mt19937 gen(7);
  std::uniform_real_distribution<Real> u(-10.0, 10.0);
  std::vector<Real> xyz(3 * (kTrusses + 1));
  for (auto& v : xyz) v = u(gen);
  return xyz;
}

// Superelement 1 with the trusses as basic elements 2..kTrusses+1, nodes of 3 freedoms, the
// GBEAMG record 1 (reference type 12) and the MISOSEL record 1 (reference type 1) in its index.
void layOut(const std::vector<Real>& xyz) {
  using namespace pelmox;
  using bench::writeGroup;
  using bench::put;
  bench::layOutSuperelement(kTrusses, kTrusses + 1, 3);
  std::vector<std::vector<Real>> coords, gelmnt, gelref;
  for (Int n = 0; n <= kTrusses; ++n) coords.push_back({Real(n + 1), xyz[3 * n], xyz[3 * n + 1], xyz[3 * n + 2]});
  for (Int e = 1; e <= kTrusses; ++e) {
    gelmnt.push_back({Real(e), Real(e), 10, 0, Real(e), Real(e + 1), 0, 0});
    gelref.push_back({Real(e), 1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0});
  }
  // The records lie in file space of their own, so that the stored matrices never reach them.
  Int file = 1;
  Int next = IAMD03(file, 5 * (kTrusses + 1) + 22 * kTrusses + 20);
  next = writeGroup(6, next, coords);
  next = writeGroup(7, next, gelmnt);
  next = writeGroup(8, next, gelref);
  // The two property records and the reference index (15 triplets, then the lists).
  const std::vector<Real> gbeamg = {1, 0, kArea, 0}, misosel = {1, kE, 0.3, kRho, 0, 1.2e-5};
  const Int atGbeamg = next;
  next = writeGroup(10, next, {gbeamg});
  const Int atMisosel = next;
  writeGroup(18, next, {misosel});
  std::vector<std::vector<Int>> lists(15);
  lists[0] = {1, atMisosel + 1, 18};
  lists[11] = {1, atGbeamg + 1, 10};
  bench::writeReferenceIndex(lists);
}

void BM_EMAT80Trusses(benchmark::State& state) {
  pelmox::bench::BenchStorage storage(2, 100);
  if (!storage.ok()) return state.SkipWithError("data handling system not opened");
  const std::vector<Real> xyz = nodePoints();
  layOut(xyz);
  pelmox::bench::timeElementLoop(state, kTrusses);
}
BENCHMARK(BM_EMAT80Trusses)->Unit(benchmark::kMillisecond);

void BM_PlainTrussLoop(benchmark::State& state) {
  pelmox::bench::BenchStorage storage(2, 100);
  if (!storage.ok()) return state.SkipWithError("data handling system not opened");
  const std::vector<Real> xyz = nodePoints();
  Real K[36], M[36];
  Int address = 1;
  for (auto _ : state) {
    for (Int e = 0; e < kTrusses; ++e) {
      const Real X[2] = {xyz[3 * e], xyz[3 * e + 3]}, Y[2] = {xyz[3 * e + 1], xyz[3 * e + 4]},
                 Z[2] = {xyz[3 * e + 2], xyz[3 * e + 5]};
      Int ierr = 0;
      pelmox::TESS31(K, X, Y, Z, kE, kArea, e + 1, 0, 0, ierr);
      pelmox::TESS35(M, X, Y, Z, kRho, kArea, 0, e + 1, 0, 0, ierr);
      pelmox::MAWT02(1, address, 36, K);
      pelmox::MAWT02(1, address, 36, M);
    }
    benchmark::DoNotOptimize(K);
  }
  state.SetItemsProcessed(state.iterations() * kTrusses);
}
BENCHMARK(BM_PlainTrussLoop)->Unit(benchmark::kMillisecond);

}  // namespace
