// Support of the run-level benchmarks: interface-file cards for the models they write, and a
// whole pelmox run in the current process (a child the benchmark forked for it).
#pragma once
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "driver/program_entry.hpp"
#include "platform/program_stop.hpp"
#include "platform/units.hpp"

extern "C" void openblas_set_num_threads(int);

namespace pelmox::bench {

// One card of the interface file: the name in 8 columns, four values of 16 a line.
inline void card(std::string& out, const char* name, const std::vector<double>& values) {
  char field[32];
  std::size_t k = 0;
  for (double v : values) {
    if (k % 4 == 0) {
      if (k > 0) out += '\n';
      std::snprintf(field, sizeof field, "%-8s", k == 0 ? name : "");
      out += field;
    }
    std::snprintf(field, sizeof field, "%16.8E", v);
    out += field;
    ++k;
  }
  out += '\n';
}

// BASE/run emptied and given the model of BASE (T1.FEM, PELMOX.INP); its path.
inline std::filesystem::path freshRunFolder(const std::filesystem::path& base) {
  const std::filesystem::path run = base / "run";
  std::filesystem::remove_all(run);
  std::filesystem::create_directories(run);
  std::filesystem::copy_file(base / "T1.FEM", run / "T1.FEM");
  std::filesystem::copy_file(base / "PELMOX.INP", run / "PELMOX.INP");
  return run;
}

// Runs pelmox in FOLDER (its current folder and TMPDIR), standard output and error silenced,
// BLAS on one thread, BEFORE called just before the run; the exit status, all units closed.
// Meant for a forked child: it changes the process's folder and descriptors.
template <class Before>
int runPelmoxHere(const std::filesystem::path& folder, Before before) {
  if (chdir(folder.c_str()) != 0) _exit(127);
  const int quiet = open("/dev/null", O_WRONLY);
  dup2(quiet, 1);
  dup2(quiet, 2);
  setenv("TMPDIR", folder.c_str(), 1);
  openblas_set_num_threads(1);
  before();
  int status = 0;
  try {
    const char* argv[] = {"pelmox"};
    pelmox::ProgramEntry(1, 0, pelmox::commandLineFromArguments(1, argv), 0);
  } catch (const pelmox::ProgramStop& stop) {
    status = stop.status;
  }
  pelmox::closeAllUnits();
  return status;
}

// A whole run in a fresh copy WORK of the model folder MODEL, in a forked child; its wall
// seconds (taken by the parent around the child) and exit status (128 when it did not exit).
inline std::pair<double, int> timedRunInCopy(const std::filesystem::path& model,
                                             const std::filesystem::path& work) {
  std::filesystem::remove_all(work);
  std::filesystem::copy(model, work, std::filesystem::copy_options::recursive);
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) _exit(runPelmoxHere(work, [] {}));
  int ws = 0;
  waitpid(pid, &ws, 0);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return {seconds, WIFEXITED(ws) ? WEXITSTATUS(ws) : 128};
}

}  // namespace pelmox::bench
