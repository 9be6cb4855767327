// Benchmarks of the Householder method. BM_HouseholderBeam: a planar Euler-Bernoulli beam of
// 1,000 elements clamped at one end (2,000 freedoms, consistent mass), the 99 lowest eigenpairs
// by GENE25 (C = M factorised, A in core) against LAPACK's dsygvx (range by index) on the same
// dense pencil with the same tolerance (0: each routine's own). BM_HouseholderReduction: HTRI25
// on a random symmetric matrix of order 2,000 with MAXQ = 3N (nearly every column on file,
// batches of MAXC = 4N) against MAXQ = the whole triangle (in core), with the bytes each moves
// between core and file. Counters: seconds of both and their ratio, bytes moved.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <random>
#include <vector>

#include "bench_storage.hpp"
#include "bench_supermatrix.hpp"
#include "datahandling/allocation_accounts.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/timers_and_run_log.hpp"
#include "deps/blas_lapack.hpp"
#include "matrix/supermatrix_control.hpp"
#include "matrix/supermatrix_file_space.hpp"
#include "matrix/supermatrix_transfers.hpp"
#include "solution/eigen/eigen_parameters.hpp"
#include "solution/eigen/householder_driver.hpp"
#include "solution/eigen/householder_tridiagonalisation.hpp"

namespace {

using pelmox::Int;
using pelmox::Real;
using pelmox::safe;
using pelmox::bench::Clock;
using pelmox::bench::kMa;
using pelmox::bench::kMdi;
using pelmox::bench::seconds;

constexpr Int kElements = 1000, kModes = 99, kOrder = 2 * kElements;

pelmox::bench::BenchStorage& storage() {
  static pelmox::bench::BenchStorage s(3);
  return s;
}

// Dense K and M of the clamped beam (EI = 1, rho A = 1, L = 1), freedoms w, theta of nodes 2..
void beamPencil(std::vector<Real>& k, std::vector<Real>& m) {
  const Int n = kOrder;
  const Real h = 1.0 / kElements;
  const Real ke[4][4] = {{12, 6 * h, -12, 6 * h}, {6 * h, 4 * h * h, -6 * h, 2 * h * h},
                         {-12, -6 * h, 12, -6 * h}, {6 * h, 2 * h * h, -6 * h, 4 * h * h}};
  const Real me[4][4] = {{156, 22 * h, 54, -13 * h}, {22 * h, 4 * h * h, 13 * h, -3 * h * h},
                         {54, 13 * h, 156, -22 * h}, {-13 * h, -3 * h * h, -22 * h, 4 * h * h}};
  k.assign(n * n, 0.0);
  m.assign(n * n, 0.0);
  for (Int e = 0; e < kElements; ++e)
    for (int a = 0; a < 4; ++a)
      for (int b = 0; b < 4; ++b) {
        const Int r = 2 * e + a - 2, c = 2 * e + b - 2;  // node 1 clamped
        if (r < 0 || c < 0) continue;
        k[r + c * n] += ke[a][b] / (h * h * h);
        m[r + c * n] += me[a][b] * h / 420.0;
      }
}

Int storeSymmetric(const std::vector<Real>& a, Int n) {
  const Int ip = pelmox::MCDE03(4, n, n, 42, 42, kMdi, kMa);
  Int file = 1;
  pelmox::ALSM03(kMdi, ip, file);
  std::vector<Real> copy = a, wsub(42 * 42);
  Int ierr = 0;
  pelmox::TRAM82(copy.data(), kMdi, ip, 1, 1, n, n, wsub, 1, ierr);
  return ip;
}

void BM_HouseholderBeam(benchmark::State& state) {
  storage();
  pelmox::bench::MaxsubSetting maxsub(42);
  const Int n = kOrder;
  safe.NWORK() = 11 * n + n * (n + 1) / 2 + 3 * n;
  std::vector<Real> k, m;
  beamPencil(k, m);
  for (auto _ : state) {
    pelmox::EigenParameters p;
    p.jpar(2) = p.jpar(4) = p.jpar(7) = p.jpar(11) = p.jpar(15) = p.jpar(18) = p.jpar(21) = kMdi;
    p.jpar(9) = p.jpar(13) = p.jpar(22) = kMa;
    p.jpar(3) = storeSymmetric(k, n);
    p.jpar(5) = storeSymmetric(m, n);
    p.jpar(6) = 1;
    p.jpar(10) = p.jpar(14) = 3;
    p.jpar(17) = p.jpar(20) = p.jpar(23) = 2;
    p.jpar(24) = kModes;
    p.jpar(29) = 1;
    p.cnst(1) = pelmox::DMCH00(4);
    p.cnst(2) = pelmox::DMCH00(1);
    p.cnst(5) = 50.0 * pelmox::DMCH00(4);
    Int record[21] = {};
    const auto t0 = Clock::now();
    pelmox::GENE25(p.JPAR.data(), p.CONST.data(), record);
    const auto t1 = Clock::now();
    if (record[0] != 0) {
      state.SkipWithError("GENE25 failed");
      return;
    }
    // LAPACK on the same dense pencil.
    std::vector<Real> a = k, b = m, w(n), z(static_cast<std::size_t>(n * kModes));
    const int nn = static_cast<int>(n), itype = 1, il = 1, iu = static_cast<int>(kModes);
    const Real vl = 0.0, vu = 0.0, abstol = 0.0;
    int found = 0, info = 0, lwork = -1;
    std::vector<int> iwork(5 * n), ifail(n);
    Real query = 0.0;
    dsygvx_(&itype, "V", "I", "U", &nn, a.data(), &nn, b.data(), &nn, &vl, &vu, &il, &iu, &abstol,
            &found, w.data(), z.data(), &nn, &query, &lwork, iwork.data(), ifail.data(), &info, 1, 1, 1);
    lwork = static_cast<int>(query);
    std::vector<Real> work(static_cast<std::size_t>(lwork));
    const auto l0 = Clock::now();
    dsygvx_(&itype, "V", "I", "U", &nn, a.data(), &nn, b.data(), &nn, &vl, &vu, &il, &iu, &abstol,
            &found, w.data(), z.data(), &nn, work.data(), &lwork, iwork.data(), ifail.data(), &info, 1,
            1, 1);
    const auto l1 = Clock::now();
    const double gene = seconds(t0, t1), lapack = seconds(l0, l1);
    state.SetIterationTime(gene);
    state.counters["GENE25_s"] = gene;
    state.counters["dsygvx_s"] = lapack;
    state.counters["GENE25_over_dsygvx"] = gene / lapack;
    state.counters["pairs"] = static_cast<double>(p.jpar(26));
    for (Int ip : {p.jpar(3), p.jpar(5), p.jpar(8), p.jpar(12)}) pelmox::RESM03(kMdi, ip);
  }
}
BENCHMARK(BM_HouseholderBeam)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

// Words moved by HTRI25 for order N with MAXQ, MAXC: per column on file its read and write, the
// following columns read (and written back under the pending update), the tail once each way.
double htriBytes(Int n, Int maxq) {
  Int k = static_cast<Int>((std::sqrt(8.0 * maxq + 1.0) - 1.0) / 2.0);
  while (k * (k + 1) / 2 > maxq) --k;
  const Int v = k >= n ? 0 : n - k;
  double words = 0.0;
  for (Int j = 1; j <= v + 1 && v >= 1; ++j) {
    const double rest = static_cast<double>(n - j) * (n - j + 1) / 2.0;
    words += 2.0 * (n - j + 1) + (j > 1 ? 2.0 : 1.0) * rest;
  }
  const double t = static_cast<double>(n - v);
  words += t * (t + 1.0);
  return 8.0 * words;
}

void BM_HouseholderReduction(benchmark::State& state) {
  storage();
  const Int n = kOrder, whole = n * (n + 1) / 2;
  std::mt19937_64 gen(5);
  std::uniform_real_distribution<Real> u(-1.0, 1.0);
  std::vector<Real> packed(static_cast<std::size_t>(whole));
  for (Real& x : packed) x = u(gen);
  const Real tol = pelmox::DMCH00(1) / pelmox::DMCH00(4);
  auto reduce = [&](Int maxq, Int maxc) {
    Int file = 1;
    const Int adr = pelmox::IAMD03(file, whole);
    Int at = adr;
    pelmox::MAWT02(file, at, whole, packed.data());
    std::vector<Real> w(static_cast<std::size_t>(3 * n + std::max(maxq, 2 * n + maxc)));
    Int ipt = adr, ierr = 0;
    const auto t0 = Clock::now();
    pelmox::HTRI25(w.data(), w.data() + 2 * n, w.data() + 2 * n, w.data() + 3 * n, w.data() + 4 * n,
                   w.data() + 5 * n, w.data(), n, maxq, maxc, file, ipt, tol, ierr);
    const auto t1 = Clock::now();
    pelmox::REMD03(file, adr, whole);
    return ierr == 0 ? seconds(t0, t1) : -1.0;
  };
  for (auto _ : state) {
    const double onFile = reduce(3 * n, 4 * n), inCore = reduce(whole, n);
    if (onFile < 0.0 || inCore < 0.0) {
      state.SkipWithError("HTRI25 failed");
      return;
    }
    state.SetIterationTime(onFile);
    state.counters["on_file_s"] = onFile;
    state.counters["in_core_s"] = inCore;
    state.counters["on_file_over_in_core"] = onFile / inCore;
    state.counters["on_file_bytes"] = htriBytes(n, 3 * n);
    state.counters["in_core_bytes"] = htriBytes(n, whole);
  }
}
BENCHMARK(BM_HouseholderReduction)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
