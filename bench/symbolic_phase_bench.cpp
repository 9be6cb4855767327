// The symbolic phase of the multifrontal solver on clamped HEX8 cubes (to about 250,000
// freedoms) with METIS's order passed through ordering option 0: time of QFXPRP, QFXSAS,
// QFXTRS and QFXSMB per freedom, against CHOLMOD's supernodal cholmod_analyze_p on the same
// equation order when CHOLMOD is available (ratio = QFX / CHOLMOD; reached at 1.0 or less).
#include <benchmark/benchmark.h>

#include <chrono>

#include "qfx_bench_host.hpp"
#include "solver/calls/qfx_lifecycle.hpp"
#include "solver/symbolic/assembly_tree.hpp"
#include "solver/symbolic/equation_numbering.hpp"
#include "solver/symbolic/node_structure.hpp"
#include "solver/symbolic/symbolic_factorisation.hpp"

#ifdef PELMOX_HAVE_CHOLMOD
#include <cholmod.h>
#endif

namespace pelmox {
namespace {

using Clock = std::chrono::steady_clock;

// Wraps every symbolic phase but the ordering in a wall-clock timer adding to SECONDS.
void timePhases(double& seconds) {
  auto timed = [&seconds](auto f) {
    const auto t0 = Clock::now();
    f();
    seconds += std::chrono::duration<double>(Clock::now() - t0).count();
  };
  qfxPhases.QFXPRP = [timed](QfxDataContext& d, QfxDim& D, QfxInfo& I, Int4& s) { timed([&] { QFXPRP(d, D, I, s); }); };
  qfxPhases.QFXSAS = [timed](QfxDataContext& d, QfxDim& D, QfxInfo& I, Int4& s) { timed([&] { QFXSAS(d, D, I, s); }); };
  qfxPhases.QFXTRS = [timed](QfxDataContext& d, QfxInfo& I, Int4* m, QfxRealRecord& r, Int4& s) { timed([&] { QFXTRS(d, I, m, r, s); }); };
  qfxPhases.QFXSMB = [timed](QfxDataContext& d, QfxInfo& I, Int4* m, Int4* f, Int4& s) { timed([&] { QFXSMB(d, I, m, f, s); }); };
}

#ifdef PELMOX_HAVE_CHOLMOD
// cholmod_analyze_p (supernodal, the order given) of the cube's equation pattern in QFX's
// equation order; returns its seconds.
double cholmodAnalyse(const testing::Hex8Cube& c, const std::vector<Int4>& meqn) {
  const Int neq = Int(meqn.size());
  std::vector<std::set<Int>> cols(static_cast<std::size_t>(neq));
  for (const auto& e : c.elements)
    for (auto a : e)
      for (auto b : e)
        for (Int i = 0; i < 3; ++i)
          for (Int j = 0; j < 3; ++j) {
            const Int r = 3 * (a - 1) + i, q = 3 * (b - 1) + j;
            if (r >= q) cols[std::size_t(q)].insert(r);
          }
  cholmod_common cc;
  cholmod_l_start(&cc);
  Int nnz = 0;
  for (const auto& s : cols) nnz += Int(s.size());
  cholmod_sparse* A = cholmod_l_allocate_sparse(neq, neq, nnz, 1, 1, -1, CHOLMOD_PATTERN, &cc);
  auto* p = static_cast<SuiteSparse_long*>(A->p);
  auto* ix = static_cast<SuiteSparse_long*>(A->i);
  p[0] = 0;
  for (Int q = 0; q < neq; ++q) {
    Int k = p[q];
    for (Int r : cols[std::size_t(q)]) ix[k++] = r;
    p[q + 1] = k;
  }
  std::vector<SuiteSparse_long> perm(static_cast<std::size_t>(neq));
  for (Int q = 0; q < neq; ++q) perm[std::size_t(meqn[std::size_t(q)] - 1)] = q;
  cc.supernodal = CHOLMOD_SUPERNODAL;
  cc.nmethods = 1;
  cc.method[0].ordering = CHOLMOD_GIVEN;
  cc.postorder = 1;
  const auto t0 = Clock::now();
  cholmod_factor* L = cholmod_l_analyze_p(A, perm.data(), nullptr, 0, &cc);
  const double s = std::chrono::duration<double>(Clock::now() - t0).count();
  cholmod_l_free_factor(&L, &cc);
  cholmod_l_free_sparse(&A, &cc);
  cholmod_l_finish(&cc);
  return s;
}
#endif

void BM_SymbolicPhase(benchmark::State& state) {
  const testing::Hex8Cube cube = testing::makeHex8Cube(int(state.range(0)));
  const testing::HostModel model = bench::cubeHostModel(cube);
  double qfx = 0.0, reference = 0.0;
  for (auto _ : state) {
    bench::resetSolver();
    bench::installMetisOrder();
    double seconds = 0.0;
    timePhases(seconds);
    PslControl inst;
    inst.word(inst::kConfiguration) = 1002;
    Int ierr = 0;
    testing::loadHostModel(model);
    QFX_EndMap(inst, ierr);
    if (ierr != 0) state.SkipWithError("QFX_EndMap failed");
    state.SetIterationTime(seconds);
    qfx += seconds;
#ifdef PELMOX_HAVE_CHOLMOD
    reference += cholmodAnalyse(cube, qfxState.meqn);
#endif
  }
  const double n = double(3 * cube.nnode) * double(state.iterations());
  state.counters["freedoms"] = double(3 * cube.nnode);
  state.counters["us_per_freedom"] = 1e6 * qfx / n;
  if (reference > 0.0) state.counters["ratio_to_cholmod"] = qfx / reference;
  bench::resetSolver();
}
BENCHMARK(BM_SymbolicPhase)->Arg(10)->Arg(20)->Arg(30)->Arg(43)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pelmox
