// Processes of a split run on Linux: see the header. The lock is an open-file-description lock
// (F_OFD_SETLKW), taken on a descriptor of its own, so that the run's own open and close of the
// file (the administration file is closed and opened again after each rewrite) keep it; a
// system without such locks falls back to the process lock F_SETLKW.
#include "platform/process_control.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <map>

#include "platform/environment.hpp"

extern char** environ;

namespace pelmox {

int ExclusiveFileLock::lock(const std::string& path) {
  unlock();
  const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return errno;
  struct flock lk;
  std::memset(&lk, 0, sizeof lk);
  lk.l_type = F_WRLCK;
  lk.l_whence = SEEK_SET;
  lk.l_start = 0;
  lk.l_len = 0;  // the whole file, however long it grows
  int r = 0;
#ifdef F_OFD_SETLKW
  while ((r = ::fcntl(fd, F_OFD_SETLKW, &lk)) != 0 && errno == EINTR) {
  }
  if (r != 0 && errno == EINVAL) {
    lk.l_pid = 0;
    while ((r = ::fcntl(fd, F_SETLKW, &lk)) != 0 && errno == EINTR) {
    }
  }
#else
  while ((r = ::fcntl(fd, F_SETLKW, &lk)) != 0 && errno == EINTR) {
  }
#endif
  if (r != 0) {
    const int e = errno;
    ::close(fd);
    return e;
  }
  fd_ = fd;
  return 0;
}

void ExclusiveFileLock::unlock() {
  if (fd_ < 0) return;
  // Closing the lock's own descriptor releases the lock.
  ::close(fd_);
  fd_ = -1;
}

long startProgramCopy(const std::vector<std::string>& arguments,
                      const std::vector<std::pair<std::string, std::string>>& settings) {
  char self[PATH_MAX + 1] = {};
  const ssize_t n = ::readlink("/proc/self/exe", self, PATH_MAX);
  if (n <= 0) return -static_cast<long>(errno ? errno : ENOENT);
  self[n] = '\0';
  std::vector<std::string> args;
  args.emplace_back(self);
  args.insert(args.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  // The environment: this process's, with SETTINGS replacing or adding their names.
  std::map<std::string, std::string> env;
  std::vector<std::string> order;
  for (char** e = environ; e && *e; ++e) {
    const std::string entry = *e;
    const auto eq = entry.find('=');
    const std::string name = entry.substr(0, eq);
    if (env.emplace(name, entry).second) order.push_back(name);
  }
  for (const auto& [name, value] : settings) {
    if (env.find(name) == env.end()) order.push_back(name);
    env[name] = name + "=" + value;
  }
  std::vector<std::string> entries;
  for (const auto& name : order) entries.push_back(env[name]);
  std::vector<char*> envp;
  for (auto& e : entries) envp.push_back(e.data());
  envp.push_back(nullptr);
  pid_t pid = 0;
  const int r = ::posix_spawn(&pid, self, nullptr, nullptr, argv.data(), envp.data());
  if (r != 0) return -static_cast<long>(r);
  return static_cast<long>(pid);
}

namespace {

// waitpid on PID with OPTIONS: false when it answers that the process still runs.
bool reapProcess(long pid, int options, ProcessEnd& end) {
  end = ProcessEnd{};
  int status = 0;
  pid_t r = 0;
  while ((r = ::waitpid(static_cast<pid_t>(pid), &status, options)) < 0 && errno == EINTR) {
  }
  if (r == 0) return false;
  if (r < 0) {
    end.error = errno;
    return true;
  }
  if (WIFEXITED(status)) {
    end.exited = true;
    end.status = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    end.status = WTERMSIG(status);
  }
  return true;
}

}  // namespace

ProcessEnd waitForProcess(long pid) {
  ProcessEnd end;
  reapProcess(pid, 0, end);
  return end;
}

bool processEnded(long pid, ProcessEnd& end) { return reapProcess(pid, WNOHANG, end); }

namespace {

// The watch of the starting process; the handler reads and sets only these.
volatile sig_atomic_t starterGone = 0;
volatile pid_t watchedStarter = 0;
volatile unsigned watchGrace = 0;

// Marks the starter gone when it is no longer this process's parent and sets the alarm that
// ends this process if it does not end by itself. Safe in a signal handler.
void noteStarterGone() {
  if (watchedStarter <= 0 || starterGone != 0 || ::getppid() == watchedStarter) return;
  starterGone = 1;
  ::alarm(watchGrace);
}

extern "C" void starterDeathSignal(int) { noteStarterGone(); }

}  // namespace

bool watchStartingProcess(long starter, unsigned grace) {
  if (starter <= 0) return false;
  starterGone = 0;
  watchGrace = grace > 0 ? grace : 1;
  watchedStarter = static_cast<pid_t>(starter);
  struct sigaction action {};
  action.sa_handler = starterDeathSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  ::sigaction(SIGUSR1, &action, nullptr);
  ::prctl(PR_SET_PDEATHSIG, SIGUSR1);
  // A starter that ended before the signal was asked for sends none: it is found here.
  noteStarterGone();
  return true;
}

bool startingProcessGone() {
  noteStarterGone();
  return starterGone != 0;
}

void stopWatchingStartingProcess() {
  ::prctl(PR_SET_PDEATHSIG, 0);
  watchedStarter = 0;
  if (starterGone != 0) ::alarm(0);
  starterGone = 0;
}

bool processExists(long pid) {
  if (pid <= 0) return false;
  return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

namespace {

// The environment variable NAME as a whole number; false when unset or not a number.
bool number(const char* name, long& value) {
  const auto text = envValue(name);
  if (!text || text->empty()) return false;
  char* end = nullptr;
  errno = 0;
  const long v = std::strtol(text->c_str(), &end, 10);
  if (errno != 0 || end == text->c_str() || *end != '\0') return false;
  value = v;
  return true;
}

// The copies on each computer from Slurm's list TEXT ("2(x3),1"); empty when it is not one.
std::vector<long> tasksPerNode(const std::string& text) {
  std::vector<long> counts;
  std::size_t at = 0;
  while (at < text.size()) {
    char* end = nullptr;
    const long n = std::strtol(text.c_str() + at, &end, 10);
    if (end == text.c_str() + at || n < 0) return {};
    at = std::size_t(end - text.c_str());
    long times = 1;
    if (at < text.size() && text[at] == '(') {
      if (text.compare(at, 2, "(x") != 0) return {};
      times = std::strtol(text.c_str() + at + 2, &end, 10);
      if (times < 1 || *end != ')' || times > 100000) return {};
      at = std::size_t(end - text.c_str()) + 1;
    }
    counts.insert(counts.end(), std::size_t(times), n);
    if (at < text.size() && text[at++] != ',') return {};
  }
  return counts;
}

}  // namespace

LauncherIdentity launcherIdentity() {
  LauncherIdentity id;
  long rank = 0, tasks = 0, local = 0, node = 0;
  if (number("SLURM_PROCID", rank)) {
    id.launcher = "SLURM";
    if (!number("SLURM_NTASKS", tasks) && !number("SLURM_NPROCS", tasks)) tasks = 1;
    if (!number("SLURM_LOCALID", local)) local = rank;
    id.nodeGiven = number("SLURM_NODEID", node);
    const auto job = envValue("SLURM_JOB_ID"), step = envValue("SLURM_STEP_ID");
    if (job && !job->empty()) id.job = *job + "." + step.value_or("");
    if (const auto list = envValue("SLURM_TASKS_PER_NODE"); id.nodeGiven && list) id.tasksPerNode = tasksPerNode(*list);
  } else if (number("OMPI_COMM_WORLD_RANK", rank)) {
    id.launcher = "OMPI";
    if (!number("OMPI_COMM_WORLD_SIZE", tasks)) tasks = 1;
    if (!number("OMPI_COMM_WORLD_LOCAL_RANK", local)) local = rank;
    if (const auto job = envValue("OMPI_MCA_ess_base_jobid"); job) id.job = *job;
  } else if (number("PMI_RANK", rank)) {
    id.launcher = "PMI";
    if (!number("PMI_SIZE", tasks)) tasks = 1;
    local = rank;
  } else {
    return id;
  }
  if (tasks <= 1 || rank < 0 || rank >= tasks || local < 0 || node < 0) return LauncherIdentity{};
  id.present = true;
  id.rank = rank;
  id.tasks = tasks;
  id.localRank = local;
  id.nodeIndex = node;
  // A list that does not add up to the copies started says nothing.
  long listed = 0;
  for (long n : id.tasksPerNode) listed += n;
  if (listed != tasks || node >= static_cast<long>(id.tasksPerNode.size())) id.tasksPerNode.clear();
  return id;
}

}  // namespace pelmox
