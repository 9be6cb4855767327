// The save file's hot paths against the plain alternative on the same bytes in the same run:
// the restart read FADD04 of a save file 2 of saved records and an administration block
// against a plain sequential read of the same bytes into one buffer (sizes 0.1 MB, 32 MB and
// 200 MB); the restart of a run's 200 MB of working files (their re-opening and FADD04)
// against a plain read of every byte of those files; and the final save FSAV04 (flush, block, end mark, commit) against a plain pwrite and
// fsync of the same blocks. Reported as time per call; compare the pairs.
// Run: pelmox_save_file_bench --benchmark_repetitions=5 (the medians are the figures).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_storage.hpp"
#include "datahandling/buffer_pool.hpp"
#include "datahandling/low_level_files.hpp"
#include "datahandling/matrix_data_transfers.hpp"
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

// A run's working files as a saving run leaves them: control data on "c.dhs" and "d.dhs",
// four matrix-data files "m1.dhs" ... "m4.dhs" holding MEGABYTES of values between them, and
// save file 2 "s.dhs" with the final save's administration block. Made and closed by the
// constructor; the restart below opens them again as often as it likes.
class SavedWorkingFiles {
 public:
  static constexpr Int kFiles = 4, kArrays = 96, kNwr = 4096;

  explicit SavedWorkingFiles(Int megabytes) {
    if (!open("NEW")) return;
    // Values written in pieces of 1 MiB, each file a quarter of the whole.
    const Int perFile = megabytes * 131072 / kFiles, piece = 131072;
    std::vector<Real> values(static_cast<std::size_t>(piece));
    for (std::size_t k = 0; k < values.size(); ++k) values[k] = 1.0 + 1e-6 * double(k);
    for (Int f = 1; f <= kFiles && safe.IERR() >= 0; ++f) {
      Int file = f;
      Int at = IAMD03(file, perFile);
      for (Int done = 0; done < perFile && safe.IERR() >= 0; done += piece)
        MAWT02(f, at, std::min(piece, perFile - done), values.data());
    }
    SAOP04(2, kBlock, 21, path("s.dhs"), "NEW", "DIRECT");
    FSAV04(2, 2, kIselty, 3);
    ok_ = safe.IERR() == 0;
    close();
  }
  ~SavedWorkingFiles() {
    close();
    if (safe.IW() == BenchStorage::kIwUnit) closeUnit(BenchStorage::kIwUnit);
    std::error_code ec;
    std::filesystem::remove_all(dir_.path(), ec);
  }
  bool ok() const { return ok_; }
  std::string path(const std::string& name) const { return (dir_.path() / name).string(); }
  // The files' names, save file 2 last.
  std::vector<std::string> files() const {
    std::vector<std::string> n = {path("c.dhs"), path("d.dhs")};
    for (Int f = 1; f <= kFiles; ++f) n.push_back(path("m" + std::to_string(f) + ".dhs"));
    n.push_back(path("s.dhs"));
    return n;
  }

  // Opens the data handling system on the files with STATUS ("NEW" or "RESTART"): control
  // data, accounts and matrix-data files, as the run's opening does. True on success.
  bool open(const std::string& status) {
    const bool restart = status == "RESTART";
    safe.IERR() = 0;
    storageControl.LENGT() = 4000000;
    Int nsf = restart ? -3 : 3, nwr = kNwr;
    Int mnwsr[3] = {512, kBlock, 512};
    const Int mnws[kFiles] = {1, 1, 1, 1}, mmdfu[kFiles] = {0, 0, 0, 0}, mcdfu[2] = {0, 0};
    const Int msfu[3] = {0, 0, 0};
    OPEN00(kArrays, kFiles, nsf, nwr, mnwsr, mnws, mcdfu, mmdfu, msfu);
    CDOP01(kArrays, kNwr, mcdfu, path("c.dhs"), path("d.dhs"), status);
    const Int flags[kFiles] = {1, 1, 1, 1};
    const Int sizes[kFiles] = {Int{1} << 40, Int{1} << 40, Int{1} << 40, Int{1} << 40};
    if (restart)
      ALRE03(kNwr, flags, sizes);
    else
      ALOP03(kNwr, flags, sizes);
    for (Int f = 1; f <= kFiles; ++f) {
      std::string name = path("m" + std::to_string(f) + ".dhs"), cstat = status;
      Int code = 1;
      MAOP02(f, code, 20 + f, name, cstat);
    }
    if (safe.IERR() == 0 && !restart) sizeWorkArrays();
    return safe.IERR() == 0;
  }
  // Closes every file as the end of a run that keeps them does, and forgets the system.
  static void close() {
    if (cdPagePool.mainLength <= 1) return;  // nothing open
    safe.IERR() = 0;
    SACL04(0);
    safe.IERR() = 0;
    MACL02(0);
    safe.IERR() = 0;
    resetSaveFileBuffers();
    resetCDPagePool();
    resetBufferPool();
    resetControlData();
    resetAllocationAccounts();
  }

 private:
  // The temporary folder with the message unit IW, made first.
  struct Folder {
    Folder() {
      char templ[] = "/tmp/pelmox_bench_XXXXXX";
      if (mkdtemp(templ) == nullptr) return;
      dir = templ;
      openQuietMessages(dir);
    }
    const std::filesystem::path& path() const { return dir; }
    std::filesystem::path dir;
  };
  Folder dir_;
  bool ok_ = false;
};

// The restart of a run's working files of MEGABYTES: the re-opening of the data handling system
// on them (status "RESTART"), save file 2 and FADD04 of its administration block, timed
// together, against a plain sequential read of every byte of the same files into one buffer
// (pread, pieces of 1 MiB) in the same iteration (counters restart_ms, plain_ms and
// restart/plain). The files are closed again after each restart, outside the timing.
void BM_RestartReopen(benchmark::State& state) {
  SavedWorkingFiles w(state.range(0));
  if (!w.ok()) return state.SkipWithError("saving run");
  std::vector<int> fds;
  Int bytes = 0;
  for (const std::string& name : w.files()) {
    const int fd = ::open(name.c_str(), O_RDONLY);
    if (fd < 0) return state.SkipWithError("open");
    fds.push_back(fd);
    bytes += static_cast<Int>(::lseek(fd, 0, SEEK_END));
  }
  std::vector<char> buffer(static_cast<std::size_t>(bytes), 3);
  auto restartRun = [&] {
    bool ok = w.open("RESTART");
    SAOP04(2, kBlock, 21, w.path("s.dhs"), "RESTART", "DIRECT");
    Int id = 0, ipos = 4000, nleft = 0;
    FADD04(2, id, ipos, nleft);
    return ok && safe.IERR() >= 0 && id == 2;
  };
  auto plainRead = [&] {
    constexpr Int kPiece = 1 << 20;
    char* to = buffer.data();
    for (const int fd : fds) {
      for (Int at = 0;; at += kPiece) {
        const ssize_t n = ::pread(fd, to, kPiece, at);
        if (n <= 0) break;
        to += n;
      }
    }
    benchmark::DoNotOptimize(to);
  };
  // Both start from files the page cache holds, as a restart soon after its saving run does:
  // the saving run's files may have been written past it.
  const bool warm = restartRun();
  w.close();
  if (!warm) return state.SkipWithError("restart");
  plainRead();
  double restart = 0, plain = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    const bool ok = restartRun();
    const auto t1 = std::chrono::steady_clock::now();
    w.close();
    if (!ok) return state.SkipWithError("restart");
    const auto t2 = std::chrono::steady_clock::now();
    plainRead();
    const auto t3 = std::chrono::steady_clock::now();
    restart += std::chrono::duration<double, std::milli>(t1 - t0).count();
    plain += std::chrono::duration<double, std::milli>(t3 - t2).count();
  }
  for (const int fd : fds) ::close(fd);
  state.counters["restart_ms"] = restart / double(state.iterations());
  state.counters["plain_ms"] = plain / double(state.iterations());
  state.counters["restart/plain"] = plain > 0 ? restart / plain : 0;
  state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(BM_RestartReopen)->Arg(200)->Iterations(5)->Unit(benchmark::kMillisecond)->Repetitions(5);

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
