// A team of threads for the work inside one large front (the extend-add of a child's update
// into the fronts above the subtrees, and the elimination of a large front, whose updates of
// 64-column blocks are too narrow for BLAS's own threads to pay for their hand-overs): the
// caller and the team's helpers take numbered tasks from a shared counter until none is left.
// The helpers start once per factorisation and, between calls, watch for the next one for a
// while before they sleep, so that the calls of a large front find them awake and a call costs
// at most a wake-up, never a thread. A task may share a job of its own (the next panel of a
// front, on the critical path) with the threads that wait meanwhile or have finished their
// tasks. A team whose helpers could not be started runs every task on the caller. Tasks must
// not throw.
#pragma once
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/types.hpp"

namespace pelmox {

// A call's tasks are taken from one atomic ticket (the call's number and the next task) rather
// than under the team's lock, so that threads taking tasks at once do not sleep on each other;
// false: every task is taken and counted under the lock. Tests turn it off to compare.
inline bool frontTeamTakesTasksWithoutLock = true;

class QfxFrontTeam {
 public:
  // A team of THREADS threads in all (the caller one of them); at least the caller.
  explicit QfxFrontTeam(Int threads);
  ~QfxFrontTeam();
  QfxFrontTeam(const QfxFrontTeam&) = delete;
  QfxFrontTeam& operator=(const QfxFrontTeam&) = delete;
  // Threads of the team, the caller included.
  Int size() const { return Int(helpers_.size()) + 1; }
  // Runs TASK(k) for k = 0..COUNT-1, each once, on the team's threads; returns when all are
  // done. Nothing is allocated.
  template <class F>
  void run(Int count, F& task) {
    runTasks(count, [](void* f, Int k) { (*static_cast<F*>(f))(k); }, &task);
  }
  // As run, and THEN() once, as soon as tasks 0..FIRST-1 have all finished (FIRST within
  // 0..COUNT), on the thread that finished the last of them: the tasks are handed out in order,
  // so THEN runs while the other threads go on with the later tasks, and no thread waits for
  // the first ones. THEN sees everything those tasks wrote.
  template <class F, class G>
  void runThen(Int count, F& task, Int first, G& then) {
    first = std::clamp<Int>(first, 0, std::max<Int>(count, 0));
    if (first == 0) {
      auto thenFirst = [&](Int k) {
        if (k == 0) then();
        else task(k - 1);
      };
      run(count + 1, thenFirst);
      return;
    }
    std::atomic<Int> finished{0};
    auto each = [&](Int k) {
      task(k);
      // The last of the first tasks to finish acquires what the others released before it.
      if (k < first && finished.fetch_add(1, std::memory_order_acq_rel) + 1 == first) then();
    };
    run(count, each);
  }
  // From inside a task of a call: runs TASK(k) for k = 0..COUNT-1, each once, on this thread
  // and on the team's threads that call help() meanwhile (those waiting for what their own
  // tasks read); returns when all are done. One shared job is open at a time: while another
  // is, the tasks run on this thread alone. Nothing is allocated.
  template <class F>
  void share(Int count, F& task) {
    shareTasks(count, [](void* f, Int k) { (*static_cast<F*>(f))(k); }, &task);
  }
  // Runs one task of the open shared job, if it has one left; whether it ran one.
  bool help();

 private:
  using Task = void (*)(void*, Int);
  void runTasks(Int count, Task task, void* context);
  void shareTasks(Int count, Task task, void* context);
  void helperLoop();
  // Takes and runs tasks of call GENERATION (the current one) until none is left.
  void work(unsigned long generation);
  // One finished task of the current call; the last one wakes the caller.
  void finishedOne();

  std::vector<std::thread> helpers_;
  std::mutex m_;
  std::condition_variable wake_, finished_;
  Task task_ = nullptr;
  void* context_ = nullptr;
  Int next_ = 0;                        // tasks of the current call taken (under the lock)
  std::atomic<Int> count_{0}, done_{0};  // tasks of the current call, finished
  // The current call's number (low 32 bits, high word) and its next task (low word), for the
  // hand-out without the lock.
  std::atomic<std::uint64_t> ticket_{0};
  unsigned long generation_ = 0;        // calls so far: a helper works once per call
  bool quit_ = false;
  // Mirrors of generation_, quit_ and (done_ == count_) that helpers and the caller watch
  // without the lock before they sleep.
  std::atomic<unsigned long> calls_{0};
  std::atomic<bool> stopping_{false}, allDone_{false};
  // The open shared job (share): its tasks, taken and finished, under its own lock; shareOpen_
  // mirrors whether one is open, for help() to look without the lock.
  std::mutex shareMutex_;
  Task shareTask_ = nullptr;
  void* shareContext_ = nullptr;
  Int shareCount_ = 0, shareNext_ = 0;
  std::atomic<Int> shareDone_{0};
  std::atomic<bool> shareOpen_{false};
};

// While it lives, BLAS runs on one thread when WHEN is true, and its thread count comes back at
// the end: the threads of a team each call BLAS with a share of the work.
class OneBlasThread {
 public:
  explicit OneBlasThread(bool when);
  ~OneBlasThread();
  OneBlasThread(const OneBlasThread&) = delete;
  OneBlasThread& operator=(const OneBlasThread&) = delete;

 private:
  int restore_ = 0;  // the thread count to set back, 0 none
};

}  // namespace pelmox
