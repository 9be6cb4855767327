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

bool programAliveWithIdEnding(long number, int digits) {
  long modulus = 1;
  for (int k = 0; k < digits; ++k) modulus *= 10;
  const long own = long(getpid());
  DIR* proc = ::opendir("/proc");
  // Without a process table to read, every run counts as alive: nothing of it is removed.
  if (proc == nullptr) return true;
  bool alive = false;
  while (const dirent* e = ::readdir(proc)) {
    char* end = nullptr;
    const long pid = std::strtol(e->d_name, &end, 10);
    if (end == e->d_name || *end != '\0' || pid <= 0 || pid == own) continue;
    // Any live process counts, whatever its command: another build or copy of the program, or a
    // program that links its library, names its files the same way, and a live run's files must
    // never be taken for a dead run's.
    if (pid % modulus == number) {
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
