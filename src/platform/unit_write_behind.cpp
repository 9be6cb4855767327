// The numbered units' writer thread (see the header). One thread serves every unit: the units
// that fill buffers fast are the print file and the results file, written by one caller in
// turn, and one thread takes their writes into the page cache faster than the caller fills
// them; one queue keeps every unit's writes in the order they were handed over, so that a
// unit's later write of the same bytes lands after its earlier one. The writer, its queue and
// its counts live on the heap: a child of fork forgets them (its parent's writer makes those
// writes) and starts its own.
#include "platform/unit_write_behind.hpp"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "platform/failed_writes.hpp"
#include "platform/scratch_files.hpp"

namespace pelmox {
namespace {

constexpr int kUnits = 100;          // units 1..99 keep their numbers
constexpr std::size_t kSpares = 8;   // free buffers kept for the next hand-overs at most

struct WriteJob {
  int unit = 0, fd = -1;
  Int offset = 0;
  std::size_t bytes = 0;
  std::unique_ptr<char[]> buf;
  std::string path;
};

struct UnitWriter {
  std::mutex lock;
  std::condition_variable work, done;
  std::deque<WriteJob> jobs;
  std::array<std::atomic<int>, kUnits> inFlight{};  // changed under LOCK, read without it
  std::array<int, kUnits> failed{};                 // errno of a failure not taken (LOCK)
  int unfinished = 0;                               // queued and running jobs (LOCK)
  std::vector<std::unique_ptr<char[]>> spares;      // LOCK
  std::thread thread;
  bool stop = false;

  ~UnitWriter() {
    {
      std::lock_guard<std::mutex> g(lock);
      stop = true;
    }
    work.notify_all();
    if (thread.joinable()) thread.join();
  }

  void run() {
    sigset_t stops;
    sigemptyset(&stops);
    sigaddset(&stops, SIGINT);
    sigaddset(&stops, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stops, nullptr);
    std::unique_lock<std::mutex> g(lock);
    for (;;) {
      work.wait(g, [&] { return stop || !jobs.empty(); });
      if (jobs.empty()) return;
      WriteJob job = std::move(jobs.front());
      jobs.pop_front();
      g.unlock();
      if (unitWriteBehindStarts) unitWriteBehindStarts(job.unit, job.bytes);
      if (!beginWriteBeforeStopLines()) {
        for (;;) ::pause();  // a terminating signal ends the process; its stop lines stay last
      }
      const int e = writeWholeAt(job.fd, job.buf.get(), job.bytes, job.offset);
      endWriteBeforeStopLines();
      if (e != 0) recordFailedWrite(job.path, e);
      g.lock();
      if (e != 0 && failed[std::size_t(job.unit)] == 0) {
        failed[std::size_t(job.unit)] = e;
        unitWriteFailuresKnown.fetch_add(1);
      }
      if (spares.size() < kSpares) spares.push_back(std::move(job.buf));
      --unfinished;
      inFlight[std::size_t(job.unit)].fetch_sub(1, std::memory_order_release);
      done.notify_all();
    }
  }
};

std::atomic<UnitWriter*> current{nullptr};
std::once_flag forkHandler;

// The writer of this process, made at the first call (null when it cannot be made).
UnitWriter* writer() {
  UnitWriter* w = current.load(std::memory_order_acquire);
  if (w) return w;
  std::call_once(forkHandler, [] {
    ::pthread_atfork(nullptr, nullptr, [] {
      current.store(nullptr);
      unitWriteFailuresKnown.store(0);
    });
  });
  UnitWriter* made = new (std::nothrow) UnitWriter;
  if (!made) return nullptr;
  if (current.compare_exchange_strong(w, made)) return made;
  delete made;
  return w;
}

bool validUnit(int unit) { return unit >= 1 && unit < kUnits; }

}  // namespace

int writeWholeAt(int fd, const char* p, std::size_t n, Int offset) {
  while (n > 0) {
    const ssize_t k = ::pwrite(fd, p, n, off_t(offset));
    if (k < 0) {
      if (errno == EINTR) continue;
      return errno != 0 ? errno : EIO;
    }
    if (k == 0) return EIO;
    p += k;
    n -= std::size_t(k);
    offset += k;
  }
  return 0;
}

bool handUnitWriteBehind(int unit, int fd, std::string_view path, std::unique_ptr<char[]>& buf,
                         std::size_t bytes, Int offset) {
  if (!validUnit(unit) || !buf) return false;
  UnitWriter* w = writer();
  if (!w) return false;
  std::unique_lock<std::mutex> g(w->lock);
  if (!w->thread.joinable()) {
    try {
      w->thread = std::thread([w] { w->run(); });
    } catch (...) {
      return false;
    }
  }
  std::atomic<int>& flying = w->inFlight[std::size_t(unit)];
  w->done.wait(g, [&] { return flying.load(std::memory_order_relaxed) < kUnitBuffersInFlight; });
  std::unique_ptr<char[]> fresh;
  if (!w->spares.empty()) {
    fresh = std::move(w->spares.back());
    w->spares.pop_back();
  } else {
    fresh.reset(new (std::nothrow) char[kUnitGatherBytes]);
    if (!fresh) return false;
  }
  try {
    WriteJob job;
    job.unit = unit;
    job.fd = fd;
    job.offset = offset;
    job.bytes = bytes;
    job.path = std::string(path);
    job.buf = std::move(buf);
    try {
      w->jobs.push_back(std::move(job));
    } catch (...) {
      buf = std::move(job.buf);
      throw;
    }
  } catch (...) {
    w->spares.push_back(std::move(fresh));
    return false;
  }
  buf = std::move(fresh);
  ++w->unfinished;
  flying.fetch_add(1, std::memory_order_relaxed);
  g.unlock();
  w->work.notify_one();
  return true;
}

bool unitWritesInFlight(int unit) {
  UnitWriter* w = current.load(std::memory_order_acquire);
  return w && validUnit(unit) && w->inFlight[std::size_t(unit)].load(std::memory_order_acquire) > 0;
}

int settleUnitWrites(int unit, bool wait) {
  UnitWriter* w = current.load(std::memory_order_acquire);
  if (!w || !validUnit(unit)) return 0;
  std::atomic<int>& flying = w->inFlight[std::size_t(unit)];
  if (unitWriteFailuresKnown.load(std::memory_order_acquire) == 0 &&
      (!wait || flying.load(std::memory_order_acquire) == 0))
    return 0;
  std::unique_lock<std::mutex> g(w->lock);
  if (wait) w->done.wait(g, [&] { return flying.load(std::memory_order_relaxed) == 0; });
  const int e = w->failed[std::size_t(unit)];
  if (e != 0) {
    w->failed[std::size_t(unit)] = 0;
    unitWriteFailuresKnown.fetch_sub(1);
  }
  return e;
}

void awaitAllUnitWrites() {
  UnitWriter* w = current.load(std::memory_order_acquire);
  if (!w) return;
  std::unique_lock<std::mutex> g(w->lock);
  w->done.wait(g, [&] { return w->unfinished == 0; });
}

void releaseUnitWriteBuffers() {
  UnitWriter* w = current.load(std::memory_order_acquire);
  if (!w) return;
  std::lock_guard<std::mutex> g(w->lock);
  w->spares.clear();
}

void stopUnitWriter() {
  delete current.exchange(nullptr);
  unitWriteFailuresKnown.store(0);
}

}  // namespace pelmox
