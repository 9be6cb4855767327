// Benchmark of the element loop on membranes: EMAT80 over 100,000 LQUA quadrilaterals of random
// shape (a 400 x 250 grid with jittered inner nodes) in one superelement with LCTR (-1, 0, 0, 0):
// reading each element's records, fetching thickness and material by reference, the plane
// axes, LQUA31, the widening with the normal stiffness, the turn to the superelement's axes,
// the freedom block and the store. The plain alternative on the same quadrilaterals: COPL80,
// LQUA31, the same widening and SING80, the two products and a write of the 12 x 12 matrix
// with MAWT02. Both run with the transfer switches a run has once its files are open (no
// transfer counts). Report the ratio of the two times per element (EMAT80 / plain); the loop's
// overhead should stay within 1.2.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "bench_storage.hpp"
#include "element_layout.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "elements/element_loop.hpp"
#include "elements/flat_element_axes.hpp"
#include "elements/quadrilateral_checks.hpp"
#include "elements/zorvu/membrane_quadrilateral.hpp"
#include "matrix/incore_products.hpp"

namespace {

using pelmox::Int;
using pelmox::Real;

constexpr Int kNx = 400, kNy = 250, kQuads = kNx * kNy, kNodes = (kNx + 1) * (kNy + 1);
constexpr Real kE = 2.0e11, kNu = 0.3, kRho = 7850, kThickness = 0.01;

Int nodeAt(Int i, Int j) { return 1 + i + (kNx + 1) * j; }

// Node coordinates (x, y, z) of the grid, inner nodes moved by up to 0.15 of the spacing, the
// plane tilted so that every element needs its axes.
std::vector<Real> nodePoints() {
  std::mt19937 gen(11);
  std::uniform_real_distribution<Real> u(-0.15, 0.15);
  std::vector<Real> xyz;
  for (Int j = 0; j <= kNy; ++j)
    for (Int i = 0; i <= kNx; ++i) {
      const bool inner = i > 0 && i < kNx && j > 0 && j < kNy;
      const Real x = i + (inner ? u(gen) : 0.0), y = j + (inner ? u(gen) : 0.0);
      xyz.insert(xyz.end(), {x, 0.6 * y, 0.8 * y});
    }
  return xyz;
}
std::array<Int, 4> corners(Int e) {
  const Int i = e % kNx, j = e / kNx;
  return {nodeAt(i, j), nodeAt(i + 1, j), nodeAt(i + 1, j + 1), nodeAt(i, j + 1)};
}

// Superelement 1 with the quadrilaterals as basic elements 2..kQuads+1, nodes of 3 freedoms,
// the MISOSEL record 1 and the GELTH record 1 in its reference index.
void layOut(const std::vector<Real>& xyz) {
  using namespace pelmox;
  using bench::writeGroup;
  bench::layOutSuperelement(kQuads, kNodes, 3);
  std::vector<std::vector<Real>> coords, gelmnt, gelref;
  for (Int n = 0; n < kNodes; ++n) coords.push_back({Real(n + 1), xyz[3 * n], xyz[3 * n + 1], xyz[3 * n + 2]});
  for (Int e = 0; e < kQuads; ++e) {
    const auto c = corners(e);
    gelmnt.push_back({Real(e + 1), Real(e + 1), 9, 0, Real(c[0]), Real(c[1]), Real(c[2]), Real(c[3])});
    gelref.push_back({Real(e + 1), 1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0});
  }
  Int file = 1;
  Int next = IAMD03(file, 5 * kNodes + 22 * kQuads + 20);
  next = writeGroup(6, next, coords);
  next = writeGroup(7, next, gelmnt);
  next = writeGroup(8, next, gelref);
  const std::vector<Real> gelth = {1, kThickness}, misosel = {1, kE, kNu, kRho, 0, 1.2e-5};
  const Int atGelth = next;
  next = writeGroup(9, next, {gelth});
  const Int atMisosel = next;
  writeGroup(18, next, {misosel});
  std::vector<std::vector<Int>> lists(15);
  lists[0] = {1, atMisosel + 1, 18};
  lists[5] = {1, atGelth + 1, 9};
  bench::writeReferenceIndex(lists);
}

void BM_EMAT80Membranes(benchmark::State& state) {
  pelmox::bench::BenchStorage storage(2, 100);
  if (!storage.ok()) return state.SkipWithError("data handling system not opened");
  layOut(nodePoints());
  pelmox::bench::runTransferSwitches();
  Int ierr = 0;
  for (auto _ : state) {
    const Int lctr[4] = {-1, 0, 0, 0};
    Int ip = 1;
    pelmox::NCDW01(60, ip, 4, lctr);
    pelmox::EMAT80(1, 60, 1, 4, ierr);
    if (ierr != 0 || pelmox::safe.IERR() < 0) return state.SkipWithError("EMAT80 failed");
  }
  state.SetItemsProcessed(state.iterations() * kQuads);
}
BENCHMARK(BM_EMAT80Membranes)->Unit(benchmark::kMillisecond);

void BM_PlainMembraneLoop(benchmark::State& state) {
  pelmox::bench::BenchStorage storage(2, 100);
  if (!storage.ok()) return state.SkipWithError("data handling system not opened");
  pelmox::bench::runTransferSwitches();
  const std::vector<Real> xyz = nodePoints();
  const Real c = kE / (1 - kNu * kNu);
  const Real D[9] = {c, c * kNu, 0, c * kNu, c, 0, 0, 0, c * (1 - kNu) / 2};
  const Real TH[4] = {kThickness, kThickness, kThickness, kThickness};
  Real EK[64], A1[32], EKA[144], T[144], TTK[144], K[144];
  Int address = 1;
  for (auto _ : state) {
    for (Int e = 0; e < kQuads; ++e) {
      const auto n = corners(e);
      Real X[4], Y[4], Z[4];
      for (int k = 0; k < 4; ++k) {
        X[k] = xyz[3 * (n[k] - 1)], Y[k] = xyz[3 * (n[k] - 1) + 1], Z[k] = xyz[3 * (n[k] - 1) + 2];
      }
      Int ierr = 0;
      pelmox::COPL80(4, X, Y, Z, 12, T, ierr);
      pelmox::LQUA31(EK, A1, D, X, Y, TH, e + 1, 2, 2, 0, -1, ierr);
      for (int k = 0; k < 144; ++k) EKA[k] = 0.0;
      for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i)
          for (int b = 0; b < 2; ++b)
            for (int a = 0; a < 2; ++a) EKA[(3 * i + a) + 12 * (3 * j + b)] = EK[(2 * i + a) + 8 * (2 * j + b)];
      pelmox::SING80(EKA, e + 1, 4, 3, 1.0e-8, ierr);
      pelmox::MULT10(T, EKA, TTK, 12, 12, 12, 2, ierr);
      pelmox::MULT10(TTK, T, K, 12, 12, 12, 1, ierr);
      pelmox::MAWT02(1, address, 144, K);
    }
    benchmark::DoNotOptimize(K);
  }
  state.SetItemsProcessed(state.iterations() * kQuads);
}
BENCHMARK(BM_PlainMembraneLoop)->Unit(benchmark::kMillisecond);

}  // namespace
