// Tests of the speed benchmark's matrices and of the estimates table printed before the
// reductions of a split run.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "common/split_pool_fixture.hpp"
#include "parallel/speed_estimate.hpp"
#include "parallel/split_exchange_support.hpp"

namespace pelmox::testing {
namespace {

// Checks the benchmark matrix fill, the measured speed and the printed estimates table. The table
// test lays out a small pool, passes PEST85 a chosen speed instead of a measured one, and searches
// the text of unit 6, so its results do not depend on the machine.
class SpeedEstimate : public SplitPoolTest {
 protected:
  std::vector<std::string> table() {
    CHGPAG(0);
    return lines(6);
  }
};

TEST_F(SpeedEstimate, BenchmarkMatricesFollowTheSequence) {
  // The filler 9.0 shows which elements the fill leaves alone; the check of m[100] relies on it.
  std::vector<Real> m(std::size_t(kBenchmarkLeading * kBenchmarkOrder), 9.0);
  fillBenchmarkMatrix(m);
  // a = 1325 * 3125 mod 65536 = 11857, then 25285, 44745; (a - 32768) / 16384 by hand.
  EXPECT_EQ(m[0], -1.27630615234375);
  // 11857 * 3125 mod 65536 = 25285, and (25285 - 32768) / 16384 gives this value.
  EXPECT_EQ(m[1], -0.45672607421875);
  EXPECT_EQ(m[2], 0.73101806640625);
  EXPECT_EQ(m[100], 9.0) << "rows beyond the order stay as they are";
  Real4 speed = 0.0f;
  SPED85(speed);
  // The measured speed varies by machine and load, so only its sign can be checked.
  EXPECT_GT(speed, 0.0f);
}

TEST_F(SpeedEstimate, TableListsEveryTaskWithItsEstimates) {
  struct Case {
    const char* what;
    std::vector<PoolTask> tasks;
    Int state;
    Real4 speed;
    std::vector<std::string> expected;  // texts the print file holds
  } cases[] = {
      {"no task records", {}, 0, std::numeric_limits<Real4>::infinity(),
       {"   REDUCTION AND RETRACKING ESTIMATES", "XXXXX MFLOP/s computer of", "  TOTAL"}},
      {"a task of 1500 MFLOP on an infinitely fast computer",
       {{1, 1, 1500, 0, 0, {}}}, 0, std::numeric_limits<Real4>::infinity(),
       {"XXXXX MFLOP/s", "          1          0", "    1.500", "  0  0  0  0",
        "                2 : Superelement is reduced"}},
      // 90000 MFLOP at 1 MFLOP/s: 90000 s, 1 day and 1 hour; a left-out task is listed too.
      {"a day's work left out", {{7, 1, 90000, 0, 0, {}}}, -9, 1.0f,
       {"          7         -9", "   90.000", "  1  1  0  0"}},
  };
  for (const Case& c : cases) {
    restart(6);
    resetPrintModule();
    INIDEF();
    INIPAG(58, 132, 1, 0);
    INIUNI(6);
    layOutPool(c.tasks, 1, 1);
    if (c.tasks.empty()) shpool.word(1, kHeadIphis) = 3;
    // Record 3 is the first task record; its state must be set after layOutPool, which resets the
    // pool.
    if (!c.tasks.empty()) shpool.word(3, 1) = c.state;
    // A nonzero start value proves that PEST85 sets the status itself.
    Int status = 5;
    PEST85(c.speed, status);
    EXPECT_EQ(status, 0) << c.what;
    const auto printed = table();
    for (const std::string& text : c.expected) {
      bool found = false;
      // A text may stand anywhere within one line; the order of the lines is not checked.
      for (const auto& l : printed) found = found || l.find(text) != std::string::npos;
      EXPECT_TRUE(found) << c.what << ": " << text;
    }
  }
}

}  // namespace
}  // namespace pelmox::testing
