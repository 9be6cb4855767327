// The statistics report of a linear solution: the "PREP" counts with the method text and an
// estimate from a kept speed (2.5E9 operations at 250 Mflop/s: 10 s by hand), the closing line
// that a later substitution report is reduced to, and the conditions of the "FAC" and "CON"
// lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "solver/calls/parameter_file.hpp"
#include "solver/calls/solution_statistics.hpp"
#include "solver/calls/solver_state.hpp"
#include "unit_capture.hpp"

namespace pelmox {
namespace {

// Fixture that fills the global solver state with known counts, has QFX_STATISTICS print to a
// captured unit and compares the captured lines with the expected report.
class SolutionStatistics : public ::testing::Test {
 protected:
  void SetUp() override {
    resetQfxSolverState();
    resetQfxParameters();
    QfxSolverState& s = qfxState;
    // These counters all differ, so a report line that picks up the wrong INFO word shows in the
    // comparison.
    s.INFO(8) = 1000, s.INFO(11) = 40, s.INFO(13) = 30, s.INFO(14) = 90, s.INFO(20) = 5000;
    s.INFO(16) = 70000, s.INFO(10) = 2000000, s.INFO(35) = 3;
    // The first three entries add up to 0.5e9 + 0.5e9 + 1.5e9 = 2.5e9 operations, the basis of the
    // factor estimate; the fourth, 4.0e6, feeds the BSL case.
    s.treeRecord = {0.5e9, 0.5e9, 1.5e9, 4.0e6};
  }
  void TearDown() override {
    // State and parameters are global, so values left here would reach later tests that do not
    // reset them.
    resetQfxSolverState();
    resetQfxParameters();
  }
  // The unit must be the 46 passed to QFX_STATISTICS. fresh() returns just the lines written since
  // its last call, so one test can check several reports in turn.
  testing::UnitCapture out{46};
};

TEST_F(SolutionStatistics, PrepAtLevelZeroWithAnEstimate) {
  Int4 size = 1000;
  Real4 speed = 250.0f;
  // With this speed kept, the report gains its estimate line: 2.5e9 / 250e6 = 10 seconds.
  QFX_Parameter("QFXFAC_CPU_Rate", 1, &size, &speed);
  qfxState.phaseTimers[2] = 0.25;  // ordering time
  QFX_STATISTICS(0, 46, "PREP");
  const std::vector<std::string> expected = {
      " ",
      "     Number of equations                           :      1000",
      "     Number of equation groups                     :        40",
      "     Order of the largest equation group           :        30",
      "     Order of the largest front matrix             :        90",
      "     Memory requirement for in-core equation group :      5000",
      "     Size of the triangular L factorized matrix    :     70000",
      "     Available real work area                      :   2000000",
      "     Reordering method used                        :         3",
      std::string(50, ' ') + " : Nested Dissection reordering method.",
      "     Estimated CPU to compute the triangular factor:        10.seconds",
      "     ",
  };
  EXPECT_EQ(out.fresh(), expected);
  // The PREP report resets the timer it used, so a second report cannot count the same time again.
  EXPECT_EQ(qfxState.phaseTimers[2], 0.0);
  // The ordering time is gone: a forward-substitution report at level 0 closes only.
  QFX_STATISTICS(0, 46, "FSL");
  EXPECT_EQ(out.fresh(), std::vector<std::string>{"     "});
}

TEST_F(SolutionStatistics, LevelsAndConditionsOfTheLines) {
  struct Case {
    const char* what;
    Int4 level;
    const char* phase;
    Real testValue, condition;
    Int negatives;
    std::vector<std::string> expected;
  };
  const std::string title = " === Linear Solution Statistics === ";
  // At level -1 the FAC report ends without the closing line that the level 0 and 2 cases expect.
  // A pivot count of 0 drops the pivot line, and a test value of 1 drops both decay lines.
  const Case cases[] = {
      {"PREP below 0 prints nothing", -1, "PREP", 0.0, 0.0, 0, {}},
      {"FAC below 0 keeps its own lines", -1, "FAC", 0.5, 0.0, 2,
       {"", "", title,
        "     Number of negative pivot elements on diagonal         :         2", "",
        "     Value for test of diagonal decay                      :          5.0000E-01",
        "     Diagonal decay                                        :          1.0000E+00"}},
      {"a test value of 1 hides the decay", -1, "FAC", 1.0, 0.0, 0, {"", "", title}},
      {"CON condition below 1", 0, "CON", 0.0, 0.25, 0,
       {"     An estimate of the matrix condition number            :          2.5000E-01",
        "     "}},
      {"CON condition of 1 is not shown", 0, "CON", 0.0, 1.0, 0, {"     "}},
      {"unknown phase closes only", 0, "XYZ", 0.0, 0.0, 0, {"     "}},
      {"BSL at level 2 with a time", 2, "BSL", 0.0, 0.0, 0,
       {"", "", title,
        "Number of operations to compute the solution          :              8.E+06",
        "Megaflop rate in backward solve                       :          2.0000E+00",
        "     "}},
  };
  for (const Case& c : cases) {
    // Slot 0 is the decay test value, slot 1 the decay printed as 1.0000E+00 and slot 2 the
    // condition estimate.
    qfxState.factorisationRecord = {c.testValue, 1.0, c.condition, 0.0};
    qfxState.INFO(33) = c.negatives;
    qfxState.INFO(52) = 2;
    // Set again on every pass, since a report may clear a timer, as the PREP test shows for slot
    // 2. The BSL rate of 2.0 is 4.0e6 operations over these 2.0 s, half of the printed 8.E+06.
    qfxState.phaseTimers[8] = 2.0;
    QFX_STATISTICS(c.level, 46, c.phase);
    EXPECT_EQ(out.fresh(), c.expected) << c.what;
  }
}

TEST_F(SolutionStatistics, UnknownMethodHasNoTextAndSlowSpeedsNoEstimate) {
  qfxState.INFO(35) = 7;
  Int4 size = 1000;
  Real4 slow = 0.05f;
  QFX_Parameter("QFXFSL_Clock_Rate", 1, &size, &slow);
  QFX_STATISTICS(0, 46, "PREP");
  const auto lines = out.fresh();
  // The full PREP report has 12 lines; without the method text and the estimate 10 remain. ASSERT
  // stops the test here if the count differs, so index 8 below stays in range.
  ASSERT_EQ(lines.size(), 10u);
  EXPECT_EQ(lines[8], "     Reordering method used                        :         7");
}

}  // namespace
}  // namespace pelmox
