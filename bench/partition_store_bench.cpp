// Partition store against the plain alternatives on the same machine in the same run:
//  - lookup: 50,000 partitions of 64 x 64 in memory, each borrowed (MMFGET), its first word
//    read, and handed back unchanged (MMFREL), in index order and back; against a plain
//    vector of blocks indexed the same way. Counter "store/plain" (target: at most 2).
//  - paging: 16,384 partitions of 64 x 64 with the memory limit at a quarter of the data,
//    forward and backward sweeps that change every partition (MMFGET, write, MMFPUT); against
//    pread, change and pwrite of the same bytes in the same order on a raw file. Counter
//    "store/raw" (target: at most 1.3).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "bench_storage.hpp"
#include "solver/calls/partition_store.hpp"

namespace {

using pelmox::Int;
using pelmox::Int4;
using pelmox::MmfBlock;
using pelmox::MmfKey;
using pelmox::Real;
using Clock = std::chrono::steady_clock;

constexpr Int4 kRows = 64, kCols = 64;
constexpr Int kWords = Int(kRows) * kCols;

// Calls VISIT(k, i) for k = 1..COUNT with partition i in index order, then again backwards.
template <class F>
void sweeps(Int4 count, F visit) {
  for (int pass = 0; pass < 2; ++pass)
    for (Int4 k = 1; k <= count; ++k) visit(k, pass == 0 ? k : count + 1 - k);
}

void fill(const MmfKey& key, Int4 count) {
  for (Int4 i = 1; i <= count; ++i) {
    MmfBlock b;
    Int4 ierr = 0;
    pelmox::MMFNEW(key, i, kRows, kCols, b, ierr);
    for (Int k = 0; k < kWords; ++k) b.data[k] = Real(i);
    pelmox::MMFPUT(key, i, kRows, kCols, b, ierr);
  }
}

void lookup(benchmark::State& state) {
  const Int4 count = Int4(state.range(0));
  pelmox::resetPartitionStore();
  pelmox::MMFLIM(Int(count) * kWords * 2, 0);
  const MmfKey key{21, 2};
  fill(key, count);
  std::vector<std::unique_ptr<Real[]>> plain(std::size_t(count) + 1);
  for (Int4 i = 1; i <= count; ++i) {
    plain[std::size_t(i)] = std::make_unique<Real[]>(std::size_t(kWords));
    plain[std::size_t(i)][0] = Real(i);
  }
  double storeSeconds = 0, plainSeconds = 0;
  for (auto _ : state) {
    Real sum = 0;
    const auto t0 = Clock::now();
    sweeps(count, [&](Int4, Int4 i) {
      MmfBlock b;
      Int4 r = 0, c = 0, ierr = 0;
      pelmox::MMFGET(key, i, r, c, b, ierr);
      sum += b.data[0];
      pelmox::MMFREL(key, i, r, c, b, ierr);
    });
    const auto t1 = Clock::now();
    sweeps(count, [&](Int4, Int4 i) {
      Real* block = plain[std::size_t(i)].get();
      benchmark::DoNotOptimize(block);
      sum += block[0];
    });
    const auto t2 = Clock::now();
    benchmark::DoNotOptimize(sum);
    storeSeconds += std::chrono::duration<double>(t1 - t0).count();
    plainSeconds += std::chrono::duration<double>(t2 - t1).count();
  }
  state.counters["store/plain"] = storeSeconds / plainSeconds;
  state.counters["ns/pair"] = 1e9 * storeSeconds / double(state.iterations()) / (2.0 * count);
  pelmox::resetPartitionStore();
}
BENCHMARK(lookup)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(5);

void paging(benchmark::State& state) {
  const Int4 count = Int4(state.range(0));
  pelmox::bench::BenchStorage storage(2);
  if (!storage.ok()) {
    state.SkipWithError("no data handling system");
    return;
  }
  char templ[] = "/tmp/pelmox_raw_XXXXXX";
  const int fd = ::mkstemp(templ);
  const std::size_t bytes = std::size_t(kWords) * sizeof(Real);
  std::vector<Real> buffer(std::size_t(kWords), 1.0);
  // The store filled and the raw file written once; every iteration sweeps both.
  pelmox::resetPartitionStore();
  pelmox::MMFLIM(Int(count) * kWords / 4, 0);
  const MmfKey key{21, 2};
  fill(key, count);
  for (Int4 i = 0; i < count; ++i)
    benchmark::DoNotOptimize(::pwrite(fd, buffer.data(), bytes, off_t(i) * off_t(bytes)));
  double storeSeconds = 0, rawSeconds = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    sweeps(count, [&](Int4 k, Int4 i) {
      MmfBlock b;
      Int4 r = 0, c = 0, ierr = 0;
      pelmox::MMFGET(key, i, r, c, b, ierr);
      b.data[k % kWords] += 1.0;
      pelmox::MMFPUT(key, i, r, c, b, ierr);
    });
    const auto t1 = Clock::now();
    // The raw file: every partition read, changed and written back in the same order.
    sweeps(count, [&](Int4 k, Int4 i) {
      const off_t at = off_t(i - 1) * off_t(bytes);
      benchmark::DoNotOptimize(::pread(fd, buffer.data(), bytes, at));
      buffer[std::size_t(k % kWords)] += 1.0;
      benchmark::DoNotOptimize(::pwrite(fd, buffer.data(), bytes, at));
    });
    const auto t2 = Clock::now();
    storeSeconds += std::chrono::duration<double>(t1 - t0).count();
    rawSeconds += std::chrono::duration<double>(t2 - t1).count();
  }
  pelmox::resetPartitionStore();
  ::close(fd);
  ::unlink(templ);
  state.counters["store/raw"] = storeSeconds / rawSeconds;
  state.counters["store_s"] = storeSeconds / double(state.iterations());
  state.counters["raw_s"] = rawSeconds / double(state.iterations());
}
BENCHMARK(paging)->Arg(16384)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
