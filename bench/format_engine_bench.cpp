// Benchmarks of the edit-descriptor format engine on the layout of large interface and matrix
// files, a million values in "(1P,6E22.14)": writing records and reading them back, each
// measured in the same iteration against the plain alternative (snprintf "%22.14E" into the
// same lines, strtod of the same fields) and reported as the ratio engine / plain. And the
// print tables' fields, a million values (a fifth of them zero) in "(1P,9E11.3)" written into
// fixed records, with the short fields' digits from one scaling against the exact conversion
// alone (exponentialDigitsFast off), alternated in one process.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "paired_passes.hpp"
#include "platform/format_engine.hpp"

namespace {

using pelmox::FmtItem;
using pelmox::Real;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kValues = 1000000;
constexpr const char* kFormat = "(1P,6E22.14)";

const std::vector<Real>& values() {
  static const std::vector<Real> v = [] {
    std::mt19937_64 rng(1);
    std::uniform_real_distribution<double> mant(-1.0, 1.0);
    std::uniform_int_distribution<int> expo(-30, 30);
    std::vector<Real> out(kValues);
    for (auto& x : out) x = mant(rng) * std::pow(10.0, expo(rng));
    return out;
  }();
  return v;
}

double seconds(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

// The engine's write of a million values, against snprintf of the same fields into the same
// number of lines.
void BM_WriteMillionValues(benchmark::State& state) {
  const auto& v = values();
  std::vector<FmtItem> items;
  items.reserve(v.size());
  pelmox::appendItems(items, v.data(), v.size());
  double engine = 0, plain = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    std::vector<std::string> out;
    if (pelmox::cachedFormat(kFormat).write(items, out) != 0) state.SkipWithError("write failed");
    const auto t1 = Clock::now();
    std::vector<std::string> lines;
    char line[6 * 22 + 1];
    for (std::size_t i = 0; i < v.size(); i += 6) {
      int n = 0;
      for (std::size_t k = i; k < i + 6 && k < v.size(); ++k)
        n += std::snprintf(line + n, sizeof(line) - n, "%22.14E", v[k]);
      lines.emplace_back(line, static_cast<std::size_t>(n));
    }
    const auto t2 = Clock::now();
    benchmark::DoNotOptimize(out.data());
    benchmark::DoNotOptimize(lines.data());
    engine += seconds(t0, t1);
    plain += seconds(t1, t2);
    state.SetIterationTime(seconds(t0, t1));
  }
  state.counters["engine_s"] = engine / state.iterations();
  state.counters["engine_over_snprintf"] = engine / plain;
}
BENCHMARK(BM_WriteMillionValues)->UseManualTime()->Unit(benchmark::kMillisecond);

// The engine's read of the same records, against strtod of the same 22-column fields.
void BM_ReadMillionValues(benchmark::State& state) {
  const auto& v = values();
  std::vector<FmtItem> items;
  pelmox::appendItems(items, v.data(), v.size());
  std::vector<std::string> recs;
  pelmox::cachedFormat(kFormat).write(items, recs);
  std::vector<Real> back(v.size());
  std::vector<FmtItem> backItems;
  pelmox::appendItems(backItems, back.data(), back.size());
  double engine = 0, plain = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    std::size_t next = 0;
    const int s = pelmox::cachedFormat(kFormat).read(
        [&](std::string& r) {
          if (next == recs.size()) return false;
          r = recs[next++];
          return true;
        },
        backItems);
    if (s != 0) state.SkipWithError("read failed");
    const auto t1 = Clock::now();
    std::size_t k = 0;
    char field[23];
    for (const auto& r : recs) {
      for (std::size_t c = 0; c + 22 <= r.size(); c += 22) {
        r.copy(field, 22, c);
        field[22] = '\0';
        back[k++] = std::strtod(field, nullptr);
      }
    }
    const auto t2 = Clock::now();
    benchmark::DoNotOptimize(back.data());
    engine += seconds(t0, t1);
    plain += seconds(t1, t2);
    state.SetIterationTime(seconds(t0, t1));
  }
  state.counters["engine_s"] = engine / state.iterations();
  state.counters["engine_over_strtod"] = engine / plain;
}
BENCHMARK(BM_ReadMillionValues)->UseManualTime()->Unit(benchmark::kMillisecond);

// The print tables' records of nine E11.3 fields, fast digits against the exact conversion.
void BM_WritePrintFields(benchmark::State& state) {
  std::vector<Real> v = values();
  for (std::size_t i = 0; i < v.size(); i += 5) v[i] = 0.0;
  const pelmox::Format& f = pelmox::cachedFormat("(1P,9E11.3)");
  char record[99];
  auto pass = [&](bool fast) {
    return [&, fast](pelmox::bench::PassTimes& t) {
      pelmox::exponentialDigitsFast = fast;
      const bool ok = pelmox::bench::timedPass(t, [&] {
        for (std::size_t i = 0; i + 9 <= v.size(); i += 9) {
          const FmtItem items[9] = {v[i], v[i + 1], v[i + 2], v[i + 3], v[i + 4],
                                    v[i + 5], v[i + 6], v[i + 7], v[i + 8]};
          if (f.writeRecord(items, record, sizeof record) != 0) return false;
          benchmark::DoNotOptimize(record);
        }
        return true;
      });
      pelmox::exponentialDigitsFast = true;
      return ok;
    };
  };
  pelmox::bench::pairedPasses(state, "fast", "write failed", pass(true), pass(false));
}
BENCHMARK(BM_WritePrintFields)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(6);

// A cached-format lookup by text, as done for every record of a file.
void BM_CachedFormatLookup(benchmark::State& state) {
  const std::string text = kFormat;
  for (auto _ : state) benchmark::DoNotOptimize(&pelmox::cachedFormat(text));
}
BENCHMARK(BM_CachedFormatLookup);

}  // namespace
