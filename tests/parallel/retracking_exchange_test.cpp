// Tests of the retracking task exchange: the retracking section written and read as a block,
// the hand-out that waits for a task's mother and keeps data sets in one hand, the report that
// releases held tasks, the reaction marks and sums, a damaged group count, two processes
// that take retracking tasks at the same time through the administration file, a wait for a
// process that is gone, the reaction sums and mark that reach the file together or not at
// all when the process is killed between them, and the reaction sums of the tables added in
// the order of the retracking tree whatever the order the tasks end in.
#include "parallel/retracking_exchange.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <bit>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "common/split_pool_fixture.hpp"
#include "parallel/process_presence.hpp"
#include "parallel/reaction_sum_shares.hpp"
#include "parallel/reduction_exchange.hpp"
#include "parallel/split_exchange_support.hpp"
#include "parallel/task_lists.hpp"

namespace pelmox::testing {
namespace {

// A retracking record as the retracking start-up writes it: element, data set, the task that
// must be done first, type and superelement number.
struct RetrackTask {
  Int state, element, dataSet, after, type, number;
};

class RetrackExchange : public SplitPoolTest {
 protected:
  void TearDown() override {
    resetReductionExchange();
    SplitPoolTest::TearDown();
  }
  // A pool with one reduction record per type 1..TYPES (data set = type, directory 1, node 1)
  // and the retracking section TASKS behind it, created through LIST00 as the start-up does.
  void layOut(const std::vector<RetrackTask>& tasks, Int types = 4, Int ncpu = 1) {
    std::vector<PoolTask> reduction;
    for (Int t = 1; t <= types; ++t) reduction.push_back({t, 1, 10 * t, 0, 0, {}});
    layOutPool(reduction, 1, ncpu);
    for (Int t = 1; t <= types; ++t) {
      const Int r = recordOfTask(t);
      shpool.word(r, 7) = t;
      shpool.word(r, 10) = 1;
      shpool.word(r, 11) = 1;
      shpool.word(r, 24) = 100 * t;
    }
    std::vector<Int> block;
    for (std::size_t i = 0; i < tasks.size(); ++i) {
      std::array<Int, kPoolWords> w{};
      const RetrackTask& t = tasks[i];
      w[0] = t.state;
      w[1] = t.element;
      w[2] = Int(i) + 1;
      w[4] = t.dataSet;
      w[6] = t.after;
      w[12] = t.type;
      w[18] = t.number;
      block.insert(block.end(), w.begin(), w.end());
    }
    block[24] = 2;  // two GRF records
    Int len = Int(block.size()), e = 0;
    LIST01("PUT", "RETRACKING+NEW", len, block.data());
    ASSERT_EQ(e, 0);
  }
  Int rec(Int task) { return shpool.word(1, kHeadIprs) + task - 1; }
  Int state(Int task) { return shpool.word(rec(task), 1); }
  // Asks for a task as process (1, PROCESS): the task number handed out, or the -1/-2 code.
  Int ask(Int process = 1) {
    std::array<Int, kRetrackResultWords> result{};
    std::array<Int, 3> dirs{};
    Int status = 7;
    PIPR72({1, process}, result, dirs, status);
    EXPECT_EQ(status, 0);
    if (result[16] < 0) {
      EXPECT_EQ(result[17], result[16]);
      EXPECT_EQ(dirs[1], result[16]);
      return result[16];
    }
    return result[2];
  }
  void report(Int task) {
    Int status = 7;
    UPPR72(task, status);
    EXPECT_EQ(status, 0);
  }
};

// The top (done) with a mother of two children below it.
const std::vector<RetrackTask> kTree = {
    {3, 10, 4, 0, 4, 1}, {0, 11, 3, 1, 3, 2}, {0, 12, 1, 2, 1, 3}, {0, 13, 2, 2, 2, 4}};

TEST_F(RetrackExchange, SectionIsWrittenAndReadAsOneBlock) {
  layOut(kTree);
  const Int iprs = shpool.word(1, kHeadIprs);
  EXPECT_EQ(shpool.word(1, kHeadIpre), iprs + 3) << "four records";
  EXPECT_EQ(shpool.word(2, kHeadIpre) - shpool.word(2, kHeadIprs), 3) << "the second header too";
  EXPECT_EQ(shpool.word(1, kHeadGrfFirst), iprs + 4) << "GRF records behind the section";
  EXPECT_EQ(shpool.word(1, kHeadGrfLast), iprs + 5) << "two of them";
  std::vector<Int> back(4 * kPoolWords + 10, -5);
  Int len = 0, e = 0;
  LIST00("GET", "RETRACKING", len, back.data(), e);
  EXPECT_EQ(e, 0);
  ASSERT_EQ(len, 4 * kPoolWords);
  for (std::size_t i = 0; i < kTree.size(); ++i) {
    EXPECT_EQ(back[i * kPoolWords + 1], kTree[i].element) << "record " << i + 1;
    EXPECT_EQ(back[i * kPoolWords + 6], kTree[i].after) << "record " << i + 1;
    EXPECT_EQ(back[i * kPoolWords + 18], kTree[i].number) << "record " << i + 1;
  }
  LIST00("GET", "REDUCTION", len, back.data(), e);
  EXPECT_EQ(len, 4 * kPoolWords) << "one record per reduction task";
}

TEST_F(RetrackExchange, ChildIsHandedOutOnlyAfterItsMotherIsReported) {
  layOut(kTree);
  std::array<Int, kRetrackResultWords> result{};
  std::array<Int, 3> dirs{};
  Int status = 0;
  shpool.word(1, kHeadTopValue) = 77;
  PIPR72({1, 1}, result, dirs, status);
  ASSERT_EQ(result[2], 2) << "the mother is the only ready task";
  EXPECT_EQ(result[28], 77) << "header word 19 in word 29";
  EXPECT_EQ(result[16], 1) << "directory of the mother's data set";
  EXPECT_EQ(result[19], 10) << "word 20: element of the first record";
  EXPECT_EQ(result[20], 4) << "word 21: data set of the first record";
  EXPECT_EQ(state(2), -3);
  EXPECT_EQ(shpool.word(rec(2), 15), 1) << "node of the taker";
  EXPECT_EQ(ask(2), -1) << "the children wait for their mother, none is held";
  report(2);
  EXPECT_EQ(state(2), 3);
  std::set<Int> children{ask(1), ask(2)};
  EXPECT_EQ(children, (std::set<Int>{3, 4})) << "both children after the report";
  EXPECT_EQ(ask(1), -1) << "nothing left";
}

TEST_F(RetrackExchange, DataSetInHandKeepsOtherTasksOfItBack) {
  // Tasks 2 and 3 share data set 5; task 4 uses data set 5 as its second data set.
  layOut({{3, 10, 4, 0, 4, 1}, {0, 11, 5, 0, 1, 2}, {0, 12, 5, 0, 2, 3}, {0, 13, 6, 0, 3, 4}});
  shpool.word(rec(4), 8) = 5;
  const Int first = ask();
  ASSERT_TRUE(first == 2 || first == 3) << first;
  EXPECT_EQ(ask(), -1) << "the other task of data set 5 and the task reading it stay back";
  report(first);
  EXPECT_GT(ask(), 0);
}

TEST_F(RetrackExchange, HeldTasksGiveMinusTwoAndAreReleasedByTheReport) {
  layOut({{3, 10, 4, 0, 4, 1}, {0, 11, 1, 0, 1, 2}, {-10, 12, 2, 2, 2, 3}});
  EXPECT_EQ(ask(), 2);
  EXPECT_EQ(ask(), -2) << "a held task remains";
  report(3);
  EXPECT_EQ(state(3), -10) << "reporting a task not in hand changes nothing";
  report(2);
  EXPECT_EQ(state(3), 0) << "released by the report of task 2";
  EXPECT_EQ(ask(), 3);
  report(-1);  // a failed task's report
  EXPECT_EQ(state(3), -3);
}

TEST_F(RetrackExchange, RestartedRetrackingIsPreparedAnewWithoutLosingTasksInHand) {
  layOut(kTree);
  shpool.word(1, kHeadRestart) = kRetrackToPrepare;
  EXPECT_EQ(ask(1), 2) << "only the first process to ask the reduction pool prepares";
  std::array<Int, kTaskWords> task{};
  std::vector<Int> list(300, 0);
  Int N = 100, e = 0;
  PIWP85({1, 2}, task, N, list, e);
  ASSERT_EQ(task[6], 1) << "the preparing process";
  EXPECT_EQ(ask(2), -2) << "no task is handed out while the retracking is prepared";
  // The pool goes to the administration file, where the preparation and the other processes
  // change it under its lock.
  SAVS85("OPEN+NEW", e);
  SAVS85("DUMP", e);
  SAVS85("CLOSE", e);
  ASSERT_EQ(e, 0);
  // The preparation marks every record anew; the task in the hands of process 1 stays there.
  Int status = 7;
  remarkRetrackingList(
      [](std::vector<Int>& records) {
        for (std::size_t at = 0; at < records.size(); at += kPoolWords) records[at] = at == 0 ? 3 : 0;
        return Int(0);
      },
      status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(state(2), -3) << "handed out before the preparation";
  EXPECT_EQ(state(3), 0);
  remarkRetrackingList([](std::vector<Int>& records) { records.assign(3, 0); return Int(0); }, status);
  EXPECT_EQ(status, -1) << "a changed length is not written";
  remarkRetrackingList([](std::vector<Int>&) { return Int(-4); }, status);
  EXPECT_EQ(status, -4);
  EXPECT_EQ(state(1), 3) << "nothing written after a failed marking";
  endRetrackingPreparation(status);
  EXPECT_EQ(shpool.word(1, kHeadRestart), 0);
  EXPECT_EQ(ask(2), -1) << "tasks again once prepared: the children wait for their mother";
  report(2);
  EXPECT_GT(ask(2), 2);
}

TEST_F(RetrackExchange, GroupMembersFollowTheirLeaderAndADamagedCountStaysInTheSection) {
  // Task 2 leads a group of itself and two members (element below 0) of data set 5.
  layOut({{3, 10, 4, 0, 4, 1}, {0, 11, 5, 0, 1, 2}, {0, -1, 5, 0, 2, 3}, {0, -1, 5, 0, 2, 4}});
  for (Int t = 2; t <= 4; ++t) shpool.word(rec(t), 8) = 5;
  shpool.word(rec(2), 9) = 3;
  shpool.word(rec(2), 10) = 2;
  EXPECT_EQ(ask(), 2);
  EXPECT_EQ(state(3), -3);
  EXPECT_EQ(state(4), -3);
  report(2);
  EXPECT_EQ(state(3), 3);
  EXPECT_EQ(state(4), 3);
  // A damaged count reaching far beyond the section only touches the section.
  layOut({{3, 10, 4, 0, 4, 1}, {0, 11, 5, 0, 1, 2}});
  shpool.word(rec(2), 8) = 5;
  shpool.word(rec(2), 9) = 1000000;
  shpool.word(rec(2), 10) = -7;
  const std::vector<Int> grf(shpool.words.begin() + (rec(3) - 1) * kPoolWords,
                             shpool.words.begin() + (rec(3) + 1) * kPoolWords);
  EXPECT_EQ(ask(), 2);
  report(2);
  EXPECT_EQ(state(2), 3);
  EXPECT_EQ(std::vector<Int>(shpool.words.begin() + (rec(3) - 1) * kPoolWords,
                             shpool.words.begin() + (rec(3) + 1) * kPoolWords),
            grf)
      << "the GRF records behind the section are untouched";
}

TEST_F(RetrackExchange, ReactionMarksAndSumsLandInTheirRecords) {
  layOut(kTree);
  struct Mark {
    Int element, number, markedTask;
  } marks[] = {{0, 3, 3}, {10, 99, 1}};
  for (const Mark& m : marks) {
    MARK01(m.element, m.number);
    EXPECT_EQ(shpool.word(rec(m.markedTask), 23), 10) << "number " << m.number;
  }
  EXPECT_EQ(shpool.word(rec(4), 23), 0) << "the last record is never searched";
  const Real sums[6] = {1.5, -2.0, 0.25, 0, 0, 6.0e2};
  RSUM01(2, 7, 1, 3, sums);
  RSUM01(2, 7, 1, 3, sums);
  const Int grf = shpool.word(1, kHeadGrfFirst) + 1;
  for (int k = 0; k < 6; ++k)
    EXPECT_EQ(std::bit_cast<Real>(shpool.word(grf, k + 1)), 2 * sums[k]) << "sum " << k + 1;
  EXPECT_EQ(std::bit_cast<Real>(shpool.word(grf, 10)), 7.0);
  EXPECT_EQ(std::bit_cast<Real>(shpool.word(grf, 12)), 3.0);
  const std::vector<Int> before(shpool.words.begin(), shpool.words.begin() + 40 * kPoolWords);
  RSUM01(3, 7, 1, 3, sums);  // beyond the two GRF records
  EXPECT_EQ(std::vector<Int>(shpool.words.begin(), shpool.words.begin() + 40 * kPoolWords), before);
}

TEST_F(RetrackExchange, TwoProcessesTakingTasksAtOnceRetrackEachOnce) {
  std::vector<RetrackTask> tasks{{3, 10, 1000, 0, 1000, 1}};
  for (Int t = 2; t <= 120; ++t) tasks.push_back({0, 10 + t, 1000 + t, 1, 1000 + t, t});
  layOut(tasks, 4, 2);
  const std::multiset<Int> taken = takenByTwoProcesses(folder.path(), [](Int process, Int& t) {
    std::array<Int, kRetrackResultWords> result{};
    std::array<Int, 3> dirs{};
    Int status = 0;
    GETR00({1, process}, result, dirs, status);
    if (status != 0 || result[16] < 0) return false;
    t = result[2];
    PUTR00(t, status);
    return true;
  });
  EXPECT_EQ(taken.size(), 119u) << "every waiting task handed out";
  EXPECT_EQ(std::set<Int>(taken.begin(), taken.end()).size(), 119u) << "no task twice";
  Int e = 0;
  reloadPool(e);
  for (Int t = 2; t <= 120; ++t) EXPECT_EQ(state(t), 3) << "task " << t << " reported";
}

TEST_F(RetrackExchange, WaitForAProcessThatIsGoneEndsInsteadOfWaitingForever) {
  // Task 2 is in the hands of process 2; tasks 3 and 4 wait for it, so process 1 is told to
  // wait (-2) for as long as process 2 lives. A process is alive while it holds its byte of the
  // run's process file; here the test holds it for process 2 (the system lets a killed
  // process's byte go).
  struct Case {
    const char* name;
    bool preparing;       // header word 15 is 2: a restarted run's retracking is prepared
    bool holderPresent;   // process 2's byte (or the preparation byte) is held
    Int status, result;   // GETR00's status and result word 17
    const char* line;     // the line that names what is gone ("" none)
  };
  const Case cases[] = {
      {"holder alive: nothing to hand out now", false, true, 0, -1, ""},
      {"holder gone", false, false, kRetrackHolderGone, 0,
       "     PROCESS  2 OF NODE  1 HAS ENDED WITHOUT REPORTING RETRACKING TASK    2"},
      {"preparation held", true, true, 0, -2, ""},
      {"preparation gone", true, false, kRetrackHolderGone, 0,
       "     THE PROCESS PREPARING THE RETRACKING OF THE RESTARTED RUN HAS ENDED"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    layOut(kTree, 4, 2);
    ASSERT_EQ(ask(2), 2);
    if (c.preparing) shpool.word(1, kHeadRestart) = kRetrackPreparing;
    Int e = 0;
    SAVS85("OPEN+NEW", e);
    SAVS85("DUMP", e);
    SAVS85("CLOSE", e);
    ASSERT_EQ(e, 0);
    std::filesystem::remove(processFilePath());
    PresenceMark other;
    if (c.holderPresent) {
      ASSERT_EQ(other.hold(processFilePath(), c.preparing ? kPreparationByte : 2), 0);
    }
    // Process 1 asks: it marks itself present (slot 1) and looks at the holders under the lock.
    restart(7);
    std::array<Int, kRetrackResultWords> result{};
    std::array<Int, 3> dirs{};
    Int status = 7;
    GETR00({1, 1}, result, dirs, status);
    EXPECT_EQ(status, c.status);
    if (c.status == 0) {
      EXPECT_EQ(result[16], c.result) << "nothing handed out";
    }
    EXPECT_EQ(has(7, "*** ERROR RETURN FROM GETR00 ***"), c.status != 0);
    if (*c.line) {
      EXPECT_TRUE(has(7, c.line)) << c.line;
      EXPECT_TRUE(has(7, "     THE SPLIT RUN CAN BE RESTARTED WITH  REST    0        1."));
    }
    reloadPool(e);
    EXPECT_EQ(state(2), -3) << "the task in hand stays for the restart to hand back";
    EXPECT_EQ(state(3), 0);
    other.release();
    resetReductionExchange();
    closeUnit(25);
  }
}

TEST_F(RetrackExchange, PresenceByteIsHeldUntilItsProcessEndsHoweverItEnds) {
  // A forked process marks slot 3 present and ends: by exit, or killed. Its byte goes with it.
  layOut(kTree, 4, 3);
  Int e = 0;
  SAVS85("OPEN+NEW", e);
  SAVS85("DUMP", e);
  SAVS85("CLOSE", e);
  for (const bool killed : {false, true}) {
    SCOPED_TRACE(killed ? "killed" : "exits");
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(ready[0]);
      const int r = markThisProcessPresent(3);
      const char byte = r == 0 ? 'y' : 'n';
      if (write(ready[1], &byte, 1) != 1) _exit(3);
      pause();  // until the test ends it
      _exit(0);
    }
    close(ready[1]);
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    close(ready[0]);
    EXPECT_EQ(byte, 'y');
    EXPECT_TRUE(slotPresent(3)) << "while it lives";
    EXPECT_FALSE(slotPresent(4)) << "a slot that no process holds";
    kill(pid, killed ? SIGKILL : SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_FALSE(slotPresent(3)) << "once it has ended";
  }
}

TEST_F(RetrackExchange, ReactionSumsAndTheirMarkReachTheFileTogetherOrNotAtAll) {
  std::vector<ReactionSumReport> reports(2);
  reports[0] = {1, 0, 1, {0.0, 0.0, -6.0e2, 0.0, 4.8e3, 0.0}};
  reports[1] = {2, 0, 2, {0.0, 0.0, -4.0e2, 0.0, 3.2e3, 0.0}};
  // A process killed inside the change: after the mark and before the sums, or while it
  // rewrites the file (the file left half written). The next change, by any process, finds
  // the file as it was before: neither the mark nor the sums.
  struct Case {
    const char* name;
    bool tornFile;
  };
  for (const Case c : {Case{"killed between the mark and the sums", false},
                       Case{"killed while the file is rewritten", true}}) {
    SCOPED_TRACE(c.name);
    layOut(kTree);
    Int e = 0;
    SAVS85("OPEN+NEW", e);
    SAVS85("DUMP", e);
    SAVS85("CLOSE", e);
    ASSERT_EQ(e, 0);
    const Int grf = shpool.word(1, kHeadGrfFirst);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      if (c.tornFile) {
        poolChangeTests.afterWrite = [] {
          const auto size = std::filesystem::file_size(administrationFilePath());
          std::filesystem::resize_file(administrationFilePath(), size / 2);
          raise(SIGKILL);
        };
      } else {
        reactionSumsAfterMark = [] { raise(SIGKILL); };
      }
      addReactionSums(12, 3, reports);
      _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "killed inside the change";
    EXPECT_EQ(sharedPoolChange([] { return Int(0); }), 0) << "the next change reads the pool";
    reloadPool(e);
    ASSERT_EQ(e, 0);
    EXPECT_EQ(shpool.word(rec(3), 23), 0) << "no mark without its sums";
    for (Int k = 1; k <= 6; ++k) EXPECT_EQ(shpool.word(grf, k), 0) << "no sums without their mark";
    EXPECT_FALSE(std::filesystem::exists(poolBeforeImagePath())) << "the before-image is used up";
    // The restarted task adds them once; a second report of the same task adds nothing.
    for (const Int already : {Int(0), Int(1)}) {
      EXPECT_EQ(addReactionSums(12, 3, reports), already);
      reloadPool(e);
      EXPECT_EQ(shpool.word(rec(3), 23), 10);
      for (std::size_t r = 0; r < reports.size(); ++r) {
        for (std::size_t k = 0; k < 6; ++k)
          EXPECT_EQ(std::bit_cast<Real>(shpool.word(grf + Int(r), Int(k) + 1)), reports[r].sums[k])
              << "GRF record " << r + 1 << " sum " << k + 1 << (already ? ", after the second" : "");
        EXPECT_EQ(std::bit_cast<Real>(shpool.word(grf + Int(r), 12)), Real(reports[r].ICASE));
      }
    }
    closeUnit(25);
  }
}

// The tables' reaction sums: the top (1) with subelements 2 and 5, and 2 with 3 and 4. Each
// task adds its share; the pool's GRF records add them in the order the tasks end, the tables
// as a plain run carries the sums up its tree: a superelement's own sums, then its
// subelements' totals, the last first. The shares are chosen so that the order of the
// additions shows in the result (1E16 + 1 is 1E16 in 8-byte reals): by hand, task 2's total
// is (1E16 + -1E16) + 1 = 1 and the top's (1 + 1) + 1 = 3; a second column, of moments,
// gives (0.5 + 0.25) + (2E16 + -2E16 + 0.125) = 0.875.
TEST_F(RetrackExchange, ReactionSumsOfTheTablesAddInTreeOrderWhateverTheOrderTasksEnd) {
  const std::vector<RetrackTask> tree = {{3, 10, 5, 0, 5, 1},
                                         {0, 11, 4, 1, 4, 2},
                                         {0, 12, 1, 2, 1, 3},
                                         {0, 13, 2, 2, 2, 4},
                                         {0, 14, 3, 1, 3, 5}};
  // Share of each task: FZ of column 1 and MY of column 2.
  const std::array<std::pair<Real, Real>, 5> share = {
      {{1.0, 0.5}, {1.0e16, 2.0e16}, {1.0, 0.125}, {-1.0e16, -2.0e16}, {1.0, 0.25}}};
  auto reports = [&](Int task) {
    std::vector<ReactionSumReport> r(2);
    r[0] = {1, 0, 1, {0.0, 0.0, share[std::size_t(task - 1)].first, 0.0, 0.0, 0.0}};
    r[1] = {2, 0, 2, {0.0, 0.0, 0.0, 0.0, share[std::size_t(task - 1)].second, 0.0}};
    return r;
  };
  // The orders in which the tasks end, with the pool's own FZ and MY after them (added in that
  // order, by hand).
  struct Case {
    const char* name;
    std::vector<Int> order;
    Real pooledFz, pooledMy;
  } cases[] = {
      {"record order", {1, 2, 3, 4, 5}, 1.0, 0.25},
      {"leaves first", {3, 4, 5, 2, 1}, 1.0, 0.5},
      {"the big shares first", {2, 4, 1, 3, 5}, 3.0, 0.875},
      {"scrambled", {5, 2, 1, 4, 3}, 1.0, 0.125},
      {"a big share last", {2, 1, 5, 3, 4}, 0.0, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::remove(reactionShareFilePath().c_str());
    layOut(tree);
    Int e = 0;
    SAVS85("OPEN+NEW", e);
    SAVS85("DUMP", e);
    SAVS85("CLOSE", e);
    ASSERT_EQ(e, 0);
    for (Int task : c.order) EXPECT_EQ(addReactionSums(tree[std::size_t(task - 1)].element, task, reports(task)), 0);
    reloadPool(e);
    ASSERT_EQ(e, 0);
    const Int grf = shpool.word(1, kHeadGrfFirst);
    EXPECT_EQ(std::bit_cast<Real>(shpool.word(grf, 3)), c.pooledFz) << "the pool adds as the tasks end";
    EXPECT_EQ(std::bit_cast<Real>(shpool.word(grf + 1, 5)), c.pooledMy);
    const auto sums = reactionSumsInTreeOrder();
    ASSERT_EQ(sums.size(), 2u);
    EXPECT_EQ(sums[0], (std::array<Real, 6>{0.0, 0.0, 3.0, 0.0, 0.0, 0.0}));
    EXPECT_EQ(sums[1], (std::array<Real, 6>{0.0, 0.0, 0.0, 0.0, 0.875, 0.0}));
    // A task marked whose share is lost: the tables print the pool's sums rather than leave
    // the task out.
    ASSERT_EQ(std::remove(reactionShareFilePath().c_str()), 0);
    EXPECT_EQ(keepReactionShare(3, reports(3)), 0);
    EXPECT_EQ(reactionSumsInTreeOrder()[0][2], c.pooledFz) << "a share lost";
    closeUnit(25);
  }
}

}  // namespace
}  // namespace pelmox::testing
