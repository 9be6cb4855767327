// Buffer pool against raw positioned transfers: the same words written and read back in
// requests of a given size, once through IBWT02/IBRD02 (frames of 1024 words, a pool of about
// 960 frames, direct transfers from 16000 words on) and once with pwrite/pread of the same
// bytes at the same offsets. The counter "pool/raw" is the ratio of the two times.
// The look-up of resident blocks whose slots of the HASHING TABLE are each shared by two of
// them (two regions of the file NWHASH blocks apart) against a hash map from block to frame
// looked up in the same order: the counter "lookup/map".
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <numeric>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "datahandling/buffer_pool.hpp"
#include "datahandling/low_level_files.hpp"
#include "datahandling/safe_parameters.hpp"

namespace {

using pelmox::Int;
namespace fs = std::filesystem;

struct PoolFile {
  fs::path dir;
  PoolFile() {
    char templ[] = "/tmp/pelmox_bench_XXXXXX";
    dir = mkdtemp(templ);
    pelmox::resetSafeParameters();
    pelmox::resetCDPagePool();
    pelmox::resetLowLevelFiles();
    pelmox::resetBufferPool();
    pelmox::safe.IPSWAL() = -1;
    pelmox::safe.IPSWMD() = -1;
    pelmox::storageControl.LENGT() = 1000000;
    pelmox::storageControl.NWR() = 1024;
    pelmox::storageControl.NMDF() = 1;
    pelmox::ensureCDPagePool();
    pelmox::storageControl.nextFree() = 20;
    Int mx = 0, istat = 1;
    pelmox::ICAT00(1, 1024, mx, 10, (dir / "pool.dat").string(), istat, 2);
    auto& p = pelmox::cdPagePool;
    p.word(19 + pelmox::kFcbBlockMode) = 1;
    p.word(19 + pelmox::kFcbKMAX) = mx;
    p.word(19 + pelmox::kFcbUnit) = 1;
    p.word(19 + pelmox::kFcbLast) = 19;
    p.word(19 + pelmox::kFcbFirst) = 19;
    p.word(19 + pelmox::kFcbMRC) = 0;
    pelmox::BUOP01();
  }
  ~PoolFile() {
    pelmox::resetLowLevelFiles();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

void poolAgainstRaw(benchmark::State& state) {
  const Int request = state.range(0);
  const Int total = 4 * 1024 * 1024;  // words written and read per round (32 MB)
  std::vector<Int> data(static_cast<std::size_t>(request)), back(data.size());
  std::iota(data.begin(), data.end(), 1);
  double poolSeconds = 0, rawSeconds = 0;
  for (auto _ : state) {
    PoolFile pf;
    const int fd = ::open((pf.dir / "raw.dat").c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
    auto t0 = std::chrono::steady_clock::now();
    for (Int ip = 1; ip + request - 1 <= total;) pelmox::IBWT02(19, request, data.data(), ip);
    for (Int ip = 1; ip + request - 1 <= total;) pelmox::IBRD02(19, request, back.data(), ip);
    pelmox::flushModifiedFrames(19);
    auto t1 = std::chrono::steady_clock::now();
    const std::size_t bytes = static_cast<std::size_t>(request) * 8;
    for (Int a = 0; a + request <= total; a += request)
      benchmark::DoNotOptimize(::pwrite(fd, data.data(), bytes, static_cast<off_t>(a * 8)));
    for (Int a = 0; a + request <= total; a += request)
      benchmark::DoNotOptimize(::pread(fd, back.data(), bytes, static_cast<off_t>(a * 8)));
    auto t2 = std::chrono::steady_clock::now();
    ::close(fd);
    poolSeconds += std::chrono::duration<double>(t1 - t0).count();
    rawSeconds += std::chrono::duration<double>(t2 - t1).count();
    benchmark::DoNotOptimize(back.data());
  }
  state.counters["pool/raw"] = rawSeconds > 0 ? poolSeconds / rawSeconds : 0;
  state.counters["pool_s"] = poolSeconds / static_cast<double>(state.iterations());
  state.counters["raw_s"] = rawSeconds / static_cast<double>(state.iterations());
}

void sharedSlotLookUps(benchmark::State& state) {
  PoolFile pf;
  auto& p = pelmox::cdPagePool;
  const Int nwr = 1024, nwh = p.word(pelmox::storageControl.bufferPoolWord() + 2);
  const Int region = std::min<Int>(400, pelmox::storageControl.bufferCount() / 2 - 10);
  std::vector<Int> data(static_cast<std::size_t>(nwr), 1);
  for (Int ip = 1; ip <= (nwh + region) * nwr;) pelmox::IBWT02(19, nwr, data.data(), ip);
  // Blocks 0 .. region-1 and NWHASH .. NWHASH+region-1 resident: every slot holds two.
  std::vector<Int> blocks;
  for (Int k = 0; k < region; ++k) blocks.insert(blocks.end(), {k, nwh + k});
  for (Int b : blocks) {
    Int ip = b * nwr + 1;
    pelmox::IBRD02(19, 1, data.data(), ip);
  }
  std::unordered_map<Int, Int> map;
  for (Int b : blocks) {
    Int n = 1;
    map[b * nwr] = pelmox::IBTS02(19, b * nwr, n);
  }
  std::vector<Int> order;
  std::mt19937 rng(5);
  for (int r = 0; r < 50; ++r) {
    std::shuffle(blocks.begin(), blocks.end(), rng);
    order.insert(order.end(), blocks.begin(), blocks.end());
  }
  double poolSeconds = 0, mapSeconds = 0;
  Int found = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    for (Int b : order) {
      Int n = 1;
      found += pelmox::IBTS02(19, b * nwr, n) > 0;
    }
    auto t1 = std::chrono::steady_clock::now();
    for (Int b : order) found += map.find(b * nwr)->second > 0;
    auto t2 = std::chrono::steady_clock::now();
    poolSeconds += std::chrono::duration<double>(t1 - t0).count();
    mapSeconds += std::chrono::duration<double>(t2 - t1).count();
  }
  benchmark::DoNotOptimize(found);
  if (found != 2 * static_cast<Int>(order.size()) * state.iterations())
    state.SkipWithError("a resident block was not found");
  state.counters["lookup/map"] = mapSeconds > 0 ? poolSeconds / mapSeconds : 0;
  state.counters["lookup_ns"] = 1e9 * poolSeconds / double(order.size() * state.iterations());
  state.counters["map_ns"] = 1e9 * mapSeconds / double(order.size() * state.iterations());
  state.counters["resident"] = double(blocks.size());
}

}  // namespace

BENCHMARK(sharedSlotLookUps)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(poolAgainstRaw)->Arg(10)->Arg(100)->Arg(700)->Arg(4096)->Arg(20000)
    ->Unit(benchmark::kMillisecond)->Iterations(2);
