// Processes of a split run on this operating system: an exclusive lock of a file shared by
// several processes (an open-file-description lock, so that closing another descriptor of the
// same file in the process keeps it), the start of copies of the running program with extra
// environment variables, the wait for them, the watch that a started copy keeps on the process
// that started it, and the identity a cluster launcher (Slurm, Open MPI, a PMI launcher) gives
// each of the copies it started.
#pragma once
#include <string>
#include <utility>
#include <vector>

namespace pelmox {

// An exclusive lock of one file, held from lock() until unlock() or destruction.
class ExclusiveFileLock {
 public:
  ExclusiveFileLock() = default;
  ExclusiveFileLock(const ExclusiveFileLock&) = delete;
  ExclusiveFileLock& operator=(const ExclusiveFileLock&) = delete;
  ~ExclusiveFileLock() { unlock(); }
  // Waits until the whole of file PATH is locked for this holder; 0, or the errno of the
  // failing open or lock (the file must exist).
  int lock(const std::string& path);
  void unlock();
  bool held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

// Starts a copy of the running program with ARGUMENTS (after the program name) in the current
// folder, with this process's environment plus SETTINGS (name, value; a name already set is
// replaced). Gives the process id, or minus the errno of the failed start.
long startProgramCopy(const std::vector<std::string>& arguments,
                      const std::vector<std::pair<std::string, std::string>>& settings);

// How a started process ended.
struct ProcessEnd {
  bool exited = false;  // ended through exit with STATUS
  int status = 0;       // exit status, or the signal that ended it
  int error = 0;        // errno of a failed wait (no such child)
};
// Waits for the end of the started process PID.
ProcessEnd waitForProcess(long pid);
// The end of the started process PID when it has ended, without waiting; false while it runs.
bool processEnded(long pid, ProcessEnd& end);

// Watches STARTER, the process that started this one and is its parent: once it has ended (the
// system sends this process a parent-death signal, SIGUSR1; a parent already gone is found at
// once), startingProcessGone() is true, and SIGALRM ends this process GRACE seconds later
// unless it has ended by itself before (a process busy in a long step does not ask). False, and
// no watch, when STARTER is not above 0.
bool watchStartingProcess(long starter, unsigned grace);
// Whether the process that this one watches has ended (false without a watch).
bool startingProcessGone();
// Ends the watch (tests).
void stopWatchingStartingProcess();

// Whether a process PID exists (it may belong to another user).
bool processExists(long pid);

// Identity of this process given by a cluster launcher that started several copies of it.
struct LauncherIdentity {
  bool present = false;   // a launcher started more than one copy
  std::string launcher;   // "SLURM", "OMPI" or "PMI"
  long rank = 0;          // 0 .. tasks - 1
  long tasks = 1;         // copies started
  long localRank = 0;     // rank among the copies on this computer
  long nodeIndex = 0;     // index of this computer among the run's (0 when not given)
  bool nodeGiven = false;
  std::string job;        // the launcher's job and step, "" when not given
  std::vector<long> tasksPerNode;  // copies on each computer of the run, when the launcher says
};
// The launcher identity read from the environment: SLURM_PROCID, SLURM_NTASKS, SLURM_LOCALID,
// SLURM_NODEID, SLURM_JOB_ID, SLURM_STEP_ID, SLURM_TASKS_PER_NODE ("2(x3),1": two copies on
// each of three computers, one on a fourth); OMPI_COMM_WORLD_RANK, OMPI_COMM_WORLD_SIZE,
// OMPI_COMM_WORLD_LOCAL_RANK; PMI_RANK, PMI_SIZE. A launcher of one copy counts as none.
LauncherIdentity launcherIdentity();

}  // namespace pelmox
