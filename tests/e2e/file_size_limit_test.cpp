// A run under a file-size limit (ulimit -f) that its print file outgrows: the write fails with
// EFBIG instead of the process dying by SIGXFSZ with an empty print file, and the run ends as a
// full disk ends it: the print file and the reason named on standard error, status 2.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <string>

#include "e2e/run_support.hpp"

namespace pelmox::e2e {
namespace {

TEST(FileSizeLimit, APrintFileBeyondTheLimitEndsTheRunWithItsReason) {
  RunFolder run;
  run.copyModel("static_cantilever");
  // The limit holds for the run alone: set around its start, inherited by it, restored here.
  rlimit old{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  rlimit small = old;
  small.rlim_cur = 4096;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const int pid = startPelmox(run, {}, {}, 60);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &old), 0);
  const RunResult result = waitPelmox(run, pid);
  EXPECT_EQ(result.status, 2);
  EXPECT_NE(result.stdErr.find("The print file PELMOX.LIS could not be written: File too large."),
            std::string::npos)
      << result.stdErr;
  EXPECT_TRUE(anyLineContains(run.lines("KELDAT.MLG"), "PELMOX ERROR TERMINATION"));
}

}  // namespace
}  // namespace pelmox::e2e
