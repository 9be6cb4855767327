// Matrix-data transfers against raw positioned transfers: the same double-precision words
// written and read back in requests of a given size, once through MAWT02/MARD02 on a buffered
// matrix-data file (buffer size 1024, opened as a run opens it) and on a direct one (sector
// 1024), once with pwrite/pread of the same bytes at the same offsets. The counters
// "buffered/raw" and "direct/raw" are the ratios of the times (the direct road per word of
// the caller's data; small direct requests still move whole sectors).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <numeric>
#include <string>
#include <vector>

#include "datahandling/allocation_accounts.hpp"
#include "datahandling/buffer_pool.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/dhs_open.hpp"
#include "datahandling/flush_and_close.hpp"
#include "datahandling/low_level_files.hpp"
#include "datahandling/matrix_data_files.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"

namespace {

using pelmox::Int;
using pelmox::Real;
namespace fs = std::filesystem;

// A data handling system with two matrix-data files in a temporary folder: file 1 buffered,
// file 2 direct with sector 1024.
struct System {
  fs::path dir;
  System() {
    char templ[] = "/tmp/pelmox_mdbench_XXXXXX";
    dir = mkdtemp(templ);
    pelmox::resetSafeParameters();
    pelmox::resetCDPagePool();
    pelmox::resetLowLevelFiles();
    pelmox::resetBufferPool();
    pelmox::resetControlData();
    pelmox::resetAllocationAccounts();
    pelmox::safe.IW() = 0;
    pelmox::safe.IPSWAL() = -1;
    pelmox::safe.IPSWMD() = -1;
    pelmox::safe.IPSWCD() = -1;
    pelmox::safe.IPSWSA() = -1;
    Int nsf = 0, nwr = 1024;
    const Int mnws[2] = {1, 1}, mcdfu[2] = {0, 0}, mmdfu[2] = {0, 0};
    pelmox::OPEN00(12, 2, nsf, nwr, nullptr, mnws, mcdfu, mmdfu, nullptr);
    pelmox::CDOP01(12, 1024, mcdfu, (dir / "c.dhs").string(), (dir / "d.dhs").string(),
                   "SCRATCH");
    std::string name = (dir / "e.dhs").string(), cstat = "NEW";
    Int nws = 1;
    pelmox::MAOP02(1, nws, 10, name, cstat);
    name = (dir / "f.dhs").string();
    cstat = "NEW";
    nws = -1024;
    pelmox::MAOP02(2, nws, 11, name, cstat);
  }
  ~System() {
    pelmox::MACL02(0);
    pelmox::resetLowLevelFiles();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

void transfersAgainstRaw(benchmark::State& state) {
  const Int request = state.range(0);
  const Int total = 4 * 1024 * 1024;  // words written and read per round (32 MB)
  // Direct requests start on sector boundaries: they are rounded up to whole sectors.
  const Int directStep = ((request + 1023) / 1024) * 1024;
  std::vector<Real> data(static_cast<std::size_t>(request)), back(data.size());
  std::iota(data.begin(), data.end(), 1.0);
  double buffered = 0, direct = 0, raw = 0;
  for (auto _ : state) {
    System sys;
    const int fd = ::open((sys.dir / "raw.dat").c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
    const Int first = 1025;  // after the label block
    auto t0 = std::chrono::steady_clock::now();
    for (Int ip = first; ip + request - 1 < first + total;) pelmox::MAWT02(1, ip, request, data.data());
    for (Int ip = first; ip + request - 1 < first + total;) pelmox::MARD02(1, ip, request, back.data());
    pelmox::flushModifiedFrames(19);  // the frames written back, without a disk commit
    auto t1 = std::chrono::steady_clock::now();
    for (Int ip = 1; ip + directStep - 1 <= total;) pelmox::MAWT02(2, ip, request, data.data());
    for (Int ip = 1; ip + directStep - 1 <= total;) pelmox::MARD02(2, ip, request, back.data());
    auto t2 = std::chrono::steady_clock::now();
    const std::size_t bytes = static_cast<std::size_t>(request) * 8;
    for (Int a = 0; a + request <= total; a += request)
      benchmark::DoNotOptimize(::pwrite(fd, data.data(), bytes, static_cast<off_t>(a * 8)));
    for (Int a = 0; a + request <= total; a += request)
      benchmark::DoNotOptimize(::pread(fd, back.data(), bytes, static_cast<off_t>(a * 8)));
    auto t3 = std::chrono::steady_clock::now();
    ::close(fd);
    buffered += std::chrono::duration<double>(t1 - t0).count();
    direct += std::chrono::duration<double>(t2 - t1).count();
    raw += std::chrono::duration<double>(t3 - t2).count();
    benchmark::DoNotOptimize(back.data());
  }
  state.counters["buffered/raw"] = raw > 0 ? buffered / raw : 0;
  // The direct road moves whole sectors: its requests number total / directStep.
  const double directShare = static_cast<double>(request) / static_cast<double>(directStep);
  state.counters["direct/raw"] = raw > 0 ? direct / (raw * directShare) : 0;
  state.counters["raw_s"] = raw / static_cast<double>(state.iterations());
}

}  // namespace

BENCHMARK(transfersAgainstRaw)->Arg(10)->Arg(100)->Arg(1024)->Arg(4096)->Arg(20000)
    ->Unit(benchmark::kMillisecond)->Iterations(2);
