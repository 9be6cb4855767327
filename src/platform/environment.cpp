// Process environment from POSIX: host and user names, process id, operating-system and
// processor texts, working folder, environment variables. Tests may fix host, user and pid.
#include "platform/environment.hpp"

#include <dirent.h>
#include <pwd.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace pelmox {
namespace {

struct EnvironmentOverrides {
  std::optional<std::string> host, user;
  std::optional<long> pid;
};

EnvironmentOverrides& overrides() {
  static EnvironmentOverrides o;
  return o;
}

}  // namespace

std::string hostName() {
  if (overrides().host) return *overrides().host;
  char buf[256] = {};
  if (gethostname(buf, sizeof buf - 1) != 0) return "";
  return buf;
}

std::string userName() {
  if (overrides().user) return *overrides().user;
  if (auto u = envValue("USER"); u && !u->empty()) return *u;
  if (const passwd* pw = getpwuid(geteuid()); pw && pw->pw_name) return pw->pw_name;
  return "";
}

long processId() {
  if (overrides().pid) return *overrides().pid;
  return long(getpid());
}

namespace {

// The command name of process PID (its /proc comm), "" when it cannot be read.
std::string commandOf(const std::string& pid) {
  std::FILE* f = std::fopen(("/proc/" + pid + "/comm").c_str(), "r");
  if (f == nullptr) return "";
  char buf[64] = {};
  const bool read = std::fgets(buf, sizeof buf, f) != nullptr;
  std::fclose(f);
  if (!read) return "";
  std::string name(buf);
  while (!name.empty() && (name.back() == '\n' || name.back() == ' ')) name.pop_back();
  return name;
}

}  // namespace

bool programAliveWithIdEnding(long number, int digits) {
  long modulus = 1;
  for (int k = 0; k < digits; ++k) modulus *= 10;
  const std::string self = commandOf("self");
  const long own = long(getpid());
  DIR* proc = ::opendir("/proc");
  // Without a process table to read, every run counts as alive: nothing of it is removed.
  if (proc == nullptr || self.empty()) {
    if (proc != nullptr) ::closedir(proc);
    return true;
  }
  bool alive = false;
  while (const dirent* e = ::readdir(proc)) {
    char* end = nullptr;
    const long pid = std::strtol(e->d_name, &end, 10);
    if (end == e->d_name || *end != '\0' || pid <= 0 || pid == own) continue;
    if (pid % modulus != number) continue;
    if (commandOf(e->d_name) == self) {
      alive = true;
      break;
    }
  }
  ::closedir(proc);
  return alive;
}

std::string osText() {
  utsname u{};
  if (uname(&u) != 0) return "Linux";
  return std::string(u.sysname) + " " + u.release + " " + u.machine;
}

std::string processorText() {
  utsname u{};
  if (uname(&u) != 0) return "";
  return u.machine;
}

std::string currentFolder() {
  std::error_code ec;
  auto p = std::filesystem::current_path(ec);
  return ec ? std::string() : p.string();
}

std::optional<std::string> envValue(const std::string& name) {
  const char* v = std::getenv(name.c_str());
  if (!v) return std::nullopt;
  return std::string(v);
}

std::string tmpDir() {
  auto t = envValue("TMPDIR");
  return (t && !t->empty()) ? *t : std::string("/tmp");
}

void overrideEnvironment(std::optional<std::string> host, std::optional<std::string> user,
                         std::optional<long> pid) {
  overrides() = {std::move(host), std::move(user), pid};
}

}  // namespace pelmox
