// Support of the run-level benchmarks: interface-file cards for the models they write, and a
// whole pelmox run in the current process (a child the benchmark forked for it), and two
// models run in alternation.
#pragma once
#include <benchmark/benchmark.h>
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

// A part of a plane frame of BEAS beams in the XZ plane: columns 0..BAYS 1 m apart, storeys
// Z0..Z1 (nodes numbered row by row from Z0), girders from Z0 + 1 (or Z0 itself when
// GIRDERSATBOTTOM), clamped at Z0 when CLAMPED, the rows at RETAINED kept for the level above,
// case 1 Fx = 1000 and case 2 Fz = -1000 at each node of row Z1 when LOADED.
struct FramePart {
  int type = 1, bays = 1, z0 = 0, z1 = 1;
  bool clamped = false;
  std::vector<int> retained;
  bool girdersAtBottom = false, loaded = false;
};

// The T-file of frame part P.
inline std::string framePartCards(const FramePart& p) {
  const int row = p.bays + 1;
  auto id = [&](int i, int z) { return double((z - p.z0) * row + i + 1); };
  const int n = (p.z1 - p.z0 + 1) * row;
  std::string t;
  card(t, "IDENT", {1, double(p.type), 1, 0});
  for (int k = 1; k <= n; ++k) card(t, "GNODE", {double(k), double(k), 6, 123456});
  for (int z = p.z0; z <= p.z1; ++z)
    for (int i = 0; i <= p.bays; ++i) card(t, "GCOORD", {id(i, z), double(i), 0, double(z)});
  std::vector<std::pair<double, double>> beams;
  for (int z = p.z0; z < p.z1; ++z)
    for (int i = 0; i <= p.bays; ++i) beams.push_back({id(i, z), id(i, z + 1)});
  for (int z = p.girdersAtBottom ? p.z0 : p.z0 + 1; z <= p.z1; ++z)
    for (int i = 0; i < p.bays; ++i) beams.push_back({id(i, z), id(i + 1, z)});
  for (std::size_t e = 1; e <= beams.size(); ++e)
    card(t, "GELMNT1", {double(e), double(e), 15, 0, beams[e - 1].first, beams[e - 1].second, 0, 0});
  for (std::size_t e = 1; e <= beams.size(); ++e) card(t, "GELREF1", {double(e), 1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 1});
  for (int i = 0; p.clamped && i <= p.bays; ++i) card(t, "BNBCD", {id(i, p.z0), 6, 1, 1, 1, 1, 1, 1});
  for (int z : p.retained)
    for (int i = 0; i <= p.bays; ++i) card(t, "BNBCD", {id(i, z), 6, 4, 4, 4, 4, 4, 4});
  card(t, "MISOSEL", {1, 2.0e11, 0.3, 7.85e3});
  card(t, "GBEAMG", {1, 0, 1.0e-2, 2.0e-5, 1.0e-5, 1.0e-5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  card(t, "GUNIVEC", {1, 0, 1, 0});
  for (int i = 0; p.loaded && i <= p.bays; ++i) {
    card(t, "BNLOAD", {1, 0, 0, 0, id(i, p.z1), 6, 1000, 0, 0, 0, 0, 0});
    card(t, "BNLOAD", {2, 0, 0, 0, id(i, p.z1), 6, 0, 0, -1000, 0, 0, 0});
  }
  return t + "IEND\n";
}

// The T-file of frame part TYPE of BAYS bays: storeys Z0..Z1, clamped at Z0 when CLAMPED, the
// nodes of row RETAINED (-1: none) kept for the level above, the loads at Z1 when LOADED.
inline std::string framePartOf(int bays, int type, int z0, int z1, bool clamped, int retained, bool loaded) {
  FramePart p;
  p.type = type, p.bays = bays, p.z0 = z0, p.z1 = z1, p.clamped = clamped, p.loaded = loaded;
  if (retained >= 0) p.retained = {retained};
  return framePartCards(p);
}

// The level-2 top (type 3) of a frame of BAYS bays over the nodes at height H: the lower half
// (type 1) and the upper half (type 2) on them, the upper half's two cases.
inline std::string frameTopCards(int bays, int h) {
  std::string t;
  card(t, "IDENT", {2, 3, 1, 0});
  for (int i = 1; i <= bays + 1; ++i) card(t, "GNODE", {double(i), double(i), 6, 123456});
  for (int i = 1; i <= bays + 1; ++i) card(t, "GCOORD", {double(i), double(i - 1), 0, double(h)});
  for (int sub = 1; sub <= 2; ++sub) {
    // GELMNT2: number, type, the identity (words 5-13), no offset, the node count, the nodes.
    std::vector<double> w = {double(sub), 0, double(sub), 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, double(bays + 1)};
    for (int i = 1; i <= bays + 1; ++i) w.push_back(i);
    card(t, "GELMNT2", w);
  }
  card(t, "BSELL", {1, 2, 0, 0, 1, 1.0});
  card(t, "BSELL", {2, 2, 0, 0, 2, 1.0});
  return t + "IEND\n";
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

// Wall seconds of two models run in alternation: every iteration of STATE runs A and B once
// each (in fresh copies ROOT/run), B first on every second iteration so that neither gains from
// the other's warm files; the sums of each. Stops with the state's error when a run does not
// end with status 0 (the sums then hold the runs before).
inline void alternatedRuns(benchmark::State& state, const std::filesystem::path& root,
                           const std::filesystem::path& a, const std::filesystem::path& b,
                           double& secondsA, double& secondsB) {
  secondsA = secondsB = 0;
  bool bFirst = false;
  for (auto _ : state) {
    std::pair<double, int> ra, rb;
    if (bFirst) rb = timedRunInCopy(b, root / "run");
    ra = timedRunInCopy(a, root / "run");
    if (!bFirst) rb = timedRunInCopy(b, root / "run");
    bFirst = !bFirst;
    if (ra.second != 0 || rb.second != 0) {
      state.SkipWithError("a run did not complete (exit status not 0)");
      break;
    }
    secondsA += ra.first;
    secondsB += rb.first;
    state.SetIterationTime(ra.first + rb.first);
  }
}

}  // namespace pelmox::bench
