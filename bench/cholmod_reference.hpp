// The fair reference of the solver benchmarks: CHOLMOD's supernodal factor of the bench
// host's cube matrix, in the multifrontal solver's own equation order, on the same OpenBLAS
// and the same number of threads. The threads of either solver are OpenBLAS's: CHOLMOD's own
// OpenMP regions (gathers and scatters around its BLAS calls, with a compiled-in thread count
// that OMP_NUM_THREADS does not lower) are made serial at every thread count. Run as teams
// beside OpenBLAS's threads on the same cores, their waiting threads spun while OpenBLAS's
// waited for a core (4 threads: 6 s for a factorisation of a quarter of a second). CHOLMOD takes its
// memory from the allocator of the partition store (huge pages for large areas, released large
// areas kept for reuse), so that neither side pays more than the other for faulting in fresh
// pages. Without CHOLMOD
// (PELMOX_HAVE_CHOLMOD undefined) only the thread setting is offered.
#pragma once
#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "platform/large_memory.hpp"
#include "platform/types.hpp"
#include "qfx_bench_host.hpp"

#ifdef PELMOX_HAVE_CHOLMOD
#include <cholmod.h>
#include <dlfcn.h>
#include <omp.h>
#endif

extern "C" void openblas_set_num_threads(int);

namespace pelmox::bench {

// N threads for BLAS; CHOLMOD's OpenMP regions serial.
inline void useThreads(int n) {
  openblas_set_num_threads(n);
#ifdef PELMOX_HAVE_CHOLMOD
  omp_set_max_active_levels(0);
  omp_set_num_threads(1);
#endif
}

#ifdef PELMOX_HAVE_CHOLMOD
// OpenMP's settings as they were at the first call: a program that compares with CHOLMOD's
// default calls this before any thread setting of its own.
inline std::pair<int, int> ompStartSettings() {
  static const std::pair<int, int> s{omp_get_max_active_levels(), omp_get_max_threads()};
  return s;
}
#endif

// N threads for BLAS; CHOLMOD's OpenMP regions as the library runs them by default (the
// settings ompStartSettings kept).
inline void useThreadsOmpDefault(int n) {
  openblas_set_num_threads(n);
#ifdef PELMOX_HAVE_CHOLMOD
  omp_set_max_active_levels(ompStartSettings().first);
  omp_set_num_threads(ompStartSettings().second);
#endif
}

#ifdef PELMOX_HAVE_CHOLMOD
inline void* cholmodMalloc(std::size_t n) { return allocateReals((n + sizeof(Real) - 1) / sizeof(Real)); }
inline void* cholmodCalloc(std::size_t n, std::size_t size) {
  if (size != 0 && n > std::size_t(-1) / size) return nullptr;
  void* p = cholmodMalloc(n * size);
  if (p) std::memset(p, 0, n * size);
  return p;
}
inline void cholmodFree(void* p) { releaseReals(static_cast<Real*>(p)); }
inline void* cholmodRealloc(void* p, std::size_t n) {
  return reallocateReals(static_cast<Real*>(p), (n + sizeof(Real) - 1) / sizeof(Real));
}

// True when the process's dgemm_, which CHOLMOD calls as well, is OpenBLAS's.
inline bool dgemmIsOpenBlas() {
  Dl_info where{};
  void* f = dlsym(RTLD_DEFAULT, "dgemm_");
  return f && dladdr(f, &where) && where.dli_fname && std::strstr(where.dli_fname, "openblas");
}

// The symmetric matrix (lower triangle stored) of the column lists COLS (row, value; rows at or
// below the column, duplicates summed), N x N; COLS is emptied.
inline cholmod_sparse* lowerFromColumns(std::vector<std::vector<std::pair<Int, Real>>>& cols, Int n,
                                        cholmod_common* cc) {
  Int nnz = 0;
  for (auto& c : cols) {
    std::sort(c.begin(), c.end());
    Int w = 0;
    for (std::size_t i = 0; i < c.size(); ++i)
      if (w > 0 && c[std::size_t(w - 1)].first == c[i].first) c[std::size_t(w - 1)].second += c[i].second;
      else c[std::size_t(w++)] = c[i];
    c.resize(std::size_t(w));
    nnz += w;
  }
  cholmod_sparse* A = cholmod_l_allocate_sparse(n, n, nnz, 1, 1, -1, CHOLMOD_REAL, cc);
  if (!A) return nullptr;
  auto* ap = static_cast<SuiteSparse_long*>(A->p);
  auto* ai = static_cast<SuiteSparse_long*>(A->i);
  auto* ax = static_cast<double*>(A->x);
  ap[0] = 0;
  for (Int q = 0; q < n; ++q) {
    Int k = ap[q];
    for (auto [r, v] : cols[std::size_t(q)]) ai[k] = r, ax[k++] = v;
    ap[q + 1] = k;
  }
  cols.clear();
  return A;
}

// CHOLMOD's supernodal analysis of the cube's matrix with the rows and columns in the solver's
// equation order (MEQN: host freedom -> equation) and that order given. Without POSTORDER the
// order is kept, so that its L and the multifrontal factor are factors of one matrix and a
// right-hand side in equation order needs no permutation. Factorised on request.
class CholmodCube {
 public:
  CholmodCube(const testing::Hex8Cube& c, const std::vector<Int4>& meqn, bool postorder = false) {
    SuiteSparse_config.malloc_func = cholmodMalloc;
    SuiteSparse_config.calloc_func = cholmodCalloc;
    SuiteSparse_config.free_func = cholmodFree;
    SuiteSparse_config.realloc_func = cholmodRealloc;
    cholmod_l_start(&cc);
    const Int neq = Int(meqn.size());
    std::vector<std::vector<std::pair<Int, Real>>> cols(static_cast<std::size_t>(neq));
    std::vector<Real> K(24 * 25 / 2);
    for (const auto& e : c.elements) {
      const Int V = Int(3 * e.size());
      brickStiffness(V, K.data());
      Int p = 0;
      for (Int a = 0; a < V; ++a)
        for (Int b = a; b < V; ++b, ++p) {
          if (K[std::size_t(p)] == 0.0) continue;
          Int r = meqn[std::size_t(3 * (e[std::size_t(b / 3)] - 1) + b % 3)] - 1;
          Int q = meqn[std::size_t(3 * (e[std::size_t(a / 3)] - 1) + a % 3)] - 1;
          if (r < q) std::swap(r, q);
          cols[std::size_t(q)].push_back({r, K[std::size_t(p)]});
        }
    }
    A = lowerFromColumns(cols, neq, &cc);
    if (!A) return;
    std::vector<SuiteSparse_long> perm(static_cast<std::size_t>(neq));
    for (Int q = 0; q < neq; ++q) perm[std::size_t(q)] = q;
    cc.supernodal = CHOLMOD_SUPERNODAL;
    cc.nmethods = 1;
    cc.method[0].ordering = CHOLMOD_GIVEN;
    cc.postorder = postorder ? 1 : 0;
    L = cholmod_l_analyze_p(A, perm.data(), nullptr, 0, &cc);
  }
  CholmodCube(const CholmodCube&) = delete;
  CholmodCube& operator=(const CholmodCube&) = delete;
  ~CholmodCube() {
    cholmod_l_free_factor(&L, &cc);
    cholmod_l_free_sparse(&A, &cc);
    cholmod_l_finish(&cc);
  }
  // Numeric factorisation; true when the whole matrix was factorised.
  bool factorise() {
    if (!L) return false;
    cholmod_l_factorize(A, L, &cc);
    return cc.status == CHOLMOD_OK && L->minor == L->n;
  }
  // cholmod_solve of SYSTEM (CHOLMOD_A, CHOLMOD_L, CHOLMOD_Lt) for the NRHS columns of B
  // (equation order, leading dimension n) into X; the seconds of cholmod_solve alone, negative
  // on failure.
  double solve(int system, const std::vector<Real>& B, Int nrhs, std::vector<Real>& X) {
    const Int n = Int(A->nrow);
    cholmod_dense* b = cholmod_l_allocate_dense(n, nrhs, n, CHOLMOD_REAL, &cc);
    if (!b) return -1.0;
    std::copy(B.begin(), B.begin() + n * nrhs, static_cast<double*>(b->x));
    const auto t0 = std::chrono::steady_clock::now();
    cholmod_dense* x = cholmod_l_solve(system, L, b, &cc);
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    const bool ok = cc.status == CHOLMOD_OK && x != nullptr;
    if (ok) X.assign(static_cast<double*>(x->x), static_cast<double*>(x->x) + n * nrhs);
    cholmod_l_free_dense(&x, &cc);
    cholmod_l_free_dense(&b, &cc);
    return ok ? s : -1.0;
  }
  cholmod_common cc{};
  cholmod_sparse* A = nullptr;
  cholmod_factor* L = nullptr;
};

// The reference factorised for the cube in equation order MEQN, or null with WHY set: dgemm_
// not OpenBLAS's (no fair comparison) or a failed factorisation.
inline std::unique_ptr<CholmodCube> factorisedReference(const testing::Hex8Cube& c,
                                                        const std::vector<Int4>& meqn,
                                                        const char*& why) {
  if (!dgemmIsOpenBlas()) {
    why = "dgemm_ is not OpenBLAS's: no comparison";
    return nullptr;
  }
  auto ref = std::make_unique<CholmodCube>(c, meqn);
  if (!ref->factorise()) {
    why = "CHOLMOD failed";
    return nullptr;
  }
  return ref;
}
#endif

}  // namespace pelmox::bench
