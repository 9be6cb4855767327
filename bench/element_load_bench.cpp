// Element loads of the 2-node beam: ELBE81 over 100,000 beams of random orientation, each with
// two BELOAD1 span loads in each of 4 load cases (filed in the copy table by LCOP81), against
// the plain alternative on the same machine: per beam BAXS30, the two rotations of each load,
// BEAS33, adding into one dense 12 x 4 block and the 9-word sums, and one MAWT02 of the block.
// Report the ratio of the two times.
// Between the driver's passes the matrices that the previous pass stored are released with the
// timing paused: a run stores an element's load matrices once, in words that are still empty.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <random>
#include <vector>

#include "bench_storage.hpp"
#include "stored_load_matrices.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/work_arrays.hpp"
#include "elements/beam_element_loads.hpp"
#include "elements/freedom_blocks.hpp"
#include "elements/loop_lookup_caches.hpp"
#include "elements/beam_load_records.hpp"
#include "elements/zorvu/beam_axes.hpp"
#include "elements/zorvu/beam_loads.hpp"
#include "loads/kept_load_sums.hpp"
#include "matrix/incore_to_supermatrix.hpp"

namespace pelmox::bench {
namespace {

constexpr Int kBeams = 100000, kCases = 4, kPerCase = 2, kEc = 35;

// Superelement 1 of kBeams beams (entries 2 .. kBeams + 1), each with its own element data and
// end coordinates; the span-load images on file 2; load sums and scratch on file 1.
struct BeamModel {
  std::vector<Real> ec, xyz;
  std::vector<std::array<float, 17>> loads;  // image words, beam by beam, case by case
  Int out = 0, sums = 0;
  bool ok = true;
  BeamModel() {
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<Real> u(-1.0, 1.0);
    const Int E = words(12, std::vector<Int>(250, 0));
    words(11, {kBeams, 1, 0, 0, kCases, 0, 0, 0, 0, 0, 0, 0, E, 250});
    words(11, std::vector<Int>(14 * kBeams, 0));
    std::vector<Int> list(kBeams), users(kBeams);
    for (Int b = 0; b < kBeams; ++b) list[b] = b + 2, users[b] = b + 1;
    const Int p14 = words(14, list), p76 = words(76, users);
    const Int p61 = words(61, {kCases, 0, 0, 0, 0});
    Int file = 1;
    sums = IAMD03(file, 9 * kCases);
    Int ip = sums;
    MDAC02(1, ip, 9 * kCases, 0.0);
    out = IAMD03(file, 12 * kCases);
    // Load-data directory entry 2: file, address and words of the load sums, as in a run.
    std::vector<Int> dir(33, 0);
    dir[3] = 1, dir[4] = sums, dir[5] = 9 * kCases;
    const Int p67 = words(67, dir);
    words(58, std::vector<Int>(48, 1));
    ec.assign(static_cast<std::size_t>(kEc * kBeams), 0.0);
    xyz.assign(static_cast<std::size_t>(6 * kBeams), 0.0);
    std::vector<float> images;
    for (Int b = 0; b < kBeams; ++b) {
      Real* e = &ec[static_cast<std::size_t>(kEc * b)];
      Real* x = &xyz[static_cast<std::size_t>(6 * b)];
      // Length 2 in a random direction: every span load lies inside the beam.
      Real d[3] = {u(rng), u(rng), u(rng)};
      const Real n = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]) + 1e-12;
      for (int k = 0; k < 3; ++k) x[k] = 10 * u(rng), x[3 + k] = x[k] + 2.0 * d[k] / n;
      for (int k = 0; k < 2; ++k) e[2 + k] = x[3 * k], e[5 + k] = x[3 * k + 1], e[8 + k] = x[3 * k + 2];
      e[4] = x[0] + u(rng), e[7] = x[1] + 2.0, e[10] = x[2] + u(rng);
      e[0] = Real(b + 1);
      e[13] = 1.2e-5;
      e[14] = 2.0e11, e[15] = 8.0e10, e[16] = 0.01, e[17] = 1.0e-5, e[18] = 2.0e-5;
      e[30] = Real(b + 1);
      for (Int c = 1; c <= kCases; ++c)
        for (Int j = 0; j < kPerCase; ++j) {
          const float l1 = j == 0 ? 0.0f : 0.1f, l2 = j == 0 ? 0.0f : 0.2f;
          std::array<float, 17> w = {16, float(c), 1, 0, 0, float(b + 1), l1, l2, 6, 0,
                                     float(u(rng)), float(u(rng)), float(u(rng)),
                                     float(u(rng)), float(u(rng)), float(u(rng)), 0};
          loads.push_back(w);
          images.insert(images.end(), w.begin(), w.end());
        }
    }
    file = 2;
    const Int at = IAMS03(file, static_cast<Int>(images.size()));
    ip = at;
    MAWS02(2, ip, static_cast<Int>(images.size()), images.data());
    const Int lcop = words(68, {0, 0, 0, 0, 0, 0});
    const Int q = IACD03(68, 0);
    Int w4 = lcop + 4;
    SCDW00(68, w4, q);
    Int nw = 0, e = 0;
    LCOP81(kBeams, kCases, {2, at, static_cast<Int>(images.size()), 0, 0, 0}, p61, q, nw, e);
    IACD03(68, nw);
    for (auto [slot, value] : {std::pair<Int, Int>{14, p14}, {61, p61}, {67, p67}, {68, lcop},
                               {76, p76}}) {
      Int w = E + slot - 1;
      SCDW00(12, w, value);
    }
    ok = e == 0 && safe.IERR() == 0;
    // A run's data handling: transfers neither traced nor counted.
    runTransferSwitches();
  }
};

void BeamElementLoads(benchmark::State& state) {
  BenchStorage storage(2, 100);
  safe.NWORK() = 10000;
  BeamModel model;
  if (!storage.ok() || !model.ok) {
    state.SkipWithError("set-up failed");
    return;
  }
  const std::array<Real, 18> tran{};
  const Int nodes[2] = {1, 2};
  for (auto _ : state) {
    releaseStoredLoadMatrices(state, 2, kBeams + 1);
    // The element loop stores the matrices of its elements under a write batch, keeps the
    // freedom counts of the nodes it places vectors on and the superelement's words, and adds to
    // the load sums kept in memory, written back after the last element.
    const InCoreWriteBatchScope batch;
    const FreedomCountScope freedomCounts;
    const LoopLookupCacheScope repeatedLookups;
    const LoadSumsKeepScope loadSums;
    for (Int b = 0; b < kBeams; ++b) {
      Int ierr = 0;
      ELBE81(1, b + 1, 1, 2, nodes, &model.xyz[static_cast<std::size_t>(6 * b)], kEc,
             &model.ec[static_cast<std::size_t>(kEc * b)], tran.data(), 18, 0, ierr);
      if (ierr != 0) {
        state.SkipWithError("ELBE81 failed");
        return;
      }
    }
  }
}
BENCHMARK(BeamElementLoads)->Unit(benchmark::kMillisecond);

void PlainBeamLoop(benchmark::State& state) {
  BenchStorage storage(2, 100);
  BeamModel model;
  std::vector<Real> block(12 * kCases), sums(9 * kCases);
  const Real XP[2] = {0.0, 0.0};
  for (auto _ : state) {
    std::size_t next = 0;
    for (Int b = 0; b < kBeams; ++b) {
      const Real* e = &model.ec[static_cast<std::size_t>(kEc * b)];
      const Real* x = &model.xyz[static_cast<std::size_t>(6 * b)];
      Real T[9];
      BAXS30(T, e + 2, e + 5, e + 8);
      std::fill(block.begin(), block.end(), 0.0);
      for (Int c = 0; c < kCases; ++c)
        for (Int j = 0; j < kPerCase; ++j) {
          const auto& w = model.loads[next++];
          Real q[6];
          for (int i = 0; i < 3; ++i) {
            q[i] = T[i] * w[10] + T[i + 3] * w[11] + T[i + 6] * w[12];
            q[3 + i] = T[i] * w[13] + T[i + 3] * w[14] + T[i + 6] * w[15];
          }
          Real P[6] = {q[0], q[3], q[1], q[4], q[2], q[5]};
          const Real D[2] = {w[6], w[7]};
          Real F[12];
          Int code = 0;
          BEAS33(F, P, D, e + 2, e + 5, e + 8, e + 14, e + 20, e + 22, XP, e + 24, 0, b + 1,
                 safe.IW(), -1, code);
          for (int r = 0; r < 12; ++r) block[static_cast<std::size_t>(12 * c + r)] += F[r];
        }
      for (Int c = 0; c < kCases; ++c)
        for (int k = 0; k < 2; ++k) {
          const Real* F = &block[static_cast<std::size_t>(12 * c + 6 * k)];
          Real* S = &sums[static_cast<std::size_t>(9 * c)];
          for (int i = 0; i < 3; ++i) S[i] += F[i], S[3 + i] += F[3 + i];
          S[6] += F[2] * x[3 * k + 1] - F[1] * x[3 * k + 2] + F[3];
          S[7] += F[0] * x[3 * k + 2] - F[2] * x[3 * k] + F[4];
          S[8] += F[1] * x[3 * k] - F[0] * x[3 * k + 1] + F[5];
        }
      Int ip = model.out;
      MAWT02(1, ip, 12 * kCases, block.data());
    }
    benchmark::DoNotOptimize(sums.data());
  }
}
BENCHMARK(PlainBeamLoop)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pelmox::bench
