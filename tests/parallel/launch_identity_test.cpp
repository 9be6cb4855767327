// Tests of the identity of a process of a split run: from the variable its starting process
// sets and from the variables of each cluster launcher.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "parallel/launch_identity.hpp"
#include "parallel/named_variables.hpp"

namespace pelmox::testing {
namespace {

// Runs launchIdentity() against hand-set environments and checks the kind, node, process and
// launch mark it returns, then that RMST00 and the PARCOM variables report the same values. The
// environment and the two stores behind the resets outlive a test, so the fixture clears them
// together. A variable set by a test here has to be in this list, or it leaks into the next case.
const char* const kVariables[] = {"PELMOX_PROCESS", "SLURM_PROCID", "SLURM_NTASKS",
                                  "SLURM_NPROCS", "SLURM_LOCALID", "SLURM_NODEID",
                                  "SLURM_JOB_ID", "SLURM_STEP_ID", "OMPI_COMM_WORLD_RANK",
                                  "OMPI_COMM_WORLD_SIZE", "OMPI_COMM_WORLD_LOCAL_RANK",
                                  "OMPI_MCA_ess_base_jobid", "PMI_RANK", "PMI_SIZE"};

class LaunchIdentityTest : public ::testing::Test {
 protected:
  void SetUp() override { clear(); }
  void TearDown() override { clear(); }
  // Also run between the table's cases, since a SLURM variable left from one row would still be
  // set in the mpirun row.
  void clear() {
    for (const char* v : kVariables) unsetenv(v);
    resetLaunchIdentity();
    resetNamedVariables();
  }
};
using LaunchIdentity = LaunchIdentityTest;

// Launcher ranks count from 0 and processes from 1: SLURM_PROCID 3 of 4 gives process 4. With a
// node given, the process counts within it: SLURM_NODEID 1 and SLURM_LOCALID 0 give node 2,
// process 1, yet kind 2 because the overall rank is 2, not 0. A single task or an unreadable rank
// gives the values of a plain start.
TEST_F(LaunchIdentity, EachStarterGivesKindNodeAndProcess) {
  struct Case {
    const char* what;
    std::vector<std::pair<const char*, const char*>> env;
    Int kind, node, process;
    bool launched;
  } cases[] = {
      {"a plain start", {}, 0, 1, 1, false},
      {"the third copy of a run", {{"PELMOX_PROCESS", "3"}}, 2, 1, 3, false},
      {"rank 0 of srun", {{"SLURM_PROCID", "0"}, {"SLURM_NTASKS", "4"}}, 0, 1, 1, true},
      {"rank 3 of srun", {{"SLURM_PROCID", "3"}, {"SLURM_NTASKS", "4"}}, 2, 1, 4, true},
      {"srun on the second node",
       {{"SLURM_PROCID", "2"}, {"SLURM_NTASKS", "4"}, {"SLURM_NODEID", "1"}, {"SLURM_LOCALID", "0"}},
       2, 2, 1, true},
      {"srun of one task", {{"SLURM_PROCID", "0"}, {"SLURM_NTASKS", "1"}}, 0, 1, 1, false},
      {"mpirun",
       {{"OMPI_COMM_WORLD_RANK", "2"}, {"OMPI_COMM_WORLD_SIZE", "3"},
        {"OMPI_COMM_WORLD_LOCAL_RANK", "2"}},
       2, 1, 3, true},
      {"a PMI launcher", {{"PMI_RANK", "1"}, {"PMI_SIZE", "2"}}, 2, 1, 2, true},
      {"a rank that is no number", {{"PMI_RANK", "one"}, {"PMI_SIZE", "2"}}, 0, 1, 1, false},
  };
  for (const Case& c : cases) {
    clear();
    for (auto [name, value] : c.env) setenv(name, value, 1);
    const pelmox::LaunchIdentity id = launchIdentity();
    EXPECT_EQ(id.kind, c.kind) << c.what;
    EXPECT_EQ(id.node, c.node) << c.what;
    EXPECT_EQ(id.process, c.process) << c.what;
    EXPECT_EQ(id.launched, c.launched) << c.what;
    // Starts at -1, which no case expects, so a mode left unset fails.
    Int mode = -1, status = -1;
    RMST00(mode, status);
    EXPECT_EQ(mode, c.kind) << c.what << ": the start-up record";
    EXPECT_EQ(namedInteger("PARCOM+INODE"), c.node) << c.what;
    EXPECT_EQ(namedInteger("PARCOM+IPRCI"), c.process) << c.what;
  }
}

TEST_F(LaunchIdentity, LauncherJobMarksThePoolOfItsRun) {
  setenv("SLURM_PROCID", "1", 1);
  setenv("SLURM_NTASKS", "2", 1);
  setenv("SLURM_JOB_ID", "4711", 1);
  setenv("SLURM_STEP_ID", "0", 1);
  const pelmox::LaunchIdentity a = launchIdentity();
  // Without this reset the second call could answer from the first one's state instead of the new
  // job number.
  resetLaunchIdentity();
  setenv("SLURM_JOB_ID", "4712", 1);
  const pelmox::LaunchIdentity b = launchIdentity();
  EXPECT_NE(a.token, 0);
  EXPECT_NE(a.token, b.token) << "another job, another mark";
}

}  // namespace
}  // namespace pelmox::testing
