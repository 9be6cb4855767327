// Timers, time tables, step overviews and size overviews of the solver: the factorisation
// table's megaflop line (4.0E9 operations in 2.0 s: 2000 by hand) and the speed it keeps, no
// speed for a second or less, a wrapping clock, level and mode rules, and the fixed layouts of
// the overviews.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/clock.hpp"
#include "solver/calls/parameter_file.hpp"
#include "solver/calls/size_overview.hpp"
#include "solver/calls/solver_state.hpp"
#include "solver/calls/time_tables.hpp"
#include "unit_capture.hpp"

namespace pelmox {
namespace {

// Drives the solver's timers, time tables and overviews with hand-picked numbers and compares what
// they print or store. Readings go into the shared cpu and wall arrays, either written directly or
// added by the timer calls, and the table routine prints from them to unit 47, where the capture
// picks up the lines. Setup and teardown both reset the global solver state, parameters and timer
// state, so nothing passes from one test to the next.
class SolverTimeTables : public ::testing::Test {
 protected:
  void SetUp() override {
    resetQfxSolverState();
    resetQfxParameters();
    resetQfxTimerState();
    // Set after the resets, which would otherwise undo it. The first three record entries add up
    // to the 4.0E9 operations of the rate: 4.0E9 / 2.0 s / 1.0E6 = 2000. Counting the fourth too
    // would give 2000.5.
    qfxState.INFO(8) = 5000;
    qfxState.treeRecord = {1.0e9, 1.0e9, 2.0e9, 1.0e6};
    setClock(fixed);
  }
  void TearDown() override {
    setClock(nullptr);
    resetQfxTimerState();
    resetQfxParameters();
    resetQfxSolverState();
  }
  Real4 kept(const char* name) {
    // Starts at 0 so that the result is defined even if the call writes nothing.
    Real4 r = 0.0f;
    QFX_Parameter(name, 2, nullptr, &r);
    return r;
  }
  // The fixture keeps its own handle on the installed clock, so a test can move the time between
  // two timer calls.
  std::shared_ptr<FixedClock> fixed = std::make_shared<FixedClock>();
  testing::UnitCapture out{47};
  // Timer k adds to slot k - 1: timer 3 to cpu[2], timer 9 to cpu[8].
  std::array<Real4, 13> cpu{}, wall{};
};

TEST_F(SolverTimeTables, FactorisationTableMegaflopsAndKeptSpeed) {
  cpu[0] = 2.0f, cpu[1] = 0.5f, cpu[2] = 1.5f, cpu[7] = 0.25f;
  QFX_TIME_TABLE("FAC", 1, 1, 47, cpu.data(), wall.data());
  const std::vector<std::string> expected = {
      "",
      "     Time consumptions in FACTORIZATION                    CPU-time ",
      "     Total ....................................              2.0000",
      "     Preparation for factorization ............              0.5000",
      "     Preparation of finite elements ...........              0.2500",
      "     Factorization ............................              1.2500",
      " ",
      "     Megaflop rate in factorization, all steps included:  2000.0000",
  };
  // fresh() hands over only the lines printed since its previous call, so the second table below
  // is counted from its own first line.
  EXPECT_EQ(out.fresh(), expected);
  EXPECT_FLOAT_EQ(kept("QFXFAC_CPU_Rate"), 2000.0f);
  EXPECT_EQ(kept("QFXFAC_Clock_Rate"), 0.0f);  // the wall clock measured nothing

  // A second or less: the table, a rate of 0, nothing kept; a decay shows its lines.
  resetQfxParameters();
  // Exactly one second is the boundary and still counts as too short for a rate.
  cpu[0] = 1.0f;
  // The second entry, 0.5, is the decay printed below; the decay block makes the table 13 lines
  // instead of 8.
  qfxState.factorisationRecord = {0.01, 0.5, 0.0, 0.0};
  QFX_TIME_TABLE("FAC", 1, 1, 47, cpu.data(), wall.data());
  const auto lines = out.fresh();
  ASSERT_EQ(lines.size(), 13u);
  EXPECT_EQ(lines[7], "     Megaflop rate in factorization, all steps included:     0.0000");
  EXPECT_EQ(lines[10], "     Diagonal decay                                :         5.00000E-01");
  EXPECT_TRUE(qfxParameters.entries.empty());
}

TEST_F(SolverTimeTables, LevelAndModeRules) {
  struct Case {
    const char* what;
    const char* name;
    Int4 mode, level;
    Real4 total;
    std::size_t lines;
  };
  const Case cases[] = {
      {"nothing measured prints nothing", "ASM", 1, 2, 0.0f, 0},
      {"ASM at level 0: the blank line only", "ASM", 1, 0, 0.5f, 1},
      {"SOL at level 0: the CPU table", "SOL", 1, 0, 0.5f, 5},
      {"MUL in mode 1 below level 6", "MUL", 1, 5, 0.5f, 0},
      {"MUL in mode 2", "MUL", 2, 0, 0.5f, 4},
      {"unknown name", "XYZ", 1, 3, 0.5f, 0},
      {"BSL two columns at level 4", "BSL", 1, 4, 0.5f, 5},
  };
  for (const Case& c : cases) {
    cpu.fill(0.0f);
    cpu[0] = c.total, cpu[1] = c.total / 2, cpu[2] = c.total;
    QFX_TIME_TABLE(c.name, c.mode, c.level, 47, cpu.data(), wall.data());
    EXPECT_EQ(out.fresh().size(), c.lines) << c.what;
  }
}

TEST_F(SolverTimeTables, TimersAddStretchesAlsoAcrossAClockWrap) {
  Int count = 9500;
  // Captures count by reference, so assigning to count moves this clock. It ticks 1000 times a
  // second and wraps at 10000.
  qfxTimerState.systemClock = [&] { return QfxSystemClock{count, 1000, 10000}; };
  Real4 cpuStart = 0.0f;
  Int clockStart = 0;
  fixed->cpu = 10.0;
  QFX_TIMER(1, 3, 4, cpuStart, clockStart, cpu.data(), wall.data());
  fixed->cpu = 12.5;
  count = 500;  // wrapped: 0.5 s to the maximum, then 0.5 s
  // The wall stretch is (10000 - 9500) + 500 = 1000 ticks, or 1.0 s; a plain difference would be
  // negative.
  QFX_TIMER(2, 3, 4, cpuStart, clockStart, cpu.data(), wall.data());
  EXPECT_FLOAT_EQ(cpu[2], 2.5f);
  EXPECT_FLOAT_EQ(wall[2], 1.0f);
  // Level 3: CPU only; level 1: nothing.
  QFX_TIMER(1, 3, 3, cpuStart, clockStart, cpu.data(), wall.data());
  fixed->cpu = 13.5;
  count = 7000;
  QFX_TIMER(2, 3, 3, cpuStart, clockStart, cpu.data(), wall.data());
  QFX_TIMER(1, 3, 1, cpuStart, clockStart, cpu.data(), wall.data());
  fixed->cpu = 20.0;
  QFX_TIMER(2, 3, 1, cpuStart, clockStart, cpu.data(), wall.data());
  // 2.5 s plus 13.5 - 12.5 from the level 3 stretch. The 6.5 s at level 1 would have made it 10.0.
  EXPECT_FLOAT_EQ(cpu[2], 3.5f);
  EXPECT_FLOAT_EQ(wall[2], 1.0f);
  // The element timer on user plus system time and the wall clock since its first reading.
  Real4 start = 0.0f, wallStart = 0.0f;
  fixed->system = 1.0;
  fixed->wall = 100.0;
  QFX_TIMING(1, 9, 4, start, wallStart, cpu.data(), wall.data());
  // User plus system time goes from 20.0 + 1.0 to 21.0 + 1.5, hence 1.5 s.
  fixed->cpu = 21.0, fixed->system = 1.5, fixed->wall = 103.0;
  QFX_TIMING(2, 9, 4, start, wallStart, cpu.data(), wall.data());
  EXPECT_FLOAT_EQ(cpu[8], 1.5f);
  EXPECT_FLOAT_EQ(wall[8], 3.0f);
}

TEST_F(SolverTimeTables, StepOverviews) {
  // Counts of zero get no line: of 9, 5, 0, 4, 0, 0 only three are printed.
  QFX_OVERVIEW(47, 38, 9, 5, 0, 4, 0, 0);
  EXPECT_EQ(out.fresh(), (std::vector<std::string>{
                             "", "     Factorization overview from QFXFAC",
                             "     Total number of steps In- and Out-of-Memory   :         9",
                             "     Number of type A In-Memory steps              :         5",
                             "     Number of type C In-Memory/Out-of-Memory steps:         4"}));
  QFX_OVERVIEW(47, 40, 0);
  EXPECT_EQ(out.fresh(),
            (std::vector<std::string>{"", "     Substitution overview from QFXBSL"}));
  // A code without an overview prints nothing, even with every count nonzero.
  QFX_OVERVIEW(47, 36, 1, 1, 1, 1, 1, 1);
  EXPECT_TRUE(out.fresh().empty());
}

TEST_F(SolverTimeTables, SizeOverviews) {
  QFX_SIZE_OVERVIEW(47, 300, 1, 2, 3, 4, 5, 6, 7, 8);
  const auto back = out.fresh();
  ASSERT_EQ(back.size(), 12u);
  EXPECT_EQ(back[0], "");
  EXPECT_EQ(back[1], "Backwards substitution overview from QFXBSL");
  EXPECT_EQ(back[2], "");
  EXPECT_EQ(back[3], "Number of right-hand sides                :          1");
  EXPECT_EQ(back[10], "Actual minimum length of work array       :          8");
  EXPECT_EQ(back[11], "");
  QFX_SIZE_OVERVIEW(47, 44, 1, 2, 3, 4, 5, 6);
  const auto a = out.fresh();
  // Codes 44 and 144 share one layout, a single row of six numbers under its heading.
  QFX_SIZE_OVERVIEW(47, 144, 1, 2, 3, 4, 5, 6);
  EXPECT_EQ(out.fresh(), a);
  ASSERT_EQ(a.size(), 2u);
  EXPECT_EQ(a[1], "              1           2           3           4           5           6");
  QFX_SIZE_OVERVIEW(47, 1);
  EXPECT_TRUE(out.fresh().empty());
  QFX_SIZE_OVERVIEW(47, 41, 100);
  const auto m = out.fresh();
  ASSERT_EQ(m.size(), 11u);
  EXPECT_EQ(m[2], "   The total memory available for factorization   :        100");
}

}  // namespace
}  // namespace pelmox
