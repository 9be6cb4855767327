// Identity of a process of a split run: see the header.
#include "parallel/launch_identity.hpp"

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>

#include "parallel/task_pool.hpp"
#include "platform/environment.hpp"
#include "platform/process_control.hpp"
#include "shell/argument_parser.hpp"

namespace pelmox {
namespace {

// Works out once which process of a split run this one is and keeps the answer for later calls.
// The first launchIdentity call takes it from PELMOX_PROCESS, else the /PROCESS argument, else the
// launcher's variables, and stamps firstAsked. poolWrittenForRun may compare a file's time with
// that stamp, so launchIdentity has to run before it.
std::optional<LaunchIdentity> known;
// When this process first asked for its identity: a pool written well before is another run's.
std::filesystem::file_time_type firstAsked;

// A whole number of at least 1 from TEXT; 0 when it is none.
Int processNumber(const std::string& text) {
  // At most nine digits pass, so v stays below 1000000000 and cannot overflow.
  if (text.empty() || text.size() > 9) return 0;
  Int v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return 0;
    v = 10 * v + (c - '0');
  }
  return v;
}

LaunchIdentity readIdentity() {
  LaunchIdentity id;
  Int k = 0;
  if (const auto env = envValue("PELMOX_PROCESS"); env && (k = processNumber(*env)) > 0) {
    id.source = "PELMOX_PROCESS";
  } else {
    int status = 0;
    if (const auto arg = ArgText("PROCESS", status); status == 0 && arg) {
      k = processNumber(*arg);
      if (k > 0) id.source = "/PROCESS";
    }
  }
  if (k > 0) {
    id.process = k;
    // Process 1 keeps kind 0 even when numbered explicitly, and its starter is not read.
    id.kind = k > 1 ? 2 : 0;
    if (const auto env = envValue("PELMOX_STARTER"); env && id.kind == 2) id.starter = processNumber(*env);
    return id;
  }
  const LauncherIdentity l = launcherIdentity();
  if (!l.present) return id;
  id.launched = true;
  id.source = l.launcher;
  id.tasks = l.tasks;
  id.tasksPerNode.assign(l.tasksPerNode.begin(), l.tasksPerNode.end());
  id.kind = l.rank > 0 ? 2 : 0;
  id.node = l.nodeGiven ? l.nodeIndex + 1 : 1;
  // With node index 1 and local rank 1, rank 5 becomes node 2, process 2; without a node id it
  // becomes node 1, process 6.
  id.process = l.nodeGiven ? l.localRank + 1 : l.rank + 1;
  // The job as a positive number (FNV-1a of its text).
  if (!l.job.empty()) {
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char c : l.job) h = (h ^ c) * 1099511628211ull;
    // The mask keeps the number positive, and the set low bit keeps it from being 0, which means
    // no job.
    id.token = static_cast<Int>(h & 0x3fffffffffffffffull) | 1;
  }
  return id;
}

}  // namespace

LaunchIdentity launchIdentity() {
  if (!known) {
    known = readIdentity();
    firstAsked = std::filesystem::file_time_type::clock::now();
  }
  return *known;
}

void resetLaunchIdentity() { known.reset(); }

bool poolWrittenForRun(const std::string& path, const LaunchIdentity& id) {
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return false;
  ExclusiveFileLock lock;
  if (lock.lock(path) != 0) return false;
  std::ifstream in(path, std::ios::binary);
  std::array<Int, kPoolWords> head{};
  if (!in.read(reinterpret_cast<char*>(head.data()), sizeof head)) return false;
  if (head[kHeadNwrec - 1] != kPoolWords || head[kHeadIrcp - 1] != kPoolMarker) return false;
  // When there is a job number it decides alone; the file time counts only without one.
  if (id.token != 0) return head[kHeadRunToken - 1] == id.token;
  const auto written = std::filesystem::last_write_time(path, ec);
  return !ec && written >= firstAsked - std::chrono::minutes(1);
}

}  // namespace pelmox
