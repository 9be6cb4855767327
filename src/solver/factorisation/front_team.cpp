// Team of threads for the work inside one large front (see the header). A call hands out its
// tasks under the team's lock one at a time: the tasks are large (a share of a front's
// columns), so the lock is taken a few dozen times per call. A large front makes a call every
// few hundred microseconds; a helper that has finished a call, and the caller waiting for
// the last task of one, first watch for a while (yielding the core meanwhile) before they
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

// Whether READY() becomes true within kWatch, watched with the core yielded between looks.
template <class Ready>
bool watch(const Ready& ready) {
  const auto until = std::chrono::steady_clock::now() + kWatch;
  for (;;) {
    if (ready()) return true;
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::yield();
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

void QfxFrontTeam::work() {
  std::unique_lock<std::mutex> lock(m_);
  while (next_ < count_) {
    const Int k = next_++;
    const Task task = task_;
    void* const context = context_;
    lock.unlock();
    task(context, k);
    // A shared job (the next panel of a front, on the critical path) comes before the next task.
    while (help()) {
    }
    lock.lock();
    if (++done_ == count_) {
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
    work();
  }
}

void QfxFrontTeam::runTasks(Int count, Task task, void* context) {
  if (count < 1) return;
  if (helpers_.empty() || count == 1) {
    for (Int k = 0; k < count; ++k) task(context, k);
    return;
  }
  {
    std::lock_guard<std::mutex> lock(m_);
    task_ = task, context_ = context;
    count_ = count, next_ = 0, done_ = 0;
    allDone_.store(false, std::memory_order_relaxed);
    ++generation_;
    calls_.store(generation_, std::memory_order_release);
  }
  wake_.notify_all();
  work();
  watch([&] {
    help();
    return allDone_.load(std::memory_order_acquire);
  });
  std::unique_lock<std::mutex> lock(m_);
  finished_.wait(lock, [&] { return done_ == count_; });
  task_ = nullptr, context_ = nullptr;
  count_ = 0, next_ = 0, done_ = 0;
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
