// Benchmark of the multifrontal route of a static run on the cantilever grid: cantilevers of
// BEAS beams along X (0.1 apart, clamped at x = 0, Fz = 600 at each tip) joined at every
// station by cross beams along Y, written by the generator below (128 lines of 130 stations:
// 16,640 nodes, 33,022 beams, 99,072 active freedoms). Each run is a whole `pelmox` run in a
// child process of its own folder, with the solver's call table and the host's providers
// wrapped by timers:
// - QFXM91 (its clock time from " TIME CONSUMED IN QFXM91 FOR IELT =" on FOR007) against the
//   solver phases it drives, timed inside it: the solver's own calls between its PSL_INIT and
//   PSL_ENDSOLVE (structure, symbolic phase, factorisation, load substitution, save) less the
//   host side they call (QFXE58, QFXS68); the host's answer loop PSLK91 counts as host side.
//   Counters: QFXM91_s, solver_s and ratio_solver (target 1.2 or less); phases_s (all calls,
//   host side included) with ratio_phases, the overhead of QFXM91's own steps; host_s
//   (QFXE58 and QFXS68) and QFXE58_s.
// - QFXS71 retracking the grid (every call, all QFXE72 stores) against the backward solve alone:
//   the solver's PSL_RECVDDATA calls made inside QFXS71 less the host providers they call.
//   Counters: QFXS71_s, backward_s, backward_host_s (QFXE58 and QFXE72 inside the backward
//   solves; backward_QFXE58_s the fetches alone) and ratio_retracking (target 1.5 or less);
//   present only when the run retracked through the solver.
// BLAS runs on one thread (set here, whatever OPENBLAS_NUM_THREADS says): the figures are of
// one core, and idle BLAS threads would only wait for work.
// Run: pelmox_solver_route_bench --benchmark_repetitions=3 (the medians are the figures).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "driver/program_entry.hpp"
#include "platform/program_stop.hpp"
#include "platform/units.hpp"
#include "solver/calls/qfx_host_table.hpp"
#include "solver/calls/solver_route_calls.hpp"
#include "superelement/retracking_driver.hpp"
#include "beam_grid.hpp"
#include "run_level_support.hpp"

extern "C" void openblas_set_num_threads(int);

namespace {

namespace fs = std::filesystem;
using pelmox::Int;
using pelmox::Int4;
using pelmox::Real;
using Clock = std::chrono::steady_clock;

// ---- The grid --------------------------------------------------------------------------------

void writeGrid(const fs::path& folder, int lines, int stations) {
  pelmox::bench::writeCantileverGrid(folder, lines, stations,
                                     "HEAD Grid of cantilevers through the multifrontal solver\nCMAS    0    1\n"
                                     "ITOP    1\nRETR    3    3\nSOLM    1\nZ\n");
}

// ---- Timers of the child run -----------------------------------------------------------------

// One outermost call of the solver's call table.
struct RouteCall {
  std::string name;
  Int step = 0;  // PSLK91's step
  double start = 0, end = 0;
};

using Span = std::pair<double, double>;
struct RunTimes {
  std::vector<RouteCall> calls;
  int depth = 0, solverDepth = 0;
  std::vector<Span> received;  // outermost PSL_RECVDDATA calls (the backward solve)
  // The solver's own calls (outermost calls other than the host's answer loop PSLK91, and the
  // calls PSLK91 makes), and the host providers QFXE58 and QFXS68 called from inside them.
  std::vector<Span> solver, host, fetch;  // fetch: QFXE58 alone
  std::vector<Span> retracking;            // QFXS71 calls
  Clock::time_point origin = Clock::now();
  double now() const { return std::chrono::duration<double>(Clock::now() - origin).count(); }
};
RunTimes times;

// Times the outermost calls of ENTRY under NAME.
template <class F>
auto timed(const char* name, F entry) {
  return [name, entry](auto&&... args) {
    const bool outer = times.depth++ == 0;
    const bool solver = std::string_view(name) != "PSLK91" && times.solverDepth++ == 0;
    const double t0 = times.now();
    entry(args...);
    --times.depth;
    if (std::string_view(name) != "PSLK91" && --times.solverDepth == 0 && solver)
      times.solver.emplace_back(t0, times.now());
    if (outer) {
      RouteCall c{name, 0, t0, times.now()};
      if constexpr (sizeof...(args) == 4) c.step = std::get<1>(std::tie(args...));
      times.calls.push_back(c);
      if (c.name == "RECVD") times.received.emplace_back(c.start, c.end);
    }
  };
}

// The host providers wrapped, once per attachment of the host.
struct TimedElementData {
  pelmox::QfxHostTable::ElementData inner;
  bool fetch = true;  // QFXE58; QFXE72 otherwise
  void operator()(Int a, Int b, Int c, Int* d, Int* e, Int* f, Real* g, Int& h, Int& i) const {
    const double t0 = times.now();
    inner(a, b, c, d, e, f, g, h, i);
    times.host.emplace_back(t0, times.now());
    if (fetch) times.fetch.emplace_back(t0, times.now());
  }
};
// The retracking through the solver (QFXS71), every call.
struct TimedRetracking {
  std::function<void(Int, Int, Int, Int, Int*, Int*, Int&)> inner;
  void operator()(Int a, Int b, Int c, Int d, Int* e, Int* f, Int& g) const {
    const double t0 = times.now();
    inner(a, b, c, d, e, f, g);
    times.retracking.emplace_back(t0, times.now());
  }
};
struct TimedStore {
  std::function<void(Int, Int, Int, Int*, Real*, Int, Int&)> inner;
  void operator()(Int a, Int b, Int c, Int* d, Real* e, Int f, Int& g) const {
    const double t0 = times.now();
    inner(a, b, c, d, e, f, g);
    times.host.emplace_back(t0, times.now());
  }
};
void wrapHost() {
  auto& h = pelmox::qfxHost;
  if (h.QFXE58 && !h.QFXE58.target<TimedElementData>())
    h.QFXE58 = TimedElementData{h.QFXE58, true};
  if (h.QFXE72 && !h.QFXE72.target<TimedElementData>())
    h.QFXE72 = TimedElementData{h.QFXE72, false};
  if (h.QFXS68 && !h.QFXS68.target<TimedStore>()) h.QFXS68 = TimedStore{h.QFXS68};
  auto& r = pelmox::multifrontRetracking;
  if (r && !r.target<TimedRetracking>()) r = TimedRetracking{r};
}

void wrapRoute() {
  auto& t = pelmox::solverRoute;
  auto init = t.PSL_INIT;
  t.PSL_INIT = timed("INIT", [init](pelmox::PslControl& c, Int& e) {
    wrapHost();
    init(c, e);
  });
  t.PSL_PRESET = timed("PRESET", t.PSL_PRESET);
  t.PSL_ENDMAP = timed("ENDMAP", t.PSL_ENDMAP);
  t.PSL_SAVE = timed("SAVE", t.PSL_SAVE);
  t.PSL_ENDSOLVE = timed("ENDSOLVE", t.PSL_ENDSOLVE);
  t.QFX_Restore = timed("RESTORE", t.QFX_Restore);
  t.QFX_EndSolve = timed("QFX_ENDSOLVE", t.QFX_EndSolve);
  t.PSL_SENDDDATA = timed("SENDD", t.PSL_SENDDDATA);
  t.PSL_SENDIDATA = timed("SENDI", t.PSL_SENDIDATA);
  t.PSL_RECVIDATA = timed("RECVI", t.PSL_RECVIDATA);
  t.PSL_RECVDDATA = timed("RECVD", t.PSL_RECVDDATA);
  t.QFX_WHAT2SEND = timed("WHAT2SEND", t.QFX_WHAT2SEND);
  t.QFX_WHAT2RECV = timed("WHAT2RECV", t.QFX_WHAT2RECV);
  t.PSLK91 = timed("PSLK91", t.PSLK91);
  t.QFX_CONDITION_REPORT = timed("CONDITION", t.QFX_CONDITION_REPORT);
}

// The whole run in FOLDER (child process); writes "phases host" seconds of the factorisation
// step's group of calls to route.txt.
[[noreturn]] void childRun(const fs::path& folder) {
  const int status = pelmox::bench::runPelmoxHere(folder, wrapRoute);
  // The group of QFXM91: from a PSL_INIT to the next PSL_ENDSOLVE, holding PSLK91 step 1.
  double phases = 0, first = 0, last = 0;
  for (std::size_t g = 0; g < times.calls.size(); ++g) {
    if (times.calls[g].name != "INIT") continue;
    double sum = 0;
    bool factorises = false;
    std::size_t k = g;
    for (; k < times.calls.size(); ++k) {
      const RouteCall& c = times.calls[k];
      sum += c.end - c.start;
      factorises |= c.name == "PSLK91" && c.step == 1;
      if (c.name == "ENDSOLVE") break;
    }
    if (factorises && k < times.calls.size()) {
      phases = sum, first = times.calls[g].start, last = times.calls[k].end;
      break;
    }
  }
  // Seconds of SPANS inside one of the spans of OUTER.
  auto inside = [](const std::vector<Span>& spans, const std::vector<Span>& outer) {
    double sum = 0;
    std::size_t o = 0;
    for (const Span& x : spans) {
      while (o < outer.size() && outer[o].second < x.first) ++o;
      if (o < outer.size() && x.first >= outer[o].first && x.second <= outer[o].second)
        sum += x.second - x.first;
    }
    return sum;
  };
  const std::vector<Span> step = {{first, last}};
  const double host = inside(times.host, step);
  // The retracking: every QFXS71 call, against the backward solves they ask the solver for
  // (PSL_RECVDDATA) less the host providers called inside those (QFXE58, QFXE72, QFXS68).
  const std::vector<Span> backward = [&] {
    std::vector<Span> b;
    for (const Span& x : times.received)
      if (inside({x}, times.retracking) > 0) b.push_back(x);
    return b;
  }();
  double retracking = 0;
  for (const Span& x : times.retracking) retracking += x.second - x.first;
  const double backwardHost = inside(times.host, backward);
  double backwardAll = 0;
  for (const Span& x : backward) backwardAll += x.second - x.first;
  std::ofstream("route.txt") << status << ' ' << phases << ' ' << host << ' '
                             << inside(times.solver, step) - host << ' ' << (last - first) << ' '
                             << inside(times.fetch, step) << ' ' << retracking << ' '
                             << backwardAll - backwardHost << ' ' << backwardHost << ' '
                             << inside(times.fetch, backward) << '\n';
  _exit(0);
}

// Clock seconds of the line " TIME CONSUMED IN QFXM91" of FOR007 (-1 when absent).
double qfxm91Clock(const fs::path& folder) {
  std::ifstream in(folder / "FOR007");
  for (std::string l; std::getline(in, l);) {
    if (l.find(" TIME CONSUMED IN QFXM91") == std::string::npos) continue;
    const auto at = l.find("CLOCK TIME:");
    if (at != std::string::npos) return std::atof(l.c_str() + at + 11);
  }
  return -1;
}

void BM_SolverRouteOnTheGrid(benchmark::State& state) {
  const int lines = int(state.range(0)), stations = int(state.range(1));
  const fs::path base = fs::temp_directory_path() /
                        ("pelmox_route_bench_" + std::to_string(getpid()));
  fs::create_directories(base);
  writeGrid(base, lines, stations);
  double phasesTotal = 0, hostTotal = 0, stepTotal = 0, spanTotal = 0, solverTotal = 0;
  double fetchTotal = 0, retrackingTotal = 0, backwardTotal = 0, backwardHostTotal = 0;
  double backwardFetchTotal = 0;
  int exitStatus = -1;
  for (auto _ : state) {
    const fs::path run = pelmox::bench::freshRunFolder(base);
    const pid_t pid = fork();
    if (pid == 0) childRun(run);
    int ws = 0;
    waitpid(pid, &ws, 0);
    int status = -1;
    double phases = 0, host = 0, solver = 0, span = 0, fetch = 0;
    double retracking = 0, backward = 0, backwardHost = 0, backwardFetch = 0;
    std::ifstream(run / "route.txt") >> status >> phases >> host >> solver >> span >> fetch >>
        retracking >> backward >> backwardHost >> backwardFetch;
    const double step = qfxm91Clock(run);
    if (step <= 0 || phases <= 0) {
      state.SkipWithError("the run did not reach the factorisation step");
      break;
    }
    state.SetIterationTime(step);
    phasesTotal += phases, hostTotal += host, stepTotal += step, spanTotal += span;
    solverTotal += solver, fetchTotal += fetch;
    retrackingTotal += retracking, backwardTotal += backward, backwardHostTotal += backwardHost;
    backwardFetchTotal += backwardFetch;
    exitStatus = status;
  }
  fs::remove_all(base);
  const double n = double(state.iterations());
  if (n > 0 && phasesTotal > 0) {
    state.counters["QFXM91_s"] = stepTotal / n;
    state.counters["phases_s"] = phasesTotal / n;
    state.counters["host_s"] = hostTotal / n;
    state.counters["QFXE58_s"] = fetchTotal / n;
    state.counters["init_to_end_s"] = spanTotal / n;
    state.counters["solver_s"] = solverTotal / n;
    state.counters["ratio_phases"] = stepTotal / phasesTotal;
    state.counters["ratio_solver"] = stepTotal / solverTotal;
    state.counters["freedoms"] = double(6 * lines * (stations - 1));
    state.counters["exit_status"] = exitStatus;
  }
  // The retracking half: only when the run retracked through the solver.
  if (n > 0 && backwardTotal > 0) {
    state.counters["QFXS71_s"] = retrackingTotal / n;
    state.counters["backward_s"] = backwardTotal / n;
    state.counters["backward_host_s"] = backwardHostTotal / n;
    state.counters["backward_QFXE58_s"] = backwardFetchTotal / n;
    state.counters["ratio_retracking"] = retrackingTotal / backwardTotal;
  }
}
BENCHMARK(BM_SolverRouteOnTheGrid)
    ->Args({42, 41})
    ->Args({128, 130})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace
