// Team of threads for the work inside one large front (see the header). A call hands out its
// tasks one at a time from an atomic ticket that carries the call's number, so that a helper
// still looking at a call that has ended takes nothing of the next; only the last task's end
// takes the team's lock, to wake the caller. A large front makes a call every
// few hundred microseconds; a helper that has finished a call, and the caller waiting for
// the last task of one, first watch for a while (yielding the core now and then) before they
// sleep, so that the next call finds the helpers awake and its end is seen at once. A job
// shared from inside a task hands out its tasks under a lock of its own; threads take them
// between their own tasks and while they watch.
#include "solver/factorisation/front_team.hpp"

#include <chrono>

#include "deps/blas_lapack.hpp"

namespace pelmox {

namespace {

// How long a helper watches for the next call, and the caller for the end of its call,
// before sleeping.
constexpr std::chrono::microseconds kWatch{200};
// How often a watching thread yields its core. A sched_yield at every look put some two
// seconds of system time into the one-vector sweeps of a 50-mode eigenvalue iteration, whose
// helpers watch between thousands of calls per solve; looks between yields make no system
// call, and a thread whose core another wants still gives it up within this time.
constexpr std::chrono::microseconds kYieldEvery{20};

// Whether READY() becomes true within kWatch, watched with the core yielded every kYieldEvery.
template <class Ready>
bool watch(const Ready& ready) {
  auto now = std::chrono::steady_clock::now();
  const auto until = now + kWatch;
  auto yieldAt = now + kYieldEvery;
  for (;;) {
    if (ready()) return true;
    now = std::chrono::steady_clock::now();
    if (now >= until) return false;
    if (now >= yieldAt) {
      std::this_thread::yield();
      yieldAt = now + kYieldEvery;
    }
  }
}

}  // namespace

QfxFrontTeam::QfxFrontTeam(Int threads) {
  try {
    for (Int t = 1; t < threads; ++t) helpers_.emplace_back([this] { helperLoop(); });
  } catch (...) {
    // Fewer helpers (none at worst): the caller does the rest.
  }
}

QfxFrontTeam::~QfxFrontTeam() {
  {
    std::lock_guard<std::mutex> lock(m_);
    quit_ = true;
    stopping_.store(true, std::memory_order_release);
  }
  wake_.notify_all();
  for (std::thread& t : helpers_) t.join();
}

void QfxFrontTeam::finishedOne() {
  if (done_.fetch_add(1, std::memory_order_acq_rel) + 1 == count_.load(std::memory_order_relaxed)) {
    std::lock_guard<std::mutex> lock(m_);
    allDone_.store(true, std::memory_order_release);
    finished_.notify_all();
  }
}

void QfxFrontTeam::work(unsigned long generation) {
  if (frontTeamTakesTasksWithoutLock) {
    const std::uint64_t call = std::uint64_t(generation & 0xffffffffu);
    std::uint64_t ticket = ticket_.load(std::memory_order_acquire);
    for (;;) {
      // A ticket of another call (this one has ended) or past the last task: nothing to take.
      if ((ticket >> 32) != call) return;
      const Int k = Int(ticket & 0xffffffffu);
      if (k >= count_.load(std::memory_order_acquire)) return;
      if (!ticket_.compare_exchange_weak(ticket, ticket + 1, std::memory_order_acq_rel,
                                         std::memory_order_acquire))
        continue;
      // Task K of this call is ours: the call cannot end, nor its task change, before it is done.
      task_(context_, k);
      // A shared job (the next panel of a front, on the critical path) comes before the next task.
      while (help()) {
      }
      finishedOne();
      ticket = ticket_.load(std::memory_order_acquire);
    }
  }
  std::unique_lock<std::mutex> lock(m_);
  while (next_ < count_.load(std::memory_order_relaxed)) {
    const Int k = next_++;
    const Task task = task_;
    void* const context = context_;
    lock.unlock();
    task(context, k);
    while (help()) {
    }
    lock.lock();
    if (done_.fetch_add(1, std::memory_order_acq_rel) + 1 == count_.load(std::memory_order_relaxed)) {
      allDone_.store(true, std::memory_order_release);
      finished_.notify_all();
    }
  }
}

void QfxFrontTeam::helperLoop() {
  unsigned long seen = 0;
  for (;;) {
    watch([&] {
      help();
      return calls_.load(std::memory_order_acquire) != seen || stopping_.load(std::memory_order_acquire);
    });
    {
      std::unique_lock<std::mutex> lock(m_);
      wake_.wait(lock, [&] { return quit_ || generation_ != seen; });
      if (quit_) return;
      seen = generation_;
    }
    work(seen);
  }
}

void QfxFrontTeam::runTasks(Int count, Task task, void* context) {
  if (count < 1) return;
  if (helpers_.empty() || count == 1) {
    for (Int k = 0; k < count; ++k) task(context, k);
    return;
  }
  unsigned long call = 0;
  {
    std::lock_guard<std::mutex> lock(m_);
    // The new call's ticket first: a helper still in the last call's hand-out that sees this
    // call's count must find the ticket changed (the count is stored with release after it, and
    // read with acquire before the ticket is taken), or it would take a task of this call.
    call = ++generation_;
    ticket_.store(std::uint64_t(call & 0xffffffffu) << 32, std::memory_order_relaxed);
    task_ = task, context_ = context;
    next_ = 0;
    done_.store(0, std::memory_order_relaxed);
    allDone_.store(false, std::memory_order_relaxed);
    count_.store(count, std::memory_order_release);
    calls_.store(generation_, std::memory_order_release);
  }
  wake_.notify_all();
  work(call);
  watch([&] {
    help();
    return allDone_.load(std::memory_order_acquire);
  });
  std::unique_lock<std::mutex> lock(m_);
  finished_.wait(lock, [&] { return allDone_.load(std::memory_order_acquire); });
  task_ = nullptr, context_ = nullptr;
  count_.store(0, std::memory_order_relaxed);
  next_ = 0;
  done_.store(0, std::memory_order_relaxed);
}

void QfxFrontTeam::shareTasks(Int count, Task task, void* context) {
  if (count < 1) return;
  bool open = false;
  if (count > 1 && !helpers_.empty()) {
    std::lock_guard<std::mutex> lock(shareMutex_);
    if (!shareTask_) {
      shareTask_ = task, shareContext_ = context;
      shareCount_ = count, shareNext_ = 0;
      shareDone_.store(0, std::memory_order_relaxed);
      shareOpen_.store(true, std::memory_order_release);
      open = true;
    }
  }
  if (!open) {
    for (Int k = 0; k < count; ++k) task(context, k);
    return;
  }
  while (help()) {
  }
  // The tasks that helpers took: their results are released with the count.
  while (shareDone_.load(std::memory_order_acquire) < count) std::this_thread::yield();
  std::lock_guard<std::mutex> lock(shareMutex_);
  shareTask_ = nullptr, shareContext_ = nullptr;
  shareCount_ = 0, shareNext_ = 0;
  shareOpen_.store(false, std::memory_order_relaxed);
}

bool QfxFrontTeam::help() {
  if (!shareOpen_.load(std::memory_order_acquire)) return false;
  Task task = nullptr;
  void* context = nullptr;
  Int k = 0;
  {
    std::lock_guard<std::mutex> lock(shareMutex_);
    if (!shareTask_ || shareNext_ >= shareCount_) return false;
    k = shareNext_++;
    task = shareTask_, context = shareContext_;
  }
  task(context, k);
  shareDone_.fetch_add(1, std::memory_order_acq_rel);
  return true;
}

OneBlasThread::OneBlasThread(bool when) {
  if (!when) return;
  const int threads = openblas_get_num_threads();
  if (threads <= 1) return;
  openblas_set_num_threads(1);
  restore_ = threads;
}

OneBlasThread::~OneBlasThread() {
  if (restore_ > 0) openblas_set_num_threads(restore_);
}

}  // namespace pelmox
