// Restarts ("REST    0        1.") of split runs of tests/models/split_frame: the pool is read
// back from the administration file A5.ADM that the earlier run left. A folder without that file,
// or with the file of another model, cannot restart: the run says why and ends with exit 2. A run
// killed during its reductions restarts from the file without reducing again the types it had
// reported, retracks the tree and completes; one killed once its retracking had begun restarts
// the retracking from the pool and ends with the plain run's results.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e/run_support.hpp"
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

// Kills the run PID of RUN and the processes it started as soon as SEEN holds, SEEN being
// looked at under the administration file's lock, which is held through the kill: no process
// changes the pool between the look and the kill. Gives whether SEEN held within a minute.
bool killWhen(const RunFolder& run, int pid, const std::function<bool()>& seen) {
  const std::string admPath = (run.path() / "A5.ADM").string();
  ExclusiveFileLock lock;
  bool held = false;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!held && std::chrono::steady_clock::now() < until) {
    if (std::filesystem::exists(admPath) && lock.lock(admPath) == 0) {
      held = seen();
      if (!held) lock.unlock();
    }
    if (!held) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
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
  ModelRun plain;
  runModel(plain, "split_frame");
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
  for (const std::string file : {"R1H2.ZUU", "R2H3.ZUU", "R3H4.ZUU", "R4H5.ZUU", "R5.ZUU"}) {
    ASSERT_TRUE(run.has(file)) << file;
    const auto split = storedRecords((run.path() / file).string());
    const auto whole = storedRecords((plain.folder.path() / file).string());
    for (const std::string kind : {"RVNODDIS", "RVNODREA", "RVFORCES"}) {
      const auto a = named(split, kind), b = named(whole, kind);
      ASSERT_EQ(a.size(), b.size()) << file << " " << kind;
      for (std::size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i].words, b[i].words) << file << " " << kind << " " << i;
    }
  }
  EXPECT_FALSE(named(storedRecords((run.path() / "R1H2.ZUU").string()), "RVNODREA").empty())
      << "the clamp's reactions are stored";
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

}  // namespace
}  // namespace pelmox::e2e
