// Benchmark of the block Cholesky factorisation and substitution: a symmetric positive definite
// supermatrix of order N in blocks of MAXSUB rows and columns, its blocks on a matrix-data file
// of the data handling system, factorised in place by CHOL22 and measured in the same iteration
// against dpotrf of the same dense matrix; then 42 right-hand sides in a rectangular supermatrix
// solved by SUBS22 (forward and backward) against dpotrs with the dense factor. Reported as the
// ratios CHOL22 / dpotrf and SUBS22 / dpotrs. The matrix is stored again before every
// factorisation and the right-hand sides before every solve, outside the measured time. The
// data handling system is opened once, in a temporary folder; the routines' message unit writes
// to a file there.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "datahandling/safe_parameters.hpp"
#include "bench_storage.hpp"
#include "bench_supermatrix.hpp"
#include "deps/blas_lapack.hpp"
#include "matrix/block_cholesky.hpp"
#include "matrix/block_substitution.hpp"
#include "matrix/supermatrix_control.hpp"
#include "matrix/supermatrix_file_space.hpp"
#include "matrix/supermatrix_transfers.hpp"
#include "platform/units.hpp"

namespace {

using pelmox::Int;
using pelmox::Real;
using pelmox::safe;
using pelmox::bench::Clock;
using pelmox::bench::kMdi;
using pelmox::bench::measure;
using pelmox::bench::MaxsubSetting;
using pelmox::bench::randomMatrix;
using pelmox::bench::seconds;
using pelmox::bench::Supermatrix;
constexpr Int kRightHandSides = 42;

// The data handling system of the benchmark, opened once for the program.
pelmox::bench::BenchStorage& storage() {
  static pelmox::bench::BenchStorage s(1);
  return s;
}

// A random symmetric positive definite matrix of order N: the upper triangle of a random matrix
// mirrored, N added to the diagonal (strictly diagonally dominant).
std::vector<Real> spdMatrix(Int n) {
  std::vector<Real> a = randomMatrix(n, n, 5);
  for (Int j = 0; j < n; ++j) {
    for (Int i = 0; i < j; ++i) a[j + i * n] = a[i + j * n];
    a[j + j * n] += static_cast<Real>(n);
  }
  return a;
}

// CHOL22 of an N x N symmetric supermatrix in blocks of MAXSUB against dpotrf of the same dense
// matrix. Arguments: N, MAXSUB.
void BM_BlockCholesky(benchmark::State& state) {
  if (!storage().ok()) return state.SkipWithError("the data handling system could not be opened");
  const Int n = state.range(0);
  const MaxsubSetting maxsub(state.range(1));
  const std::vector<Real> a = spdMatrix(n);
  Supermatrix s(4, n, n, safe.MAXSUB(), safe.MAXSUB());
  std::vector<Real> copy(a.size()), dense(a.size());
  const int nn = static_cast<int>(n);
  // One factorisation each of the matrix stored afresh.
  measure(state, "chol22", "dpotrf", [&](double& blockTime, double& plainTime) {
    copy = a;
    dense = a;
    if (!s.store(copy)) return false;
    const auto t0 = Clock::now();
    Int ierr[4] = {0, 0, 0, 0};
    pelmox::CHOL22(kMdi, s.ip(), 1e-12, ierr);
    const auto t1 = Clock::now();
    int info = 0;
    dpotrf_("U", &nn, dense.data(), &nn, &info, 1);
    const auto t2 = Clock::now();
    benchmark::DoNotOptimize(dense.data());
    blockTime = seconds(t0, t1);
    plainTime = seconds(t1, t2);
    return ierr[0] == 0 && info == 0;
  });
}

// SUBS22 (IOP 0: forward and backward) of 42 right-hand sides with the factor of an N x N
// matrix in blocks of MAXSUB against dpotrs with the dense factor. Arguments: N, MAXSUB.
void BM_BlockSubstitution(benchmark::State& state) {
  if (!storage().ok()) return state.SkipWithError("the data handling system could not be opened");
  const Int n = state.range(0);
  const MaxsubSetting maxsub(state.range(1));
  const Int m = kRightHandSides;
  std::vector<Real> a = spdMatrix(n);
  Supermatrix u(4, n, n, safe.MAXSUB(), safe.MAXSUB());
  std::vector<Real> factor = a;
  if (!u.store(a)) return state.SkipWithError("the matrix could not be stored");
  Int ierr[4] = {0, 0, 0, 0};
  pelmox::CHOL22(kMdi, u.ip(), 1e-12, ierr);
  const int nn = static_cast<int>(n), mm = static_cast<int>(m);
  int info = 0;
  dpotrf_("U", &nn, factor.data(), &nn, &info, 1);
  if (ierr[0] != 0 || info != 0) return state.SkipWithError("a factorisation failed");

  const std::vector<Real> b = randomMatrix(n, m, 7);
  Supermatrix x(5, n, m, safe.MAXSUB(), m);
  std::vector<Real> copy(b.size()), dense(b.size());
  // One solve each of the right-hand sides stored afresh.
  const bool done = measure(state, "subs22", "dpotrs", [&](double& blockTime, double& plainTime) {
    copy = b;
    dense = b;
    if (!x.store(copy)) return false;
    const auto t0 = Clock::now();
    Int flag = 0;
    pelmox::SUBS22(kMdi, u.ip(), kMdi, x.ip(), 0, flag);
    const auto t1 = Clock::now();
    dpotrs_("U", &nn, &mm, factor.data(), &nn, dense.data(), &nn, &info, 1);
    const auto t2 = Clock::now();
    benchmark::DoNotOptimize(dense.data());
    blockTime = seconds(t0, t1);
    plainTime = seconds(t1, t2);
    return flag == 0 && info == 0;
  });
  if (!done) return;
  // Both solutions must agree: the ratio of two different answers would mean nothing.
  if (!x.load(copy)) return state.SkipWithError("the solution could not be read");
  if (pelmox::bench::relativeDifference(copy, dense) > 1e-10)
    state.SkipWithError("SUBS22 and dpotrs disagree");
}

void orders(benchmark::internal::Benchmark* b) {
  for (Int n : {300, 1000, 2000}) b->Args({n, 42});
  for (Int n : {1000, 2000}) b->Args({n, 120});
  b->ArgNames({"n", "maxsub"})->UseManualTime()->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_BlockCholesky)->Apply(orders);
BENCHMARK(BM_BlockSubstitution)->Apply(orders);

}  // namespace
