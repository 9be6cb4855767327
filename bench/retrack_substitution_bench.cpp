// Benchmark of the retracking by substitution: DELE71 on a structure's own record (N internal
// freedoms, 40 load cases combined into 40 result cases) forms ri = U^-1 (U^-T Pi L*) from the
// forward-reduced loads (slot 119) and the block factor (slot 117) kept in the data handling
// system; measured in the same iteration against dgemm (the same U^-T Pi times L*) and dtrsm
// (the backward step) on dense copies. Reported as the ratio DELE71 / (dgemm + dtrsm). The
// result matrix is released after every pass, outside the measured time.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench_storage.hpp"
#include "bench_supermatrix.hpp"
#include "control/element_control_data.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"
#include "deps/blas_lapack.hpp"
#include "matrix/block_cholesky.hpp"
#include "matrix/block_substitution.hpp"
#include "matrix/supermatrix_file_space.hpp"
#include "superelement/retrack_substitution.hpp"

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
constexpr Int kCases = 40;

pelmox::bench::BenchStorage& storage() {
  static pelmox::bench::BenchStorage s(1, 60);
  return s;
}

// Element type IELT as a superelement of level 1 with its MPLCD and 36-word block; returns the
// first word of its MPLCD.
Int createStructure(Int ielt) {
  const Int nmpcd = safe.NMPCD();
  std::vector<Int> mpcd(nmpcd, 0), mplcd(pelmox::kMplcdCreated, 0), mpar(safe.NMPAR(), 0);
  const Int ipmplc = pelmox::IACD03(pelmox::kMplcdArray, pelmox::kMplcdCreated);
  const Int ipmpar = pelmox::IACD03(pelmox::kMparArray, safe.NMPAR());
  mpcd[0] = 1;
  mpcd[1] = 1;
  mpcd[12] = ipmplc;
  mpcd[13] = pelmox::kMplcdCreated;
  mplcd[12] = ipmpar;
  mpar[17] = 1;  // internal partitions present
  Int ip = nmpcd * (ielt - 1) + 1;
  pelmox::NCDW01(pelmox::kMpcdArray, ip, nmpcd, mpcd.data());
  ip = ipmplc;
  pelmox::NCDW01(pelmox::kMplcdArray, ip, pelmox::kMplcdCreated, mplcd.data());
  ip = ipmpar;
  pelmox::NCDW01(pelmox::kMparArray, ip, safe.NMPAR(), mpar.data());
  return ipmplc;
}

void setSlot(Int ipmplc, Int slot, Int value) {
  Int ip = ipmplc + slot - 1;
  pelmox::SCDW00(pelmox::kMplcdArray, ip, value);
}

// Arguments: N internal freedoms, MAXSUB.
void BM_RetrackSubstitution(benchmark::State& state) {
  if (!storage().ok()) return state.SkipWithError("the data handling system could not be opened");
  const Int n = state.range(0);
  const MaxsubSetting maxsub(state.range(1));
  safe.NMACD() = 16;
  safe.IPSW07() = 0;
  const int nn = static_cast<int>(n), nc = static_cast<int>(kCases);
  // Kii, its factor (block and dense), U^-T Pi (block and dense), L*.
  std::vector<Real> kii = randomMatrix(n, n, 5);
  for (Int j = 0; j < n; ++j) {
    for (Int i = 0; i < j; ++i) kii[j + i * n] = kii[i + j * n];
    kii[j + j * n] += static_cast<Real>(n);
  }
  static Int structure = 0;
  const Int ielt = ++structure;
  const Int ipmplc = createStructure(ielt);
  Supermatrix u(4, n, n, safe.MAXSUB(), safe.MAXSUB());
  std::vector<Real> copy = kii;
  if (!u.store(copy)) return state.SkipWithError("Kii could not be stored");
  Int e[21] = {};
  pelmox::CHOL22(kMdi, u.ip(), 1e-12, e);
  int info = 0;
  std::vector<Real> factor = kii;
  dpotrf_("U", &nn, factor.data(), &nn, &info, 1);
  if (e[0] != 0 || info != 0) return state.SkipWithError("a factorisation failed");
  std::vector<Real> w = randomMatrix(n, kCases, 7);  // Pi
  Supermatrix s119(5, n, kCases, safe.MAXSUB(), safe.MAXSUB());
  if (!s119.store(w)) return state.SkipWithError("Pi could not be stored");
  Int flag = 0;
  pelmox::SUBS22(kMdi, u.ip(), kMdi, s119.ip(), 1, flag);
  const char* l = "L";
  const char* up = "U";
  const char* t = "T";
  const char* nt = "N";
  const Real one = 1.0, zero = 0.0;
  dtrsm_(l, up, t, nt, &nn, &nc, &one, factor.data(), &nn, w.data(), &nn, 1, 1, 1, 1);
  const std::vector<Real> lstarDense = randomMatrix(kCases, kCases, 9);
  Supermatrix lstar(5, kCases, kCases, safe.MAXSUB(), safe.MAXSUB());
  std::vector<Real> lcopy = lstarDense;
  if (flag != 0 || !lstar.store(lcopy)) return state.SkipWithError("set-up failed");
  setSlot(ipmplc, 117, u.ip());
  setSlot(ipmplc, 119, s119.ip());

  std::vector<Real> dense(static_cast<std::size_t>(n * kCases)), result(dense.size());
  Int macd[16] = {};
  const bool done = measure(state, "dele71", "dgemm_dtrsm", [&](double& blockTime,
                                                                 double& plainTime) {
    Int macdm[16] = {0, lstar.ip()};
    for (Int k = 0; k < 16; ++k) macd[k] = -1;
    macd[0] = ielt;
    const auto t0 = Clock::now();
    Int ierr = 0;
    pelmox::DELE71(1, 0, macdm, macd, ierr);
    const auto t1 = Clock::now();
    dgemm_(nt, nt, &nn, &nc, &nc, &one, w.data(), &nn, lstarDense.data(), &nc, &zero,
           dense.data(), &nn, 1, 1);
    dtrsm_(l, up, nt, nt, &nn, &nc, &one, factor.data(), &nn, dense.data(), &nn, 1, 1, 1, 1);
    const auto t2 = Clock::now();
    benchmark::DoNotOptimize(dense.data());
    blockTime = seconds(t0, t1);
    plainTime = seconds(t1, t2);
    const bool ok = ierr == 0 && macd[3] > 0;
    if (ok) {
      Int ierr82 = 0;
      std::vector<Real> wsub(static_cast<std::size_t>(safe.MAXSUB() * safe.MAXSUB()));
      pelmox::TRAM82(result.data(), kMdi, macd[3], 1, 1, n, kCases, wsub, -1, ierr82);
      pelmox::RESM03(kMdi, macd[3]);
    }
    return ok;
  });
  if (done && pelmox::bench::relativeDifference(result, dense) > 1e-9)
    state.SkipWithError("DELE71 and the dense solve disagree");
}

BENCHMARK(BM_RetrackSubstitution)
    ->Args({3000, 120})
    ->Args({3000, 240})
    ->ArgNames({"n", "maxsub"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
