// Benchmark of the 3-node solid-section beam SECB through the element loop: EMAT80 over 100,000
// tapered SECB beams (GBARM heights per node, random orientation) in a first-level superelement
// with LCTR (-1, 0, 0, 0) (records, properties by reference, ESSE80, SECB31, the stiffness stored
// as a supermatrix), against the plain alternative on the same beams: SECB31 in a loop on the
// same arrays that writes the 18 x 18 matrix with MAWT02. Report the ratio of the two times per
// element (EMAT80 / plain).
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "bench_storage.hpp"
#include "element_layout.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "elements/element_loop.hpp"
#include "elements/zorvu/solid_section_beam.hpp"

namespace {

using pelmox::Int;
using pelmox::Real;

constexpr Int kBeams = 100000, kNodes = 2 * kBeams + 1, kAxisRecords = 16;
constexpr Real kE = 2.1e11, kNu = 0.3;
// GBARM records 1..3 (HZ, BT: the heights along local z and y) of the three nodes: a taper.
const std::vector<std::vector<Real>> kSections = {{1, 0.1, 0.2, 0}, {2, 0.09, 0.17, 0}, {3, 0.08, 0.14, 0}};

// Unit orientation vectors of the GUNIVEC records 1..kAxisRecords: random directions.
std::vector<std::vector<Real>> axisRecords() {
  std::mt19937 gen(11);
  std::uniform_real_distribution<Real> u(-1.0, 1.0);
  std::vector<std::vector<Real>> r;
  for (Int k = 1; k <= kAxisRecords; ++k) {
    Real v[3] = {u(gen), u(gen), u(gen)};
    const Real n = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    r.push_back({Real(k), v[0] / n, v[1] / n, v[2] / n});
  }
  return r;
}

// Superelement 1 with the beams as basic elements 2..kBeams+1, nodes of 6 freedoms, the GBARM
// records 1..3 per node (reference type 9), the MISOSEL record 1 (type 1) and the GUNIVEC
// records 1..kAxisRecords (type 8, beam e takes record 1 + e mod kAxisRecords).
void layOut(const std::vector<Real>& xyz) {
  using namespace pelmox;
  using bench::writeGroup;
  Int next = bench::layOutBeamChain(
      kBeams, xyz, 22,
      [](Int e) {
        return std::vector<Real>{Real(e), 1, 0, 0, 0, 0, 0, 0, -1, 0, 0, Real(1 + e % kAxisRecords), 1, 2, 3};
      },
      40 + 5 * kAxisRecords);
  const std::vector<Real> misosel = {1, kE, kNu, 7850, 0, 1.2e-5};
  const Int atGbarm = next;
  next = writeGroup(16, next, kSections);
  const Int atMisosel = next;
  next = writeGroup(18, next, {misosel});
  std::vector<std::vector<Int>> lists(15);
  bench::writeAxisRecords(next, axisRecords(), lists[7]);
  lists[0] = {1, atMisosel + 1, 18};
  for (Int k = 0; k < 3; ++k) lists[8].insert(lists[8].end(), {k + 1, atGbarm + 5 * k + 1, 16});
  bench::writeReferenceIndex(lists);
}

void BM_EMAT80Secb(benchmark::State& state) {
  pelmox::bench::BenchStorage storage(2, 100);
  if (!storage.ok()) return state.SkipWithError("data handling system not opened");
  layOut(pelmox::bench::threeNodeBeamPoints(kBeams));
  pelmox::bench::timeElementLoop(state, kBeams, 0);
}
BENCHMARK(BM_EMAT80Secb)->Unit(benchmark::kMillisecond);

void BM_PlainSecbLoop(benchmark::State& state) {
  pelmox::bench::BenchStorage storage(2, 100);
  if (!storage.ok()) return state.SkipWithError("data handling system not opened");
  const std::vector<Real> xyz = pelmox::bench::threeNodeBeamPoints(kBeams);
  const std::vector<std::vector<Real>> axes = axisRecords();
  Real th[6];
  for (int k = 0; k < 3; ++k) th[2 * k] = kSections[k][2], th[2 * k + 1] = kSections[k][1];
  const Real rex[6] = {}, alfa[3] = {90, 90, 90};
  std::vector<Real> K(324);
  Int address = 1;
  for (auto _ : state) {
    for (Int e = 1; e <= kBeams; ++e) {
      const Real* xg = xyz.data() + 3 * (2 * e - 2);
      const auto& a = axes[static_cast<std::size_t>(e % kAxisRecords)];
      const Real L = std::sqrt(std::pow(xg[6] - xg[0], 2) + std::pow(xg[7] - xg[1], 2) + std::pow(xg[8] - xg[2], 2));
      Real aid[9];
      for (int k = 0; k < 3; ++k)
        for (int c = 0; c < 3; ++c) aid[3 * k + c] = xg[3 * k + c] + L * a[static_cast<std::size_t>(1 + c)];
      Int ierr = 0;
      pelmox::SECB31(K.data(), xg, aid, alfa, th, rex, kE, kNu, e, 0, 0, ierr, 2, 2, 2);
      pelmox::MAWT02(1, address, 324, K.data());
    }
    benchmark::DoNotOptimize(K.data());
  }
  state.SetItemsProcessed(state.iterations() * kBeams);
}
BENCHMARK(BM_PlainSecbLoop)->Unit(benchmark::kMillisecond);

}  // namespace
