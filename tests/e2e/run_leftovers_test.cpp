// What runs leave behind: the working files of a run that died (killed, or stopped before it
// could remove them) go when the next run starts in the same TMPDIR; a run ended by SIGTERM
// removes its own, and its print file and run log say that it was stopped.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e/run_support.hpp"

namespace pelmox::e2e {
namespace {

namespace fs = std::filesystem;

// The working files of user ANALYST in FOLDER.
std::vector<std::string> workingFiles(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) {
    const std::string n = e.path().filename().string();
    if (n.rfind("ANALYST", 0) == 0 && n.find(".DHS") != std::string::npos) names.push_back(n);
  }
  return names;
}

// Four digits that no process's id ends in: the number of a dead run.
std::string deadRunNumber() {
  for (long n = 1; n < 10000; ++n) {
    bool taken = n == long(::getpid()) % 10000;
    for (const auto& e : fs::directory_iterator("/proc")) {
      const std::string name = e.path().filename().string();
      if (taken) break;
      if (!name.empty() && std::isdigit(static_cast<unsigned char>(name[0])) && std::stol(name) % 10000 == n)
        taken = true;
    }
    if (!taken) {
      const std::string s = std::to_string(n);
      return std::string(4 - s.size(), '0') + s;
    }
  }
  return "";
}

TEST(RunLeftovers, ADeadRunsWorkingFilesGoWhenTheNextRunStarts) {
  RunFolder run;
  run.copyModel("static_cantilever");
  const std::string dead = deadRunNumber();
  ASSERT_FALSE(dead.empty());
  for (const std::string& name : {"ANALYST" + dead + "C.DHS", "ANALYST" + dead + "E.DHS_1",
                                  "ANALYST" + dead + "C.TXT", "OTHER" + dead + "C.DHS"})
    std::ofstream(run.path() / name) << "words of a run that died";
  const RunResult result = runPelmox(run, {}, {"USER=ANALYST"}, 60);
  EXPECT_EQ(result.status, 0) << result.stdErr;
  EXPECT_TRUE(workingFiles(run.path()).empty());
  EXPECT_TRUE(fs::exists(run.path() / ("ANALYST" + dead + "C.TXT"))) << "not a working file";
  EXPECT_TRUE(fs::exists(run.path() / ("OTHER" + dead + "C.DHS"))) << "another user's";
}

TEST(RunLeftovers, ATerminatedRunSaysSoAndLeavesNoWorkingFiles) {
  RunFolder run;
  run.copyModel("solid_le10");
  const int pid = startPelmox(run, {}, {"USER=ANALYST"}, 60);
  // Signalled once its working files exist: the data handling is open and the print file written.
  bool ended = false;
  while (workingFiles(run.path()).empty()) {
    siginfo_t info{};
    if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid) {
      ended = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  // A file seen on disk may not be recorded for the signal handler yet (it is recorded right
  // after its creation; one left so is a dead run's, which the next run removes): the files are
  // given a moment to be recorded before the signal.
  for (int k = 0; k < 50 && !ended; ++k) {
    siginfo_t info{};
    if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid)
      ended = true;
    else
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  if (!ended) ::kill(pid, SIGTERM);
  const RunResult result = waitPelmox(run, pid);
  if (ended) GTEST_SKIP() << "the run ended before it could be stopped";
  EXPECT_EQ(result.status, 128 + SIGTERM);
  const auto lis = run.lines("PELMOX.LIS");
  ASSERT_FALSE(lis.empty());
  EXPECT_EQ(lis.back(), "  *** PELMOX STOPPED BY SIGTERM");
  EXPECT_TRUE(anyLineContains(run.lines("KELDAT.MLG"), " PELMOX STOPPED BY SIGTERM"));
  EXPECT_TRUE(workingFiles(run.path()).empty());
}

}  // namespace
}  // namespace pelmox::e2e
