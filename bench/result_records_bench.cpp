// PREC74 writing 100,000 two-reference records of 30 and of 250 words on a direct-access file,
// against PRES73/PREM73 called with the same pieces converted beforehand, in the same run. The
// counter "PREC74/layer" is the ratio of the times (the conversion and piecing overhead).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "bench_storage.hpp"
#include "results/record_access.hpp"
#include "results/results_files.hpp"
#include "retracking/result_record_output.hpp"

namespace {

using pelmox::Int;
using pelmox::Real;
using pelmox::Real4;
using Clock = std::chrono::steady_clock;

constexpr Int kRecords = 100000;

// Record k of NW words: references (k / 100 + 1, k % 100 + 1), then values.
void fill(std::vector<Real>& r, Int k) {
  r[0] = static_cast<Real>(r.size());
  r[1] = static_cast<Real>(k / 100 + 1);
  r[2] = static_cast<Real>(k % 100 + 1);
  for (std::size_t j = 3; j < r.size(); ++j) r[j] = 1.0 / static_cast<Real>(k + static_cast<Int>(j));
}

// Seconds to write every record on a fresh file: through PREC74, or (layer) through PRES73 and
// PREM73 with pieces converted before the clock runs.
double writeAll(Int nw, bool layer) {
  pelmox::bench::BenchStorage storage(2);
  if (!storage.ok()) return -1.0;
  Int in = 1, out = 1, st = 0;
  pelmox::SRES73(in, "KELDAT", out, "KELDAT", 0, st);
  const Int sizes[2] = {kRecords / 100, 100};
  pelmox::PTAB73("RVSTRESS", sizes, 2, st);
  std::vector<Real> r(static_cast<std::size_t>(nw));
  std::vector<Real4> pieces;
  if (layer) {
    pieces.resize(static_cast<std::size_t>(kRecords * nw));
    for (Int k = 0; k < kRecords; ++k) {
      fill(r, k);
      std::transform(r.begin(), r.end(), pieces.begin() + k * nw, [](Real v) { return static_cast<Real4>(v); });
    }
  }
  const auto t0 = Clock::now();
  for (Int k = 0; k < kRecords; ++k) {
    const Int refs[2] = {k / 100 + 1, k % 100 + 1};
    if (layer) {
      Real4* p = pieces.data() + k * nw;
      Int n = std::min<Int>(nw, 100);
      Int nrec = n;
      pelmox::PRES73("RVSTRESS", nw, p, nrec, st);
      for (Int at = n + 1; at <= nw; at += n) {
        n = std::min<Int>(nw - at + 1, 100);
        nrec = n;
        pelmox::PREM73("RVSTRESS", nw, refs, 2, at, p + at - 1, nrec, st);
      }
    } else {
      fill(r, k);
      Int ierr = 0;
      pelmox::PREC74("RVSTRESS", refs, 2, r.data(), nw, ierr);
    }
  }
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

void BM_ResultRecords(benchmark::State& state) {
  const Int nw = state.range(0);
  double prec = 0, layer = 0;
  for (auto _ : state) {
    prec = writeAll(nw, false);
    layer = writeAll(nw, true);
    if (prec < 0 || layer < 0) return state.SkipWithError("no data handling system");
  }
  state.counters["PREC74/layer"] = layer > 0 ? prec / layer : 0.0;
}
BENCHMARK(BM_ResultRecords)->Arg(30)->Arg(250)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
