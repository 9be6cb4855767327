// The multifrontal solver's scorecard: one table of every figure by which it is judged against
// its references, measured side by side in this process on the bench host's clamped HEX8 cubes
// of about 63 K, 125 K, 250 K and 517 K freedoms (edges 27, 34, 43, 55; METIS's nested
// dissection given to both solvers) and the ordering benchmark's shell grid. Each row is the
// median of three repetitions; the first repetition is reported apart (cold). A row prints its
// name, size, threads, measured ratio, target and "met" or "missed":
//   factorisation QFX / CHOLMOD supernodal at 1, 4 and 8 threads, CHOLMOD's OpenMP serial and
//   as the library sets it by default, its waiting threads passive (<= 0.9);
//   cold / warm factorisation of QFX, the cold one the first of a fresh process (<= 1.10);
//   peak RSS of an in-core factorisation / factor size (<= 1.3);
//   out of core / in core, the memory limit at a quarter of the factor, 1 and 4 threads (<= 1.3);
//   QFX's nested dissection (option 3, and 41 with approximate minimum fill inside the
//   separated parts) / METIS_NodeWND: nnz(L), flops and ordering time (<= 1.05, 1.05, 1.5);
//   solve with 1 and 10 right-hand sides / cholmod_solve, 1 and 4 threads (<= 1.0);
//   GFLOP/s of the largest fronts / dgemm of the same shape, 1 and 4 threads (>= 0.8).
// The 517 K cube runs when memory holds both factors; else QFX alone out of core against its
// own in-core run, or nothing when not even that fits. Without CHOLMOD the rows that compare
// with it print "skipped". --quick: the 63 K rows alone (a few minutes). --only GROUP (ordering,
// factorisation, fresh, outofcore, solve, front; repeatable): those groups of rows alone.
// --edge E (27, 34, 43 or 55; repeatable): that cube's rows alone (and the shell grid's).
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "bench_storage.hpp"
#include "cholmod_reference.hpp"
#include "cube_factorisation.hpp"
#include "cube_solve_host.hpp"
#include "deps/blas_lapack.hpp"
#include "ordering_counts.hpp"
#include "random_matrices.hpp"
#include "solver/ordering/renumbering_dispatch.hpp"

namespace pelmox {
namespace {

using bench::Clock;
using bench::seconds;

constexpr int kRepetitions = 3;
constexpr Real kInCore = 4.0e9;  // a memory limit that holds the whole factorisation

struct Row {
  std::string name, size;
  int threads = 0;
  double ratio = 0.0, target = 0.0;
  bool atLeast = false;  // the target is a floor, not a ceiling
  std::string note;
  bool skipped = false;
};
std::vector<Row> table;
std::vector<std::string> onlyGroups;  // --only: the groups of rows to run (empty: all)
std::vector<int> onlyEdges;           // --edge: the cubes to run (empty: all)

// Whether the rows of GROUP run.
bool runs(const char* group) {
  return onlyGroups.empty() || std::find(onlyGroups.begin(), onlyGroups.end(), group) != onlyGroups.end();
}

std::string rowLine(const Row& r) {
  char line[256];
  if (r.skipped) {
    std::snprintf(line, sizeof line, "%-58s %6s %3d  %-28s", r.name.c_str(), r.size.c_str(), r.threads,
                  ("skipped: " + r.note).c_str());
    return line;
  }
  const bool met = r.atLeast ? r.ratio >= r.target : r.ratio <= r.target;
  std::snprintf(line, sizeof line, "%-58s %6s %3d %8.3f  %s %4.2f  %-6s %s", r.name.c_str(), r.size.c_str(),
                r.threads, r.ratio, r.atLeast ? ">=" : "<=", r.target, met ? "met" : "missed", r.note.c_str());
  return line;
}

void add(Row r) {
  std::printf("%s\n", rowLine(r).c_str());
  std::fflush(stdout);
  table.push_back(std::move(r));
}

void skip(const std::string& name, const std::string& size, int threads, const std::string& why) {
  Row r;
  r.name = name, r.size = size, r.threads = threads, r.note = why, r.skipped = true;
  add(r);
}

double median(std::vector<double> v) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

std::string fixed(double v, int digits = 3) {
  char s[64];
  std::snprintf(s, sizeof s, "%.*f", digits, v);
  return s;
}

std::string scientific(double v) {
  char s[64];
  std::snprintf(s, sizeof s, "%.1e", v);
  return s;
}

std::string sizeLabel(Int freedoms) { return std::to_string((freedoms + 500) / 1000) + "K"; }

// Bytes of physical memory.
double physicalMemory() {
  std::ifstream in("/proc/meminfo");
  std::string key;
  double kb = 0.0;
  while (in >> key >> kb)
    if (key == "MemTotal:") return kb * 1024.0;
  return 0.0;
}

// QFX's in-core factorisation of the cube, timed; negative on failure.
double qfxFactorise(const testing::Hex8Cube& cube, const testing::HostModel& model, Real limit,
                    std::vector<Int4>* order = nullptr) {
  return bench::factoriseCube(cube, model, limit, false, order);
}

#ifdef PELMOX_HAVE_CHOLMOD
// cholmod_factorize of the cube's matrix in equation order MEQN (supernodal, postordered),
// timed alone; negative on failure.
double cholmodFactorise(const testing::Hex8Cube& cube, const std::vector<Int4>& meqn) {
  bench::CholmodCube ref(cube, meqn, true);
  const auto t0 = Clock::now();
  const bool ok = ref.factorise();
  const double s = seconds(t0);
  return ok ? s : -1.0;
}
#endif

// Factorisation rows at THREADS: QFX against CHOLMOD with its OpenMP serial and as by default.
void factorisationRows(const testing::Hex8Cube& cube, const testing::HostModel& model,
                       const std::string& size, int threads) {
  std::vector<double> qfx, serial, omp;
  std::vector<Int4> meqn;
  for (int k = 0; k < kRepetitions; ++k) {
    bench::useThreads(threads);
    const double s = qfxFactorise(cube, model, kInCore);
    if (s < 0.0) return skip("factorisation QFX / CHOLMOD", size, threads, "QFX factorisation failed");
    qfx.push_back(s);
    meqn = qfxState.meqn;
#ifdef PELMOX_HAVE_CHOLMOD
    bench::resetSolver();
    bench::releaseSolverStore();
    serial.push_back(cholmodFactorise(cube, meqn));
    bench::useThreadsOmpDefault(threads);
    omp.push_back(cholmodFactorise(cube, meqn));
    bench::useThreads(threads);
#endif
  }
  bench::resetSolver();
  bench::releaseSolverStore();
#ifdef PELMOX_HAVE_CHOLMOD
  const std::string cold = "QFX first " + fixed(qfx[0]) + " s, median " + fixed(median(qfx)) + " s";
  if (*std::min_element(serial.begin(), serial.end()) <= 0.0 || *std::min_element(omp.begin(), omp.end()) <= 0.0)
    return skip("factorisation QFX / CHOLMOD", size, threads, "CHOLMOD failed");
  add({"factorisation QFX / CHOLMOD (CHOLMOD OpenMP serial)", size, threads, median(qfx) / median(serial), 0.9,
       false, cold + "; CHOLMOD " + fixed(median(serial)) + " s"});
  const char* wait = std::getenv("OMP_WAIT_POLICY");
  add({"factorisation QFX / CHOLMOD (CHOLMOD OpenMP default)", size, threads, median(qfx) / median(omp), 0.9,
       false, "CHOLMOD " + fixed(median(omp)) + " s (first " + fixed(omp[0]) + " s, " +
                  std::to_string(bench::ompStartSettings().second) + " OpenMP threads waiting " +
                  (wait ? wait : "active") + ")"});
#else
  skip("factorisation QFX / CHOLMOD", size, threads, "CHOLMOD not installed");
#endif
}

// Bytes of the line KEY ("VmHWM:", the peak resident set, or "VmRSS:", the present one) of
// /proc/self/status, which belong to this process image; 0 where it is not found.
double statusBytes(const char* key) {
  std::ifstream in("/proc/self/status");
  const std::size_t length = std::strlen(key);
  for (std::string line; std::getline(in, line);)
    if (line.compare(0, length, key) == 0) return std::atof(line.c_str() + length) * 1024.0;
  return 0.0;
}

// This process's peak resident bytes since it was executed. getrusage's maximum is used only
// where /proc says nothing: it outlives exec, so a child started by a large scorecard would
// report the scorecard's own peak.
double peakResidentBytes() {
  const double hwm = statusBytes("VmHWM:");
  if (hwm > 0.0) return hwm;
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_maxrss) * 1024.0;
}

// Words of the fresh process's report: cold and warm seconds, peak bytes, factor bytes, and
// the bytes resident before the first factorisation (the program and the host's model).
constexpr int kFreshWords = 5;

// The cold and warm factorisation in a fresh process and its peak RSS, written to FD as the
// kFreshWords report: the work of "--fresh-process EDGE FD".
int freshProcessChild(int edge, int fd) {
  double r[kFreshWords] = {-1.0, -1.0, 0.0, 0.0, 0.0};
  {
    bench::useThreads(1);
    const testing::Hex8Cube cube = testing::makeHex8Cube(edge);
    const testing::HostModel model = bench::cubeHostModel(cube);
    bench::BenchStorage storage(9);
    if (storage.ok()) {
      r[4] = statusBytes("VmRSS:");
      r[0] = qfxFactorise(cube, model, kInCore);
      r[2] = peakResidentBytes();
      r[3] = double(qfxState.INFO(16)) * double(sizeof(Real));
      r[1] = qfxFactorise(cube, model, kInCore);
    }
  }
  const ssize_t w = write(fd, r, sizeof r);
  return w == ssize_t(sizeof r) ? 0 : 1;
}

// Runs freshProcessChild in a new process of this program (executed afresh, not a fork of this
// one, whose thread pools a child cannot safely inherit); false when it failed.
bool freshProcessFactorisation(int edge, double out[kFreshWords]) {
  int fd[2];
  if (pipe(fd) != 0) return false;
  const pid_t pid = fork();
  if (pid < 0) return false;
  if (pid == 0) {
    close(fd[0]);
    const std::string e = std::to_string(edge), f = std::to_string(fd[1]);
    char* args[] = {const_cast<char*>("pelmox_solver_scorecard"), const_cast<char*>("--fresh-process"),
                    const_cast<char*>(e.c_str()), const_cast<char*>(f.c_str()), nullptr};
    execv("/proc/self/exe", args);
    _exit(1);
  }
  close(fd[1]);
  const ssize_t got = read(fd[0], out, kFreshWords * sizeof(double));
  close(fd[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return got == ssize_t(kFreshWords * sizeof(double)) && WIFEXITED(status) && WEXITSTATUS(status) == 0 && out[0] > 0.0 &&
         out[1] > 0.0;
}

void freshProcessRows(int edge, const std::string& size) {
  double r[kFreshWords] = {};
  if (!freshProcessFactorisation(edge, r)) {
    skip("cold / warm factorisation, QFX", size, 1, "the fresh process failed");
    return;
  }
  add({"cold / warm factorisation, QFX", size, 1, r[0] / r[1], 1.10, false,
       "cold " + fixed(r[0]) + " s, warm " + fixed(r[1]) + " s"});
  add({"peak RSS in core / factor size", size, 1, r[2] / r[3], 1.3, false,
       fixed(r[2] / 1e9, 2) + " GB / " + fixed(r[3] / 1e9, 2) + " GB; " + fixed(r[4] / 1e9, 3) +
           " GB resident before it (program and model)"});
}

// Out of core with the limit at a quarter of the factor against in core, at THREADS.
void outOfCoreRow(const testing::Hex8Cube& cube, const testing::HostModel& model, const std::string& size,
                  int threads) {
  bench::useThreads(threads);
  std::vector<double> in, out;
  Real quarter = 0.0;
  for (int k = 0; k < kRepetitions; ++k) {
    const double s = qfxFactorise(cube, model, kInCore);
    if (s < 0.0) return skip("out of core / in core, limit a quarter of the factor", size, threads, "failed");
    in.push_back(s);
    quarter = std::max<Real>(Real(qfxState.INFO(16)) / 4.0, 1.0);
    const double o = qfxFactorise(cube, model, quarter);
    if (o < 0.0) return skip("out of core / in core, limit a quarter of the factor", size, threads, "failed");
    out.push_back(o);
  }
  bench::resetSolver();
  bench::releaseSolverStore();
  add({"out of core / in core, limit a quarter of the factor", size, threads, median(out) / median(in), 1.3, false,
       "out " + fixed(median(out)) + " s (first " + fixed(out[0]) + "), in " + fixed(median(in)) + " s"});
}

// QFX's nested dissection OPTION against METIS_NodeWND on PROBLEM.
void orderingRows(const bench::Problem& p, const std::string& size, Int option, const std::string& what = "") {
  std::vector<double> times;
  bench::FactorCounts c;
  Int4 flag = 0;
  for (int k = 0; k < kRepetitions && flag == 0; ++k) {
    double s = 0.0;
    c = bench::orderedCounts(p, option, s, flag);
    times.push_back(s);
  }
  const std::string name = "nested dissection option " + std::to_string(option) + what + " / METIS_NodeWND: ";
  if (flag != 0) return skip(name + "nnz(L)", size, 1, "the renumbering failed");
  add({name + "nnz(L)", size, 1, c.nnz / p.metis.nnz, 1.05, false, ""});
  add({name + "flops", size, 1, c.flops / p.metis.flops, 1.05, false, ""});
  add({name + "time", size, 1, median(times) / p.metisSeconds, 1.5, false,
       fixed(median(times)) + " s against " + fixed(p.metisSeconds) + " s"});
}

// Forward and backward solves of NRHS columns of the setup's loads against cholmod_solve.
void solveRow(bench::CubeSolveSetup& setup, const std::string& size, int threads, Int nrhs) {
  const std::string name = "solve " + std::to_string(nrhs) + " right-hand side" + (nrhs > 1 ? "s" : "") +
                           " / cholmod_solve";
#ifdef PELMOX_HAVE_CHOLMOD
  bench::useThreads(threads);
  const Int neq = qfxState.INFO(8);
  const char* why = nullptr;
  auto ref = bench::factorisedReference(setup.cube, qfxState.meqn, why);
  if (!ref) return skip(name, size, threads, why);
  std::vector<Real> B(setup.B.begin(), setup.B.begin() + neq * nrhs), X, Y;
  std::vector<double> qfx, chol;
  double difference = 0.0;
  for (int k = 0; k < kRepetitions; ++k) {
    std::vector<Real> b = B;
    const double f = bench::forwardSolve(setup.inst, neq, b.data(), nrhs);
    const double g = f < 0.0 ? -1.0 : bench::backwardSolve(X, nrhs);
    if (f < 0.0 || g < 0.0) return skip(name, size, threads, "QFX solve failed");
    qfx.push_back(f + g);
    const double c = ref->solve(CHOLMOD_A, B, nrhs, Y);
    if (c < 0.0) return skip(name, size, threads, "cholmod_solve failed");
    chol.push_back(c);
  }
  double norm = 0.0;
  for (std::size_t i = 0; i < X.size() && i < Y.size(); ++i) {
    difference = std::max(difference, std::fabs(X[i] - Y[i]));
    norm = std::max(norm, std::fabs(Y[i]));
  }
  add({name, size, threads, median(qfx) / median(chol), 1.0, false,
       "QFX " + fixed(median(qfx) * 1e3, 1) + " ms (first " + fixed(qfx[0] * 1e3, 1) + "), solutions agree to " +
           scientific(norm > 0.0 ? difference / norm : difference)});
#else
  (void)setup;
  skip(name, size, threads, "CHOLMOD not installed");
#endif
}

// The GFLOP/s of eliminating a front of order N with NCOL pivots against dgemm's on the update
// of the same shape (N x NCOL times NCOL x N), at THREADS: the front shared on a front team of
// that many threads, as the factorisation shares its large fronts, dgemm on BLAS's threads.
// Beside it, for reading the ratio, the rate of LAPACK's own way with the same dense front on
// BLAS's threads (dpotrf of the pivot square, dtrsm of the rows below, dsyrk of the update):
// a dense Cholesky's steps on the pivot columns run on fewer threads than a dgemm's, so even
// that falls short of dgemm's rate at a few thousand columns.
void frontRow(Int4 N, Int4 NCOL, const std::string& size, int threads) {
  bench::useThreads(threads);
  bench::RandomFront front(N, NCOL, 7);
  front.useTeam(threads);
  const double n = N, c = NCOL;
  const double flops = c * c * c / 3.0 + c * c * (n - c) + c * (n - c) * (n - c);
  const int m = int(N), kk = int(NCOL);
  std::vector<Real> A(std::size_t(m) * kk, 0.5), B(std::size_t(kk) * m, 0.25), C(std::size_t(m) * m, 0.0);
  const double one = 1.0, minusOne = -1.0;
  // The dense front for LAPACK, positive definite.
  const std::vector<Real> D0 = bench::spdMatrix(N, 7);
  std::vector<Real> D;
  // The elimination, dgemm and LAPACK alternate, as the other rows' two sides do, so that all
  // meet the machine in the same state (a shared host's speed drifts over seconds).
  std::vector<double> t, g, l;
  for (int k = 0; k < kRepetitions; ++k) {
    front.fill();
    auto t0 = Clock::now();
    if (front.eliminate() != 0) return skip("front GFLOP/s / dgemm", size, threads, "elimination failed");
    t.push_back(seconds(t0));
    t0 = Clock::now();
    dgemm_("N", "N", &m, &m, &kk, &one, A.data(), &m, B.data(), &kk, &one, C.data(), &m, 1, 1);
    g.push_back(seconds(t0));
    D = D0;
    const int below = m - kk;
    int info = 0;
    t0 = Clock::now();
    dpotrf_("L", &kk, D.data(), &m, &info, 1);
    if (below > 0 && info == 0) {
      dtrsm_("R", "L", "T", "N", &below, &kk, &one, D.data(), &m, D.data() + kk, &m, 1, 1, 1, 1);
      dsyrk_("L", "N", &below, &kk, &minusOne, D.data() + kk, &m, &one, D.data() + std::size_t(kk) * m + kk, &m, 1,
             1);
    }
    l.push_back(info == 0 ? seconds(t0) : 0.0);
  }
  const double rate = flops / median(t), gemm = 2.0 * n * n * c / median(g);
  const double lapack = median(l) > 0.0 ? flops / median(l) : 0.0;
  add({"front GFLOP/s / dgemm, order " + std::to_string(N) + ", " + std::to_string(NCOL) + " pivots", size,
       threads, rate / gemm, 0.8, true,
       fixed(rate * 1e-9, 1) + " against " + fixed(gemm * 1e-9, 1) + " GFLOP/s; LAPACK dpotrf, dtrsm, dsyrk " +
           (lapack > 0.0 ? fixed(lapack * 1e-9, 1) + " GFLOP/s (" + fixed(lapack / gemm, 3) + " of dgemm)"
                         : std::string("failed"))});
}

void cubeRows(int edge, bool withCholmod) {
  const testing::Hex8Cube cube = testing::makeHex8Cube(edge);
  const testing::HostModel model = bench::cubeHostModel(cube);
  const std::string size = sizeLabel(Int(3) * cube.nnode);
  std::printf("-- cube of edge %d: %s freedoms\n", edge, size.c_str());
  if (runs("ordering")) {
    const bench::Problem p = bench::makeProblem(bench::cubeMesh(edge));
    for (Int option : {Int(3), Int(41)}) orderingRows(p, size, option);
  }
  bench::BenchStorage storage(9);
  if (!storage.ok()) return skip("cube rows", size, 0, "no storage");
  if (withCholmod && runs("factorisation"))
    for (int t : {1, 4, 8}) factorisationRows(cube, model, size, t);
  if (runs("fresh")) freshProcessRows(edge, size);
  if (runs("outofcore"))
    for (int t : {1, 4}) outOfCoreRow(cube, model, size, t);
  if (withCholmod && runs("solve")) {
    bench::CubeSolveSetup setup(edge, kInCore);
    if (setup.error) {
      skip("solve / cholmod_solve", size, 0, setup.error);
    } else {
      for (int t : {1, 4})
        for (Int nrhs : {Int(1), bench::kSolveRhs}) solveRow(setup, size, t, nrhs);
    }
    bench::resetSolver();
    bench::releaseSolverStore();
  }
  if (withCholmod && runs("front")) {
    // The largest fronts of the cube: the root separator (a plane of nodes) and a front of half
    // a plane of pivots under it.
    const Int4 root = Int4(3 * (edge + 1) * (edge + 1));
    for (int t : {1, 4}) {
      frontRow(root, root, size, t);
      frontRow(root + root / 2, root / 2, size, t);
    }
  }
}

int run(bool quick) {
#ifdef PELMOX_HAVE_CHOLMOD
  bench::ompStartSettings();
  if (!bench::dgemmIsOpenBlas()) std::printf("note: dgemm_ is not OpenBLAS's; the CHOLMOD rows are not fair\n");
#else
  std::printf("note: CHOLMOD is not installed (scripts/bench installs it): its rows are skipped\n");
#endif
  std::printf("%-58s %6s %3s %8s  %-7s %s\n", "row", "size", "thr", "ratio", "target", "met?");
  if (runs("ordering")) {
    const bench::Problem shell = bench::makeProblem(bench::shellGrid(200));
    for (Int option : {Int(3), Int(41)}) orderingRows(shell, sizeLabel(shell.freedoms), option, " (shell grid)");
  }
  const std::vector<int> edges = !onlyEdges.empty() ? onlyEdges : quick ? std::vector<int>{27} : std::vector<int>{27, 34, 43};
  for (int edge : edges)
    if (edge != 55) cubeRows(edge, true);
  if (!quick && (onlyEdges.empty() || std::find(edges.begin(), edges.end(), 55) != edges.end())) {
    // 517 K: both factors when memory holds them (about 2.7 times the 250 K factor each).
    const double memory = physicalMemory();
    double factor250 = 0.0;
    for (const Row& r : table)
      if (r.name == "peak RSS in core / factor size" && r.size == "250K") {
        const auto at = r.note.find(" / ");
        if (at != std::string::npos) factor250 = std::atof(r.note.c_str() + at + 3) * 1e9;
      }
    const double estimate = factor250 > 0.0 ? 2.7 * factor250 : 7e9;
    if (memory > 2.5 * 2.0 * estimate) {
      cubeRows(55, true);
    } else if (memory > 1.5 * estimate && runs("outofcore")) {
      const testing::Hex8Cube cube = testing::makeHex8Cube(55);
      const testing::HostModel model = bench::cubeHostModel(cube);
      bench::BenchStorage storage(9);
      std::printf("-- cube of edge 55: QFX alone (memory holds one factor, not both)\n");
      for (int t : {1, 4}) outOfCoreRow(cube, model, "517K", t);
    } else if (memory <= 1.5 * estimate) {
      skip("cube of edge 55", "517K", 0, "memory holds no factor of it");
    }
  }
  std::printf("\nSolver scorecard\n");
  std::printf("%-58s %6s %3s %8s  %-7s %s\n", "row", "size", "thr", "ratio", "target", "met?");
  int missed = 0;
  for (const Row& r : table) {
    std::printf("%s\n", rowLine(r).c_str());
    if (!r.skipped && (r.atLeast ? r.ratio < r.target : r.ratio > r.target)) ++missed;
  }
  std::printf("%d of %zu rows missed their targets\n", missed, table.size());
  return 0;
}

}  // namespace
}  // namespace pelmox

int main(int argc, char** argv) {
  // CHOLMOD's OpenMP teams (its default row) wait passively: spinning waiters on pinned cores
  // starve OpenBLAS's threads under load and stall the row. libgomp reads the policy when it
  // is loaded, so the program runs itself afresh with it set; the other rows run those regions
  // serially, where the policy changes nothing. A caller's own setting is kept.
  if (!std::getenv("OMP_WAIT_POLICY") && setenv("OMP_WAIT_POLICY", "passive", 1) == 0) {
    execv("/proc/self/exe", argv);
    // Not re-executed: the active default stays, and the row may wait on spinning threads.
  }
  if (argc == 4 && std::strcmp(argv[1], "--fresh-process") == 0)
    return pelmox::freshProcessChild(std::atoi(argv[2]), std::atoi(argv[3]));
  bool quick = false;
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--quick") == 0) quick = true;
    else if (std::strcmp(argv[i], "--only") == 0 && i + 1 < argc) pelmox::onlyGroups.emplace_back(argv[++i]);
    else if (std::strcmp(argv[i], "--edge") == 0 && i + 1 < argc) pelmox::onlyEdges.push_back(std::atoi(argv[++i]));
  return pelmox::run(quick);
}
