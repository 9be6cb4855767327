// Tests of the small services of the data handling system: machine constants against the
// language's own limits, the split-mode store, the step timer on a fixed clock (across midnight
// too) with its prints, and the run log "KELDAT.MLG" in a fresh working folder.
#include "datahandling/timers_and_run_log.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "datahandling/safe_parameters.hpp"
#include "common/datahandling_test_support.hpp"
#include "platform/clock.hpp"
#include "platform/units.hpp"

namespace pelmox {
namespace {

namespace fs = std::filesystem;
using testing::readLines;

constexpr int kPrintUnit = 17;

// A fresh temporary folder as working folder, a fixed clock, IW on a file of that folder.
class TimersAndRunLogTest : public testing::PrintFolderTest {
 protected:
  TimersAndRunLogTest() : PrintFolderTest("pelmox_timers_", kPrintUnit, "maint.lis") {}
  void SetUp() override {
    PrintFolderTest::SetUp();
    resetSplitMode();
    resetTimerState();
    resetRunLog();
    clock_ = std::make_shared<FixedClock>();
    setClock(clock_);
    oldCwd_ = fs::current_path();
    fs::current_path(folder_);
  }
  void TearDown() override {
    closeUnit(1);
    fs::current_path(oldCwd_);
    setClock(nullptr);
    resetSplitMode();
    resetTimerState();
    resetRunLog();
    PrintFolderTest::TearDown();
  }

  // Lines printed on IW so far; the print file starts empty again.
  std::vector<std::string> printed() { return takeLines(kPrintUnit, "maint.lis"); }

  std::shared_ptr<FixedClock> clock_;
  fs::path oldCwd_;
};

TEST(MachineConstants, AgreeWithTheLimitsOfDoublePrecision) {
  // Truth: std::numeric_limits<double> and log10(2); the table holds ten-digit decimals for the
  // extremes and sixteen-digit ones for the epsilons, hence the tolerances.
  struct Case {
    Int number;
    double truth;
    double relTol;
  };
  const Case cases[] = {
      {1, std::numeric_limits<double>::min(), 1e-9},
      {2, std::numeric_limits<double>::max(), 1e-9},
      {3, std::numeric_limits<double>::epsilon() / 2, 1e-14},
      {4, std::numeric_limits<double>::epsilon(), 1e-14},
      {5, std::log10(2.0), 1e-15},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(DMCH00(c.number) / c.truth, 1.0, c.relTol) << "constant " << c.number;
  EXPECT_GE(DMCH00(1), std::numeric_limits<double>::min()) << "normalised";
  EXPECT_TRUE(std::isfinite(DMCH00(2)));
  EXPECT_NE(1.0 + DMCH00(4), 1.0) << "epsilon is seen by 1";
  EXPECT_EQ(DMCH00(0), 0.0);
  EXPECT_EQ(DMCH00(6), 0.0);
}

TEST(SplitMode, NamesAskForTheComponentsOfTheStoredMode) {
  resetSplitMode();
  const char* names[] = {"SPLIT", "SPLIT+SUPER", "MATRIX", "SPLIT+MATRIX",
                         "SPLIT+SUPER+MATRIX"};
  // expected[mode][name]: true where the stored mode contains all components of the name.
  const bool expected[6][5] = {
      {false, false, false, false, false},  // 0: no mode
      {true, false, false, false, false},   // 1 SPLIT
      {true, true, false, false, false},    // 2 SPLIT+SUPER
      {false, false, true, false, false},   // 3 MATRIX
      {true, false, true, true, false},     // 4 SPLIT+MATRIX
      {true, true, true, true, true},       // 5 SPLIT+SUPER+MATRIX
  };
  for (Int mode = 0; mode <= 5; ++mode) {
    if (mode > 0) {
      Int put = mode;
      EXPECT_FALSE(SPLT00("PUT", "ANY NAME", put)) << "PUT answers false";
    }
    for (int n = 0; n < 5; ++n) {
      Int value = -7;
      EXPECT_EQ(SPLT00("GET", names[n], value), expected[mode][n])
          << "mode " << mode << " asked " << names[n];
      EXPECT_EQ(value, mode) << "mode " << mode << " asked " << names[n];
    }
    Int value = -7;
    EXPECT_FALSE(SPLT00("GET", "SUPER", value)) << "unknown name, mode " << mode;
    EXPECT_EQ(value, 0);
    value = -7;
    EXPECT_TRUE(mode == 0 || SPLT00("GET", "SPLIT   ", value) == expected[mode][0])
        << "trailing blanks, mode " << mode;
    value = -7;
    EXPECT_FALSE(SPLT00("TEST", "SPLIT", value));
    EXPECT_EQ(value, -7) << "unknown operation leaves the value";
  }
  resetSplitMode();
  EXPECT_EQ(splitMode.mode, 0);
}

TEST_F(TimersAndRunLogTest, TimerStartStopAndMidnight) {
  clock_->wall = 1.0e9 + 0.25;  // 1e9 s is 01:46:40 (UTC) of a day: reading 6400.25
  clock_->cpu = 2.0;
  clock_->system = 0.5;
  Real clk = 0, cpu = 0, chan = 0;
  TIMR00(clk, cpu, chan, 0);
  EXPECT_DOUBLE_EQ(clk, 6400.25);
  EXPECT_DOUBLE_EQ(cpu, 2.0);
  EXPECT_DOUBLE_EQ(chan, 0.5);
  clock_->wall += 10.5;
  clock_->cpu = 5.5;
  clock_->system = 1.25;
  TIMR00(clk, cpu, chan, 1);
  EXPECT_DOUBLE_EQ(clk, 10.5);
  EXPECT_DOUBLE_EQ(cpu, 3.5);
  EXPECT_DOUBLE_EQ(chan, 0.75);
  EXPECT_TRUE(printed().empty()) << "operations 0 and 1 print nothing";

  // Across midnight: 86390 s into a day, then 15 s into the next one.
  resetTimerState();
  clock_->wall = 86400.0 * 20000 + 86390;
  TIMR00(clk, cpu, chan, 0);
  EXPECT_DOUBLE_EQ(clk, 86390.0);
  clock_->wall = 86400.0 * 20001 + 15;
  TIMR00(clk, cpu, chan, 1);
  EXPECT_DOUBLE_EQ(clk, 25.0) << "the day offset keeps the difference positive";
  EXPECT_DOUBLE_EQ(timerState.dayOffset, 86400.0);

  // A start value above the current clock (no reading in between): 86400 added.
  resetTimerState();
  clock_->wall = 86400.0 * 20002 + 1000;
  clk = 80000.0;
  TIMR00(clk, cpu, chan, 1);
  EXPECT_DOUBLE_EQ(clk, 7400.0);
}

// A step inside a loop: its clock seconds summed over its calls, the loop's processor seconds
// shared out in the proportion of the step's clock seconds to the loop's (hand calculation).
TEST_F(TimersAndRunLogTest, LoopStepChargedItsShareOfTheLoop) {
  clock_->wall = 1.0e9;  // 6400 s into the day
  clock_->cpu = 2.0;
  clock_->system = 0.5;
  LoopStepTimer timer;
  // Two calls of 0.5 s and 1.5 s among 8 s of loop, the loop using 4 s CPU and 1 s system.
  for (const Real within : {0.5, 1.5}) {
    clock_->wall += 1.0;
    timer.stepStarts();
    clock_->wall += within;
    timer.stepEnds();
  }
  clock_->wall += 4.0;
  clock_->cpu = 6.0;
  clock_->system = 1.5;
  Real clk = 9, cpu = 9, chan = 9;
  timer.charged(clk, cpu, chan);
  EXPECT_DOUBLE_EQ(clk, 2.0) << "0.5 + 1.5 s of the step";
  EXPECT_DOUBLE_EQ(cpu, 1.0) << "a quarter of the loop's 4 s";
  EXPECT_DOUBLE_EQ(chan, 0.25) << "a quarter of the loop's 1 s";
  EXPECT_TRUE(printed().empty());

  // A step that spans midnight; a loop whose clock stood still is charged nothing.
  resetTimerState();
  clock_->wall = 86400.0 * 20000 + 86399.5;
  LoopStepTimer overMidnight;
  overMidnight.stepStarts();
  clock_->wall += 1.0;
  overMidnight.stepEnds();
  overMidnight.charged(clk, cpu, chan);
  EXPECT_DOUBLE_EQ(clk, 1.0);
  LoopStepTimer standing;
  clock_->cpu += 1.0;
  standing.stepStarts();
  standing.stepEnds();
  standing.charged(clk, cpu, chan);
  EXPECT_EQ(clk, 0.0);
  EXPECT_EQ(cpu, 0.0);
  EXPECT_EQ(chan, 0.0);
}

TEST_F(TimersAndRunLogTest, TimerPrints) {
  // Operation 2: the totals, the clock as day count and hh:mm:ss.
  clock_->wall = 86400.0 * 20000 + 50589;
  clock_->cpu = 2.5;
  clock_->system = 0.125;
  Real clk = 0, cpu = 0, chan = 0;
  TIMR00(clk, cpu, chan, 2);
  EXPECT_EQ(printed(), (std::vector<std::string>{
                           "", "     REAL-CLOCK TIME:             0 14:03:09",
                           "     TOTAL CAU TIME IN SECONDS    :        2.500",
                           "     TOTAL CHANNEL TIME IN SECONDS:        0.125"}));
  // A day later by the offset: reading 80000, then 50600 of the next day, clock 137000.
  resetTimerState();
  clock_->wall = 86400.0 * 20000 + 80000;
  TIMR00(clk, cpu, chan, 0);
  clock_->wall = 86400.0 * 20001 + 50600;
  TIMR00(clk, cpu, chan, 2);
  EXPECT_EQ(clk, 137000.0);
  const std::vector<std::string> nextDay = printed();
  ASSERT_GE(nextDay.size(), 2u);
  EXPECT_EQ(nextDay[1], "     REAL-CLOCK TIME:             1 14:03:20");

  // Operation 3: the seconds used.
  resetTimerState();
  clock_->wall = 86400.0 * 20000 + 100;
  clock_->cpu = 1.0;
  clock_->system = 0.25;
  TIMR00(clk, cpu, chan, 0);
  clock_->wall += 12.345;
  clock_->cpu = 4.5;
  clock_->system = 0.5;
  TIMR00(clk, cpu, chan, 3);
  EXPECT_EQ(printed(), (std::vector<std::string>{
                           "", "     TIME USED  (IN SECONDS)",
                           "             CAU TIME        :     3.500",
                           "             CHANNEL TIME    :     0.250",
                           "             REAL-CLOCK TIME :    12.345"}));

  // Without a channel reading (below -0.001) the channel lines go.
  clock_->system = -1.0;
  TIMR00(clk, cpu, chan, 0);
  clock_->cpu = 6.0;
  TIMR00(clk, cpu, chan, 3);
  EXPECT_EQ(printed(), (std::vector<std::string>{
                           "", "     TIME USED  (IN SECONDS)",
                           "             CPU TIME        :     1.500",
                           "             REAL-CLOCK TIME :     0.000"}));
  TIMR00(clk, cpu, chan, 2);
  EXPECT_EQ(printed().back(), "     TOTAL CPU TIME IN SECONDS:        6.000");

  // Operations -1 and -2 print the triple as it stands, reading no clock.
  clk = 12.25, cpu = 1.5, chan = 0.25;
  clock_->wall += 1000;
  TIMR00(clk, cpu, chan, -1);
  EXPECT_EQ(printed(), (std::vector<std::string>{
                           "", "     TIME USED  (IN SECONDS)",
                           "             CAU TIME        :     1.500",
                           "             CHANNEL TIME    :     0.250",
                           "             REAL-CLOCK TIME :    12.250"}));
  TIMR00(clk, cpu, chan, -2);
  EXPECT_EQ(printed(), std::vector<std::string>{
                           "     CPU Time:      1.50   Clock Time:     12.25   Channel Time:      0.25"});
  EXPECT_EQ(clk, 12.25);
}

TEST_F(TimersAndRunLogTest, RunLogGetsOneLinePerEntryAndRepeatsItOnIw) {
  clock_->now = LocalDateTime{2008, 11, 20, 9, 5, 7, 0};
  ASSERT_FALSE(fs::exists("KELDAT.MLG"));
  CMSG00("PELMOX COMPLETED");
  clock_->now = LocalDateTime{2009, 1, 5, 23, 59, 58, 0};
  CMSG00("SECOND ENTRY WITH MORE TEXT", 12);
  const std::vector<std::string> expected = {
      " PELMOX COMPLETED DATE 20/11-2008 TIME  9:05:07",
      " SECOND ENTRY DATE  5/01-2009 TIME 23:59:58"};
  EXPECT_EQ(readLines(folder_ / "KELDAT.MLG"), expected);
  EXPECT_EQ(printed(), expected) << "the maintenance unit repeats every entry";
  EXPECT_FALSE(inquireUnit(1).open) << "the run log is not held open";
}

TEST_F(TimersAndRunLogTest, RunLogKeepsTheEntriesOfEarlierRuns) {
  {
    std::ofstream old("KELDAT.MLG");
    old << " EARLIER RUN DATE 19/11-2008 TIME 17:00:00\n";
  }
  clock_->now = LocalDateTime{2008, 11, 20, 12, 0, 1, 0};
  CMSG00("PELMOX STARTED");
  EXPECT_EQ(readLines(folder_ / "KELDAT.MLG"),
            (std::vector<std::string>{" EARLIER RUN DATE 19/11-2008 TIME 17:00:00",
                                      " PELMOX STARTED DATE 20/11-2008 TIME 12:00:01"}));
}

// The processes of a split run append to one log at the same moments: every line of every
// process arrives whole and once.
TEST_F(TimersAndRunLogTest, ProcessesAppendingAtOnceLoseNoLine) {
  constexpr int kProcesses = 6, kLines = 200;
  clock_->now = LocalDateTime{2008, 11, 20, 9, 5, 7, 0};
  std::vector<pid_t> children;
  for (int p = 0; p < kProcesses; ++p) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      for (int k = 0; k < kLines; ++k)
        CMSG00("PELMOX HAS REDUCED SUPERELEMENT TYPE " + std::to_string(p * kLines + k));
      ::_exit(0);
    }
    children.push_back(pid);
  }
  for (const pid_t pid : children) {
    int status = -1;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  const std::vector<std::string> lines = readLines(folder_ / "KELDAT.MLG");
  ASSERT_EQ(lines.size(), std::size_t(kProcesses * kLines));
  std::vector<int> seen(kProcesses * kLines, 0);
  for (const std::string& l : lines) {
    int n = -1;
    char tail[64] = {};
    ASSERT_EQ(std::sscanf(l.c_str(), " PELMOX HAS REDUCED SUPERELEMENT TYPE %d%63[^\n]", &n, tail), 2) << l;
    EXPECT_STREQ(tail, " DATE 20/11-2008 TIME  9:05:07") << l;
    ASSERT_TRUE(n >= 0 && n < kProcesses * kLines) << l;
    ++seen[std::size_t(n)];
  }
  for (int n = 0; n < kProcesses * kLines; ++n) EXPECT_EQ(seen[std::size_t(n)], 1) << "line " << n;
}

TEST_F(TimersAndRunLogTest, RunLogUnitZeroWritesOnIwOnly) {
  runLog.unit = 0;
  CMSG00("HELLO");
  EXPECT_EQ(printed(), (std::vector<std::string>{" ROUTINE CMSG00 CALLED:", " HELLO"}));
  EXPECT_FALSE(fs::exists(folder_ / "KELDAT.MLG"));
}

TEST_F(TimersAndRunLogTest, UnusableRunLogGivesTheWarning) {
  fs::create_directory(folder_ / "KELDAT.MLG");  // a folder cannot be opened as the log
  CMSG00("LOST ENTRY");
  EXPECT_EQ(printed(),
            (std::vector<std::string>{
                "", "",
                " *** WARNING ***  \"CMSG00\" WAS NOT ABLE TO OPEN THE MESSAGE FILE \"KELDAT.MLG\"."}));
}

TEST_F(TimersAndRunLogTest, DummyRoutines) {
  MSGW00();
  clock_->now = LocalDateTime{2008, 11, 20, 9, 5, 7, 0};
  const Int words[2] = {0x2020204f4c4c4548LL, 0x2020202020202020LL};  // "HELLO   " and blanks
  MSGA00(words, 2);
  const std::vector<std::string> lines = printed();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], " DUMMY ROUTINE MSGW00 CALLED:");
  EXPECT_EQ(lines[1], " ROUTINE MSGA00 CALLED:");
  EXPECT_EQ(lines[2], " HELLO            DATE 20/11-2008 TIME  9:05:07");
  ERTR00();
}

}  // namespace
}  // namespace pelmox

namespace pelmox {
namespace {

// The system clock's one reading of both processor times lies between separate readings.
TEST(SystemClock, ReadsBothProcessorTimesAtOnce) {
  setClock(nullptr);
  const Clock& c = clock();
  const double u0 = c.cpuSeconds(), s0 = c.systemSeconds();
  double u = -1.0, s = -1.0;
  c.processSeconds(u, s);
  const double u1 = c.cpuSeconds(), s1 = c.systemSeconds();
  EXPECT_LE(u0, u);
  EXPECT_LE(u, u1);
  EXPECT_LE(s0, s);
  EXPECT_LE(s, s1);
}

}  // namespace
}  // namespace pelmox
