// Restarts ("REST    0        1.") of split runs of tests/models/split_frame: the pool is read
// back from the administration file A5.ADM that the earlier run left. A folder without that file,
// or with the file of another model, cannot restart: the run says why and ends with exit 2. A run
// killed during its reductions restarts from the file without reducing again the types it had
// reported, retracks the tree and completes; one killed once its retracking had begun restarts
// the retracking from the pool and ends with the plain run's results. When the first process
// alone is killed while it holds a retracking task, the others do not wait for it for ever:
// they say so and end with exit 2, and the restart finishes with the plain run's results.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "e2e/run_support.hpp"
#include "parallel/process_presence.hpp"
#include "platform/process_control.hpp"

namespace pelmox::e2e {
namespace {

// The input of the split_frame model as it stands in tests/models.
std::string modelDeck() {
  static const std::string deck = [] {
    RunFolder model;
    model.copyModel("split_frame");
    return model.text("PELMOX.INP");
  }();
  return deck;
}

// The split_frame model in RUN with "PARA    1", "PPAR    1" and, when RESTART, the restart
// card behind its HEAD card.
void splitModel(const RunFolder& run, bool restart, int processes = 1) {
  if (!run.has("T5.FEM")) run.copyModel("split_frame");
  std::string deck = modelDeck();
  if (restart) {
    const std::size_t afterHead = deck.find('\n') + 1;
    deck = deck.substr(0, afterHead) + "REST    0        1.\n" + deck.substr(afterHead);
  }
  run.write("PELMOX.INP", "PARA    1\nPPAR" + std::string(5 - std::to_string(processes).size(), ' ') +
                              std::to_string(processes) + "\n" + deck);
}

// The lines of the print file and the maintenance file of RUN.
std::vector<std::string> printAndMaintenance(const RunFolder& run) {
  std::vector<std::string> out = run.lines("PELMOX.LIS");
  const auto m = run.lines("FOR007");
  out.insert(out.end(), m.begin(), m.end());
  return out;
}

// Word K of pool record R as the administration file holds it (file records in pool order
// from header record 2's numbering: the task records from its word 3).
std::int64_t admWord(const std::string& bytes, std::int64_t r, int k) {
  const std::size_t at = (std::size_t(r - 1) * 26 + std::size_t(k - 1)) * 8;
  std::int64_t v = 0;
  if (at + 8 <= bytes.size()) std::memcpy(&v, bytes.data() + at, 8);
  return v;
}

// The plain run of the split_frame model, run once for the tests that compare with it.
const ModelRun& plainFrame() {
  static const std::unique_ptr<ModelRun> plain = [] {
    auto run = std::make_unique<ModelRun>();
    runModel(*run, "split_frame");
    return run;
  }();
  return *plain;
}

// How often the run log of RUN says that TYPE was reduced.
int reductions(const RunFolder& run, int type) {
  int n = 0;
  const std::string line = "PELMOX HAS REDUCED SUPERELEMENT TYPE" +
                           std::string(8 - std::to_string(type).size(), ' ') + std::to_string(type);
  for (const std::string& l : run.lines("KELDAT.MLG")) n += l.find(line) != std::string::npos;
  return n;
}

// Whether process PID is still running (not gone, not a zombie).
bool running(int pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat;
  if (!std::getline(in, stat)) return false;
  const auto close = stat.rfind(')');
  return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] != 'Z';
}

// Takes LOCK of the administration file of RUN as soon as SEEN holds, SEEN being looked at
// under the lock, which stays held when it does: no process changes the pool after the look.
// Gives whether SEEN held within a minute.
bool lockWhen(const RunFolder& run, ExclusiveFileLock& lock, const std::function<bool()>& seen) {
  const std::string admPath = (run.path() / "A5.ADM").string();
  bool held = false;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!held && std::chrono::steady_clock::now() < until) {
    if (std::filesystem::exists(admPath) && lock.lock(admPath) == 0) {
      held = seen();
      if (!held) lock.unlock();
    }
    if (!held) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return held;
}

// Kills the run PID of RUN and the processes it started as soon as SEEN holds, SEEN being
// looked at under the administration file's lock, which is held through the kill: no process
// changes the pool between the look and the kill. Gives whether SEEN held within a minute.
bool killWhen(const RunFolder& run, int pid, const std::function<bool()>& seen) {
  ExclusiveFileLock lock;
  const bool held = lockWhen(run, lock, seen);
  const std::vector<int> workers = childrenOf(pid);
  kill(pid, SIGKILL);
  for (int w : workers) kill(w, SIGKILL);
  waitPelmox(run, pid);
  lock.unlock();
  // The killed worker's parent is gone: it is reaped by another; wait until it is no more.
  for (int w : workers)
    for (int k = 0; k < 2000 && running(w); ++k) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return held;
}

// Puts word K of pool record R into the administration file's bytes.
void setAdmWord(std::string& bytes, std::int64_t r, int k, std::int64_t v) {
  const std::size_t at = (std::size_t(r - 1) * 26 + std::size_t(k - 1)) * 8;
  if (at + 8 <= bytes.size()) std::memcpy(bytes.data() + at, &v, 8);
}

// The records named in KINDS of every results file of RUN equal, word for word and in order,
// to those of the plain run in PLAIN; NAME names the case.
void expectPlainResultsFiles(const RunFolder& run, const RunFolder& plain, const std::string& name,
                             const std::vector<std::string>& kinds) {
  for (const std::string file : {"R1H2.ZUU", "R2H3.ZUU", "R3H4.ZUU", "R4H5.ZUU", "R5.ZUU"}) {
    ASSERT_TRUE(run.has(file)) << name << ": " << file;
    const auto split = storedRecords((run.path() / file).string());
    const auto whole = storedRecords((plain.path() / file).string());
    for (const std::string& kind : kinds) {
      const auto a = named(split, kind), b = named(whole, kind);
      ASSERT_EQ(a.size(), b.size()) << name << ": " << file << " " << kind;
      for (std::size_t i = 0; i < a.size(); ++i)
        EXPECT_EQ(a[i].words, b[i].words) << name << ": " << file << " " << kind << " " << i + 1;
    }
  }
}

// The records of a retracking that the results files of a split run and a plain run share:
// the result case references (RDRESREF) among them, which the top's file receives from the
// top-level pass and the other files from their retracking tasks.
const std::vector<std::string> kRetrackRecords = {"RVNODDIS", "RVNODREA", "RVFORCES", "RDNODREA",
                                                  "RDFORCES", "RSUPTRAN", "RDRESREF"};

// The lines of every print (*.LIS) and maintenance (FOR007, *.MNT) file of RUN.
std::vector<std::string> everyPrintLine(const RunFolder& run) {
  std::vector<std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(run.path())) {
    const std::string file = e.path().filename().string(), ext = e.path().extension().string();
    if (ext == ".LIS" || ext == ".MNT" || file == "FOR007") {
      const auto l = run.lines(file);
      out.insert(out.end(), l.begin(), l.end());
    }
  }
  return out;
}

TEST(SplitRetrackRun, KilledRunRestartsWithoutReducingReportedTypesAgain) {
  RunFolder run;
  splitModel(run, false, 2);
  const int pid = startPelmox(run, {}, {}, 120);
  // The kill comes once the run log names a reduced type and the pool holds its report, before
  // the retracking is pooled (header word 7 above word 6).
  auto oneReported = [&] {
    if (reductions(run, 1) + reductions(run, 2) + reductions(run, 3) + reductions(run, 4) == 0)
      return false;
    const std::string bytes = run.text("A5.ADM");
    if (admWord(bytes, 1, 7) > admWord(bytes, 1, 6)) return false;
    for (std::int64_t r = admWord(bytes, 2, 3); r >= 3 && r < admWord(bytes, 2, 4); ++r)
      if (admWord(bytes, r, 1) == 2) return true;
    return false;
  };
  ASSERT_TRUE(killWhen(run, pid, oneReported)) << "a type reported before the retracking began";
  ASSERT_TRUE(run.has("A5.ADM"));
  // The types the killed run reported reduced in the pool.
  const std::string adm = run.text("A5.ADM");
  const std::int64_t first = admWord(adm, 2, 3), after = admWord(adm, 2, 4);
  std::map<int, int> reported;
  for (std::int64_t r = first; r >= 3 && r < after; ++r)
    if (admWord(adm, r, 1) == 2) reported[int(admWord(adm, r, 2))] = reductions(run, int(admWord(adm, r, 2)));
  ASSERT_FALSE(reported.empty()) << "a type was reported before the kill";
  splitModel(run, true, 2);
  const RunResult r = runPelmox(run, {}, {}, 120);
  EXPECT_EQ(r.status, 0) << "the restarted run completes";
  for (int type = 1; type <= 5; ++type)
    EXPECT_GE(reductions(run, type), 1) << "type " << type << " reduced in one of the runs";
  for (const auto& [type, before] : reported)
    EXPECT_EQ(reductions(run, type), before) << "type " << type << " was reported: not reduced again";
  expectOrderlyEnd(run, r, "restart after a kill");
}

TEST(SplitRetrackRun, RunKilledWhileRetrackingRestartsWithThePlainRunsResults) {
  const ModelRun& plain = plainFrame();
  ASSERT_EQ(plain.result.status, 0);
  RunFolder run;
  splitModel(run, false, 2);
  const int pid = startPelmox(run, {}, {}, 120);
  // The kill comes once the retracking is pooled: header word 7 above word 6.
  ASSERT_TRUE(killWhen(run, pid, [&] {
    const std::string bytes = run.text("A5.ADM");
    return admWord(bytes, 1, 7) > admWord(bytes, 1, 6);
  })) << "the retracking began";
  std::map<int, int> before;
  for (int type = 1; type <= 5; ++type) before[type] = reductions(run, type);
  splitModel(run, true, 2);
  const RunResult r = runPelmox(run, {}, {}, 120);
  ASSERT_EQ(r.status, 0) << "the restarted run completes";
  expectOrderlyEnd(run, r, "restart of the retracking");
  for (int type = 1; type <= 5; ++type)
    EXPECT_EQ(reductions(run, type), before[type]) << "type " << type << " is not reduced again";
  // Every displacement, reaction and beam-force record equal to the plain run's.
  expectSameResultRecords(run, plain.folder, {"R1H2.ZUU", "R2H3.ZUU", "R3H4.ZUU", "R4H5.ZUU", "R5.ZUU"},
                          "restart of the retracking");
  EXPECT_FALSE(named(storedRecords((run.path() / "R1H2.ZUU").string()), "RVNODREA").empty())
      << "the clamp's reactions are stored";
  // Every other record too (result case references, sums): the files are the plain run's.
  expectPlainResultsFiles(run, plain.folder, "restart of the retracking", kRetrackRecords);
}

// Ends process PID, which this test reaps (its own child, or one it took over as subreaper).
void endProcess(int pid) {
  kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
}

// A split run of two processes in RUN in which the second process lives into the retracking
// and the first is killed while it holds a retracking task. Once the second runs, the first is
// stopped (SIGSTOP) at a moment when it holds no reduction task, so that the second reduces the
// remaining types, the top among them, and pools the retracking. Then, under the administration
// file's lock, the first retracking task not yet handed out is given to the first process as its
// own hand-out would give it (state -3, process 1 of node 1), and the first process is killed.
// Gives the task's number and the second process, or 0 when the second process ended before
// the retracking (it leaves when no task is ready for it) or did not pool it within 15 s: the
// caller tries again.
std::pair<std::int64_t, int> killFirstDuringRetracking(const RunFolder& run) {
  splitModel(run, false, 2);
  const int pid = startPelmox(run, {}, {}, 120);
  const std::string admPath = (run.path() / "A5.ADM").string();
  ExclusiveFileLock lock;
  bool stopped = false, gone = false;
  std::int64_t task = 0;
  int second = 0;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (task == 0 && !gone && std::chrono::steady_clock::now() < until) {
    if (std::filesystem::exists(admPath) && lock.lock(admPath) == 0) {
      std::string bytes = run.text("A5.ADM");
      const std::vector<int> children = childrenOf(pid);
      second = children.empty() ? 0 : children.front();
      gone = stopped && second == 0;
      if (!stopped && second != 0) {
        bool holds = false;  // a reduction task in the first process's hands (state -1)
        for (std::int64_t r = admWord(bytes, 2, 3); r >= 3 && r < admWord(bytes, 2, 4); ++r)
          holds = holds || (admWord(bytes, r, 1) == -1 && admWord(bytes, r, 8) == 1 && admWord(bytes, r, 9) == 1);
        // Stopped while this test holds the lock, and seen stopped before it lets the lock go:
        // a process woken by the stop in its wait for the lock would otherwise take the lock
        // with it into the stop.
        int stop = 0;
        stopped = !holds && admWord(bytes, 1, 7) <= admWord(bytes, 1, 6) && kill(pid, SIGSTOP) == 0 &&
                  waitpid(pid, &stop, WUNTRACED) == pid && WIFSTOPPED(stop);
      }
      // The section's length from header record 1, its place in the file from header record 2.
      const std::int64_t count = admWord(bytes, 1, 7) - admWord(bytes, 1, 6) + 1,
                         first = admWord(bytes, 2, 6);
      for (std::int64_t k = 1; stopped && second != 0 && count > 1 && first >= 3 && k <= count && task == 0; ++k) {
        const std::int64_t r = first + k - 1;
        // A task of a superelement of its own (element above 0), waiting or held for another.
        const std::int64_t state = admWord(bytes, r, 1);
        if ((state != 0 && state != -10) || admWord(bytes, r, 2) <= 0) continue;
        setAdmWord(bytes, r, 1, -3);
        setAdmWord(bytes, r, 15, 1);
        setAdmWord(bytes, r, 16, 1);
        run.write("A5.ADM", bytes);
        task = k;
      }
      if (task == 0) lock.unlock();
    }
    if (task == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  kill(pid, SIGKILL);
  waitPelmox(run, pid);
  lock.unlock();
  if (task == 0) {
    for (int w : childrenOf(getpid())) endProcess(w);
    return {0, 0};
  }
  return {task, second};
}

TEST(SplitRetrackRun, OtherProcessesEndInOrderWhenTheFirstIsKilledDuringTheRetracking) {
  ModelRun plain;
  runModel(plain, "split_frame");
  ASSERT_EQ(plain.result.status, 0);
  // The processes that the first one started come to this test when it is killed, so that
  // their ends can be waited for.
  ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  std::unique_ptr<RunFolder> run;
  std::pair<std::int64_t, int> killed{0, 0};
  for (int attempt = 1; attempt <= 8 && killed.first == 0; ++attempt) {
    run = std::make_unique<RunFolder>();
    killed = killFirstDuringRetracking(*run);
  }
  const auto [task, second] = killed;
  ASSERT_GT(task, 0) << "the second process lived into the retracking in one of the runs";
  // The second process ends by itself, within a minute, with exit status 2.
  int status = -1;
  bool ended = false;
  for (int k = 0; k < 6000 && !ended; ++k) {
    ended = waitpid(second, &status, WNOHANG) == second;
    if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (!ended) endProcess(second);
  EXPECT_TRUE(ended) << "the second process ends without waiting for the killed one";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << "the second process: status " << status;
  const auto lines = everyPrintLine(*run);
  EXPECT_TRUE(anyLineContains(lines, " *** ERROR RETURN FROM GETR00 *** "));
  EXPECT_TRUE(anyLineContains(lines, "     PROCESS  1 OF NODE  1 HAS ENDED WITHOUT REPORTING RETRACKING TASK" +
                                         std::string(5 - std::to_string(task).size(), ' ') + std::to_string(task)));
  EXPECT_TRUE(anyLineContains(lines, "     THE SPLIT RUN CAN BE RESTARTED WITH  REST    0        1."));
  EXPECT_FALSE(anyLineContains(run->lines("KELDAT.MLG"), "PELMOX COMPLETED"));
  // The restart finishes with the plain run's results.
  std::filesystem::remove(run->path() / "KELDAT.MLG");
  splitModel(*run, true, 2);
  const RunResult r = runPelmox(*run, {}, {}, 120);
  ASSERT_EQ(r.status, 0) << "the restarted run completes";
  expectOrderlyEnd(*run, r, "restart after the first process was killed");
  expectPlainResultsFiles(*run, plain.folder, "restart after the first process was killed", kRetrackRecords);
}

// Text TEXT with the line that starts with FROM made to start with TO.
std::string replacedLine(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find("\n" + from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at + 1, from.size(), to);
  return text;
}

// The split_frame model changed in RUN: its fourth beam is type 6 (the input interface file of
// type 4 with its own type number) in place of type 4, in the top's elements, hierarchy and
// statistics; the input interface file of type 4 stays as it was.
void sixInPlaceOfFour(const RunFolder& run) {
  RunFolder model;
  model.copyModel("split_frame");
  run.write("T6.FEM", replacedLine("\n" + model.text("T4.FEM"), "IDENT     1.00000000E+00  4.00000000E+00",
                                   "IDENT     1.00000000E+00  6.00000000E+00")
                          .substr(1));
  std::string top = model.text("T5.FEM");
  top = replacedLine(top, "GELMNT2   4.00000000E+00  0.00000000E+00  4.00000000E+00",
                     "GELMNT2   4.00000000E+00  0.00000000E+00  6.00000000E+00");
  top = replacedLine(top, "HIERARCH  8.00000000E+00  5.00000000E+00  4.00000000E+00",
                     "HIERARCH  8.00000000E+00  5.00000000E+00  6.00000000E+00");
  top = replacedLine(top, "HSUPSTAT  6.00000000E+00  4.00000000E+00", "HSUPSTAT  6.00000000E+00  6.00000000E+00");
  run.write("T5.FEM", top);
}

// A split run restarted with ITOP and a CMAS value 6 of 1 after its hierarchy changed (type 6
// in place of type 4; input interface files given again only for the new type and the top)
// gets the pool of the new hierarchy: the beams it had reduced keep their reductions, only type
// 6 and the top are reduced, and its results are those of the plain one-process run of the
// changed model. The types of the pool as the administration file holds it are the new
// hierarchy's, and the file's before-image is gone.
TEST(SplitRetrackRun, RestartOfAChangedHierarchyReducesOnlyWhatChangedWithThePlainRunsResults) {
  ModelRun plain;
  plain.folder.copyModel("split_frame");
  sixInPlaceOfFour(plain.folder);
  plain.result = runPelmox(plain.folder, {}, {}, 120);
  ASSERT_EQ(plain.result.status, 0) << "the plain run of the changed model";
  RunFolder run;
  splitModel(run, false, 2);
  ASSERT_EQ(runPelmox(run, {}, {}, 120).status, 0) << "the split run of the first hierarchy";
  for (int type = 1; type <= 5; ++type) ASSERT_EQ(reductions(run, type), 1) << "type " << type;
  sixInPlaceOfFour(run);
  for (const char* unchanged : {"T1.FEM", "T2.FEM", "T3.FEM"}) std::filesystem::remove(run.path() / unchanged);
  splitModel(run, true, 2);
  std::string deck = run.text("PELMOX.INP");
  const std::size_t rest = deck.find("REST    0        1.\n");
  ASSERT_NE(rest, std::string::npos);
  // Value 6 of CMAS, columns 31-35.
  deck.insert(rest, "CMAS" + std::string(26, ' ') + "   1.\n");
  run.write("PELMOX.INP", deck);
  const RunResult r = runPelmox(run, {}, {}, 120);
  ASSERT_EQ(r.status, 0) << "the restart with the changed hierarchy completes";
  expectOrderlyEnd(run, r, "restart of a changed hierarchy");
  for (int type = 1; type <= 3; ++type) EXPECT_EQ(reductions(run, type), 1) << "type " << type << " is not reduced again";
  EXPECT_EQ(reductions(run, 6), 1) << "the new type is reduced";
  EXPECT_EQ(reductions(run, 5), 2) << "the top, whose hierarchy changed, is reduced again";
  EXPECT_EQ(reductions(run, 4), 1) << "the type that left the hierarchy is not reduced";
  const std::string adm = run.text("A5.ADM");
  std::vector<std::int64_t> types;
  for (std::int64_t r2 = admWord(adm, 2, 3); r2 >= 3 && r2 < admWord(adm, 2, 4); ++r2) types.push_back(admWord(adm, r2, 2));
  EXPECT_EQ(types, (std::vector<std::int64_t>{1, 2, 3, 6, 5})) << "the pool's tasks are the new hierarchy's";
  EXPECT_FALSE(run.has("A5.ADM.OLD")) << "the before-image goes once the pool is written";
  expectSameResultRecords(run, plain.folder, {"R1H2.ZUU", "R2H3.ZUU", "R3H4.ZUU", "R6H5.ZUU", "R5.ZUU"},
                          "restart of a changed hierarchy");
}

TEST(SplitRetrackRun, RestartWithoutTheRunsAdministrationFileOrWithAnotherModelsIsRefused) {
  {
    RunFolder run;
    splitModel(run, true);
    const RunResult r = runPelmox(run, {}, {}, 60);
    EXPECT_EQ(r.status, 2) << "no administration file";
    const auto lines = printAndMaintenance(run);
    EXPECT_TRUE(anyLineContains(lines, "THE ADMINISTRATION FILE OF THE RESTARTED SPLIT RUN IS MISSING"));
    EXPECT_TRUE(anyLineContains(lines, "RESTART INHIBITED"));
    EXPECT_TRUE(anyLineContains(lines, "Old ADM file expected and not found."));
    expectOrderlyEnd(run, r, "no administration file");
  }
  {
    RunFolder run;
    splitModel(run, false);
    runPelmox(run, {}, {}, 120);  // leaves A5.ADM behind
    // Another model's file: the first task record holds type 9 in place of type 1.
    std::string adm = run.text("A5.ADM");
    std::int64_t first = 0;
    std::memcpy(&first, adm.data() + (26 + 2) * 8, 8);  // word 3 of file record 2: Ipsel
    ASSERT_GT(first, 2);
    const std::size_t at = (std::size_t(first - 1) * 26 + 1) * 8;
    ASSERT_LE(at + 8, adm.size());
    const std::int64_t other = 9;
    std::memcpy(adm.data() + at, &other, 8);
    run.write("A5.ADM", adm);
    // The run log is appended to: the completed first run's lines go first.
    std::filesystem::remove(run.path() / "KELDAT.MLG");
    splitModel(run, true);
    const RunResult r = runPelmox(run, {}, {}, 60);
    EXPECT_EQ(r.status, 2) << "another model's administration file";
    const auto lines = printAndMaintenance(run);
    EXPECT_TRUE(anyLineContains(lines, "BELONGS TO ANOTHER MODEL"));
    EXPECT_TRUE(anyLineContains(lines, "     TYPES OF THE FILE :     9")) << "the file's types named";
    EXPECT_TRUE(anyLineContains(lines, "     TYPES OF THE MODEL:     1")) << "the model's types named";
    EXPECT_TRUE(anyLineContains(lines, "RESTART INHIBITED"));
    EXPECT_TRUE(anyLineContains(lines, "Error setting restart configuration."));
    expectOrderlyEnd(run, r, "another model's administration file");
  }
}

// How far the split run whose administration file holds BYTES has come: each reduction task
// counts once handed out and once more when reported, each retracking task once handed out and
// once more when done; -1 while the pool is not written whole.
int poolProgress(const std::string& bytes) {
  if (bytes.size() < 7 * 208 || admWord(bytes, 1, 25) != 9999) return -1;
  int progress = 0;
  for (std::int64_t r = admWord(bytes, 2, 3); r >= 3 && r < admWord(bytes, 2, 4); ++r) {
    const std::int64_t state = admWord(bytes, r, 1);
    progress += (state != 0) + (state == 2);
  }
  const std::int64_t count = admWord(bytes, 1, 7) - admWord(bytes, 1, 6) + 1, first = admWord(bytes, 2, 6);
  for (std::int64_t k = 0; count > 1 && first >= 3 && k < count; ++k) {
    const std::int64_t state = admWord(bytes, first + k, 1);
    progress += (state == -3 || state == 3) + (state == 3);
  }
  return progress;
}

// Whether the print files of RUN (this run's and, as *.LIS.bak, the killed run's) show the
// retracked displacements of superelement TYPE: its retracking heading with a displacement
// table below it.
bool displacementsPrinted(const RunFolder& run, int type) {
  const std::string heading = "RETRACKING MODULE - SUPERELEMENT TYPE    " + std::to_string(type);
  for (const auto& e : std::filesystem::directory_iterator(run.path())) {
    const std::string file = e.path().filename().string();
    if (file.find(".LIS") == std::string::npos) continue;
    const auto lines = run.lines(file);
    for (std::size_t i = 0; i < lines.size(); ++i)
      if (lines[i].find(heading) != std::string::npos)
        for (std::size_t k = i + 1; k < lines.size() && k <= i + 4; ++k)
          if (lines[k].rfind("  DISPLACEMENTS", 0) == 0) return true;
  }
  return false;
}

// A split run of two processes is killed (SIGKILL of its first process alone) at points spread
// over its reductions and its retracking, and restarted in the same folder at once. The process
// that the first one started ends by itself within seconds, and the restart either gives the
// plain run's results, every superelement's displacements retracked, or refuses with its
// reason (no administration file yet, or a working file that the kill left half written): it
// never shares the pool with the killed run's process, ends 0 with results missing, or hangs.
TEST(SplitKillAndRestart, RestartRightAfterTheFirstProcessIsKilledGivesThePlainRunsResultsOrRefuses) {
  const ModelRun& plain = plainFrame();
  ASSERT_EQ(plain.result.status, 0);
  bool completedAfterReductionKill = false, completedAfterRetrackingKill = false;
  constexpr int kRepetitions = 20, kLastPoint = 26, kExtraRepetitions = 20;
  // One kill at progress TARGET and the restart after it.
  const auto killAndRestart = [&](int target) {
    const std::string name = "kill at progress " + std::to_string(target);
    RunFolder run;
    splitModel(run, false, 2);
    const int pid = startPelmox(run, {}, {}, 60);
    int reached = -1;
    bool retracking = false;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (running(pid) && reached < target && std::chrono::steady_clock::now() < until) {
      const std::string bytes = run.text("A5.ADM");
      reached = poolProgress(bytes);
      retracking = reached >= 0 && admWord(bytes, 1, 7) > admWord(bytes, 1, 6);
      if (reached < target) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    const std::vector<int> started = childrenOf(pid);
    kill(pid, SIGKILL);
    waitPelmox(run, pid);
    // The run log is the restart's own: a kill at the last point can land after the killed run
    // wrote its completion there.
    std::error_code ignored;
    std::filesystem::rename(run.path() / "KELDAT.MLG", run.path() / "KELDAT.MLG.killed", ignored);
    splitModel(run, true, 2);
    const RunResult r = runPelmox(run, {}, {}, 60);
    for (int w : started) {
      for (int k = 0; k < 1000 && running(w); ++k) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      EXPECT_FALSE(running(w)) << name << ": the process the killed one started has ended";
    }
    ASSERT_TRUE(r.status == 0 || r.status == 2) << name << ": status " << r.status;
    expectOrderlyEnd(run, r, name);
    if (r.status == 2) {
      const auto lines = everyPrintLine(run);
      // The reasons: no administration file yet, or one in use by another run, or a working file
      // that the killed process left half written, which the restart names.
      std::string errors;
      bool damagedFile = false;
      for (const auto& l : lines) {
        if (l.find("ERROR") != std::string::npos) errors += "\n" + l;
        damagedFile = damagedFile || (l.find(".DHS") != std::string::npos && l.find("damaged") != std::string::npos);
      }
      EXPECT_TRUE(anyLineContains(lines, "RESTART INHIBITED") || anyLineContains(lines, "OF ANOTHER RUN.") ||
                  damagedFile)
          << name << ": the restart says why it does not run" << errors;
      return;
    }
    (retracking ? completedAfterRetrackingKill : completedAfterReductionKill) = true;
    for (int type = 1; type <= 4; ++type)
      EXPECT_TRUE(displacementsPrinted(run, type)) << name << ": displacements of type " << type;
    expectPlainResultsFiles(run, plain.folder, name, kRetrackRecords);
  };
  for (int rep = 0; rep < kRepetitions && !HasFatalFailure(); ++rep) killAndRestart(rep * kLastPoint / (kRepetitions - 1));
  // Where a loaded machine let every kill of one phase land where the restart must refuse (or
  // the poll see the progress only late), further kills are aimed at that phase: a restart of
  // each phase must complete at least once.
  for (int rep = 0; rep < kExtraRepetitions && !HasFatalFailure() &&
                    !(completedAfterReductionKill && completedAfterRetrackingKill);
       ++rep) {
    const int half = kLastPoint / 2;
    killAndRestart(!completedAfterReductionKill ? rep % half : half + 1 + rep % (kLastPoint - half));
  }
  EXPECT_TRUE(completedAfterReductionKill) << "a restart after a kill during the reductions completed";
  EXPECT_TRUE(completedAfterRetrackingKill) << "a restart after a kill during the retracking completed";
}

// A run started in a folder whose administration file the processes of a live run hold is
// refused at once, naming the file and the process, and leaves the file as it was; the live
// run completes with the plain run's results.
TEST(SplitKillAndRestart, RunInTheFolderOfALiveRunIsRefusedNamingTheFileAndTheProcess) {
  const ModelRun& plain = plainFrame();
  ASSERT_EQ(plain.result.status, 0);
  RunFolder run;
  splitModel(run, false, 2);
  const int pid = startPelmox(run, {}, {}, 120);
  const std::string admPath = (run.path() / "A5.ADM").string();
  // Holding the administration file's lock keeps the live run at its next pool change.
  ExclusiveFileLock lock;
  ASSERT_TRUE(lockWhen(run, lock, [&] { return poolProgress(run.text("A5.ADM")) >= 0; }));
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  // The live run's second process marks itself present before it waits for the lock: it has
  // read its input, which the other runs replace.
  const std::string processFile = (run.path() / "A5.PRC").string();
  while (presenceHeld(processFile, 2) != 1 && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  ASSERT_EQ(presenceHeld(processFile, 2), 1) << "the second process waits for the pool";
  const std::string before = run.text("A5.ADM");
  for (const bool restart : {false, true}) {
    const std::string name = restart ? "restart" : "fresh run";
    RunFolder other;
    splitModel(other, restart, 2);
    run.write("PELMOX.INP", other.text("PELMOX.INP"));
    const RunResult r = runPelmox(run, {}, {}, 60);
    EXPECT_EQ(r.status, 2) << name;
    const auto lines = printAndMaintenance(run);
    EXPECT_TRUE(anyLineContains(lines, " *** ERROR: THE ADMINISTRATION FILE " + admPath + " IS HELD BY PROCESS" +
                                           std::string(8 - std::to_string(pid).size(), ' ') + std::to_string(pid) +
                                           " OF ANOTHER RUN."))
        << name;
    EXPECT_TRUE(run.text("A5.ADM") == before) << name << ": the live run's pool is untouched";
  }
  lock.unlock();
  const RunResult live = waitPelmox(run, pid);
  EXPECT_EQ(live.status, 0) << "the live run completes";
  expectPlainResultsFiles(run, plain.folder, "live run", kRetrackRecords);
}

}  // namespace
}  // namespace pelmox::e2e
