// The substitution benchmarks' set-up on the bench host's cube: the cube factorised through the
// call layer with a provider that also gives element loads, the same loads assembled by
// equation, and the two halves of the solve (forward through the call layer, backward straight
// into an array in equation order), each timed alone.
#pragma once
#include <chrono>
#include <vector>

#include "bench_storage.hpp"
#include "qfx_bench_host.hpp"
#include "solver/calls/partition_store.hpp"
#include "solver/calls/qfx_numerical_exchange.hpp"
#include "solver/calls/solver_state.hpp"
#include "solver/substitution/backward_substitution.hpp"

namespace pelmox::bench {

constexpr Int kSolveRhs = 10;

inline double secondsSince(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Load j of local freedom i of brick e.
inline Real brickLoad(Int e, Int i, Int j) { return Real((e * 7 + i * 3 + j) % 11) - 5.0; }

// The cube factorised (solver parameter 10 = LIMIT; data code CODE, 240 the load-assembly run
// that keeps the assembled matrix) with a provider that also gives kSolveRhs element loads;
// INST is the started solver. False on failure.
inline bool factorisedCube(const testing::Hex8Cube& cube, Real limit, PslControl& inst, Int4 code = 200) {
  resetSolver();
  releaseSolverStore();
  installMetisOrder();
  installCubeProvider(cube);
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
    for (Int j = 0; j < kSolveRhs; ++j)
      for (Int i = 0; i < V; ++i) v[j * V + i] = brickLoad(el[0], i, j);
    nvec = kSolveRhs, st = 0;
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
  testing::loadHostModel(cubeHostModel(cube));
  QFX_EndMap(inst, ierr);
  if (ierr != 0) return false;
  PslDescriptor d200;
  d200.word(2) = code;
  QFX_SendDdata(d200, nullptr, nullptr, nullptr, inst, ierr);
  return ierr == 0;
}

// The assembled element loads, NEQ x kSolveRhs in the solver's equation order.
inline std::vector<Real> assembledCubeLoads(const testing::Hex8Cube& cube) {
  const Int n = qfxState.INFO(8);
  std::vector<Real> B(std::size_t(n * kSolveRhs), 0.0);
  for (std::size_t e = 0; e < cube.elements.size(); ++e) {
    Int i = 0;
    for (std::int32_t node : cube.elements[e])
      for (Int d = 0; d < 3; ++d, ++i) {
        const Int q = qfxState.meqn[std::size_t(3 * (node - 1) + d)];
        for (Int j = 0; j < kSolveRhs; ++j) B[std::size_t(j * n + q - 1)] += brickLoad(Int(e + 1), i, j);
      }
  }
  return B;
}

// The start of a solve benchmark: the cube of edge EDGE in fresh storage, factorised with
// solver parameter 10 = LIMIT (data code CODE), and its assembled loads; ERROR says what failed (else null).
struct CubeSolveSetup {
  testing::Hex8Cube cube;
  BenchStorage storage{9};
  PslControl inst;
  std::vector<Real> B;
  const char* error = nullptr;
  CubeSolveSetup(int edge, Real limit, Int4 code = 200) : cube(testing::makeHex8Cube(edge)) {
    if (!storage.ok()) error = "no storage";
    else if (!factorisedCube(cube, limit, inst, code)) error = "factorisation failed";
    else B = assembledCubeLoads(cube);
  }
};

// One forward solve of NRHS vectors (LDB 0: element loads, else B given by equation);
// seconds, negative on failure.
inline double forwardSolve(PslControl& inst, Int ldb, Real* b, Int nrhs = kSolveRhs) {
  PslDescriptor d;
  d.word(2) = 210, d.word(5) = Int4(ldb), d.word(6) = Int4(nrhs);
  Int ierr = 0;
  const auto t0 = std::chrono::steady_clock::now();
  QFX_SendDdata(d, nullptr, nullptr, b, inst, ierr);
  const double s = secondsSince(t0);
  return ierr == 0 ? s : -1.0;
}

// The backward solve of the NRHS vectors the forward solve left, into X (NEQ x NRHS, equation
// order); seconds, negative on failure.
inline double backwardSolve(std::vector<Real>& X, Int nrhs = kSolveRhs) {
  const Int neq = qfxState.INFO(8);
  X.assign(std::size_t(neq * nrhs), 0.0);
  QfxMatrixDescriptor desc;
  QFX_GET_TEMPLATE(desc);
  QfxDataContext data;
  QFX_CONTEXT_SNAPSHOT(data);
  QfxTraceback trace;
  const auto t0 = std::chrono::steady_clock::now();
  QFXBSL_BLAS(data, desc, Int4(nrhs), qfxState.INFO, qfxState.mtree.data(), qfxState.msifa.data(),
              neq, X.data(), trace);
  const double s = secondsSince(t0);
  return trace.empty() ? s : -1.0;
}

}  // namespace pelmox::bench
