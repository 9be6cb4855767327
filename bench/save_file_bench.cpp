// The save file's hot paths against the plain alternative on the same bytes in the same run:
// the restart read FADD04 of a save file 2 of saved records and an administration block
// against a plain sequential read of the same bytes into one buffer (sizes 0.1 MB, 32 MB and
// 200 MB), and the final save FSAV04 (flush, block, end mark, commit) against a plain pwrite and
// fsync of the same blocks. Reported as time per call; compare the pairs.
// Run: pelmox_save_file_bench --benchmark_repetitions=5 (the medians are the figures).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "bench_storage.hpp"
#include "datahandling/safe_parameters.hpp"
#include "superelement/final_save_record.hpp"
#include "superelement/save_file_blocks.hpp"
#include "superelement/save_file_restart.hpp"

namespace pelmox::bench {
namespace {

constexpr Int kBlock = 256;

// A data handling system of 96 control-data arrays and three save files in a temporary folder,
// with save file 2 opened as "s.dhs".
class SaveFileStorage {
 public:
  SaveFileStorage() : storage_(0, 96, {512, kBlock, 512}) {
    if (!storage_.ok()) return;
    SAOP04(2, kBlock, 21, saveFile(), "NEW", "DIRECT");
    ok_ = safe.IERR() == 0;
  }
  ~SaveFileStorage() {
    safe.IERR() = 0;
    SACL04(0);
  }
  bool ok() const { return ok_; }
  std::string saveFile() const { return (storage_.dir() / "s.dhs").string(); }
  std::string plainFile() const { return (storage_.dir() / "plain.dhs").string(); }

 private:
  BenchStorage storage_;
  bool ok_ = false;
};

const Int kIselty[3] = {1, 5, 51};

// FADD04 over a save file of BLOCKS blocks: data blocks of saved records, then the
// administration block and the end mark; each iteration also reads the same file's bytes with
// plain preads (counters restart_ms, plain_ms and their ratio restart/plain): the file the
// plain read below reads is written in one piece, which the page cache holds differently.
void BM_RestartRead(benchmark::State& state) {
  SaveFileStorage s;
  if (!s.ok()) return state.SkipWithError("storage");
  const Int blocks = state.range(0);
  std::vector<Int> block(kBlock, 7);
  for (Int b = 1; b < blocks; ++b) {
    block[0] = kDataBlock;
    block[1] = b;
    block[2] = kBlock - 3;
    TPWT04(2, block.data());
  }
  FSAV04(2, 2, kIselty, 3);
  safe.IPSWSA() = -1;
  // The plain read of the same file's bytes, in pieces of 1 MiB into one buffer touched before.
  const int fd = ::open(s.saveFile().c_str(), O_RDONLY);
  if (fd < 0) return state.SkipWithError("open");
  const Int words = (blocks + 2) * kBlock;
  std::vector<Int> bytes(static_cast<std::size_t>(words), 3);
  constexpr Int kPiece = 131072;  // words of 1 MiB
  double restart = 0, plain = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    Int id = 0, ipos = 4000, nleft = 0;
    FADD04(2, id, ipos, nleft);
    const auto t1 = std::chrono::steady_clock::now();
    if (safe.IERR() < 0) return state.SkipWithError("FADD04");
    benchmark::DoNotOptimize(id);
    for (Int w = 0; w < words; w += kPiece) {
      const Int n = std::min(kPiece, words - w);
      benchmark::DoNotOptimize(::pread(fd, bytes.data() + w, static_cast<std::size_t>(n) * 8, w * 8));
    }
    const auto t2 = std::chrono::steady_clock::now();
    restart += std::chrono::duration<double, std::milli>(t1 - t0).count();
    plain += std::chrono::duration<double, std::milli>(t2 - t1).count();
  }
  ::close(fd);
  state.counters["restart_ms"] = restart / double(state.iterations());
  state.counters["plain_ms"] = plain / double(state.iterations());
  state.counters["restart/plain"] = plain > 0 ? restart / plain : 0;
  state.SetBytesProcessed(state.iterations() * (blocks + 2) * kBlock * 8);
}
BENCHMARK(BM_RestartRead)->Arg(64)->Arg(16384)->Arg(102400)->Unit(benchmark::kMillisecond);

// A plain sequential read of the same bytes into one buffer, in pieces of 1 MiB.
void BM_RestartReadPlain(benchmark::State& state) {
  SaveFileStorage s;
  if (!s.ok()) return state.SkipWithError("storage");
  const Int words = (state.range(0) + 2) * kBlock;
  std::vector<Int> bytes(static_cast<std::size_t>(words), 3);
  const int fd = ::open(s.plainFile().c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
  if (fd < 0 || ::pwrite(fd, bytes.data(), bytes.size() * 8, 0) < 0)
    return state.SkipWithError("write");
  constexpr Int kPiece = 131072;  // words of 1 MiB
  for (auto _ : state) {
    for (Int w = 0; w < words; w += kPiece) {
      const Int n = std::min(kPiece, words - w);
      benchmark::DoNotOptimize(::pread(fd, bytes.data() + w, static_cast<std::size_t>(n) * 8, w * 8));
    }
  }
  ::close(fd);
  state.SetBytesProcessed(state.iterations() * words * 8);
}
BENCHMARK(BM_RestartReadPlain)->Arg(64)->Arg(16384)->Arg(102400)->Unit(benchmark::kMillisecond);

// The final save: one administration block and the end mark, committed.
void BM_FinalSave(benchmark::State& state) {
  SaveFileStorage s;
  if (!s.ok()) return state.SkipWithError("storage");
  for (auto _ : state) {
    FSAV04(2, 2, kIselty, 3);
    if (safe.IERR() < 0) return state.SkipWithError("FSAV04");
  }
}
BENCHMARK(BM_FinalSave);

// A plain pwrite of three blocks and fsync.
void BM_FinalSavePlain(benchmark::State& state) {
  SaveFileStorage s;
  if (!s.ok()) return state.SkipWithError("storage");
  std::vector<Int> bytes(3 * kBlock, 3);
  const int fd = ::open(s.plainFile().c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return state.SkipWithError("open");
  Int at = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(::pwrite(fd, bytes.data(), bytes.size() * 8, at));
    ::fsync(fd);
    at += kBlock * 8;
  }
  ::close(fd);
}
BENCHMARK(BM_FinalSavePlain);

}  // namespace
}  // namespace pelmox::bench
