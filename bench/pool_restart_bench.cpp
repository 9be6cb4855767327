// Restart of a split run's task pool against a plain read of the administration file: a pool of
// 1000 task records (each a leaf of one top, with a subelement list) and 1000 retracking records
// is written to A1.ADM once; each iteration reads it back (SAVS85 "READ") and adapts it to the
// restarted run (NFEM85, no work directory named), against reading the file's bytes with pread.
// The counter "restart/raw" is the ratio of the two times; "cpu_restart/raw" the same from the
// thread's processor time, which a machine shared with other work disturbs far less.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "parallel/named_variables.hpp"
#include "parallel/pool_restart.hpp"
#include "parallel/task_pool.hpp"
#include "platform/units.hpp"

namespace {

using pelmox::Int;
namespace fs = std::filesystem;

constexpr Int kTasks = 1000;

// Processor time of the calling thread in seconds.
double threadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The pool of KTASKS leaves under the top task, written to A1.ADM of a fresh folder.
struct AdministrationFile {
  fs::path dir;
  AdministrationFile() {
    char templ[] = "/tmp/pelmox_bench_XXXXXX";
    dir = mkdtemp(templ);
    fs::current_path(dir);
    pelmox::resetNamedVariables();
    pelmox::resetTaskPool();
    pelmox::putNamedInteger("PARCOM+IUPRINT", 7);
    pelmox::putNamedInteger("MAILBX1+NWIREC", pelmox::kPoolWords);
    pelmox::putNamedInteger("MAILBX1+SUNIT", 25);
    pelmox::putNamedInteger("PARCOM+ADMNAM", 1);
    pelmox::UnitOpen o;
    o.file = "/dev/null";
    o.status = pelmox::OpenStatus::Unknown;
    pelmox::openUnit(7, o);
    using pelmox::shpool;
    const Int top = kTasks + 1, iphis = 3 + top, ipbck = iphis + 1, list = ipbck + 1;
    const Int listRecords = (kTasks + pelmox::kPoolWords - 1) / pelmox::kPoolWords;
    const Int iprs = list + listRecords, ipre = iprs + kTasks - 1;
    for (Int t = 1; t <= top; ++t) {
      const Int r = 2 + t;
      shpool.word(r, 1) = t % 3 == 0 ? -1 : 2;
      shpool.word(r, 2) = t;
      shpool.word(r, 3) = t == top ? 2 : 1;
      shpool.word(r, 7) = t;
      shpool.word(r, 13) = t == top ? 0 : top;
    }
    shpool.word(2 + top, 22) = list;
    shpool.word(2 + top, 23) = kTasks;
    for (Int k = 0; k < kTasks; ++k) shpool.word(list + k / pelmox::kPoolWords, k % pelmox::kPoolWords + 1) = k + 1;
    for (Int r = iprs; r <= ipre; ++r) {
      shpool.word(r, 1) = r % 2 == 0 ? -3 : 0;
      shpool.word(r, 5) = r - iprs + 1;
      shpool.word(r, 13) = r - iprs + 1;
    }
    for (Int h = 1; h <= 2; ++h) {
      shpool.word(h, pelmox::kHeadNrec) = ipre;
      shpool.word(h, pelmox::kHeadNwrec) = pelmox::kPoolWords;
      shpool.word(h, pelmox::kHeadIpsel) = 3;
      shpool.word(h, pelmox::kHeadIphis) = iphis;
      shpool.word(h, pelmox::kHeadIpbck) = ipbck;
      shpool.word(h, pelmox::kHeadIprs) = iprs;
      shpool.word(h, pelmox::kHeadIpre) = ipre;
      shpool.word(h, pelmox::kHeadListEnd) = iprs - 1;
      shpool.word(h, pelmox::kHeadIrcp) = pelmox::kPoolMarker;
      shpool.word(h, pelmox::kHeadNlev) = 2;
    }
    Int e = 0;
    pelmox::SAVS85("OPEN+NEW", e);
    pelmox::SAVS85("DUMP", e);
    if (e != 0) throw std::runtime_error("administration file not written");
  }
  ~AdministrationFile() {
    Int e = 0;
    pelmox::SAVS85("CLOSE", e);
    pelmox::closeUnit(7);
    fs::current_path("/tmp");
    fs::remove_all(dir);
  }
};

void BM_PoolRestart(benchmark::State& state) {
  AdministrationFile adm;
  const std::string path = pelmox::administrationFilePath();
  const Int top = kTasks + 1;
  std::vector<Int> named{top};
  std::vector<std::string> cards{std::string("Z") + std::string(79, ' ')};
  std::vector<char> bytes(fs::file_size(path));
  double restart = 0, raw = 0, restartCpu = 0, rawCpu = 0;
  for (auto _ : state) {
    const double c0 = threadSeconds();
    auto t0 = std::chrono::steady_clock::now();
    Int e = 0;
    pelmox::SAVS85("READ", e);
    pelmox::NFEM85("", 1, cards, 1, named, e);
    auto t1 = std::chrono::steady_clock::now();
    const double c1 = threadSeconds();
    const int fd = open(path.c_str(), O_RDONLY);
    const ssize_t n = pread(fd, bytes.data(), bytes.size(), 0);
    close(fd);
    auto t2 = std::chrono::steady_clock::now();
    const double c2 = threadSeconds();
    restartCpu += c1 - c0;
    rawCpu += c2 - c1;
    benchmark::DoNotOptimize(n);
    benchmark::DoNotOptimize(e);
    restart += std::chrono::duration<double>(t1 - t0).count();
    raw += std::chrono::duration<double>(t2 - t1).count();
  }
  state.counters["restart/raw"] = raw > 0 ? restart / raw : 0;
  state.counters["cpu_restart/raw"] = rawCpu > 0 ? restartCpu / rawCpu : 0;
  state.counters["restart_us"] = restart / double(state.iterations()) * 1e6;
  state.counters["raw_us"] = raw / double(state.iterations()) * 1e6;
}
BENCHMARK(BM_PoolRestart)->Unit(benchmark::kMicrosecond);

}  // namespace
