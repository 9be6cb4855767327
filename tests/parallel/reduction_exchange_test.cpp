// Tests of the reduction task exchange: the hand-out of ready tasks with their codes, the report
// that makes parents ready, the data locations of a task's subelements, the weight of a task
// whose data lie on another node, two processes that ask for tasks at the same time, and the
// wait of a process without a reduction left for the retracking to come.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "common/split_pool_fixture.hpp"
#include "parallel/process_presence.hpp"
#include "parallel/reduction_exchange.hpp"
#include "parallel/split_exchange_support.hpp"
#include "platform/units.hpp"

namespace pelmox::testing {
namespace {

class ReductionExchange : public SplitPoolTest {
 protected:
  void TearDown() override {
    resetReductionExchange();
    SplitPoolTest::TearDown();
  }
  // Asks for a task as process (1, PROCESS); the list capacity is 100 triples.
  std::array<Int, kTaskWords> ask(Int process, Int& N, std::vector<Int>& list, Int& status) {
    std::array<Int, kTaskWords> task{};
    N = 100;
    list.assign(300, 0);
    PIWP85({1, process}, task, N, list, status);
    return task;
  }
};

// Two leaves of work 10 and 20 under the top type 3, which waits for both.
const std::vector<PoolTask> kTwoLeaves = {
    {1, 1, 10, 0, 3, {}}, {2, 1, 20, 0, 3, {}}, {3, 2, 5, 2, 0, {1, 2}}};

TEST_F(ReductionExchange, HandOutGivesTheReadyTaskOrSaysWhyNone) {
  struct Case {
    const char* what;
    std::vector<PoolTask> tasks;
    std::vector<std::pair<Int, Int>> states;  // (type, state) set before asking
    Int code;
  } cases[] = {
      {"a fresh pool hands out the leaf of most work", kTwoLeaves, {}, 2},
      {"every record in state 0 and none ready", {{1, 1, 10, 1, 0, {}}}, {}, -1},
      {"the ready work is held by others", kTwoLeaves, {{1, -1}, {2, -1}}, -3},
      {"a left-out task counts as not waiting", {{1, 1, 10, 1, 0, {}}, {2, 1, 5, 1, 0, {}}},
       {{2, -9}}, -3},
  };
  for (const Case& c : cases) {
    layOutPool(c.tasks, 2, 1);
    for (auto [type, state] : c.states) shpool.word(recordOfTask(type), 1) = state;
    Int N = 0, status = 0;
    std::vector<Int> list;
    const auto task = ask(1, N, list, status);
    EXPECT_EQ(status, 0) << c.what;
    EXPECT_EQ(task[0], c.code) << c.what;
    if (c.code > 0) {
      const Int r = recordOfTask(c.code);
      EXPECT_EQ(shpool.word(r, 1), -1) << c.what << ": handed out";
      EXPECT_EQ(shpool.word(r, 8), 1) << c.what << ": node of the process";
      EXPECT_EQ(shpool.word(r, 9), 1) << c.what << ": process index";
      EXPECT_GE(shpool.word(r, 18), 0) << c.what << ": time of the hand-out";
      EXPECT_EQ(shpool.word(r, 7), c.code) << c.what << ": its own data set";
      EXPECT_EQ(task[7], 20) << c.what << ": its work";
      EXPECT_EQ(task[8], 1000) << c.what << ": the process speed, NODEPM+SPEED / 1000";
      EXPECT_EQ(N, 0) << c.what << ": a leaf has no subelements";
    }
  }
}

TEST_F(ReductionExchange, ReportMakesTheParentReadyOnce) {
  layOutPool({{1, 1, 10, 0, 3, {}}, {3, 2, 5, 1, 0, {1}}}, 2, 1);
  Int e = 0;
  SAVS85("OPEN+NEW", e);
  ASSERT_EQ(e, 0);
  Int N = 0, status = 0;
  std::vector<Int> list;
  ASSERT_EQ(ask(1, N, list, status)[0], 1);
  struct Case {
    const char* what;
    Int task, state, status, parentOpen;
    bool negative;
  } cases[] = {
      {"first report of the leaf", 1, 2, 0, 0, false},
      {"second report of the leaf", 1, 2, 0, 0, true},
      {"a task not in the pool", 9, 2, -10, 0, false},
      {"the top type", 3, 2, 1, 0, false},
  };
  for (const Case& c : cases) {
    restart(7);
    UPPD85(c.state, c.task, status);
    EXPECT_EQ(status, c.status) << c.what;
    EXPECT_EQ(shpool.word(recordOfTask(3), 12), c.parentOpen) << c.what;
    EXPECT_EQ(has(7, "Negative dependency encountered"), c.negative) << c.what;
    if (c.status == -10) {
      EXPECT_TRUE(has(7, " *** ERROR RETURN FROM UPPS85 *** ")) << c.what;
      EXPECT_TRUE(has(7, "     Error from label 7010")) << c.what;
    } else {
      EXPECT_EQ(shpool.word(recordOfTask(c.task), 1), c.state) << c.what;
    }
  }
  // The next request hands out the top, now ready, with the location of its subelement.
  shpool.word(recordOfTask(3), 1) = 0;
  const auto task = ask(1, N, list, status);
  EXPECT_EQ(task[0], 3);
  ASSERT_EQ(N, 1);
  EXPECT_EQ((std::vector<Int>{list[0], list[1], list[2]}), (std::vector<Int>{1, 1, 1}))
      << "data set, directory and node of the subelement";
}

TEST_F(ReductionExchange, TaskIsGivenTheElementNumbersUpToTheNextTasksRunningNumber) {
  // Running numbers 1, 7, 9 (the pool creation's 1 + 2 x (w6 + 1) for a first-level type of
  // w6 = 2, then 2 x 1 for one of w6 = 0); the last task's numbers have no bound.
  layOutPool(kTwoLeaves, 2, 1);
  shpool.word(recordOfTask(2), 4) = 7;
  shpool.word(recordOfTask(3), 4) = 9;
  struct Case {
    Int type, given;
  } cases[] = {{1, 6}, {2, 2}, {3, -1}, {4, -1}};
  for (const Case& c : cases) EXPECT_EQ(taskElementNumbers(c.type), c.given) << "type " << c.type;
}

TEST_F(ReductionExchange, RunKindsThatOwnNoPoolLeaveEverythingAlone) {
  layOutPool(kTwoLeaves, 2, 1);
  struct Case {
    Int kind;
  } cases[] = {{5}, {0}};
  for (const Case& c : cases) {
    putNamedInteger("PARCOM+IPAR1", c.kind);
    Int status = 7;
    PUTS00(2, 1, status);
    EXPECT_EQ(status, 0) << "run kind " << c.kind;
    EXPECT_EQ(shpool.word(recordOfTask(1), 1), 0) << "run kind " << c.kind;
  }
  putNamedInteger("PARCOM+IPAR1", 5);
  std::array<Int, kTaskWords> task{};
  task.fill(42);
  std::vector<Int> list(300, 42);
  Int N = 100, status = 7;
  GETS00({1, 1}, task, N, list, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(task[0], 42) << "the task record is left untouched";
  EXPECT_EQ(list[0], 42);
}

TEST_F(ReductionExchange, TaskOnAnotherNodeWeighsHalfAsMuchAgain) {
  layOutPool({{1, 1, 10, 0, 0, {}}}, 1, 1);
  const Int r = recordOfTask(1);
  shpool.word(r, 10) = 1;  // directory 1 of node 2
  shpool.word(r, 11) = 2;
  Int N = 0, status = 0;
  std::vector<Int> list;
  const auto task = ask(1, N, list, status);
  ASSERT_EQ(task[0], 1);
  EXPECT_EQ(task[4], 2) << "node of the task's data";
  EXPECT_EQ(shpool.word(shpool.word(1, kHeadIphis), 1), 15) << "10 becomes 15";
}

TEST_F(ReductionExchange, RepeatedSubelementTypeGivesOneLocation) {
  layOutPool({{1, 1, 10, 0, 3, {}}, {2, 1, 10, 0, 3, {}}, {3, 2, 5, 0, 0, {1, 1, 2}}}, 2, 1);
  for (Int t : {1, 2}) {
    shpool.word(recordOfTask(t), 7) = t;
    shpool.word(recordOfTask(t), 10) = 1;
    shpool.word(recordOfTask(t), 11) = 1;
  }
  const Int top = recordOfTask(3);
  struct Case {
    Int capacity, count;
  } cases[] = {{100, 2}, {1, -1}};
  for (const Case& c : cases) {
    std::vector<Int> list(300, 0);
    Int N = c.capacity;
    DDSLOC(3, 3, shpool.word(top, 22), shpool.word(top, 23), kPoolWords, N, list);
    EXPECT_EQ(N, c.count) << "capacity " << c.capacity;
    if (c.count == 2) {
      EXPECT_EQ(list[0], 1);
      EXPECT_EQ(list[3], 2);
    }
  }
}

// Two processes ask for tasks of one administration file at the same time: each of 200 ready
// tasks goes to exactly one of them.
TEST_F(ReductionExchange, TwoProcessesAskingAtOnceShareEveryTaskOnce) {
  std::vector<PoolTask> tasks;
  for (Int t = 1; t <= 200; ++t) tasks.push_back({t, 1, 10, 0, 0, {}});
  layOutPool(tasks, 1, 2);
  const std::multiset<Int> taken = takenByTwoProcesses(folder.path(), [](Int process, Int& t) {
    std::array<Int, kTaskWords> task{};
    std::vector<Int> list(300, 0);
    Int N = 100, status = 0;
    GETS00({1, process}, task, N, list, status);
    t = task[0];
    return status == 0 && task[0] >= 0;
  });
  EXPECT_EQ(taken.size(), 200u) << "every task handed out once";
  EXPECT_EQ(std::set<Int>(taken.begin(), taken.end()).size(), 200u) << "no task twice";
}

// A process without a reduction left stays for the retracking while the top (type 3) is still
// to be solved by processes that live: this process (slot 1) lives, slot 2 holds no mark.
TEST_F(ReductionExchange, ProcessWaitsForTheRetrackingOnlyWhileLiveProcessesHoldTheTop) {
  struct Case {
    const char* name;
    Int leafState, leafProcess, topState, top;
    bool waits;
  } cases[] = {
      {"a leaf in the hands of a live process, the top waiting", -1, 1, 0, 3, true},
      {"the top in the hands of a live process", 2, 1, -1, 3, true},
      {"a leaf in the hands of a process that is gone", -1, 2, 0, 3, false},
      {"the top in the hands of a process that is gone", 2, 2, -1, 3, false},
      {"the top reported: its retracking is pooled, or there is none", 2, 1, 2, 3, false},
      {"no record of the run's top", -1, 1, 0, 9, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    layOutPool(kTwoLeaves, 2, 2);
    Int e = 0;
    SAVS85("OPEN+NEW", e);
    SAVS85("DUMP", e);
    SAVS85("CLOSE", e);
    ASSERT_EQ(e, 0);
    ASSERT_EQ(markThisProcessPresent(1), 0);
    putNamedInteger("PARCOM+DDSTOP", c.top);
    const Int leaf = recordOfTask(1), top = recordOfTask(3);
    shpool.word(leaf, 1) = c.leafState;
    shpool.word(top, 1) = c.topState;
    for (const Int r : {leaf, top}) {
      shpool.word(r, 8) = 1;  // node
      shpool.word(r, 9) = c.leafProcess;
    }
    EXPECT_EQ(retrackingToComeFromLiveProcesses(), c.waits);
    resetProcessPresence();
    closeUnit(25);
  }
}

}  // namespace
}  // namespace pelmox::testing

namespace pelmox::testing {
namespace {

// The BLAS threads of the processes of a split run on one computer: the cores shared out, and
// the user's own setting left alone.
TEST(SplitRunBlasThreads, ProcessesShareTheCoresUnlessTheUserFixedTheCount) {
  const char* names[] = {"OPENBLAS_NUM_THREADS", "GOTO_NUM_THREADS", "OMP_NUM_THREADS"};
  std::vector<std::pair<std::string, std::string>> saved;
  for (const char* n : names) {
    if (const char* v = std::getenv(n)) saved.emplace_back(n, v);
    ::unsetenv(n);
  }
  const long cores = ::sysconf(_SC_NPROCESSORS_ONLN);
  EXPECT_EQ(blasThreadShare(1), 0) << "one process keeps the library's count";
  EXPECT_EQ(blasThreadShare(2), std::max<long>(1, cores / 2));
  EXPECT_EQ(blasThreadShare(4 * cores), 1) << "more processes than cores: one thread each";
  for (const char* n : names) {
    ::setenv(n, "3", 1);
    EXPECT_EQ(blasThreadShare(2), 0) << n << " set by the user";
    ::unsetenv(n);
  }
  for (const auto& [n, v] : saved) ::setenv(n.c_str(), v.c_str(), 1);
}

}  // namespace
}  // namespace pelmox::testing
