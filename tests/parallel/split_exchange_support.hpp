// A small task pool for the tests of the reduction exchange: tasks given as (type, level,
// work, open subelements, parent, subelement types), laid out as the pool creation lays them
// out (task records from record 3, one process-table record, then the subelement lists), and the
// steering data of one node with NCPU processors of speed 1 MFLOP/s.
#pragma once
#include <array>
#include <vector>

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

}  // namespace pelmox::testing
