// Split runs ("PARA    1") of tests/models/split_frame: four first-level beam superelements
// of 2 m (type 1 clamped, the loads at x = 8 m on type 4) under the level-2 top type 5, a
// cantilever of 8 m (EI 2.0E6, P 600 N: tip DZ = PL^3/3EI = 5.12000E-02 in the plain run).
// The reductions run in 1, 2 or 4 processes that share the task pool through the administration
// file A5.ADM; each type is reduced once, into the save file of its own data set, which is the
// same bit for bit whichever process reduced it, and the top process gathers the subelements'
// load sums as the plain run does. After the top-level solution the top process turns the
// retracking of the tree into records of the pool, one per entry of the subtree, which the
// processes then take (their results are checked by the suite SplitRetrackRun).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e/run_support.hpp"
#include "platform/process_control.hpp"

namespace pelmox::e2e {
namespace {

// Word K of record R of the administration file's bytes.
std::int64_t admWord(const std::string& bytes, int r, int k) {
  const std::size_t at = (std::size_t(r - 1) * 26 + std::size_t(k - 1)) * 8;
  std::int64_t v = 0;
  if (at + 8 <= bytes.size()) std::memcpy(&v, bytes.data() + at, 8);
  return v;
}

// The split_frame model in RUN with "PARA    1" and "PPAR" N in front of its input; without
// RETRACK its RETR card goes, and the run ends after the reductions and the top-level solution.
void splitModel(const RunFolder& run, int n, bool retrack = true) {
  run.copyModel("split_frame");
  char ppar[32];
  std::snprintf(ppar, sizeof ppar, "PPAR%5d\n", n);
  std::string deck = run.text("PELMOX.INP");
  if (!retrack) {
    const std::size_t at = deck.find("RETR");
    if (at != std::string::npos) deck.erase(at, deck.find('\n', at) + 1 - at);
  }
  run.write("PELMOX.INP", "PARA    1\n" + std::string(ppar) + deck);
}

// The lines of every print (*.LIS) or maintenance (FOR007, *.MNT) file of RUN.
std::vector<std::string> allLines(const RunFolder& run, bool print) {
  std::vector<std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(run.path())) {
    const std::string name = e.path().filename().string(), ext = e.path().extension().string();
    if (print ? ext == ".LIS" : (ext == ".MNT" || name == "FOR007")) {
      const auto l = run.lines(name);
      out.insert(out.end(), l.begin(), l.end());
    }
  }
  return out;
}

// The value lines of the load-sum table of the top type 5 in LINES.
std::vector<std::string> topLoadSums(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].find("SUM OF LOADS AND MOMENTS FOR SUPERELEMENT TYPE     5") == std::string::npos)
      continue;
    for (std::size_t k = i + 1; k < lines.size() && out.size() < 2; ++k)
      if (lines[k].find("E+0") != std::string::npos) out.push_back(lines[k]);
  }
  return out;
}

// Checks what every split run of the frame shows; NAME names the case.
void expectSplitReduction(const RunFolder& run, const RunResult& r, const std::string& name,
                          const std::vector<std::string>& plainSums) {
  EXPECT_EQ(r.status, 0) << name;
  const auto log = run.lines("KELDAT.MLG");
  for (int type = 1; type <= 5; ++type) {
    const std::string reduced =
        "PELMOX HAS REDUCED SUPERELEMENT TYPE" + std::string(8 - std::to_string(type).size(), ' ') +
        std::to_string(type);
    int count = 0;
    for (const auto& l : log) count += l.find(reduced) != std::string::npos;
    EXPECT_EQ(count, 1) << name << ": type " << type << " reduced once";
  }
  EXPECT_TRUE(anyLineContains(log, "PELMOX COMPLETED")) << name;
  const std::string adm = run.text("A5.ADM");
  for (int rec = 3; rec <= 6; ++rec)
    EXPECT_EQ(admWord(adm, rec, 1), 2) << name << ": leaf record " << rec << " reported reduced";
  EXPECT_EQ(admWord(adm, 7, 2), 5) << name;
  EXPECT_EQ(admWord(adm, 7, 1), 2) << name << ": the top reported once its retracking is pooled";
  // The retracking records (header words 6 and 7): the top, retracked by its own process, its
  // four superelements and the runs of their beams, each below its parent.
  const std::int64_t first = admWord(adm, 2, 6), last = admWord(adm, 2, 7);
  ASSERT_EQ(last - first + 1, 9) << name;
  EXPECT_EQ(admWord(adm, int(first), 1), 3) << name;
  for (int m = 2; m <= 9; ++m) {
    const int rec = int(first) + m - 1;
    EXPECT_EQ(admWord(adm, rec, 3), m) << name << " record " << m;
    EXPECT_EQ(admWord(adm, rec, 7), m <= 5 ? 1 : m - 4) << name << " record " << m << "'s parent";
    EXPECT_EQ(admWord(adm, rec, 1), 3) << name << ": retracked and reported";
  }
  EXPECT_EQ(topLoadSums(allLines(run, true)), plainSums)
      << name << ": the top gathers its subelements' load sums as the plain run does";
}

// The save files of the data sets 1 to 5 of RUN.
std::map<std::string, std::string> saveFiles(const RunFolder& run) {
  std::map<std::string, std::string> files;
  for (int s = 1; s <= 5; ++s) {
    const std::string name = "R" + std::to_string(s) + ".DHS";
    files[name] = run.text(name);
  }
  return files;
}

// The plain run of the frame: its tip displacement and the top's load sums.
const std::vector<std::string>& plainRunSums() {
  static const std::vector<std::string> sums = [] {
    ModelRun plain;
    runModel(plain, "split_frame");
    EXPECT_EQ(plain.result.status, 0);
    EXPECT_TRUE(anyLineContains(plain.lis, "5.12000E-02")) << "tip DZ = PL^3/3EI";
    return topLoadSums(plain.lis);
  }();
  return sums;
}

TEST(SplitRun, ProcessesReduceEveryTypeOnceAsThePlainRun) {
  const auto& plainSums = plainRunSums();
  ASSERT_EQ(plainSums.size(), 2u);
  std::map<std::string, std::string> firstFiles, firstRetracked;
  for (int n : {1, 2, 4}) {
    const std::string name = "PPAR " + std::to_string(n);
    RunFolder run;
    splitModel(run, n);
    const RunResult r = runPelmox(run, {}, {}, 120);
    expectSplitReduction(run, r, name, plainSums);
    expectOrderlyEnd(run, r, name);
    // The retracking tasks add their records to the save files of their data sets: whichever
    // process took a task, and whatever it did before, the records are the same.
    const auto retracked = saveFiles(run);
    if (firstRetracked.empty()) firstRetracked = retracked;
    for (const auto& [file, bytes] : retracked)
      EXPECT_TRUE(bytes == firstRetracked[file]) << name << ": " << file << " with RETR as with one process";
    // And the same without the retracking.
    RunFolder reduced;
    splitModel(reduced, n, false);
    EXPECT_EQ(runPelmox(reduced, {}, {}, 120).status, 0) << name << " without RETR";
    const auto files = saveFiles(reduced);
    if (firstFiles.empty()) firstFiles = files;
    for (const auto& [file, bytes] : files) {
      EXPECT_FALSE(bytes.empty()) << name << ": " << file;
      EXPECT_TRUE(bytes == firstFiles[file]) << name << ": " << file << " as with one process";
    }
    if (n == 4) {
      const std::string adm = run.text("A5.ADM");
      std::set<std::pair<std::int64_t, std::int64_t>> identities;
      for (int rec = 3; rec <= 6; ++rec) identities.insert({admWord(adm, rec, 8), admWord(adm, rec, 9)});
      // Which process takes which leaf depends on the scheduling of the machine: every leaf
      // names the process that reduced it, and no more processes than were started.
      EXPECT_FALSE(identities.contains({0, 0})) << name << ": a leaf without its process";
      EXPECT_LE(identities.size(), 4u) << name;
    }
  }
}

TEST(SplitRun, CopiesStartedByALauncherShareTheRun) {
  const auto& plainSums = plainRunSums();
  RunFolder one, run;
  splitModel(one, 1);
  splitModel(run, 4);
  // srun sets these for each of the copies it starts.
  std::vector<int> pids;
  for (int rank = 0; rank < 4; ++rank)
    pids.push_back(startPelmox(run, {}, {"SLURM_PROCID=" + std::to_string(rank), "SLURM_NTASKS=4"}, 120));
  int failed = 0, worst = 0;
  RunResult master;
  for (std::size_t k = 0; k < pids.size(); ++k) {
    const RunResult r = waitPelmox(run, pids[k]);
    if (k == 0) master = r;
    failed += r.status != 0;
    worst = std::max(worst, r.status);
  }
  EXPECT_EQ(worst, 0) << "every copy ends in order";
  EXPECT_EQ(failed, 0);
  expectSplitReduction(run, master, "launcher", plainSums);
  const RunResult single = runPelmox(one, {}, {}, 120);
  EXPECT_EQ(single.status, 0);
  // The same results as the run of one process (the save files carry each retracking task's
  // process state, the results files do not).
  expectSameResultRecords(run, one, {"R1H2.ZUU", "R2H3.ZUU", "R3H4.ZUU", "R4H5.ZUU", "R5.ZUU"}, "launcher");
}

// Under a launcher the copies it started are the run's processes, whatever PPAR says (a PPAR
// that differs is overridden, and the print file says so): every copy takes a leaf. Each copy is
// stopped, under the administration file's lock, as soon as it holds a leaf and until every
// leaf is handed out, so that no copy comes back for a second leaf before the others asked.
TEST(SplitRun, EveryCopyALauncherStartedTakesTasks) {
  const auto& plainSums = plainRunSums();
  RunFolder one;
  splitModel(one, 1);
  ASSERT_EQ(runPelmox(one, {}, {}, 120).status, 0);
  for (const int ppar : {0, 2, 4}) {
    const std::string name = ppar == 0 ? "launcher without PPAR" : "launcher with PPAR " + std::to_string(ppar);
    RunFolder run;
    splitModel(run, ppar);
    if (ppar == 0) {
      std::string deck = run.text("PELMOX.INP");
      deck.erase(deck.find("PPAR"), deck.find('\n', deck.find("PPAR")) + 1 - deck.find("PPAR"));
      run.write("PELMOX.INP", deck);
    }
    std::vector<int> pids;
    for (int rank = 0; rank < 4; ++rank)
      pids.push_back(startPelmox(run, {}, {"SLURM_PROCID=" + std::to_string(rank), "SLURM_NTASKS=4"}, 120));
    const std::string adm = (run.path() / "A5.ADM").string();
    std::vector<bool> stopped(pids.size(), false);
    bool handedOut = false;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!handedOut && std::chrono::steady_clock::now() < until) {
      ExclusiveFileLock lock;
      if (std::filesystem::exists(adm) && lock.lock(adm) == 0) {
        const std::string bytes = run.text("A5.ADM");
        handedOut = admWord(bytes, 1, 25) == 9999;
        for (int rec = 3; rec <= 6; ++rec) {
          const std::int64_t state = admWord(bytes, rec, 1), process = admWord(bytes, rec, 9);
          handedOut = handedOut && state != 0;
          if (state == 0 || process < 1 || process > 4 || stopped[std::size_t(process - 1)]) continue;
          int status = 0;
          const int pid = pids[std::size_t(process - 1)];
          stopped[std::size_t(process - 1)] =
              kill(pid, SIGSTOP) == 0 && waitpid(pid, &status, WUNTRACED) == pid && WIFSTOPPED(status);
        }
      }
      lock.unlock();
      if (!handedOut) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    for (std::size_t k = 0; k < pids.size(); ++k)
      if (stopped[k]) kill(pids[k], SIGCONT);
    EXPECT_TRUE(handedOut) << name;
    RunResult master;
    for (std::size_t k = 0; k < pids.size(); ++k) {
      const RunResult r = waitPelmox(run, pids[k]);
      if (k == 0) master = r;
      EXPECT_EQ(r.status, 0) << name << ": rank " << k;
    }
    const std::string bytes = run.text("A5.ADM");
    std::set<std::int64_t> processes;
    for (int rec = 3; rec <= 6; ++rec) processes.insert(admWord(bytes, rec, 9));
    EXPECT_EQ(processes, (std::set<std::int64_t>{1, 2, 3, 4})) << name << ": each copy reduced a leaf";
    const bool noted = anyLineContains(
        run.lines("PELMOX.LIS"), " *** NOTE: PPAR    2 IS OVERRIDDEN: THE LAUNCHER (SLURM) STARTED    4 PROCESSES, WHICH SHARE THE TASKS OF THE RUN.");
    EXPECT_EQ(noted, ppar == 2) << name;
    expectSplitReduction(run, master, name, plainSums);
    expectSameResultRecords(run, one, {"R1H2.ZUU", "R2H3.ZUU", "R3H4.ZUU", "R4H5.ZUU", "R5.ZUU"}, name);
  }
}

TEST(SplitRun, KilledWorkerEndsTheRunWithAnError) {
  RunFolder run;
  splitModel(run, 4);
  const int pid = startPelmox(run, {}, {}, 120);
  const std::string adm = (run.path() / "A5.ADM").string();
  // Holding the administration file's lock keeps every process at its first request for work,
  // once the pool is written whole.
  ExclusiveFileLock lock;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  bool pool = false;
  while (!pool && std::chrono::steady_clock::now() < until) {
    if (std::filesystem::exists(adm) && lock.lock(adm) == 0) {
      const std::string bytes = run.text("A5.ADM");
      pool = admWord(bytes, 1, 25) == 9999 && bytes.size() >= 7 * 208;
      if (!pool) lock.unlock();
    }
    if (!pool) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_TRUE(pool);
  std::vector<int> workers;
  while (workers.size() < 3 && std::chrono::steady_clock::now() < until) {
    workers = childrenOf(pid);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_EQ(workers.size(), 3u);
  kill(workers[1], SIGKILL);
  lock.unlock();
  const RunResult r = waitPelmox(run, pid);
  EXPECT_EQ(r.status, 2);
  const auto lis = run.lines("PELMOX.LIS");
  EXPECT_TRUE(anyLineContains(lis, " *** ERROR: PROCESS")) << "the parent names the process";
  EXPECT_TRUE(anyLineContains(lis, "WAS ENDED BY SIGNAL   9"));
  EXPECT_FALSE(anyLineContains(run.lines("KELDAT.MLG"), "PELMOX COMPLETED"));
  expectOrderlyEnd(run, r, "killed worker");
}

// Sets word 6 of the HSUPSTAT record of TYPE in the top's input file T5.FEM of RUN to VALUE:
// the record's second line holds words 5 and 6 in columns 9-24 and 25-40.
void setComponentCount(const RunFolder& run, int type, int value) {
  std::istringstream in(run.text("T5.FEM"));
  std::string out, line;
  bool next = false;
  while (std::getline(in, line)) {
    if (next) {
      char field[17];
      std::snprintf(field, sizeof field, "%16.8E", double(value));
      line.replace(24, 16, field);
      next = false;
    }
    next = line.rfind("HSUPSTAT", 0) == 0 && std::stod(line.substr(24, 16)) == type;
    out += line + "\n";
  }
  run.write("T5.FEM", out);
}

TEST(SplitRun, TaskGivenTooFewElementNumbersEndsTheRunNamingTheRecord) {
  // Type 1 numbers three elements (the superelement and its two beams); with word 6 of its
  // HSUPSTAT record 0 its task is given 2 x (1 + 0) = 2 numbers, the third being type 2's first.
  for (int n : {1, 2, 4}) {
    const std::string name = "PPAR " + std::to_string(n);
    RunFolder run;
    splitModel(run, n);
    setComponentCount(run, 1, 0);
    const RunResult r = runPelmox(run, {}, {}, 120);
    EXPECT_EQ(r.status, 2) << name;
    const auto lis = allLines(run, true);
    EXPECT_TRUE(anyLineContains(
        lis, " *** ERROR: SUPERELEMENT TYPE     1 NEEDS     3 ELEMENT NUMBERS, ITS TASK OF THE SPLIT RUN WAS GIVEN     2"))
        << name;
    EXPECT_TRUE(anyLineContains(lis, "WORD 6 OF THE HSUPSTAT RECORD OF TYPE     1 ON THE TOP SUPERELEMENT'S INPUT FILE), WORD 6 =     0)."))
        << name;
    EXPECT_TRUE(anyLineContains(lis, "HSUPSTAT WORD 6 OF TYPE     1 MUST BE AT LEAST     1.")) << name;
    EXPECT_TRUE(anyLineContains(allLines(run, false), " *** ERROR FROM INTF80 WITH ERROR FLAG =   -1")) << name;
    // The type is not reduced with numbers of another, and the top is never reduced.
    const auto log = run.lines("KELDAT.MLG");
    EXPECT_FALSE(anyLineContains(log, "PELMOX HAS REDUCED SUPERELEMENT TYPE       1")) << name;
    EXPECT_FALSE(anyLineContains(log, "PELMOX HAS REDUCED SUPERELEMENT TYPE       5")) << name;
    expectOrderlyEnd(run, r, name);
  }
}

TEST(SplitRun, RunKindOfAWorkerIsNotTakenFromTheInput) {
  RunFolder run;
  run.copyModel("split_frame");
  run.write("PELMOX.INP", "PARA    2\n" + run.text("PELMOX.INP"));
  const RunResult r = runPelmox(run, {}, {}, 60);
  EXPECT_EQ(r.status, 2);
  EXPECT_TRUE(anyLineContains(run.lines("PELMOX.LIS"), "Run kinds 2 and 5 are given by the start"));
  EXPECT_FALSE(run.has("A5.ADM"));
}

}  // namespace
}  // namespace pelmox::e2e
