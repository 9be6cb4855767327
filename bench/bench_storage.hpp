// Data handling system of a benchmark: ARRAYS control-data arrays (45 unless given), FILES
// matrix-data files ("m1.dhs" ...), save-file slots of the block sizes SAVEBLOCKS (one of 64
// words unless given) and the message unit IW in a temporary folder, with every trace off and
// MAXSUB 42, and a buffer pool of LENGT words (4,000,000 unless given); closed and removed when
// the object goes.
#pragma once
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "datahandling/allocation_accounts.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/dhs_open.hpp"
#include "datahandling/flush_and_close.hpp"
#include "datahandling/matrix_data_files.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/work_arrays.hpp"
#include "platform/units.hpp"

namespace pelmox::bench {

// Unit of the message file IW of a benchmark's data handling system.
inline constexpr int kBenchIwUnit = 73;

// Opens the message unit IW as "iw.txt" of folder DIR, with every trace off and MAXSUB 42.
// False when the unit cannot be opened.
inline bool openQuietMessages(const std::filesystem::path& dir) {
  UnitOpen iw;
  iw.file = (dir / "iw.txt").string();
  iw.status = OpenStatus::Replace;
  if (openUnit(kBenchIwUnit, iw) != 0) return false;
  safe.IW() = kBenchIwUnit;
  safe.IPSWAL() = -1;
  safe.IPSWMD() = -1;
  safe.IPSWCD() = -1;
  safe.IPSWSA() = -1;
  safe.IPSW08() = -1;
  safe.MAXSUB() = 42;
  return true;
}

// The folder of the storage that is open (empty while none is).
inline std::filesystem::path& openBenchFolder() {
  static std::filesystem::path folder;
  return folder;
}

// Puts the dirty pages of the open storage's files on disk and drops their page cache, so that
// the next timed step finds the files as a fresh run finds its own: no cached pages of an
// earlier factor, which direct writes over them would first flush and invalidate.
inline void dropBenchFileCache() {
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(openBenchFolder(), ec)) {
    const int fd = ::open(e.path().c_str(), O_RDONLY);
    if (fd < 0) continue;
    ::fdatasync(fd);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
  }
}

class BenchStorage {
 public:
  static constexpr int kIwUnit = kBenchIwUnit;

  explicit BenchStorage(Int files, Int arrays = 45, std::vector<Int> saveBlocks = {64}, Int lengt = 4000000) {
    char templ[] = "/tmp/pelmox_bench_XXXXXX";
    if (mkdtemp(templ) == nullptr) return;
    dir_ = templ;
    openBenchFolder() = dir_;
    if (!openQuietMessages(dir_)) return;
    storageControl.LENGT() = lengt;
    Int nsf = static_cast<Int>(saveBlocks.size()), nwr = 4096;
    const std::vector<Int> mnws(std::size_t(files), 1), mmdfu(std::size_t(files), 0);
    const std::vector<Int> msfu(saveBlocks.size(), 0);
    const Int mcdfu[2] = {0, 0};
    OPEN00(arrays, files, nsf, nwr, saveBlocks.data(), mnws.data(), mcdfu, mmdfu.data(),
           msfu.data());
    CDOP01(arrays, 4096, mcdfu, (dir_ / "c.dhs").string(), (dir_ / "d.dhs").string(), "NEW");
    const std::vector<Int> flags(std::size_t(files), 1), sizes(std::size_t(files), Int{1} << 40);
    ALOP03(4096, flags.data(), sizes.data());
    for (Int i = 1; i <= files; ++i) {
      std::string name = (dir_ / ("m" + std::to_string(i) + ".dhs")).string(), cstat = "NEW";
      Int code = 1;
      MAOP02(i, code, 20 + i, name, cstat);
    }
    // The run sizes its work arrays at start-up; so does the benchmark, outside its timing.
    sizeWorkArrays();
    ok_ = safe.IERR() == 0;
  }
  ~BenchStorage() {
    if (dir_.empty()) return;
    openBenchFolder().clear();
    safe.IERR() = 0;
    MACL02(0);
    closeUnit(kIwUnit);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  BenchStorage(const BenchStorage&) = delete;
  BenchStorage& operator=(const BenchStorage&) = delete;
  bool ok() const { return ok_; }
  // The temporary folder.
  const std::filesystem::path& dir() const { return dir_; }

 private:
  std::filesystem::path dir_;
  bool ok_ = false;
};

// The transfer switches as a run leaves them once its files are open: no trace and no transfer
// counts (the storage's -1 counts every transfer, which no run does).
inline void runTransferSwitches() {
  safe.IPSWCD() = 0;
  safe.IPSWMD() = 0;
}

// Stores V as new words of control-data array IA; returns the first word's position.
inline Int words(Int ia, const std::vector<Int>& v) {
  const Int first = IACD03(ia, static_cast<Int>(v.size()));
  Int ip = first;
  NCDW01(ia, ip, static_cast<Int>(v.size()), v.data());
  return first;
}

}  // namespace pelmox::bench
