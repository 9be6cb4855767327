// The element loop with its LHEX stiffnesses formed ahead on four threads against the plain
// loop (one thread, where nothing is formed ahead): the same results file word for word on
// the seven-brick patch and on distorted bricks of two materials and two integration rules
// with tetrahedra among them (models whose solution is the same at both thread counts; the
// IHEX models' factorisation is not, so their words formed ahead are checked in the element
// tests); and where a brick turned inside out stops the run, the same
// error lines on the print and maintenance files.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "run_support.hpp"
#include "save_restart_support.hpp"

namespace pelmox::e2e {
namespace {

struct ThreadRuns {
  RunFolder one, four;
  RunResult oneResult, fourResult;
};

void runAtOneAndFourThreads(ThreadRuns& r, const std::string& model) {
  r.one.copyModel(model);
  r.four.copyModel(model);
  r.oneResult = runPelmox(r.one, {}, {"OPENBLAS_NUM_THREADS=1", "OMP_NUM_THREADS=1"}, 120);
  r.fourResult = runPelmox(r.four, {}, {"OPENBLAS_NUM_THREADS=4", "OMP_NUM_THREADS=4"}, 120);
}

// The lines of file NAME in FOLDER with the times of day masked and the lines that tell the
// run's timing, machine or scratch files (which differ from run to run) left out.
std::vector<std::string> comparableLines(const RunFolder& folder, const std::string& name) {
  static const std::regex clock("[0-9]{1,2}:[0-9]{2}:[0-9]{2}");
  std::vector<std::string> out;
  for (const std::string& line : folder.lines(name)) {
    if (line.find("TIME") != std::string::npos || line.find("available") != std::string::npos ||
        line.find(".DHS") != std::string::npos || line.find(folder.path().string()) != std::string::npos ||
        line.find("BUFFER") != std::string::npos || line.find("Extended buffer") != std::string::npos ||
        line.find("HASHING") != std::string::npos || line.find("Access time") != std::string::npos)
      continue;
    out.push_back(std::regex_replace(line, clock, "hh:mm:ss"));
  }
  return out;
}

TEST(ElementFormingAheadRun, FourThreadsWriteThePlainLoopsResults) {
  for (const std::string model : {"solids/lhex_patch", "solids/lhex_mixed"}) {
    ThreadRuns r;
    runAtOneAndFourThreads(r, model);
    ASSERT_EQ(r.oneResult.status, 0) << model << "\n" << r.oneResult.stdErr;
    ASSERT_EQ(r.fourResult.status, 0) << model << "\n" << r.fourResult.stdErr;
    expectSameResultRecords(r.one, r.four, {"R1.ZUU"}, model);
    EXPECT_EQ(withoutTimes(r.one.text("R1.ZUU")), withoutTimes(r.four.text("R1.ZUU"))) << model;
  }
}

TEST(ElementFormingAheadRun, AnInsideOutBrickStopsTheRunWithThePlainLoopsLines) {
  ThreadRuns r;
  runAtOneAndFourThreads(r, "solids/lhex_inverted");
  EXPECT_EQ(r.oneResult.status, 2) << r.oneResult.stdErr;
  EXPECT_EQ(r.fourResult.status, r.oneResult.status);
  const auto lis = comparableLines(r.one, "PELMOX.LIS");
  EXPECT_TRUE(anyLineContains(lis, "*** ERROR *** The run terminated for element number      12"));
  EXPECT_EQ(comparableLines(r.four, "PELMOX.LIS"), lis);
  const auto mnt = comparableLines(r.one, "FOR007");
  EXPECT_TRUE(anyLineContains(mnt, " *** ERROR RETURN FROM LHEX31"));
  EXPECT_EQ(comparableLines(r.four, "FOR007"), mnt);
}

}  // namespace
}  // namespace pelmox::e2e
