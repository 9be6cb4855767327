// A run under a file-size limit (ulimit -f) that its print file outgrows: the write fails with
// EFBIG instead of the process dying by SIGXFSZ with an empty print file, and the run ends as a
// full disk ends it: the print file and the reason named on standard error, status 2. A working
// file beyond the limit is named with the system's reason wherever the user looks.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <string>

#include "e2e/run_support.hpp"

namespace pelmox::e2e {
namespace {

// Runs pelmox in RUN under a file-size limit of BYTES: the limit holds for the run alone, set
// around its start, inherited by it, restored here.
RunResult runUnderLimit(const RunFolder& run, rlim_t bytes) {
  rlimit old{};
  EXPECT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  rlimit small = old;
  small.rlim_cur = bytes;
  EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const int pid = startPelmox(run, {}, {}, 120);
  EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &old), 0);
  return waitPelmox(run, pid);
}

TEST(FileSizeLimit, APrintFileBeyondTheLimitEndsTheRunWithItsReason) {
  RunFolder run;
  run.copyModel("static_cantilever");
  const RunResult result = runUnderLimit(run, 4096);
  EXPECT_EQ(result.status, 2);
  EXPECT_NE(result.stdErr.find("The print file PELMOX.LIS could not be written: File too large."),
            std::string::npos)
      << result.stdErr;
  EXPECT_TRUE(anyLineContains(run.lines("KELDAT.MLG"), "PELMOX ERROR TERMINATION"));
}

// A working file of the data handling system that outgrows the limit: whichever writer meets
// it first (the control data as the working files are made, the element matrices written
// behind by the matrix-data writes of an eigen run on the LE10 plate), the file and the
// system's reason stand on the print file above the box, on the run log's termination line
// and on standard error, not only as a routine's error return on FOR007.
TEST(FileSizeLimit, AWorkingFileBeyondTheLimitIsNamedWithItsReason) {
  const struct {
    const char* what;
    rlim_t bytes;
    const char* failedRoutine;  // the error return on FOR007 that once stood alone
  } cases[] = {
      {"the control data as the working files are made", rlim_t{2} << 20, "ERROR RETURN FROM CDOP01"},
      {"the element matrices written behind", rlim_t{3} << 20, "ERROR RETURN FROM MAWT02"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RunFolder run;
    run.copyModel("solid_le10");
    // The plate of steel in N, mm and s, its modes by the multifrontal Lanczos.
    std::string model = run.text("T1.FEM");
    const std::string iso = "MISOSEL   1.00000000E+00  2.10000000E+05  3.00000000E-01  ";
    const std::size_t at = model.find(iso);
    ASSERT_NE(at, std::string::npos);
    model.replace(at + iso.size(), 14, "7.85000000E-09");
    run.write("T1.FEM", model);
    run.write("PELMOX.INP",
              "HEAD LE10 modes\nCMAS    0    2\nITOP    1\nSOLM    2\nEIGA   30\nIDTY    1\nDYMA    1\nZ\n");
    const RunResult result = runUnderLimit(run, c.bytes);
    EXPECT_EQ(result.status, 2);
    const std::string reason = " could not be written: File too large.";
    const std::string file = "The file " + run.path().string() + "/";
    EXPECT_TRUE(anyLineContains(run.lines("FOR007"), c.failedRoutine));
    const std::size_t end = result.stdErr.find("The run ended with exit status 2: " + file);
    EXPECT_NE(end, std::string::npos) << result.stdErr;
    if (end != std::string::npos) {
      EXPECT_NE(result.stdErr.find(".DHS" + reason, end), std::string::npos) << result.stdErr;
    }
    const auto lis = run.lines("PELMOX.LIS");
    std::size_t named = lis.size(), box = lis.size();
    for (std::size_t i = 0; i < lis.size(); ++i) {
      if (named == lis.size() && lis[i].find("*** ERROR " + file) != std::string::npos &&
          lis[i].find(reason) != std::string::npos)
        named = i;
      if (box == lis.size() && lis[i].find("Check for error messages above.") != std::string::npos) box = i;
    }
    EXPECT_LT(named, box) << "the file and the reason above the box";
    bool logged = false;
    for (const std::string& l : run.lines("KELDAT.MLG"))
      logged = logged || (l.find("PELMOX ERROR TERMINATION: " + file) != std::string::npos &&
                          l.find(reason) != std::string::npos);
    EXPECT_TRUE(logged) << run.text("KELDAT.MLG");
  }
}

}  // namespace
}  // namespace pelmox::e2e
