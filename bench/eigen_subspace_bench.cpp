// Benchmark of the subspace iteration SSIT25: the 20 lowest modes of a chain of n 20,000 unit
// springs (K tridiagonal, stored as a symmetric supermatrix of MAXSUB 42 with only its diagonal
// and first off-diagonal blocks, M = I as a diagonal vector) at the tolerance 1.0E-8. Reported
// per iteration against what an iteration must cost, measured in the same run on the same
// matrices: one SUBS22 with q right-hand sides on the factor SSIT25 left, one MULT21 by M and the
// three n q^2 products of the projections and the new vectors as plain dgemm on dense arrays.
// The counters: iterations, SSIT25_s (whole run), per_iteration_s, reference_s and the ratio
// per_iteration_over_reference; and the same modes by EIGA25 (ARPACK on supermatrices, 8 figures)
// in the same run, EIGA25_s and SSIT25_over_EIGA25, so that one knows when to prefer either.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "bench_storage.hpp"
#include "bench_supermatrix.hpp"
#include "chain_stiffness.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/work_arrays.hpp"
#include "deps/blas_lapack.hpp"
#include "matrix/block_substitution.hpp"
#include "matrix/supermatrix_control.hpp"
#include "matrix/supermatrix_copy.hpp"
#include "matrix/supermatrix_file_space.hpp"
#include "matrix/supermatrix_products.hpp"
#include "matrix/supermatrix_transfers.hpp"
#include "solution/eigen/eigen_parameters.hpp"
#include "solution/eigen/subspace_iteration.hpp"
#include "solution/eigen/supermatrix_arpack.hpp"

namespace {

using pelmox::Int;
using pelmox::Real;
using pelmox::safe;
using pelmox::bench::Clock;
using pelmox::bench::kMa;
using pelmox::bench::kMdi;
using pelmox::bench::seconds;

constexpr Int kOrder = 20000, kModes = 20, kSub = 42;

pelmox::bench::BenchStorage& storage() {
  static pelmox::bench::BenchStorage s(2);
  return s;
}

Int chainStiffness(Int n) { return pelmox::bench::chainStiffness(n, kSub); }

void BM_SubspaceIterationChain(benchmark::State& state) {
  storage();
  pelmox::bench::MaxsubSetting maxsub(kSub);
  safe.NWORK() = 4000000;
  // The work array at its new size before the timing, as a run sizes it at start-up.
  pelmox::sizeWorkArrays();
  const Int n = kOrder;
  for (auto _ : state) {
    const Int k = chainStiffness(n);
    const Int m = pelmox::MCDE03(2, n, n, kSub, kSub, kMdi, kMa);
    Int file = 1;
    pelmox::ALSM03(kMdi, m, file);
    std::vector<Real> ones(static_cast<std::size_t>(n), 1.0), wsub(kSub * kSub);
    Int ierr = 0;
    pelmox::TRAM82(ones.data(), kMdi, m, 1, 1, n, 1, wsub, 1, ierr);

    pelmox::EigenParameters p;
    p.jpar(2) = p.jpar(4) = p.jpar(7) = p.jpar(11) = p.jpar(21) = kMdi;
    p.jpar(9) = p.jpar(13) = p.jpar(22) = kMa;
    p.jpar(3) = k;
    p.jpar(5) = m;
    p.jpar(6) = 1;
    p.jpar(10) = p.jpar(14) = p.jpar(23) = 2;
    p.jpar(24) = kModes;
    p.jpar(27) = 200;
    p.jpar(29) = 1;
    p.jpar(37) = -1;
    p.cnst(5) = 50.0 * 2.220446049250313e-16;
    p.cnst(6) = 1.0e-6;
    p.cnst(7) = 1.0e-8;
    Int record[21] = {};
    const auto t0 = Clock::now();
    pelmox::SSIT25(p.JPAR.data(), p.CONST.data(), record);
    const auto t1 = Clock::now();
    if (record[0] < 0) {
      state.SkipWithError("SSIT25 failed");
      return;
    }
    const Int q = p.jpar(25), iterations = p.jpar(28);

    // The reference iteration on the same matrices: K holds its factor now, FI is n x q.
    Int x = 0, y = 0, f = 0;
    x = pelmox::MPAR03(kMdi, k, kMdi, p.jpar(8), kMdi, kMa, 5, 1);
    pelmox::ALSM03(kMdi, x, file);
    y = pelmox::MPAR03(kMdi, k, kMdi, p.jpar(8), kMdi, kMa, 5, 1);
    pelmox::ALSM03(kMdi, y, file);
    pelmox::TRAM21(kMdi, p.jpar(8), kMdi, x, 1, f);
    // Three reference iterations, the median: a single one is at the mercy of the machine's
    // other work.
    std::vector<Real> a(static_cast<std::size_t>(n * q), 0.5), b(a), c(a), s(q * q, 0.25);
    const int nn = static_cast<int>(n), qq = static_cast<int>(q);
    const Real one = 1.0, zero = 0.0;
    std::vector<double> once;
    for (int rep = 0; rep < 3; ++rep) {
      const auto r0 = Clock::now();
      pelmox::SUBS22(kMdi, k, kMdi, x, 0, f);
      pelmox::MULT21(kMdi, m, kMdi, x, kMdi, y, 1, f);
      const auto r1 = Clock::now();
      dgemm_("T", "N", &qq, &qq, &nn, &one, a.data(), &nn, b.data(), &nn, &zero, s.data(),
                     &qq, 1, 1);
      dgemm_("T", "N", &qq, &qq, &nn, &one, a.data(), &nn, c.data(), &nn, &zero, s.data(),
                     &qq, 1, 1);
      dgemm_("N", "N", &nn, &qq, &qq, &one, c.data(), &nn, s.data(), &qq, &zero, b.data(),
                     &nn, 1, 1);
      once.push_back(seconds(r0, r1) + seconds(r1, Clock::now()));
    }
    std::sort(once.begin(), once.end());
    const double reference = once[1], total = seconds(t0, t1);
    state.SetIterationTime(total);
    state.counters["iterations"] = static_cast<double>(iterations);
    state.counters["SSIT25_s"] = total;
    state.counters["per_iteration_s"] = total / static_cast<double>(iterations);
    state.counters["reference_s"] = reference;
    state.counters["per_iteration_over_reference"] = total / iterations / reference;
    for (Int ip : {x, y, p.jpar(8), p.jpar(12), k, m}) pelmox::RESM03(kMdi, ip);

    // The same modes by ARPACK on supermatrices.
    const Int k2 = chainStiffness(n), m2 = pelmox::bench::unitMass(n, kSub);
    pelmox::EigenParameters lanczos = pelmox::bench::lanczosParameters(m2, k2, 1, kModes);
    Int arecord[21] = {};
    const auto a0 = Clock::now();
    pelmox::EIGA25(lanczos.JPAR.data(), lanczos.CONST.data(), arecord);
    const auto a1 = Clock::now();
    for (Int ip : {lanczos.jpar(8), lanczos.jpar(12), k2, m2})
      if (ip > 0) pelmox::RESM03(kMdi, ip);
    if (arecord[0] >= 0) {
      state.counters["EIGA25_s"] = seconds(a0, a1);
      state.counters["SSIT25_over_EIGA25"] = total / seconds(a0, a1);
    }
  }
}
BENCHMARK(BM_SubspaceIterationChain)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

