// Benchmark of the supermatrix product: C = A·B of two rectangular supermatrices of order N in
// blocks of MAXSUB (42) rows and columns, their blocks on a matrix-data file of the data
// handling system, formed by MULT21 block by block through the work area, measured in the same
// iteration against one dgemm of the same dense matrices, and reported as the ratio
// MULT21 / dgemm; a first product outside the measurement sets up the work areas, the file
// space and the BLAS threads. The data handling system is opened once, in a temporary folder.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "datahandling/safe_parameters.hpp"
#include "bench_storage.hpp"
#include "deps/blas_lapack.hpp"
#include "matrix/supermatrix_control.hpp"
#include "matrix/supermatrix_file_space.hpp"
#include "matrix/supermatrix_products.hpp"
#include "matrix/supermatrix_transfers.hpp"

namespace {

using pelmox::Int;
using pelmox::Real;
using pelmox::safe;
using Clock = std::chrono::steady_clock;

constexpr Int kMdi = 41, kMa = 42;

double seconds(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

// The data handling system of the benchmark, opened once for the program.
pelmox::bench::BenchStorage& storage() {
  static pelmox::bench::BenchStorage s(2);
  return s;
}

// A rectangular N x N supermatrix in blocks of 42 on file 1 holding DENSE.
Int stored(const std::vector<Real>& dense, Int n) {
  const Int ip = pelmox::MCDE03(5, n, n, 42, 42, kMdi, kMa);
  Int file = 1;
  pelmox::ALSM03(kMdi, ip, file);
  std::vector<Real> copy = dense, wsub(42 * 42);
  Int ierr = 0;
  pelmox::TRAM82(copy.data(), kMdi, ip, 1, 1, n, n, wsub, 1, ierr);
  return ip;
}

// MULT21 of two N x N supermatrices against dgemm of the same dense matrices.
void BM_SupermatrixProduct(benchmark::State& state) {
  if (!storage().ok()) {
    state.SkipWithError("the data handling system could not be opened");
    return;
  }
  const Int n = state.range(0);
  std::mt19937_64 rng(3);
  std::uniform_real_distribution<Real> dist(-1.0, 1.0);
  std::vector<Real> a(n * n), b(n * n), c(n * n);
  for (auto& x : a) x = dist(rng);
  for (auto& x : b) x = dist(rng);
  const Int ipa = stored(a, n), ipb = stored(b, n), ipc = stored(c, n);
  const int nn = static_cast<int>(n);
  const Real one = 1.0, zero = 0.0;
  // One product each, with the times returned; false when MULT21 fails.
  auto multiply = [&](double& blockTime, double& plainTime) {
    const auto t0 = Clock::now();
    Int ierr = 0;
    pelmox::MULT21(kMdi, ipa, kMdi, ipb, kMdi, ipc, 1, ierr);
    const auto t1 = Clock::now();
    dgemm_("N", "N", &nn, &nn, &nn, &one, a.data(), &nn, b.data(), &nn, &zero, c.data(), &nn, 1, 1);
    const auto t2 = Clock::now();
    benchmark::DoNotOptimize(c.data());
    blockTime = seconds(t0, t1);
    plainTime = seconds(t1, t2);
    return ierr == 0;
  };
  // A first product outside the measurement: work areas, file space and BLAS threads set up.
  double blocks = 0, plain = 0;
  if (!multiply(blocks, plain)) return state.SkipWithError("MULT21 failed");
  blocks = plain = 0;
  for (auto _ : state) {
    double tb = 0, tp = 0;
    if (!multiply(tb, tp)) return state.SkipWithError("MULT21 failed");
    blocks += tb;
    plain += tp;
    state.SetIterationTime(tb);
  }
  state.counters["mult21_s"] = blocks / state.iterations();
  state.counters["mult21_over_dgemm"] = blocks / plain;
}
BENCHMARK(BM_SupermatrixProduct)->Arg(420)->Arg(1008)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
