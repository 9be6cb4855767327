// The whole solve of the multifrontal solver on clamped HEX8 cubes (bench host, METIS
// nested-dissection order), 10 right-hand sides given by equation: forward plus backward
// substitution against CHOLMOD's cholmod_solve (CHOLMOD_A) with the supernodal factor of the
// same matrix in the same equation order, on the same OpenBLAS and one thread (ratio QFX /
// CHOLMOD, CHOLMOD factorised once outside the timed loop); the backward half alone against
// CHOLMOD_Lt; the largest difference of the two solutions relative to the largest entry (a
// check, not a timing). Variant 1 factorises and solves with a memory limit taken from the
// in-core factorisation's own figures, a quarter of the way from the largest step's working
// size to the whole in-core need (factor plus stacks); variant 2 puts the limit at its floor
// (raised by the solver to what its largest steps need, so that the largest fronts' backward
// steps go out of memory while the rest stay). Both against the same cube factorised and
// solved in memory in the same iteration (ratio to in core), with the backward sweep's
// out-of-memory step count and the limit the factorisation used beside it. The product with the stored matrix of the
// load-assembly run (QFXMUL_BLAS, 10 vectors) against its own dsymm/dgemm calls on the same
// blocks timed alone (ratio; the blocks fetched and the vectors gathered outside the timing). Every iteration factorises anew, so that
// each solve is the first after its factorisation, as in a run; only the solves are timed.
// Run with --benchmark_repetitions=3 and read medians.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "cholmod_reference.hpp"
#include "cube_solve_host.hpp"
#include "solver/factorisation/front_layout.hpp"
#include "solver/substitution/stored_matrix_product.hpp"
#include "solver/symbolic/symbolic_layout.hpp"

namespace pelmox {
namespace {

using bench::kSolveRhs;

struct SolveTimes {
  double forward = -1.0, backward = -1.0;
  bool ok() const { return forward >= 0.0 && backward >= 0.0; }
};

// Forward (loads B given) and backward solve of the factorised cube; X the solution.
SolveTimes qfxSolve(PslControl& inst, const std::vector<Real>& B, std::vector<Real>& X) {
  std::vector<Real> b = B;
  SolveTimes t;
  t.forward = bench::forwardSolve(inst, qfxState.INFO(8), b.data());
  if (t.forward >= 0.0) t.backward = bench::backwardSolve(X);
  return t;
}

Real relativeDifference(const std::vector<Real>& A, const std::vector<Real>& B) {
  Real d = 0.0, s = 0.0;
  for (std::size_t k = 0; k < B.size() && k < A.size(); ++k)
    d = std::max(d, std::fabs(A[k] - B[k])), s = std::max(s, std::fabs(B[k]));
  return s > 0.0 ? d / s : d;
}

// The limit that sends the largest fronts' steps out of memory, from the in-core figures of
// the factorisation just made: a quarter of the way from the largest step's working size
// INFO(20) to the whole in-core need, factor INFO(16) plus stack storage INFO(17), INFO(18).
Real largestFrontsLimit() {
  const QfxInfo& info = qfxState.INFO;
  const Real front = Real(info(20)), whole = Real(info(16) + info(17) + info(18));
  return front + 0.25 * (whole - front);
}

// args: cube edge, variant (0 in memory vs CHOLMOD, 1 largest fronts out of memory vs in
// memory, 2 limit at the floor vs in memory)
void BM_CubeSolve(benchmark::State& state) {
  bench::useThreads(1);
  const int variant = int(state.range(1));
  bench::CubeSolveSetup setup(int(state.range(0)), 4.0e9);
  if (setup.error) return state.SkipWithError(setup.error);
  const testing::Hex8Cube& cube = setup.cube;
  PslControl& inst = setup.inst;
  const std::vector<Real>& B = setup.B;
  const Int neq = qfxState.INFO(8);
#ifdef PELMOX_HAVE_CHOLMOD
  std::unique_ptr<bench::CholmodCube> ref;
  const char* why = nullptr;
  if (variant == 0 && !(ref = bench::factorisedReference(cube, qfxState.meqn, why))) return state.SkipWithError(why);
#endif
  const Real limit = variant == 1 ? largestFrontsLimit() : variant == 2 ? 1.0 : 4.0e9;
  double qfx = 0.0, qfxBackward = 0.0, whole = 0.0, lt = 0.0, inCore = 0.0, difference = 0.0;
  Int outOfMemory = 0, limitUsed = 0;
  std::vector<Real> X, Y;
  for (auto _ : state) {
    // Every solve is the first after its factorisation, as in a run.
    if (!bench::factorisedCube(cube, limit, inst)) return state.SkipWithError("factorisation failed");
    const SolveTimes t = qfxSolve(inst, B, X);
    if (!t.ok()) return state.SkipWithError("QFX solve failed");
    outOfMemory = qfxState.backwardOutOfMemory, limitUsed = qfxState.INFO(57);
    state.SetIterationTime(t.forward + t.backward);
    qfx += t.forward + t.backward;
    qfxBackward += t.backward;
    if (variant >= 1) {
      if (!bench::factorisedCube(cube, 4.0e9, inst)) return state.SkipWithError("factorisation failed");
      const SolveTimes c = qfxSolve(inst, B, Y);
      if (!c.ok()) return state.SkipWithError("QFX in-core solve failed");
      inCore += c.forward + c.backward;
      difference = std::max(difference, relativeDifference(X, Y));
    }
#ifdef PELMOX_HAVE_CHOLMOD
    if (variant == 0) {
      std::vector<Real> Z;
      const double a = ref->solve(CHOLMOD_A, B, kSolveRhs, Y);
      const double b = ref->solve(CHOLMOD_Lt, B, kSolveRhs, Z);
      if (a < 0.0 || b < 0.0) return state.SkipWithError("CHOLMOD solve failed");
      whole += a, lt += b;
      difference = std::max(difference, relativeDifference(X, Y));
    }
#endif
  }
  state.counters["freedoms"] = double(neq);
  if (variant >= 1) {
    state.counters["limit_words"] = double(limitUsed);
    state.counters["supernodes"] = double(qfxState.INFO(11));
    state.counters["out_of_memory_steps"] = double(outOfMemory);
  }
  state.counters["backward_share"] = qfxBackward / qfx;
  if (whole > 0.0) state.counters["ratio_to_cholmod"] = qfx / whole;
  if (lt > 0.0) state.counters["backward_ratio_to_cholmod_lt"] = qfxBackward / lt;
  if (inCore > 0.0) state.counters["ratio_to_in_core"] = qfx / inCore;
  state.counters["max_relative_difference"] = difference;
#ifdef PELMOX_HAVE_CHOLMOD
  ref.reset();
#endif
  bench::resetSolver();
  bench::releaseSolverStore();
}
BENCHMARK(BM_CubeSolve)
    ->Args({12, 0})->Args({20, 0})->Args({20, 1})->Args({20, 2})->Args({30, 0})->Args({30, 1})
    ->Args({43, 0})
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// Seconds of QFX_MUL_KERNEL alone over every supernode of the stored matrix, for the NEQ x
// kSolveRhs block X: the partitions are fetched and X gathered untimed, as QFXMUL_BLAS does
// it; negative when a partition is missing.
double kernelsAlone(const std::vector<Real>& X) {
  QfxInfo& info = qfxState.INFO;
  const Int NS = info(11), MAXFRT = std::max<Int>(info(14), 1), neq = info(8);
  const QfxTreeView t = qfxTreeView(qfxState.mtree.data(), info);
  const QfxFactorView f = qfxFactorView(qfxState.msifa.data(), info(15), NS);
  QfxMatrixDescriptor desc;
  QFX_GET_TEMPLATE(desc);
  Int4 a8 = 0;
  QFX_MATRIX_INFO(desc, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &a8);
  const MmfKey key{Int4(std::abs(a8)), Int4(std::abs(a8) / 10)};
  std::vector<Int4> BLK(std::size_t(MAXFRT / 64 + 5));
  std::vector<Int> DPOS(std::size_t(MAXFRT + 2));
  std::vector<Real> G(std::size_t(MAXFRT * kSolveRhs)), P(G.size());
  double s = 0.0;
  for (Int4 JS = Int4(NS); JS >= 1; --JS) {
    if (t.SUPSEP(JS) > 0) continue;
    const Int4 first = t.XLINDX(JS), R = t.XLINDX(JS + 1) - first, C = t.XSUPER(JS + 1) - t.XSUPER(JS);
    Int len = 0;
    Int4 NB = 0;
    QFX_BLOCK_OFFSETS(R, C, DPOS.data(), len, NB, BLK.data());
    for (Int k = 0; k < kSolveRhs; ++k)
      for (Int j = 0; j < R; ++j) {
        G[std::size_t(j * kSolveRhs + k)] = X[std::size_t(k * neq + f.LINDX(first + Int4(j)) - 1)];
        P[std::size_t(j * kSolveRhs + k)] = 0.0;
      }
    for (Int4 col = 1, idx = first; col <= C;) {
      MmfBlock b;
      Int4 nr = 0, nc = 0, st = 0, part = 0;
      MMFGET(key, idx, nr, nc, b, st, &part);
      if (st < 0 || !b.associated()) return -1.0;
      if (col == 1 && part >= C) part = C;
      Int4 b0 = 0, b1 = 0;
      while (b0 < NB && BLK[std::size_t(b0)] < col) ++b0;
      for (b1 = b0; b1 < NB && BLK[std::size_t(b1)] < col + part; ++b1) {}
      Int4 kst = 0;
      const auto t0 = std::chrono::steady_clock::now();
      QFX_MUL_KERNEL(JS, R, C, b1 - b0, BLK.data() + b0, DPOS.data(), b.data, Int4(kSolveRhs), G.data(),
                     P.data(), Int4(kSolveRhs), kst);
      s += bench::secondsSince(t0);
      MMFREL(key, idx, nr, nc, b, st);
      col += part, idx += part;
    }
  }
  return s;
}

// args: cube edge
void BM_StoredMatrixProduct(benchmark::State& state) {
  bench::useThreads(1);
  bench::CubeSolveSetup setup(int(state.range(0)), 4.0e9, 240);
  if (setup.error) return state.SkipWithError(setup.error);
  qfxState.INFO(1) = 6;
  const Int neq = qfxState.INFO(8);
  std::vector<Real> X(std::size_t(neq * kSolveRhs)), Y(X.size());
  for (std::size_t k = 0; k < X.size(); ++k) X[k] = std::sin(Real(k) * 0.37);
  double qfx = 0.0, kernels = 0.0;
  for (auto _ : state) {
    QfxMatrixDescriptor desc;
    QFX_GET_TEMPLATE(desc);
    QfxDataContext data;
    QfxTraceback trace;
    const auto t0 = std::chrono::steady_clock::now();
    QFXMUL_BLAS(data, desc, qfxState.mtreeLength, qfxState.msifaLength, qfxState.INFO, qfxState.mtree.data(),
                qfxState.msifa.data(), Int4(neq), Int4(kSolveRhs), X.data(), Y.data(), trace);
    const double s = bench::secondsSince(t0);
    if (!trace.empty()) return state.SkipWithError("QFXMUL_BLAS failed");
    state.SetIterationTime(s);
    qfx += s;
    const double k = kernelsAlone(X);
    if (k < 0.0) return state.SkipWithError("a stored partition is missing");
    kernels += k;
  }
  state.counters["freedoms"] = double(neq);
  if (kernels > 0.0) state.counters["ratio_to_own_blas"] = qfx / kernels;
  bench::resetSolver();
  bench::releaseSolverStore();
}
BENCHMARK(BM_StoredMatrixProduct)->Arg(12)->Arg(20)->Arg(30)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace pelmox
