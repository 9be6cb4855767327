// The forward substitution of the multifrontal solver on clamped HEX8 cubes (bench host, METIS
// nested-dissection order), 10 right-hand sides: given loads against CHOLMOD's cholmod_solve
// (CHOLMOD_L) with the supernodal factor of the same matrix in the same equation order, on the
// same OpenBLAS and one thread (ratio QFX / CHOLMOD; CHOLMOD factorises once, outside the timed
// loop); the same solve with the memory limit cut to its floor, so that the largest supernodes
// run out of memory (ratio to the in-memory solve); and 10 element load cases fetched through
// QFXE58 against the same loads given (ratio); and one right-hand side given against
// cholmod_solve's one (the scorecard's one-vector row, forward half). Run with
// --benchmark_repetitions=3 and read medians.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "cholmod_reference.hpp"
#include "cube_solve_host.hpp"

namespace pelmox {
namespace {

using bench::kSolveRhs;

// args: cube edge, variant (0 given loads vs CHOLMOD, 1 limit at the floor vs in memory,
// 2 element loads vs given loads, 3 one vector given vs CHOLMOD's one)
void BM_CubeForwardSolve(benchmark::State& state) {
  bench::useThreads(1);
  const int variant = int(state.range(1));
  bench::CubeSolveSetup setup(int(state.range(0)), variant == 1 ? 1.0 : 4.0e9);
  if (setup.error) return state.SkipWithError(setup.error);
  const testing::Hex8Cube& cube = setup.cube;
  PslControl& inst = setup.inst;
  const std::vector<Real>& B = setup.B;
  const Int neq = qfxState.INFO(8), floorLimit = qfxState.INFO(10);
  const Int nrhs = variant == 3 ? 1 : kSolveRhs;
#ifdef PELMOX_HAVE_CHOLMOD
  std::unique_ptr<bench::CholmodCube> ref;
  const char* why = nullptr;
  if ((variant == 0 || variant == 3) && !(ref = bench::factorisedReference(cube, qfxState.meqn, why)))
    return state.SkipWithError(why);
#endif
  double qfx = 0.0, reference = 0.0;
  for (auto _ : state) {
    std::vector<Real> b = B;
    if (variant == 1) qfxState.INFO(10) = floorLimit, qfxState.forwardNeed = 0;
    const double s =
        variant == 2 ? bench::forwardSolve(inst, 0, nullptr) : bench::forwardSolve(inst, neq, b.data(), nrhs);
    if (s < 0.0) return state.SkipWithError("QFX forward solve failed");
    state.SetIterationTime(s);
    qfx += s;
    double r = -1.0;
    if (variant == 0 || variant == 3) {
#ifdef PELMOX_HAVE_CHOLMOD
      std::vector<Real> x;
      r = ref->solve(CHOLMOD_L, B, nrhs, x);
#endif
    } else {
      b = B;
      if (variant == 1) qfxState.INFO(10) = 4000000000, qfxState.forwardNeed = 0;
      r = bench::forwardSolve(inst, neq, b.data());
    }
    if (r > 0.0) reference += r;
  }
  state.counters["freedoms"] = double(neq);
  if (reference > 0.0)
    state.counters[variant == 0 || variant == 3 ? "ratio_to_cholmod" : variant == 1 ? "ratio_to_in_memory" : "ratio_to_given_loads"] =
        qfx / reference;
#ifdef PELMOX_HAVE_CHOLMOD
  ref.reset();
#endif
  bench::resetSolver();
  bench::releaseSolverStore();
}
BENCHMARK(BM_CubeForwardSolve)
    ->Args({12, 0})->Args({12, 1})->Args({12, 2})
    ->Args({20, 0})->Args({30, 0})->Args({40, 0})->Args({30, 1})->Args({30, 2})->Args({20, 3})->Args({30, 3})
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace pelmox
