// Benchmark of the block Lanczos solver LANZ25: the 20 lowest modes of a chain of n 20,000 unit
// springs (K tridiagonal as a symmetric supermatrix of MAXSUB 42 with only its band blocks,
// M = I as a diagonal vector; the inverse problem M x = lambda K x as the eigenvalue step poses
// it) with NBLOCK 2 and 4 and NFIG 8. Per block application of the operator, the whole run's
// time (the operator with its state transfers, the Lanczos vector operations and the analysis)
// is set against what one application must cost, measured in the same run on the same
// matrices: one SUBS22 pair with the factor LANZ25 left and one MULT21 on an n x NBLOCK block.
// The same problem by EIGA25 (ARPACK on supermatrices) at the same accuracy is the reference of
// the whole run. The operator alone as the iteration applies it (with the save and restore of
// the iteration's state around it, on column-vector blocks) is timed beside the reference: the
// median of five applications each. Counters: operator_applications, LANZ25_s,
// per_application_s, reference_s, per_application_over_reference, operator_s,
// operator_over_reference, EIGA25_s, LANZ25_over_EIGA25.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "bench_storage.hpp"
#include "bench_supermatrix.hpp"
#include "chain_stiffness.hpp"
#include "datahandling/allocation_accounts.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/work_arrays.hpp"
#include "matrix/block_substitution.hpp"
#include "matrix/supermatrix_control.hpp"
#include "matrix/supermatrix_file_space.hpp"
#include "matrix/supermatrix_products.hpp"
#include "matrix/storage_conversion.hpp"
#include "matrix/supermatrix_transfers.hpp"
#include "matrix/supermatrix_zeroing.hpp"
#include "solution/eigen/block_lanczos_driver.hpp"
#include "solution/eigen/block_lanczos_iteration.hpp"
#include "solution/eigen/eigen_parameters.hpp"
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

Int unitMass(Int n) { return pelmox::bench::unitMass(n, kSub); }

pelmox::EigenParameters block(Int b, Int c, Int nblock) { return pelmox::bench::lanczosParameters(b, c, nblock, kModes); }

void BM_BlockLanczosChain(benchmark::State& state) {
  storage();
  pelmox::bench::MaxsubSetting maxsub(kSub);
  safe.NWORK() = 4000000;
  safe.NIWORK() = 400000;
  // The work arrays at their new size before the timing, as a run sizes them at start-up.
  pelmox::sizeWorkArrays();
  const Int n = kOrder, nblock = state.range(0);
  for (auto _ : state) {
    const Int k = pelmox::bench::chainStiffness(n, kSub), m = unitMass(n);
    pelmox::EigenParameters p = block(m, k, nblock);
    Int record[21] = {};
    const auto t0 = Clock::now();
    pelmox::LANZ25(p.JPAR.data(), p.CONST.data(), record);
    const auto t1 = Clock::now();
    if (record[0] < 0) {
      state.SkipWithError("LANZ25 failed");
      return;
    }
    const Int applications = p.jpar(28);
    // One application by hand on the same matrices: K holds its factor U now.
    const Int tmpl = pelmox::MCDE03(5, kSub, nblock, kSub, nblock, kMdi, kMa);
    Int file = 1, f = 0;
    const Int x = pelmox::MPAR03(kMdi, k, kMdi, tmpl, kMdi, kMa, 5, 1);
    pelmox::ALSM03(kMdi, x, file);
    const Int y = pelmox::MPAR03(kMdi, k, kMdi, tmpl, kMdi, kMa, 5, 1);
    pelmox::ALSM03(kMdi, y, file);
    std::vector<Real> ones(static_cast<std::size_t>(n * nblock), 0.5), wsub(kSub * kSub);
    pelmox::TRAM82(ones.data(), kMdi, x, 1, 1, n, nblock, wsub, 1, f);
    // Five applications, the median: a single one is at the mercy of the machine's other work.
    std::vector<double> once;
    for (int rep = 0; rep < 5; ++rep) {
      const auto r0 = Clock::now();
      pelmox::SUBS22(kMdi, k, kMdi, x, -1, f);
      pelmox::MULT21(kMdi, m, kMdi, x, kMdi, y, 1, f);
      pelmox::SUBS22(kMdi, k, kMdi, y, 1, f);
      once.push_back(seconds(r0, Clock::now()));
    }
    std::sort(once.begin(), once.end());
    // The operator as the iteration applies it, with the save and restore of the iteration's
    // state around it (NWSAVE words and NV integers): X and Y copies of the operand block.
    const Int nv = kModes, maxj = p.jpar(27) * nblock, nsave = pelmox::lanczosSaveWords(nv, nblock, maxj);
    // X and Y in column-vector form as the iteration keeps them: rows gathered by MAXSUB
    // partitions of K, one column per block.
    std::vector<Int> kw;
    pelmox::readMdi(kMdi, k, kw);
    const pelmox::MdiCopy km{kw.data()};
    std::vector<Int> gathered;
    for (Int l = 1; l <= km.NRP(); l += kSub) gathered.push_back(km.rowStart(l));
    gathered.push_back(km.rowStart(km.NRP() + 1));
    auto columnForm = [&] {
      const Int nrp = Int(gathered.size()) - 1;
      const Int ip = pelmox::MCDE03(5, nrp, nblock, 1, 1, kMdi, kMa);
      Int at = ip + 7, z = 0;
      pelmox::NCDW01(kMdi, at, nrp + 1, gathered.data());
      pelmox::ALSM03(kMdi, ip, file);
      pelmox::ZERO20(kMdi, ip, z);
      return ip;
    };
    const Int xc = columnForm(), yc = columnForm();
    pelmox::TRAM82(ones.data(), kMdi, x, 1, 1, n, nblock, wsub, 1, f);
    pelmox::CONV20(kMdi, xc, kMdi, x, 1, f);
    Int saveFile = 2;
    const Int saveInts = pelmox::IACD03(kMdi, nv), saveReals = pelmox::IAMD03(saveFile, nsave);
    const Int IA[18] = {kMdi, m, kMdi, k, 3, kMdi, saveFile, saveInts, saveReals, kMa,
                        kMdi, x, 0, 0, nsave, 0, kMdi, y};
    const Int X[4] = {kMdi, xc, 1, 1}, Y[4] = {kMdi, yc, 1, 1};
    std::vector<Real> stateReals(static_cast<std::size_t>(nsave), 0.25);
    std::vector<Int> stateInts(static_cast<std::size_t>(nv), 1);
    std::vector<double> applied;
    Int nop = 0, opFlag = 0;
    for (int rep = 0; rep < 5 && opFlag >= 0; ++rep) {
      const auto o0 = Clock::now();
      pelmox::applyWithSavedState(n, nblock, X, Y, nv, stateInts.data(), nsave, stateReals.data(), IA,
                                  p.CONST.data(), nop, opFlag);
      applied.push_back(seconds(o0, Clock::now()));
    }
    std::sort(applied.begin(), applied.end());
    pelmox::RECD03(kMdi, saveInts, nv);
    pelmox::REMD03(saveFile, saveReals, nsave);
    for (Int ip : {x, y, xc, yc, tmpl, p.jpar(8), p.jpar(12), k, m}) pelmox::RESM03(kMdi, ip);
    if (opFlag < 0) {
      static char why[80];
      std::snprintf(why, sizeof why, "the operator failed: flag %ld after %ld", long(opFlag), long(applied.size()));
      state.SkipWithError(why);
      return;
    }

    // The same modes by ARPACK on supermatrices.
    const Int k2 = pelmox::bench::chainStiffness(n, kSub), m2 = unitMass(n);
    pelmox::EigenParameters a = block(m2, k2, nblock);
    const auto a0 = Clock::now();
    pelmox::EIGA25(a.JPAR.data(), a.CONST.data(), record);
    const auto a1 = Clock::now();
    for (Int ip : {a.jpar(8), a.jpar(12), k2, m2})
      if (ip > 0) pelmox::RESM03(kMdi, ip);

    const double total = seconds(t0, t1), reference = once[2], arpack = seconds(a0, a1);
    state.SetIterationTime(total);
    state.counters["operator_applications"] = static_cast<double>(applications);
    state.counters["LANZ25_s"] = total;
    state.counters["per_application_s"] = total / static_cast<double>(applications);
    state.counters["reference_s"] = reference;
    state.counters["per_application_over_reference"] = total / static_cast<double>(applications) / reference;
    state.counters["operator_s"] = applied[2];
    state.counters["operator_over_reference"] = applied[2] / reference;
    state.counters["EIGA25_s"] = arpack;
    state.counters["LANZ25_over_EIGA25"] = total / arpack;
  }
}
BENCHMARK(BM_BlockLanczosChain)->Arg(2)->Arg(4)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
