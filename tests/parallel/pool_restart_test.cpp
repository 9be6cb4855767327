// Tests of the restart of a split run's task pool: the adaptation of the read-back pool to the
// restarted run (tasks of the killed processes wait again, reduced tasks whose working files
// exist stay reduced and are found where they lie, lost ones are reduced again, tasks outside
// the run are left out), the commands that steer it, and the retracking taken up anew.
#include "parallel/pool_restart.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/split_pool_fixture.hpp"
#include "parallel/reduction_exchange.hpp"
#include "parallel/split_exchange_support.hpp"

namespace pelmox::testing {
namespace {

class PoolRestart : public SplitPoolTest {
 protected:
  void TearDown() override {
    resetReductionExchange();
    SplitPoolTest::TearDown();
  }
  // Work directories 1 and 2 of node position 1: folders d1/ and d2/ of the test's folder.
  void workDirectories() {
    for (int d = 1; d <= 2; ++d) {
      const std::filesystem::path dir = folder.path() / ("d" + std::to_string(d));
      std::filesystem::create_directories(dir);
      steering.WRKDIR[0][std::size_t(d - 1)].assign(dir.string() + "/");
    }
  }
  // Creates the working file of data set N in work directory D.
  void workingFile(int d, Int n) {
    std::ofstream(folder.path() / ("d" + std::to_string(d)) / ("E" + std::to_string(n) + ".DHS")) << "x";
  }
  // The input cards of the restarted run, ended by a "Z" card.
  static std::vector<std::string> cards(std::vector<std::string> lines) {
    lines.push_back("Z");
    for (std::string& l : lines) l.resize(80, ' ');
    return lines;
  }
  Int adapt(std::vector<std::string>& deck, std::vector<Int> named = {3}) {
    Int e = 7;
    NFEM85("", Int(deck.size()), deck, Int(named.size()), named, e);
    return e;
  }
  Int state(Int type) { return shpool.word(recordOfTask(type), 1); }
  // Data sets of the leaves: word 7 = type; directory 1 of node 1 recorded at reduction.
  void dataSets() {
    for (Int t = 1; t <= 3; ++t) {
      const Int r = recordOfTask(t);
      shpool.word(r, 7) = t;
      shpool.word(r, 10) = 1;
      shpool.word(r, 11) = 1;
    }
  }
};

// Two leaves under the top type 3.
const std::vector<PoolTask> kTwoLeaves = {
    {1, 1, 10, 0, 3, {}}, {2, 1, 20, 0, 3, {}}, {3, 2, 5, 2, 0, {1, 2}}};

TEST_F(PoolRestart, KilledRunsTasksWaitAgainAndReducedOnesStayWhereTheirFilesAre) {
  struct Case {
    const char* what;
    Int leaf1, leaf2;           // states in the killed run
    int file1, file2;           // work directory holding each leaf's working file (0: none)
    Int after1, after2;         // states after the restart
    Int dir1, open;             // leaf 1's directory after the restart; the top's open count
  } cases[] = {
      {"handed out to a process of the killed run", -1, -1, 0, 0, 0, 0, 1, 2},
      {"reduced, its file where it was left", 2, -1, 1, 0, 2, 0, 1, 1},
      {"reduced, its file moved to directory 2", 2, 2, 2, 1, 2, 2, 2, 0},
      {"reduced, its file gone", 2, 2, 0, 1, 0, 2, 1, 1},
  };
  for (const Case& c : cases) {
    layOutPool(kTwoLeaves, 2, 1);
    dataSets();
    workDirectories();
    for (int d = 1; d <= 2; ++d)
      for (Int n = 1; n <= 2; ++n) std::filesystem::remove(folder.path() / ("d" + std::to_string(d)) / ("E" + std::to_string(n) + ".DHS"));
    shpool.word(recordOfTask(1), 1) = c.leaf1;
    shpool.word(recordOfTask(2), 1) = c.leaf2;
    shpool.word(recordOfTask(3), 12) = 2 - (c.leaf1 > 0) - (c.leaf2 > 0);
    if (c.file1 > 0) workingFile(c.file1, 1);
    if (c.file2 > 0) workingFile(c.file2, 2);
    auto deck = cards({"HEAD restart"});
    EXPECT_EQ(adapt(deck), 0) << c.what;
    EXPECT_EQ(state(1), c.after1) << c.what;
    EXPECT_EQ(state(2), c.after2) << c.what;
    EXPECT_EQ(shpool.word(recordOfTask(1), 10), c.dir1) << c.what << ": leaf 1's directory";
    EXPECT_EQ(state(3), 0) << c.what << ": the top waits";
    EXPECT_EQ(shpool.word(recordOfTask(3), 12), c.open) << c.what << ": open subelements recounted";
  }
  EXPECT_TRUE(has(7, "     Superelement       1 moved to ")) << "a moved file is reported";
}

TEST_F(PoolRestart, OpenSubelementsOfALongListCountOnlyTheReducedTasksBeforeTheirOwn) {
  // Leaves 1..30 (reduced when type % 3 == 0, killed when 1, waiting when 2), a middle type 31
  // over all of them and over leaf 33, whose record comes after it, and the top 32 over 31.
  std::vector<PoolTask> tasks;
  std::vector<Int> middle;
  for (Int t = 1; t <= 30; ++t) {
    tasks.push_back({t, 1, 10, 0, 31, {}});
    middle.push_back(t);
  }
  middle.push_back(33);
  tasks.push_back({31, 2, 20, Int(middle.size()), 32, middle});
  tasks.push_back({33, 1, 10, 0, 31, {}});
  tasks.push_back({32, 3, 5, 1, 0, {31}});
  layOutPool(tasks, 3, 1);
  for (Int t = 1; t <= 30; ++t) shpool.word(recordOfTask(t), 1) = t % 3 == 0 ? 2 : (t % 3 == 1 ? -1 : 0);
  shpool.word(recordOfTask(33), 1) = 2;
  auto deck = cards({"HEAD restart"});
  EXPECT_EQ(adapt(deck, {32}), 0);
  // Hand count: 31 subelements, of which types 3, 6, ..., 30 (ten) are reduced before the
  // middle type's record; leaf 33 is reduced but lies after it.
  EXPECT_EQ(shpool.word(recordOfTask(31), 12), 21) << "the middle type's open subelements";
  EXPECT_EQ(shpool.word(recordOfTask(32), 12), 1) << "the top waits for the middle type";
  for (Int t = 1; t <= 30; ++t) EXPECT_EQ(state(t), t % 3 == 0 ? 2 : 0) << "leaf " << t;
  EXPECT_EQ(state(33), 2);
}

TEST_F(PoolRestart, CommandsOfTheRestartedRunSteerTheAdaptation) {
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    Int status;
    Int leaf1;  // leaf 1 (reduced, its file present) after the restart
  } cases[] = {
      {"RIGD reduces the named type again", {"IDTY     1", "RIGD"}, 0, 0},
      {"a CMAS value other than 1 without ITOP is taken", {"CMAS                               2."}, 0, 2},
      {"ITOP with CMAS 1 cannot rebuild the pool without the top's input interface file",
       {"ITOP", "CMAS                              1."}, -1, 2},
  };
  for (const Case& c : cases) {
    layOutPool(kTwoLeaves, 2, 1);
    dataSets();
    workDirectories();
    workingFile(1, 1);
    shpool.word(recordOfTask(1), 1) = 2;
    auto deck = cards(c.lines);
    EXPECT_EQ(adapt(deck), c.status) << c.what;
    EXPECT_EQ(state(1), c.leaf1) << c.what;
  }
  EXPECT_TRUE(has(7, " *** ERROR FROM NFEM85 , IERR=")) << "the refusal is reported";
  EXPECT_TRUE(has(7, " *** ERROR FROM NTOP85 , IERR=")) << "the failed rebuild is reported";
  auto deck = cards({"CMAS                              1."});
  adapt(deck);
  EXPECT_EQ(deck[0].substr(30, 5), "   0.") << "CMAS 1 is read as 0 by the later command reading";
}

TEST_F(PoolRestart, HundredRigdCommandsAreTakenAndTheNextIsRefused) {
  for (const int n : {100, 101}) {
    layOutPool(kTwoLeaves, 2, 1);
    std::vector<std::string> lines{"IDTY     1"};
    for (int k = 0; k < n; ++k) lines.push_back("RIGD");
    auto deck = cards(lines);
    EXPECT_EQ(adapt(deck), n == 100 ? 0 : -2) << n << " RIGD commands";
  }
}

TEST_F(PoolRestart, TypesOutsideTheRunAreLeftOutAndRetrWithoutTasksRetracksTheTop) {
  layOutPool(kTwoLeaves, 2, 1);
  auto deck = cards({"RETR"});
  EXPECT_EQ(adapt(deck, {1}), 0);
  EXPECT_EQ(state(1), 0) << "named";
  EXPECT_EQ(state(2), -9) << "not in the closure of the named types";
  EXPECT_EQ(state(3), -9);
  EXPECT_EQ(namedInteger("PARCOM+STATE"), 3) << "RETR and no retracking task";
}

TEST_F(PoolRestart, RetrackingThatHadBegunIsTakenUpByTheFirstProcessOnly) {
  layOutPool(kTwoLeaves, 2, 1);
  // A retracking section of three records behind the pool, one handed out when the run died.
  const Int iprs = shpool.word(1, kHeadNrec) + 1;
  for (Int h = 1; h <= 2; ++h) {
    shpool.word(h, kHeadIprs) = iprs;
    shpool.word(h, kHeadIpre) = iprs + 2;
    shpool.word(h, kHeadNrec) = iprs + 2;
  }
  shpool.word(iprs + 1, 1) = -3;
  for (Int t = 1; t <= 2; ++t) shpool.word(recordOfTask(t), 1) = 2;
  shpool.word(recordOfTask(3), 1) = -1;  // the top's task pooled the retracking when it died
  Int e = 0;
  SAVS85("OPEN+NEW", e);
  SAVS85("DUMP", e);
  SAVS85("CLOSE", e);
  resetTaskPool();
  SAVS85("OPEN+OLD", e);
  SAVS85("READ", e);
  ASSERT_EQ(e, 0);
  auto deck = cards({});
  EXPECT_EQ(adapt(deck), 0);
  EXPECT_EQ(shpool.word(iprs + 1, 1), 0) << "the retracking task of the killed run waits again";
  EXPECT_EQ(state(3), 2) << "the top, whose task pooled the retracking, is reduced";
  for (const Int expected : {1, -1}) {
    std::array<Int, kTaskWords> task{};
    std::vector<Int> list(300, 0);
    Int N = 100;
    PIWP85({1, 1}, task, N, list, e);
    EXPECT_EQ(task[0], -2) << "the retracking has begun";
    EXPECT_EQ(task[6], expected) << "word 7: the first process takes the retracking up anew";
  }
}

}  // namespace
}  // namespace pelmox::testing
