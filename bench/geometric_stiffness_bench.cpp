// Benchmark of the beams' geometric stiffness in a buckling pass: FBES79 over 100,000 BEAS beams
// of random direction under an axial force (the element's record, BEAS36, the negated matrix
// stored by ALKG83 as the element's symmetric supermatrix in entry word 12), against the plain
// alternative on the same beams: BEAS36 and one MRIT82 of the 12 x 12 matrix per beam in a
// loop. Report the ratio of the two times per beam (FBES79 / plain); target 1.2 or less. Each
// run times one pass on fresh storage (a second pass would release the first pass's matrices,
// which the plain loop does not); the first run of each pays for the files' first growth.
// Run: pelmox_geometric_stiffness_bench --benchmark_repetitions=5 (the medians are the figures).
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "bench_storage.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/work_arrays.hpp"
#include "element_layout.hpp"
#include "elements/zorvu/beam_geometric_stiffness.hpp"
#include "matrix/incore_to_supermatrix.hpp"
#include "retracking/beam_geometric_stiffness.hpp"

namespace {

using pelmox::Int;
using pelmox::Real;

constexpr Int kBeams = 100000;

// BEAS data records of 35 words (ends, guiding point, E, G, A, IY, IZ, IT): random ends, a
// guiding point off the axis, a steel section.
std::vector<Real> beamRecords() {
  std::mt19937 gen(5);
  std::uniform_real_distribution<Real> u(-10.0, 10.0);
  std::vector<Real> r(static_cast<std::size_t>(35 * kBeams), 0.0);
  const Real section[6] = {2.0e11, 8.0e10, 1.0e-2, 1.0e-5, 2.0e-5, 3.0e-5};
  for (Int e = 0; e < kBeams; ++e) {
    Real* ec = r.data() + 35 * e;
    Real a[3], b[3];
    for (int c = 0; c < 3; ++c) a[c] = u(gen), b[c] = a[c] + 0.5 + std::fabs(u(gen)) * 0.1 * (c + 1);
    for (int c = 0; c < 3; ++c) {
      ec[2 + 3 * c] = a[c];
      ec[3 + 3 * c] = b[c];
      ec[4 + 3 * c] = a[c] + (c == 2 ? 1.0 : 0.0) + (c == 0 ? 0.3 : 0.0);
    }
    for (int k = 0; k < 6; ++k) ec[14 + k] = section[k];
  }
  return r;
}

constexpr Real kForce[2] = {-1.0e5, 1.0e5};

void BM_FBES79Buckling(benchmark::State& state) {
  pelmox::bench::BenchStorage storage(2, 100);
  if (!storage.ok()) return state.SkipWithError("data handling system not opened");
  pelmox::bench::layOutSuperelement(kBeams, 2 * kBeams, 6);
  const std::vector<Real> records = beamRecords();
  for (auto _ : state) {
    for (Int e = 1; e <= kBeams; ++e) {
      Int ierr = 0;
      pelmox::FBES79(1, e, records.data() + 35 * (e - 1), 35, kForce, 1, ierr);
      if (ierr != 0) return state.SkipWithError("FBES79 failed");
    }
  }
  state.SetItemsProcessed(state.iterations() * kBeams);
}
BENCHMARK(BM_FBES79Buckling)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_PlainBeas36Loop(benchmark::State& state) {
  pelmox::bench::BenchStorage storage(2, 100);
  if (!storage.ok()) return state.SkipWithError("data handling system not opened");
  pelmox::bench::layOutSuperelement(kBeams, 2 * kBeams, 6);
  const std::vector<Real> records = beamRecords();
  const Int part[2] = {1, 13};
  std::vector<Real> ekg(144);
  for (auto _ : state) {
    for (Int e = 1; e <= kBeams; ++e) {
      const Real* ec = records.data() + 35 * (e - 1);
      pelmox::BEAS36(ekg.data(), ec + 2, ec + 5, ec + 8, ec + 14, ec + 20, ec + 22, ec + 24, kForce, e, 0, 0);
      for (Real& v : ekg) v = -v;
      Int ip41 = 0, ip42 = 0, ierr = 0, ncp = -1;
      pelmox::MRIT82(4, 1, ncp, part, 1, 41, 42, ip41, ip42, ekg.data(), pelmox::IWORK(), pelmox::WORK(), 0, ierr);
      if (ierr != 0) return state.SkipWithError("MRIT82 failed");
    }
    benchmark::DoNotOptimize(ekg.data());
  }
  state.SetItemsProcessed(state.iterations() * kBeams);
}
BENCHMARK(BM_PlainBeas36Loop)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
