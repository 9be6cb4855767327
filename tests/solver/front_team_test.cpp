// The front team's hand-out of numbered tasks: every task runs once on any team size, and a
// follow-up that waits for the first tasks runs once, after them, seeing what they wrote, while
// the team goes on with the later tasks; a job shared from inside a task runs each of its tasks
// once, with the threads that help meanwhile, and its caller sees what they wrote.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "solver/factorisation/front_team.hpp"

namespace pelmox::testing {
namespace {

TEST(FrontTeam, EveryTaskRunsOnce) {
  for (const Int threads : {Int(1), Int(2), Int(4)}) {
    QfxFrontTeam team(threads);
    EXPECT_EQ(team.size(), threads);
    for (const Int count : {Int(0), Int(1), Int(2), Int(7), Int(500)}) {
      SCOPED_TRACE(::testing::Message() << threads << " threads, " << count << " tasks");
      std::vector<std::atomic<int>> runs(std::size_t(count) + 1);
      auto task = [&](Int k) { runs[std::size_t(k)].fetch_add(1); };
      team.run(count, task);
      for (Int k = 0; k < count; ++k) EXPECT_EQ(runs[std::size_t(k)].load(), 1) << "task " << k;
      EXPECT_EQ(runs[std::size_t(count)].load(), 0);
    }
  }
}

TEST(FrontTeam, TheFollowUpRunsOnceAfterTheFirstTasks) {
  // Each task writes its own word (plain stores); the follow-up adds the words of the first
  // FIRST tasks, which must all be there, and counts how many of them had run.
  struct Case {
    Int threads, count, first;
  };
  const Case cases[] = {{1, 10, 3}, {2, 10, 0}, {2, 10, 10}, {3, 1, 1}, {4, 200, 17}, {4, 200, 199},
                        {4, 5, 9} /* FIRST beyond COUNT: after all of them */, {4, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.threads << " threads, " << c.count << " tasks, first " << c.first);
    QfxFrontTeam team(c.threads);
    for (int round = 0; round < 20; ++round) {
      std::vector<Int> word(std::size_t(c.count) + 1, 0);
      std::vector<std::atomic<int>> runs(std::size_t(c.count) + 1);
      auto task = [&](Int k) {
        word[std::size_t(k)] = k + 1;
        runs[std::size_t(k)].fetch_add(1);
      };
      std::atomic<int> followUps{0};
      Int sum = -1;
      auto then = [&] {
        followUps.fetch_add(1);
        sum = 0;
        for (Int k = 0; k < std::min(c.first, c.count); ++k) sum += word[std::size_t(k)];
      };
      team.runThen(c.count, task, c.first, then);
      const Int n = std::min(c.first, c.count);
      ASSERT_EQ(followUps.load(), 1);
      ASSERT_EQ(sum, n * (n + 1) / 2) << "round " << round;
      for (Int k = 0; k < c.count; ++k) ASSERT_EQ(runs[std::size_t(k)].load(), 1) << "task " << k;
    }
  }
}

TEST(FrontTeam, TheLaterTasksGoOnWhileTheFollowUpRuns) {
  // The follow-up of the first task waits for the last task to start: it can only end when
  // another thread takes the later tasks meanwhile. A follow-up that held the hand-out up
  // would wait for ever; it gives up after a minute instead.
  QfxFrontTeam team(2);
  ASSERT_EQ(team.size(), 2);
  const Int count = 50;
  std::atomic<bool> lastStarted{false};
  auto task = [&](Int k) {
    if (k == count - 1) lastStarted.store(true);
  };
  bool seen = false;
  auto then = [&] {
    const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!lastStarted.load() && std::chrono::steady_clock::now() < until) std::this_thread::yield();
    seen = lastStarted.load();
  };
  team.runThen(count, task, 1, then);
  EXPECT_TRUE(seen);
}

TEST(FrontTeam, ASharedJobRunsEachTaskOnceWithTheThreadsThatHelp) {
  // Task 0 of a call shares a job of COUNT tasks (plain stores of their own words) and then adds
  // the words; the other tasks of the call wait for it, helping meanwhile. The job's first task,
  // on the sharing thread, waits (a minute at most) until a task of the job has run on another:
  // on a team with helpers they must take part. A job shared while one is open runs on its
  // caller.
  struct Case {
    Int threads, count;
  };
  const Case cases[] = {{1, 0}, {1, 5}, {2, 1}, {2, 2}, {3, 9}, {4, 300}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.threads << " threads, " << c.count << " shared tasks");
    QfxFrontTeam team(c.threads);
    for (int round = 0; round < 10; ++round) {
      std::vector<Int> word(std::size_t(c.count) + 1, 0);
      std::vector<std::atomic<int>> runs(std::size_t(c.count) + 1);
      std::atomic<bool> elsewhere{false}, shared{false};
      std::thread::id owner;
      std::atomic<int> inner{0};
      auto job = [&](Int k) {
        if (k == 0 && c.threads > 1 && c.count > 1 && std::this_thread::get_id() == owner) {
          const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(1);
          while (!elsewhere.load() && std::chrono::steady_clock::now() < until) std::this_thread::yield();
        }
        if (std::this_thread::get_id() != owner) elsewhere.store(true);
        word[std::size_t(k)] = k + 1;
        runs[std::size_t(k)].fetch_add(1);
        if (k == 1) {
          auto nested = [&](Int) { inner.fetch_add(1); };
          team.share(3, nested);
        }
      };
      Int sum = -1;
      auto task = [&](Int k) {
        if (k == 0) {
          owner = std::this_thread::get_id();
          team.share(c.count, job);
          sum = 0;
          for (Int j = 0; j < c.count; ++j) sum += word[std::size_t(j)];
          shared.store(true);
          return;
        }
        while (!shared.load())
          if (!team.help()) std::this_thread::yield();
      };
      team.run(4, task);
      ASSERT_EQ(sum, c.count * (c.count + 1) / 2) << "round " << round;
      for (Int k = 0; k < c.count; ++k) ASSERT_EQ(runs[std::size_t(k)].load(), 1) << "task " << k;
      ASSERT_EQ(runs[std::size_t(c.count)].load(), 0);
      EXPECT_EQ(inner.load(), c.count > 1 ? 3 : 0);
      if (c.threads > 1 && c.count > 1) {
        EXPECT_TRUE(elsewhere.load()) << "no helper ran a task of the job";
      }
      EXPECT_FALSE(team.help()) << "a job left open";
    }
  }
}

TEST(FrontTeam, CallsInARowRunEachTaskOnceWithTheirOwnTask) {
  // Calls one right after the other, of varying task counts, each with a task of its own that
  // counts into the call's own row; the first task of every fifth call is slow, so that helpers
  // still look at a call while the caller starts the next. A helper that took a task of a call
  // with the task of the one before would count into the wrong row, or a task twice. With the
  // tasks taken from the ticket and under the lock alike.
  struct Restore {
    ~Restore() { frontTeamTakesTasksWithoutLock = true; }
  } restore;
  for (const bool withoutLock : {true, false}) {
    frontTeamTakesTasksWithoutLock = withoutLock;
    for (const Int threads : {Int(2), Int(4)}) {
      SCOPED_TRACE(::testing::Message() << threads << " threads, " << (withoutLock ? "ticket" : "lock"));
      QfxFrontTeam team(threads);
      const int calls = 3000;
      std::vector<std::vector<std::atomic<int>>> runs(calls);
      for (int c = 0; c < calls; ++c) {
        const Int count = 1 + c % 9;
        runs[std::size_t(c)] = std::vector<std::atomic<int>>(std::size_t(count));
        auto task = [&, c](Int k) {
          if (k == 0 && c % 5 == 0) std::this_thread::sleep_for(std::chrono::microseconds(20));
          runs[std::size_t(c)][std::size_t(k)].fetch_add(1);
        };
        team.run(count, task);
        for (Int k = 0; k < count; ++k)
          ASSERT_EQ(runs[std::size_t(c)][std::size_t(k)].load(), 1) << "call " << c << ", task " << k;
      }
    }
  }
}

}  // namespace
}  // namespace pelmox::testing
