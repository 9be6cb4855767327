// The forward substitution of the multifrontal solver on clamped HEX8 cubes (bench host, METIS
// nested-dissection order), 10 right-hand sides: given loads against CHOLMOD's cholmod_solve
// (CHOLMOD_L) with the supernodal factor of the same matrix in the same equation order, on the
// same OpenBLAS and threads (ratio QFX / CHOLMOD); the same solve with the memory limit cut to
// its floor, so that the largest supernodes run out of memory (ratio to the in-memory solve);
// and 10 element load cases fetched through QFXE58 against the same loads given (ratio).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <vector>

#include "bench_storage.hpp"
#include "qfx_bench_host.hpp"
#include "solver/calls/partition_store.hpp"
#include "solver/calls/qfx_numerical_exchange.hpp"

#ifdef PELMOX_HAVE_CHOLMOD
#include <cholmod.h>
#endif

namespace pelmox {
namespace {

using Clock = std::chrono::steady_clock;
constexpr Int kRhs = 10;

double seconds(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

// Load j of local freedom i of a brick.
Real brickLoad(Int e, Int i, Int j) { return Real((e * 7 + i * 3 + j) % 11) - 5.0; }

// The cube factorised (solver parameter 10 = LIMIT) with a provider that also gives kRhs
// element loads; INST is the started solver. False on failure.
bool factorised(const testing::Hex8Cube& cube, Real limit, PslControl& inst) {
  bench::resetSolver();
  resetPartitionStore();
  bench::installMetisOrder();
  bench::installCubeProvider(cube);
  const auto stiffness = qfxHost.QFXE58;
  qfxHost.QFXE58 = [&cube, stiffness](Int ise, Int kind, Int n, Int* el, Int* pos, Int* index, Real* v,
                                      Int& nvec, Int& st) {
    if (kind != 0) return stiffness(ise, kind, n, el, pos, index, v, nvec, st);
    const auto& e = cube.elements[std::size_t(el[0] - 1)];
    Int k = pos[0];
    for (std::int32_t node : e)
      for (Int d = 0; d < 3; ++d) index[k++ - 1] = Int(3 * (node - 1) + d + 1);
    pos[1] = k;
    const Int V = Int(3 * e.size());
    for (Int j = 0; j < kRhs; ++j)
      for (Int i = 0; i < V; ++i) v[j * V + i] = brickLoad(el[0], i, j);
    nvec = kRhs, st = 0;
  };
  inst = PslControl{};
  inst.word(inst::kConfiguration) = 1002;
  Int ierr = 0;
  QFX_INIT(inst, ierr);
  std::vector<Real> p(12, 0.0);
  p[3] = 1, p[9] = limit;
  PslDescriptor d100;
  d100.word(2) = 100;
  QFX_SendDdata(d100, nullptr, nullptr, p.data(), inst, ierr);
  testing::loadHostModel(bench::cubeHostModel(cube));
  QFX_EndMap(inst, ierr);
  if (ierr != 0) return false;
  PslDescriptor d200;
  d200.word(2) = 200;
  QFX_SendDdata(d200, nullptr, nullptr, nullptr, inst, ierr);
  return ierr == 0;
}

// The assembled element loads, NEQ x kRhs in the solver's equation order.
std::vector<Real> givenLoads(const testing::Hex8Cube& cube) {
  const Int n = qfxState.INFO(8);
  std::vector<Real> B(std::size_t(n * kRhs), 0.0);
  for (std::size_t e = 0; e < cube.elements.size(); ++e) {
    Int i = 0;
    for (std::int32_t node : cube.elements[e])
      for (Int d = 0; d < 3; ++d, ++i) {
        const Int q = qfxState.meqn[std::size_t(3 * (node - 1) + d)];
        for (Int j = 0; j < kRhs; ++j) B[std::size_t(j * n + q - 1)] += brickLoad(Int(e + 1), i, j);
      }
  }
  return B;
}

// One forward solve (LDB 0: element loads); seconds, negative on failure.
double forward(PslControl& inst, Int ldb, Real* b) {
  PslDescriptor d;
  d.word(2) = 210, d.word(5) = Int4(ldb), d.word(6) = Int4(kRhs);
  Int ierr = 0;
  const auto t0 = Clock::now();
  QFX_SendDdata(d, nullptr, nullptr, b, inst, ierr);
  const double s = seconds(t0);
  return ierr == 0 ? s : -1.0;
}

#ifdef PELMOX_HAVE_CHOLMOD
// cholmod_solve (CHOLMOD_L) of B with the supernodal factor of the cube's matrix in QFX's order.
double cholmodForward(const testing::Hex8Cube& c, const std::vector<Real>& B) {
  const Int neq = qfxState.INFO(8);
  std::vector<std::vector<std::pair<Int, Real>>> cols(static_cast<std::size_t>(neq));
  std::vector<Real> K(24 * 25 / 2);
  for (const auto& e : c.elements) {
    const Int V = Int(3 * e.size());
    bench::brickStiffness(V, K.data());
    Int p = 0;
    for (Int a = 0; a < V; ++a)
      for (Int b = a; b < V; ++b, ++p) {
        Int r = qfxState.meqn[std::size_t(3 * (e[std::size_t(b / 3)] - 1) + b % 3)] - 1;
        Int q = qfxState.meqn[std::size_t(3 * (e[std::size_t(a / 3)] - 1) + a % 3)] - 1;
        if (r < q) std::swap(r, q);
        cols[std::size_t(q)].push_back({r, K[std::size_t(p)]});
      }
  }
  cholmod_common cc;
  cholmod_l_start(&cc);
  Int nnz = 0;
  for (auto& s : cols) {
    std::sort(s.begin(), s.end());
    Int w = 0;
    for (std::size_t i = 0; i < s.size(); ++i)
      if (w > 0 && s[std::size_t(w - 1)].first == s[i].first) s[std::size_t(w - 1)].second += s[i].second;
      else s[std::size_t(w++)] = s[i];
    s.resize(std::size_t(w));
    nnz += w;
  }
  cholmod_sparse* A = cholmod_l_allocate_sparse(neq, neq, nnz, 1, 1, -1, CHOLMOD_REAL, &cc);
  auto* ap = static_cast<SuiteSparse_long*>(A->p);
  auto* ai = static_cast<SuiteSparse_long*>(A->i);
  auto* ax = static_cast<double*>(A->x);
  ap[0] = 0;
  for (Int q = 0; q < neq; ++q) {
    Int k = ap[q];
    for (auto [r, v] : cols[std::size_t(q)]) ai[k] = r, ax[k++] = v;
    ap[q + 1] = k;
  }
  // The matrix is already in QFX's order: the identity order keeps it.
  std::vector<SuiteSparse_long> perm(static_cast<std::size_t>(neq));
  for (Int q = 0; q < neq; ++q) perm[std::size_t(q)] = q;
  cc.supernodal = CHOLMOD_SUPERNODAL;
  cc.nmethods = 1;
  cc.method[0].ordering = CHOLMOD_GIVEN;
  cc.postorder = 0;
  cholmod_factor* L = cholmod_l_analyze_p(A, perm.data(), nullptr, 0, &cc);
  cholmod_l_factorize(A, L, &cc);
  cholmod_dense* b = cholmod_l_allocate_dense(neq, kRhs, neq, CHOLMOD_REAL, &cc);
  std::copy(B.begin(), B.end(), static_cast<double*>(b->x));
  const auto t0 = Clock::now();
  cholmod_dense* x = cholmod_l_solve(CHOLMOD_L, L, b, &cc);
  const double s = seconds(t0);
  const bool ok = cc.status == CHOLMOD_OK && x != nullptr;
  cholmod_l_free_dense(&x, &cc);
  cholmod_l_free_dense(&b, &cc);
  cholmod_l_free_factor(&L, &cc);
  cholmod_l_free_sparse(&A, &cc);
  cholmod_l_finish(&cc);
  return ok ? s : -1.0;
}
#endif

// args: cube edge, variant (0 given loads vs CHOLMOD, 1 limit at the floor vs in memory,
// 2 element loads vs given loads)
void BM_CubeForwardSolve(benchmark::State& state) {
  const testing::Hex8Cube cube = testing::makeHex8Cube(int(state.range(0)));
  const int variant = int(state.range(1));
  bench::BenchStorage storage(9);
  if (!storage.ok()) return state.SkipWithError("no storage");
  PslControl inst;
  if (!factorised(cube, variant == 1 ? 1.0 : 4.0e9, inst)) return state.SkipWithError("factorisation failed");
  std::vector<Real> B = givenLoads(cube);
  const Int neq = qfxState.INFO(8), floorLimit = qfxState.INFO(10);
  double qfx = 0.0, reference = 0.0;
  for (auto _ : state) {
    std::vector<Real> b = B;
    if (variant == 1) qfxState.INFO(10) = floorLimit, qfxState.forwardNeed = 0;
    const double s = variant == 2 ? forward(inst, 0, nullptr) : forward(inst, neq, b.data());
    if (s < 0.0) return state.SkipWithError("QFX forward solve failed");
    state.SetIterationTime(s);
    qfx += s;
    double r = -1.0;
    if (variant == 0) {
#ifdef PELMOX_HAVE_CHOLMOD
      r = cholmodForward(cube, B);
#endif
    } else {
      b = B;
      if (variant == 1) qfxState.INFO(10) = 4000000000, qfxState.forwardNeed = 0;
      r = forward(inst, neq, b.data());
    }
    if (r > 0.0) reference += r;
  }
  state.counters["freedoms"] = double(neq);
  if (reference > 0.0)
    state.counters[variant == 0 ? "ratio_to_cholmod" : variant == 1 ? "ratio_to_in_memory" : "ratio_to_given_loads"] =
        qfx / reference;
  bench::resetSolver();
  resetPartitionStore();
}
BENCHMARK(BM_CubeForwardSolve)
    ->Args({12, 0})->Args({12, 1})->Args({12, 2})
    ->Args({20, 0})->Args({30, 0})->Args({40, 0})->Args({30, 1})->Args({30, 2})
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace pelmox
