// Benchmarks of the products with in-core operands and of the block LU factorisation. MULV21:
// a symmetric supermatrix of order N in blocks of 42 on a matrix-data file times 40 in-core
// columns, against dsymm of the same dense matrix. GAUS25 + SUBS25: a general supermatrix of
// order N in blocks of 42 factorised in place and solved for 42 right-hand sides, against
// dgetrf + dgetrs of the same dense matrix. Both are reported as the ratio of the block routine
// to the plain one, measured in the same iteration; run with one BLAS thread
// (OPENBLAS_NUM_THREADS=1) for the ratios of the note. The matrices are stored afresh before
// every factorisation, outside the measured time.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "bench_storage.hpp"
#include "bench_supermatrix.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"
#include "deps/blas_lapack.hpp"
#include "matrix/block_lu.hpp"
#include "matrix/operand_products.hpp"
#include "datahandling/work_arrays.hpp"

namespace {

using pelmox::Int;
using pelmox::Real;
using pelmox::safe;
using pelmox::bench::Clock;
using pelmox::bench::kMdi;
using pelmox::bench::measure;
using pelmox::bench::randomMatrix;
using pelmox::bench::relativeDifference;
using pelmox::bench::seconds;
using pelmox::bench::Supermatrix;

constexpr Int kColumns = 40, kRightHandSides = 42, kPivotArray = 44;

pelmox::bench::BenchStorage& storage() {
  static pelmox::bench::BenchStorage s(1);
  return s;
}

// The MDI copy of a supermatrix with word 2 the file, as GAUS25 and SUBS25 take it.
std::vector<Int> mdiCopy(Int ip) {
  std::vector<Int> m;
  pelmox::readMdi(kMdi, ip, m);
  m[1] = pelmox::ICDR00(m[3], m[4]);
  return m;
}

// MULV21 of a symmetric N x N supermatrix with 40 columns against dsymm. Argument: N.
void BM_Mulv21(benchmark::State& state) {
  if (!storage().ok()) return state.SkipWithError("the data handling system could not be opened");
  const Int n = state.range(0);
  std::vector<Real> a = randomMatrix(n, n, 3);
  for (Int j = 0; j < n; ++j)
    for (Int i = 0; i < j; ++i) a[j + i * n] = a[i + j * n];
  Supermatrix s(4, n, n, 42, 42);
  std::vector<Real> copy = a;
  if (!s.store(copy)) return state.SkipWithError("the matrix could not be stored");
  const std::vector<Real> b = randomMatrix(n, kColumns, 4);
  std::vector<Real> c(b.size()), dense(b.size());
  const int nn = static_cast<int>(n), mm = static_cast<int>(kColumns);
  const Real one = 1.0, zero = 0.0;
  const bool done = measure(state, "mulv21", "dsymm", [&](double& blockTime, double& plainTime) {
    const auto t0 = Clock::now();
    Int ierr = 0;
    pelmox::MULV21(kMdi, s.ip(), b.data(), n, kColumns, c.data(), n, kColumns, 1, ierr);
    const auto t1 = Clock::now();
    dsymm_("L", "U", &nn, &mm, &one, a.data(), &nn, b.data(), &nn, &zero, dense.data(), &nn, 1, 1);
    const auto t2 = Clock::now();
    benchmark::DoNotOptimize(dense.data());
    blockTime = seconds(t0, t1);
    plainTime = seconds(t1, t2);
    return ierr == 0;
  });
  if (!done) return;
  if (relativeDifference(c, dense) > 1e-10) state.SkipWithError("MULV21 and dsymm disagree");
}
BENCHMARK(BM_Mulv21)->Arg(1260)->Arg(4200)->ArgName("n")->UseManualTime()->Unit(
    benchmark::kMillisecond);

// GAUS25 + SUBS25 of an N x N general supermatrix and 42 right-hand sides against dgetrf +
// dgetrs. Argument: N.
void BM_BlockLu(benchmark::State& state) {
  if (!storage().ok()) return state.SkipWithError("the data handling system could not be opened");
  const Int n = state.range(0), m = kRightHandSides;
  std::vector<Real> a = randomMatrix(n, n, 5);
  for (Int i = 0; i < n; ++i) a[i + i * n] += static_cast<Real>(n) / 4;
  const std::vector<Real> b = randomMatrix(n, m, 6);
  Supermatrix sa(5, n, n, 42, 42), sb(5, n, m, 42, m);
  const std::vector<Int> mdiA = mdiCopy(sa.ip()), mdiB = mdiCopy(sb.ip());
  const Int lw = 42 * 42;
  std::vector<Real> work(4 * lw), ca(a.size()), cb(b.size()), da(a.size()), db(b.size());
  std::vector<Int> ipvt(42);
  std::vector<int> piv(static_cast<std::size_t>(n));
  const int nn = static_cast<int>(n), mm = static_cast<int>(m);
  const bool done =
      measure(state, "gaus25_subs25", "dgetrf_dgetrs", [&](double& blockTime, double& plainTime) {
        ca = a;
        cb = b;
        da = a;
        db = b;
        if (!sa.store(ca) || !sb.store(cb)) return false;
        const auto t0 = Clock::now();
        Int record[4] = {0, 0, 0, 0};
        pelmox::GAUS25(mdiA.data(), ipvt.data(), work.data(), lw, kPivotArray, 1, record);
        if (record[0] == 0)
          pelmox::SUBS25(mdiA.data(), mdiB.data(), ipvt.data(), work.data(), lw, kPivotArray, 1,
                         record);
        const auto t1 = Clock::now();
        int info = 0;
        dgetrf_(&nn, &nn, da.data(), &nn, piv.data(), &info);
        dgetrs_("N", &nn, &mm, da.data(), &nn, piv.data(), db.data(), &nn, &info, 1);
        const auto t2 = Clock::now();
        benchmark::DoNotOptimize(db.data());
        blockTime = seconds(t0, t1);
        plainTime = seconds(t1, t2);
        return record[0] == 0 && info == 0;
      });
  if (!done) return;
  if (!sb.load(cb)) return state.SkipWithError("the solution could not be read");
  if (relativeDifference(cb, db) > 1e-8)
    state.SkipWithError("GAUS25 + SUBS25 and dgetrf + dgetrs disagree");
}
BENCHMARK(BM_BlockLu)
    ->Arg(420)
    ->Arg(1260)
    ->ArgName("n")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
