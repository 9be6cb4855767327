// A small task pool for the tests of the reduction exchange: tasks given as (type, level,
// work, open subelements, parent, subelement types), laid out as the pool creation lays them
// out (task records from record 3, one process-table record, then the subelement lists), and the
// steering data of one node with NCPU processors of speed 1 MFLOP/s.
#pragma once
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "parallel/named_variables.hpp"
#include "parallel/task_pool.hpp"

namespace pelmox::testing {

struct PoolTask {
  Int type, level, work, open, parent;
  std::vector<Int> subs;
};

// Lays TASKS out in the pool with NLEV levels; the node has NCPU processors.
inline void layOutPool(const std::vector<PoolTask>& tasks, Int nlev, Int ncpu) {
  resetTaskPool();
  const Int n = static_cast<Int>(tasks.size());
  const Int iphis = 3 + n, ipbck = iphis + 1;
  Int w = ipbck;
  for (Int i = 0; i < n; ++i) {
    const PoolTask& t = tasks[std::size_t(i)];
    const Int r = 3 + i;
    shpool.word(r, 2) = t.type;
    shpool.word(r, 3) = t.level;
    shpool.word(r, 4) = 1 + 2 * i;
    shpool.word(r, 5) = t.work;
    shpool.word(r, 12) = t.open;
    shpool.word(r, 13) = t.parent;
    shpool.word(r, 20) = t.work;
    if (!t.subs.empty()) {
      shpool.word(r, 22) = w;
      shpool.word(r, 23) = static_cast<Int>(t.subs.size());
      for (std::size_t k = 0; k < t.subs.size(); ++k)
        shpool.word(w + Int(k) / kPoolWords, Int(k) % kPoolWords + 1) = t.subs[k];
      w += (static_cast<Int>(t.subs.size()) + kPoolWords - 1) / kPoolWords;
    }
  }
  const std::array<Int, 15> first{w + 1, kPoolWords, 3, iphis, ipbck, w + 1, -1, -1,
                                  -1,    -1,         w, -1, -1,    -2,    -1};
  const std::array<Int, 15> second{w + 3, kPoolWords, 3, iphis, ipbck, w + 3, w + 1, -1,
                                   -1,    -1,         w, -1,    -1,    -2,    -1};
  for (Int k = 1; k <= 15; ++k) {
    shpool.word(1, k) = first[std::size_t(k - 1)];
    shpool.word(2, k) = second[std::size_t(k - 1)];
  }
  for (Int h = 1; h <= 2; ++h) {
    shpool.word(h, kHeadIrcp) = kPoolMarker;
    shpool.word(h, kHeadNlev) = nlev;
  }
  steering.NODEPM[0] = {ncpu, 1000000, 0};
  putNamedInteger("PARCOM+NPROC", ncpu);
  putNamedInteger("PARCOM+IPAR1", 1);
  putNamedInteger("PARCOM+ADMNAM", 7);
}

// The pool record of task TYPE (0 when there is none).
inline Int recordOfTask(Int type) {
  for (Int r = shpool.word(1, kHeadIpsel); r >= 1 && r < shpool.word(1, kHeadIphis); ++r)
    if (shpool.word(r, 2) == type) return r;
  return 0;
}

// Writes the pool to a new administration file, then lets two forked processes (process
// indices 1 and 2) call TAKE until it gives false, each noting the number TAKE hands back in a
// file of FOLDER. Gives every number taken, with repeats; a child that fails is a test failure.
inline std::multiset<Int> takenByTwoProcesses(const std::filesystem::path& folder,
                                              const std::function<bool(Int, Int&)>& take) {
  std::multiset<Int> taken;
  Int e = 0;
  SAVS85("OPEN+NEW", e);
  EXPECT_EQ(e, 0);
  SAVS85("DUMP", e);
  EXPECT_EQ(e, 0);
  std::vector<pid_t> children;
  for (Int process = 1; process <= 2; ++process) {
    const pid_t pid = fork();
    EXPECT_GE(pid, 0);
    if (pid == 0) {
      std::ofstream out(folder / ("taken" + std::to_string(process)));
      for (Int t = 0; take(process, t);) out << t << "\n";
      out.close();
      _exit(0);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  for (int process = 1; process <= 2; ++process) {
    std::ifstream in(folder / ("taken" + std::to_string(process)));
    for (Int t; in >> t;) taken.insert(t);
  }
  return taken;
}

}  // namespace pelmox::testing
