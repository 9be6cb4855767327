// The numeric factorisation of the multifrontal solver on clamped HEX8 cubes (bench host, METIS
// nested-dissection order) against CHOLMOD's supernodal cholmod_factorize on the same matrix in
// the same equation order: wall-clock ratio QFX / CHOLMOD (reached at 0.9 or less), GFLOP/s of
// both from CHOLMOD's flop count, nnz(L) of both; the same factorisation with the memory limit
// at its floor (out of core, the store paging to file) and as LDLt; and one front eliminated
// in memory as a share of dgemm's rate on square matrices of order 4000; the front substitution
// kernels on 10 right-hand sides against dtrsm and dgemm.
// Both solvers run on one OpenBLAS (checked: dgemm_ must come from it) with the thread count of
// the benchmark's last argument. CHOLMOD's own OpenMP regions ask for a fixed number of
// threads, which OMP_NUM_THREADS does not lower: on one thread they are made serial, else on a
// loaded machine every supernode waits for threads that are not scheduled. CHOLMOD takes its
// memory from the allocator of the partition store (huge pages for large areas), so that
// neither side pays more than the other for faulting in fresh pages. Only the numeric
// factorisation is timed on either side. The in-core runs hold the whole factorisation in
// memory (inCoreLimit; counter in_core_limit). The 43^3 cube (249,744 freedoms) takes
// minutes: --benchmark_filter=-/43/ skips it. Run with --benchmark_repetitions=5 and read medians:
// the first repetition also pays for faulting in fresh memory. Beside the wall-clock ratio the
// ratio of CPU seconds is reported, steadier where other work competes for the cores.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cmath>
#include <random>

#include "bench_storage.hpp"
#include "cube_factorisation.hpp"
#include "cholmod_reference.hpp"
#include "deps/blas_lapack.hpp"
#include "platform/large_memory.hpp"
#include "qfx_bench_host.hpp"
#include "solver/calls/partition_store.hpp"
#include "solver/calls/qfx_numerical_exchange.hpp"
#include "solver/factorisation/front_elimination.hpp"
#include "solver/factorisation/front_layout.hpp"
#include "solver/factorisation/front_solve_kernels.hpp"

namespace pelmox {
namespace {

using bench::Clock;
using bench::cpuNow;
using bench::factoriseCube;
using bench::kGivenLimit;
using bench::RandomFront;
using bench::seconds;

// The memory limit of the in-core runs: no limit to speak of (4e9 words), so that the whole
// factorisation stays in memory as CHOLMOD keeps it: the factor beside both stacks, the kept
// chunks written past the page cache, and independent subtrees in threads where more than one
// is given. PELMOX_QFX_LIMIT overrides it.
Real inCoreLimit() { return kGivenLimit > 0.0 ? kGivenLimit : 4.0e9; }

#ifdef PELMOX_HAVE_CHOLMOD
struct CholmodRun {
  double seconds = 0.0, cpu = 0.0, flops = 0.0, lnz = 0.0;
  bool ok = false;
};
// cholmod_factorize (supernodal, postordered) of the cube's matrix in QFX's equation order.
CholmodRun cholmodFactorise(const testing::Hex8Cube& c, const std::vector<Int4>& meqn) {
  bench::CholmodCube ref(c, meqn, true);
  CholmodRun r;
  const double c0 = cpuNow();
  const auto t0 = Clock::now();
  r.ok = ref.factorise();
  r.seconds = seconds(t0);
  r.cpu = cpuNow() - c0;
  r.flops = ref.cc.fl;
  r.lnz = ref.cc.lnz;
  return r;
}
#endif

// The smallest of the repetitions: where other work competes for the cores, the best times of
// either solver (qfx_seconds, cholmod_seconds) are the steadier basis of their ratio.
double smallest(const std::vector<double>& v) { return v.empty() ? 0.0 : *std::min_element(v.begin(), v.end()); }

// args: cube edge, variant (0 in memory, 1 out of core, 2 LDLt), threads, and 0 to run QFX
// alone (profiles of the solver without CHOLMOD's share of the process)
void BM_CubeFactorisation(benchmark::State& state) {
  const bool compare = state.range(3) != 0;
  bench::useThreads(int(state.range(2)));
  const testing::Hex8Cube cube = testing::makeHex8Cube(int(state.range(0)));
  const testing::HostModel model = bench::cubeHostModel(cube);
  const int variant = int(state.range(1));
  bench::BenchStorage storage(9);
  if (!storage.ok()) return state.SkipWithError("no storage");
  double qfx = 0.0, reference = 0.0, inCoreSeconds = 0.0, flops = 0.0, lnz = 0.0;
  double qfxCpu = 0.0, referenceCpu = 0.0, inCoreCpu = 0.0;
  const Real inCore = inCoreLimit();
  for (auto _ : state) {
    std::vector<Int4> order;
    const double s = factoriseCube(cube, model, variant == 1 ? 1.0 : inCore, variant == 2, &order);
    if (s < 0.0) return state.SkipWithError("QFX factorisation failed");
    state.SetIterationTime(s);
    qfx += s;
    qfxCpu += bench::lastCpuSeconds;
    state.counters["qfx_factor_entries"] = double(qfxState.INFO(16));
    state.counters["qfx_threaded_subtrees"] = double(qfxState.threadedSubtrees);
    state.counters["qfx_own_gflops"] = qfxState.treeRecord[2] / s * 1e-9;
    state.counters["qfx_ops"] = qfxState.treeRecord[2];
    state.counters["qfx_cpu_seconds"] = bench::lastCpuSeconds;
    state.counters["qfx_page_faults"] = bench::lastPageFaults;
    if (!compare) continue;
    if (variant != 0) {
      inCoreSeconds += factoriseCube(cube, model, inCore, false);
      inCoreCpu += bench::lastCpuSeconds;
    }
#ifdef PELMOX_HAVE_CHOLMOD
    if (!bench::dgemmIsOpenBlas()) return state.SkipWithError("dgemm_ is not OpenBLAS's: no comparison");
    const CholmodRun c = cholmodFactorise(cube, qfxState.meqn);
    if (!c.ok) return state.SkipWithError("CHOLMOD failed");
    reference += c.seconds;
    referenceCpu += c.cpu;
    flops = c.flops, lnz = c.lnz;
#endif
  }
  const double it = double(state.iterations());
  state.counters["freedoms"] = double(3 * cube.nnode);
  state.counters["in_core_limit"] = inCore;
  if (variant != 0) {
    state.counters["ratio_to_in_core_cholesky"] = qfx / inCoreSeconds;
    state.counters["cpu_ratio_to_in_core_cholesky"] = qfxCpu / inCoreCpu;
  }
  if (reference > 0.0) {
    state.counters["ratio_to_cholmod"] = qfx / reference;
    state.counters["qfx_seconds"] = qfx / it;
    state.counters["cholmod_seconds"] = reference / it;
    state.counters["cpu_ratio_to_cholmod"] = qfxCpu / referenceCpu;
    state.counters["qfx_gflops"] = flops * it / qfx * 1e-9;
    state.counters["cholmod_gflops"] = flops * it / reference * 1e-9;
    state.counters["cholmod_lnz"] = lnz;
    state.counters["cholmod_ops"] = flops;
  }
  bench::resetSolver();
  bench::releaseSolverStore();
}
BENCHMARK(BM_CubeFactorisation)
    ->Args({20, 0, 1, 1})->Args({20, 0, 4, 1})->Args({30, 0, 1, 1})->Args({30, 0, 4, 1})
    ->Args({20, 1, 1, 1})->Args({20, 2, 1, 1})->Args({20, 0, 1, 0})->Args({30, 0, 1, 0})->Args({30, 0, 4, 0})->Args({20, 1, 1, 0})
    ->Args({43, 0, 1, 1})->Args({43, 0, 4, 1})
    ->ComputeStatistics("min", smallest)
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// One random front (order N, NCOL pivots) eliminated in memory, as a share of dgemm's rate on
// square matrices of order 4000.
void BM_InMemoryFront(benchmark::State& state) {
  bench::useThreads(int(state.range(2)));
  const Int4 N = Int4(state.range(0)), NCOL = Int4(state.range(1));
  RandomFront front(N, NCOL, 7);
  front.useTeam(int(state.range(2)));
  double s = 0.0;
  for (auto _ : state) {
    front.fill();
    const auto t0 = Clock::now();
    const Int ierr = front.eliminate();
    const double t = seconds(t0);
    if (ierr != 0) return state.SkipWithError("elimination failed");
    state.SetIterationTime(t);
    s += t;
  }
  // Flops of the partial factorisation: NCOL columns of a front of order N.
  const double n = N, k = NCOL;
  const double flops = k * k * k / 3.0 + k * k * (n - k) + k * (n - k) * (n - k);
  const int m = 4000;
  std::vector<Real> A(std::size_t(m) * m, 0.5), B(std::size_t(m) * m, 0.25), C(std::size_t(m) * m, 0.0);
  const double one = 1.0;
  const auto t0 = Clock::now();
  dgemm_("N", "N", &m, &m, &m, &one, A.data(), &m, B.data(), &m, &one, C.data(), &m, 1, 1);
  const double gemmRate = 2.0 * double(m) * m * m / seconds(t0);
  const double rate = flops * double(state.iterations()) / s;
  state.counters["gflops"] = rate * 1e-9;
  state.counters["share_of_dgemm"] = rate / gemmRate;
}
BENCHMARK(BM_InMemoryFront)->Args({4000, 2000, 1})->Args({8000, 4000, 1})->Args({4000, 2000, 4})->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
// Fronts of the sizes that make up most of a cube's factorisation, many times each; the 20^3
// cube's largest front (1860, 600 pivots) and its root (1260, all pivots).
BENCHMARK(BM_InMemoryFront)->Args({120, 40, 1})->Args({400, 120, 1})->Args({1200, 400, 1})->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(200);
BENCHMARK(BM_InMemoryFront)->Args({1860, 600, 1})->Args({1260, 1260, 1})->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// The front substitution kernels (forward and backward, Cholesky or LDLt: argument 2) of one
// factorised front (order N, NCOL pivots) on NRHS 10, against LAPACK on the same factor held
// dense: dtrsm with L11 and one dgemm with L21 forward, one dgemm with L21 transposed and
// dtrsm with L11 transposed backward. Reported as the ratio of the kernels' time to LAPACK's.
void BM_FrontSolveKernels(benchmark::State& state) {
  bench::useThreads(1);
  const Int4 N = Int4(state.range(0)), NCOL = Int4(state.range(1)), NRHS = 10, M = N - NCOL;
  const bool ldlt = state.range(2) != 0;
  // A factor of a random front, and the same factor dense.
  RandomFront front(N, NCOL, 11);
  qfxState.ldltFactorisation = ldlt;
  const Int ierr = front.eliminate();
  qfxState.ldltFactorisation = false;
  if (ierr != 0) return state.SkipWithError("elimination failed");
  const std::vector<Int>& DPOS = front.DPOS;
  const std::vector<Int4>& BLK = front.BLK;
  const std::vector<Real>& F = front.F;
  const Int4 npb = front.npb;
  std::uniform_real_distribution<Real> u(-1.0, 1.0);
  std::mt19937& rng = front.rng;
  std::vector<Real> L(std::size_t(N) * NCOL, 0.0);  // dense N x NCOL, column-major
  for (Int4 j = 1; j <= NCOL; ++j)
    for (Int4 i = j; i <= N; ++i)
      L[std::size_t(j - 1) * N + (i - 1)] = F[std::size_t(DPOS[std::size_t(j - 1)] - 1 + (i - j))];
  std::vector<Real> X(std::size_t(NCOL) * NRHS), Y(std::size_t(std::max<Int4>(M, 1)) * NRHS),
      XF(std::size_t(N) * NRHS);
  auto fill = [&] {
    for (auto& x : X) x = u(rng);
    for (auto& y : Y) y = u(rng);
    for (auto& x : XF) x = u(rng);
  };
  const double one = 1.0, minusOne = -1.0;
  double kernels = 0.0, lapack = 0.0;
  for (auto _ : state) {
    fill();
    Int4 st = 0;
    auto t0 = Clock::now();
    if (ldlt) {
      QFX_FRONT_SOLVE_LDLT_F(N, NCOL, npb, BLK.data(), DPOS.data(), F.data(), NRHS, X.data(), NCOL, Y.data(), std::max<Int4>(M, 1), st);
      QFX_FRONT_SOLVE_LDLT_B(N, NCOL, npb, BLK.data(), DPOS.data(), F.data(), NRHS, X.data(), NCOL, XF.data(), N, st);
    } else {
      QFX_FRONT_SOLVE_CHOL_F(N, NCOL, npb, BLK.data(), DPOS.data(), F.data(), NRHS, X.data(), NCOL, Y.data(), std::max<Int4>(M, 1), st);
      QFX_FRONT_SOLVE_CHOL_B(N, NCOL, npb, BLK.data(), DPOS.data(), F.data(), NRHS, X.data(), NCOL, XF.data(), N, st);
    }
    const double k = seconds(t0);
    if (st != 0) return state.SkipWithError("front solve failed");
    fill();
    t0 = Clock::now();
    const Int4 ncol = NCOL, n = N, nrhs = NRHS, m = M, ldy = std::max<Int4>(M, 1);
    dtrsm_("L", "L", "N", "N", &ncol, &nrhs, &one, L.data(), &n, X.data(), &ncol, 1, 1, 1, 1);
    if (m > 0) dgemm_("N", "N", &m, &nrhs, &ncol, &minusOne, L.data() + ncol, &n, X.data(), &ncol, &one, Y.data(), &ldy, 1, 1);
    if (m > 0) dgemm_("T", "N", &ncol, &nrhs, &m, &minusOne, L.data() + ncol, &n, XF.data() + ncol, &n, &one, X.data(), &ncol, 1, 1);
    dtrsm_("L", "L", "T", "N", &ncol, &nrhs, &one, L.data(), &n, X.data(), &ncol, 1, 1, 1, 1);
    const double l = seconds(t0);
    state.SetIterationTime(k);
    kernels += k;
    lapack += l;
  }
  state.counters["ratio_to_dtrsm_dgemm"] = kernels / lapack;
}
BENCHMARK(BM_FrontSolveKernels)
    ->Args({1200, 400, 0})->Args({1200, 400, 1})->Args({4000, 2000, 0})->Args({4000, 2000, 1})
    ->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(50);

}  // namespace
}  // namespace pelmox
