// The whole solve of the multifrontal solver on clamped HEX8 cubes (bench host, METIS
// nested-dissection order), 10 right-hand sides given by equation: forward plus backward
// substitution against CHOLMOD's cholmod_solve (CHOLMOD_A) with the supernodal factor of the
// same matrix in the same equation order, on the same OpenBLAS and one thread (ratio QFX /
// CHOLMOD, CHOLMOD factorised once outside the timed loop); the backward half alone against
// CHOLMOD_Lt; the largest difference of the two solutions relative to the largest entry (a
// check, not a timing). Variant 1 factorises and solves with the memory limit at its floor,
// so that the largest fronts run out of memory, against the same cube factorised and solved
// in memory in the same iteration (ratio to in core). Every iteration factorises anew, so that
// each solve is the first after its factorisation, as in a run; only the solves are timed.
// Run with --benchmark_repetitions=3 and read medians.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "cholmod_reference.hpp"
#include "cube_solve_host.hpp"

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

// args: cube edge, variant (0 in memory vs CHOLMOD, 1 limit at the floor vs in memory)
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
  double qfx = 0.0, qfxBackward = 0.0, whole = 0.0, lt = 0.0, inCore = 0.0, difference = 0.0;
  std::vector<Real> X, Y;
  for (auto _ : state) {
    // Every solve is the first after its factorisation, as in a run.
    if (!bench::factorisedCube(cube, variant == 1 ? 1.0 : 4.0e9, inst))
      return state.SkipWithError("factorisation failed");
    const SolveTimes t = qfxSolve(inst, B, X);
    if (!t.ok()) return state.SkipWithError("QFX solve failed");
    state.SetIterationTime(t.forward + t.backward);
    qfx += t.forward + t.backward;
    qfxBackward += t.backward;
    if (variant == 1) {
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
  state.counters["backward_share"] = qfxBackward / qfx;
  if (whole > 0.0) state.counters["ratio_to_cholmod"] = qfx / whole;
  if (lt > 0.0) state.counters["backward_ratio_to_cholmod_lt"] = qfxBackward / lt;
  if (inCore > 0.0) state.counters["ratio_to_in_core"] = qfx / inCore;
  state.counters["max_relative_difference"] = difference;
#ifdef PELMOX_HAVE_CHOLMOD
  ref.reset();
#endif
  bench::resetSolver();
  resetPartitionStore();
}
BENCHMARK(BM_CubeSolve)
    ->Args({12, 0})->Args({20, 0})->Args({20, 1})->Args({30, 0})->Args({30, 1})->Args({43, 0})
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace pelmox
