// Benchmark of the displacement recovery on the assembly route: RVOI84 assembles the specified,
// internal and retained parts of a superelement of 20,000 six-freedom nodes (one input group
// per node) for 12 result cases into a dense result on a matrix-data file, measured in the same
// iteration against moving the same values with one MARD02 and one MAWT02 per part column
// (dense copies of the parts on the same file). Reported as the ratio RVOI84 / plain. The
// result's file space is given back after every pass, outside the measured time.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench_storage.hpp"
#include "bench_supermatrix.hpp"
#include "control/element_control_data.hpp"
#include "datahandling/allocation_accounts.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "retracking/displacement_recovery.hpp"

namespace {

using pelmox::Int;
using pelmox::Real;
using pelmox::safe;
using pelmox::bench::Clock;
using pelmox::bench::measure;
using pelmox::bench::randomMatrix;
using pelmox::bench::seconds;
using pelmox::bench::Supermatrix;

constexpr Int kNodes = 20000, kCases = 12;
constexpr Int kSpecified = 1000, kRetained = 1000;  // nodes in the first and last part

pelmox::bench::BenchStorage& storage() {
  static pelmox::bench::BenchStorage s(1, 60);
  return s;
}

// WORDS as a new block of control-data array IA; returns its first word.
Int block(Int ia, const std::vector<Int>& words) {
  const Int first = pelmox::IACD03(ia, static_cast<Int>(words.size()));
  Int ip = first;
  pelmox::NCDW01(ia, ip, static_cast<Int>(words.size()), words.data());
  return first;
}

// Superelement 1 with the input-group tables of kNodes six-freedom nodes in part order.
void createSuperelement() {
  const Int nig = kNodes, nsf = 6 * kSpecified, nrf = 6 * kRetained, nif = 6 * kNodes - nsf - nrf;
  std::vector<Int> mpar(static_cast<std::size_t>(safe.NMPAR()), 0);
  mpar[0] = nig, mpar[12] = nsf, mpar[13] = nif, mpar[14] = nrf;
  std::vector<Int> rows, pairs, blocks, entries;
  for (Int g = 1; g <= nig + 1; ++g) {
    rows.push_back(1 + 6 * (g - 1));
    blocks.push_back(1 + 6 * (g - 1));
    pairs.push_back(g);
    if (g <= nig) entries.push_back(g);
  }
  std::vector<Int> mplcd(pelmox::kMplcdCreated, 0);
  mplcd[12] = block(pelmox::kMparArray, mpar);
  mplcd[14] = block(15, rows);
  mplcd[20] = block(21, blocks);
  mplcd[21] = block(22, pairs);
  mplcd[22] = block(23, entries);
  std::vector<Int> mpcd(static_cast<std::size_t>(safe.NMPCD()), 0);
  mpcd[1] = 1;
  mpcd[12] = block(pelmox::kMplcdArray, mplcd);
  mpcd[13] = pelmox::kMplcdCreated;
  Int ip = 1;
  pelmox::NCDW01(pelmox::kMpcdArray, ip, safe.NMPCD(), mpcd.data());
  pelmox::IACD03(pelmox::kMpcdArray, safe.NMPCD());
}

void BM_DisplacementRecovery(benchmark::State& state) {
  if (!storage().ok()) return state.SkipWithError("the data handling system could not be opened");
  safe.IPSW08() = 0;
  createSuperelement();
  const Int rows[3] = {6 * kSpecified, 6 * (kNodes - kSpecified - kRetained), 6 * kRetained};
  std::vector<std::unique_ptr<Supermatrix>> parts;
  Int dense[3] = {0, 0, 0};
  for (int p = 0; p < 3; ++p) {
    std::vector<Real> values = randomMatrix(rows[p], kCases, static_cast<unsigned>(11 + p));
    parts.push_back(std::make_unique<Supermatrix>(5, rows[p], kCases, safe.MAXSUB(), safe.MAXSUB()));
    Int file = 1;
    dense[p] = pelmox::IAMD03(file, rows[p] * kCases);
    Int ipt = dense[p];
    pelmox::MAWT02(1, ipt, rows[p] * kCases, values.data());
    if (!parts.back()->store(values)) return state.SkipWithError("a part could not be stored");
  }
  const Int nrow = 6 * kNodes;
  std::vector<Real> column(static_cast<std::size_t>(nrow));
  const bool done = measure(state, "rvoi84", "mard02_mawt02", [&](double& blockTime,
                                                                   double& plainTime) {
    Int macd[16] = {1, 0, parts[0]->ip(), parts[1]->ip(), parts[2]->ip()};
    Int iprout = 0, nrh = 0, ierr = 0;
    auto t0 = Clock::now();
    pelmox::RVOI84(macd, 1, 41, iprout, 0, nrh, ierr);
    blockTime = seconds(t0, Clock::now());
    if (ierr != 0 || nrh != kCases) return false;
    Int file = 1;
    const Int out = pelmox::IAMD03(file, nrow * kCases);
    t0 = Clock::now();
    for (Int c = 0; c < kCases; ++c) {
      Int offset = 0;
      for (int p = 0; p < 3; ++p) {
        Int ipt = dense[p] + c * rows[p];
        pelmox::MARD02(1, ipt, rows[p], column.data());
        Int opt = out + c * nrow + offset;
        pelmox::MAWT02(1, opt, rows[p], column.data());
        offset += rows[p];
      }
    }
    plainTime = seconds(t0, Clock::now());
    pelmox::REMD03(1, iprout, nrow * kCases);
    pelmox::REMD03(1, out, nrow * kCases);
    return safe.IERR() == 0;
  });
  (void)done;  // measure() has reported a failure itself
}

BENCHMARK(BM_DisplacementRecovery)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

}  // namespace
