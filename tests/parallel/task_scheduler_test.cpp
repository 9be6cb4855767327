// Tests of the reduction and retracking schedulers and their candidate sort: which candidate the
// asking process slot takes, given the slots' speeds, the work they hold and the algorithm.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "common/split_pool_fixture.hpp"
#include "parallel/task_schedulers.hpp"

namespace pelmox::testing {
namespace {

// Puts small hand-made candidate lists before SCHD85, SORT85 and SCHR72 and compares the candidate
// handed out, and the work booked to the calling slot, with values worked out by hand. Speeds and
// held work sit in arrays indexed by slot number minus one, and the schedulers update the held
// work in place. Each scheduling case builds these arrays afresh, so no load carries over to the
// next.
class TaskScheduler : public SplitPoolTest {};

TEST_F(TaskScheduler, CallerTakesTheFirstCandidateItWouldFinishFirst) {
  struct Case {
    const char* what;
    Int iproc;
    std::vector<Real> speeds;
    std::vector<Int> held;       // work held by each slot
    std::vector<Int> work;       // candidates 101, 102, ... with this work (keys alike)
    Int chosen, callerHeld;
  } cases[] = {
      {"one slot takes the candidate of most work", 1, {1.0}, {0}, {10, 20}, 102, 20},
      {"the other slot is busy", 1, {1.0, 1.0}, {0, 100}, {50}, 101, 50},
      {"a faster idle slot would finish first", 1, {1.0, 2.0}, {0, 0}, {10}, -1, 0},
      {"equal idle slots: the first asking takes it", 1, {1.0, 1.0}, {0, 0}, {10}, 101, 10},
      {"equal idle slots: the second asking takes it", 2, {1.0, 1.0}, {0, 0}, {10}, 101, 10},
      {"a slot without speed is no process", 1, {1.0, 0.0}, {0, 0}, {10}, 101, 10},
      {"the caller holds nothing on asking", 1, {1.0, 1.0}, {40, 0}, {10}, 101, 10},
  };
  for (const Case& c : cases) {
    // Slots past the listed ones keep speed 0.0 and take no part. In the third case the candidate
    // of work 10 would end at 10 on slot 1 but at 5 on slot 2, so slot 1 gets -1 and holds 0.
    std::array<Real, kProcessSlots> speeds{};
    std::array<Int, kProcessSlots> hist{}, work{};
    for (std::size_t k = 0; k < c.speeds.size(); ++k) speeds[k] = c.speeds[k];
    for (std::size_t k = 0; k < c.held.size(); ++k) hist[k] = c.held[k];
    std::vector<Int> numbers, index(c.work.size());
    for (std::size_t k = 0; k < c.work.size(); ++k) numbers.push_back(101 + Int(k));
    Int chosen = 0;
    SCHD85(chosen, c.iproc, Int(c.work.size()), speeds, hist, numbers, c.work, c.work, index,
           work, {1, c.iproc});
    EXPECT_EQ(chosen, c.chosen) << c.what;
    // In the last case the caller's entry goes in as 40 and comes out as 10: old work is dropped
    // before the new is booked.
    EXPECT_EQ(hist[std::size_t(c.iproc - 1)], c.callerHeld) << c.what;
    EXPECT_EQ(has(7, " *** No tasks have been scheduled ***"), c.chosen < 0) << c.what;
    if (c.speeds.size() > 1 && c.speeds[1] == 0.0) {
      EXPECT_EQ(hist[1], 0) << c.what << ": no simulated work for it";
    }
    // The message from the third case must be gone when the fourth expects none.
    restart(7);
  }
}

TEST_F(TaskScheduler, SortOrdersTheIndexByAscendingKey) {
  struct Case {
    // Keys 2, 2, 1 give the order 3, 2, 1: equal keys come out reversed here, so the sort is not
    // stable.
    std::vector<Int> keys, order;
  } cases[] = {{{3, 1, 2}, {2, 3, 1}}, {{5}, {1}}, {{2, 2, 1}, {3, 2, 1}}};
  for (const Case& c : cases) {
    std::vector<Int> index(c.keys.size());
    for (std::size_t k = 0; k < index.size(); ++k) index[k] = Int(k) + 1;
    SORT85(index, c.keys, Int(index.size()));
    EXPECT_EQ(index, c.order);
  }
}

TEST_F(TaskScheduler, RetrackingSchedulerFollowsItsAlgorithm) {
  // Two slots of speed 1.0, the caller in slot 1 on node 1; candidates are pool records 31, 32,
  // 33 with work 10, 30, 20; only record 31's data lie on node 1; record 32's group has 3.
  struct Case {
    const char* what;
    Int algo;
    Int chosen, position, callerHeld;
  } cases[] = {
      {"0: the first candidate", 0, 31, 1, 10},
      {"1: the first on the caller's node, though it has the least work", 1, 31, 1, 10},
      {"2: the list schedule takes the most work", 2, 32, 2, 30},
      {"3: the caller's node first", 3, 31, 1, 10},
      {"4: work weighed by the group count", 4, 32, 2, 90},
  };
  for (const Case& c : cases) {
    putNamedInteger("PARCOM+ALGO", c.algo);
    putNamedInteger("PARCOM+NPROC", 2);
    std::array<Real, kProcessSlots> speeds{};
    speeds[0] = speeds[1] = 1.0;
    std::array<Int, kProcessSlots> hist{}, work{};
    const std::vector<Int> records{31, 32, 33}, types{1, 2, 3}, repeats{1, 3, 1}, nodes{1, 2, 2};
    std::vector<Int> flops{10, 30, 20}, index(3);
    Int chosen = 0, ntask = 3;
    // NTASK goes in as the number of candidates, 3, and comes back as the one-based position of
    // the chosen one. Under algorithm 4 record 32 weighs 30 * 3 = 90 against 10 and 20, and 90 is
    // also charged to the caller.
    SCHR72(chosen, 1, ntask, speeds, hist, records, types, index, work, repeats, flops, nodes, {1, 1});
    EXPECT_EQ(chosen, c.chosen) << c.what;
    EXPECT_EQ(ntask, c.position) << c.what << ": position in the candidate lists";
    EXPECT_EQ(hist[0], c.callerHeld) << c.what << ": the caller's time";
  }
}

}  // namespace
}  // namespace pelmox::testing
