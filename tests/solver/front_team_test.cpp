// The front team's hand-out of numbered tasks: every task runs once on any team size, and a
// follow-up that waits for the first tasks runs once, after them, seeing what they wrote, while
// the team goes on with the later tasks.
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

}  // namespace
}  // namespace pelmox::testing
