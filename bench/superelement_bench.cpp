// Benchmarks of the superelement library's hot paths, each measured in the same iteration
// against its plain alternative on the same data: KRED61 (condensation of NIF internal onto NRF
// retained freedoms, control data read and written) against its kernels CHOL22, SUBS22 and
// MULT21 called alone on a second copy of the same blocks; and MERK52 (merge of a chain of 12 x 12
// beam subelements through the combined description and transfer records) against reading the
// same subelement matrices with MARD02 and adding them into dense target blocks held in memory,
// each written once at the end. Reported as KRED61/kernels and MERK52/plain.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <vector>

#include "bench_storage.hpp"
#include "bench_supermatrix.hpp"
#include "control/element_control_data.hpp"
#include "datahandling/allocation_accounts.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/work_arrays.hpp"
#include "matrix/block_cholesky.hpp"
#include "matrix/block_substitution.hpp"
#include "matrix/supermatrix_products.hpp"
#include "superelement/control_matrix_preparation.hpp"
#include "superelement/static_condensation.hpp"
#include "superelement/subelement_merge.hpp"
#include "superelement/supermatrix_allocation.hpp"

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

pelmox::bench::BenchStorage& storage() {
  static pelmox::bench::BenchStorage s(1);
  return s;
}

// Element type IELT with NSE subelements as the element-type creation leaves it: MPCD, an MPLCD
// of 250 words and MPAR. Returns the first word of its MPLCD.
Int createType(Int ielt, Int nse) {
  std::vector<Int> mpcd(14, 0), mplcd(250, 0), mpar(36, 0);
  const Int ipmplc = pelmox::IACD03(12, 250), ipmpar = pelmox::IACD03(13, 36);
  mpcd[0] = nse;
  mpcd[12] = ipmplc;
  mpcd[13] = 250;
  mplcd[12] = ipmpar;
  Int ip = 14 * (ielt - 1) + 1;
  pelmox::NCDW01(11, ip, 14, mpcd.data());
  ip = ipmplc;
  pelmox::NCDW01(12, ip, 250, mplcd.data());
  ip = ipmpar;
  pelmox::NCDW01(13, ip, 36, mpar.data());
  return ipmplc;
}
void putWord(Int ia, Int ip, Int v) { pelmox::SCDW00(ia, ip, v); }
Int block(Int ia, Int n, const std::vector<Int>& v) {
  const Int first = pelmox::IACD03(ia, n);
  Int ip = first;
  pelmox::NCDW01(ia, ip, n, v.data());
  return first;
}

std::vector<Real> spd(Int n, unsigned seed) {
  std::vector<Real> a = randomMatrix(n, n, seed);
  for (Int j = 0; j < n; ++j) {
    for (Int i = 0; i < j; ++i) a[j + i * n] = a[i + j * n];
    a[j + j * n] += static_cast<Real>(2 * n);
  }
  return a;
}

// KRED61 against CHOL22 + SUBS22 + MULT21. Arguments: NIF, NRF.
void BM_Condensation(benchmark::State& state) {
  if (!storage().ok()) return state.SkipWithError("the data handling system could not be opened");
  const MaxsubSetting maxsub(42);
  safe.NWORK() = 1000000;
  const Int nif = state.range(0), nrf = state.range(1);
  const auto kii = spd(nif, 3), kir = randomMatrix(nif, nrf, 4), krr = spd(nrf, 5);
  Supermatrix a1(4, nif, nif, 42, 42), b1(5, nif, nrf, 42, 42), c1(4, nrf, nrf, 42, 42);
  Supermatrix a2(4, nif, nif, 42, 42), b2(5, nif, nrf, 42, 42), c2(4, nrf, nrf, 42, 42);
  createType(1, 0);
  const Int ipmplc = createType(2, 1);
  const Int ipmpar = pelmox::ICDR00(12, ipmplc + 12);
  putWord(13, ipmpar + 13, nif);
  putWord(13, ipmpar + 14, nrf);
  std::vector<Real> w1, w2, w3;
  measure(state, "kred61", "kernels", [&](double& blockTime, double& plainTime) {
    // Each copy is stored right before its own run, so that both start from the same state of
    // the buffer pool.
    w1 = kii;
    w2 = kir;
    w3 = krr;
    if (!a1.store(w1) || !b1.store(w2) || !c1.store(w3)) return false;
    putWord(12, ipmplc + 106, a1.ip());
    putWord(12, ipmplc + 108, b1.ip());
    putWord(12, ipmplc + 109, c1.ip());
    Int ierr[pelmox::kFactorisationErrorWords] = {};
    const auto t0 = Clock::now();
    pelmox::KRED61(2, 0, 1e-14, ierr);
    const auto t1 = Clock::now();
    w1 = kii;
    w2 = kir;
    w3 = krr;
    if (!a2.store(w1) || !b2.store(w2) || !c2.store(w3)) return false;
    const auto t1b = Clock::now();
    Int chol[4] = {0, 0, 0, 0}, e1 = 0, e2 = 0;
    pelmox::CHOL22(kMdi, a2.ip(), 1e-14, chol);
    pelmox::SUBS22(kMdi, a2.ip(), kMdi, b2.ip(), 1, e1);
    pelmox::MULT21(kMdi, b2.ip(), kMdi, b2.ip(), kMdi, c2.ip(), -12, e2);
    const auto t2 = Clock::now();
    blockTime = seconds(t0, t1);
    plainTime = seconds(t1b, t2);
    return ierr[0] == 0 && chol[0] == 0 && e1 >= 0 && e2 >= 0;
  });
}

// MERK52 of a chain of NSE beam subelements (nodes of six freedoms, ends retained) against
// MARD02 reads added into dense target blocks in memory. Argument: NSE.
void BM_Merge(benchmark::State& state) {
  if (!storage().ok()) return state.SkipWithError("the data handling system could not be opened");
  const MaxsubSetting maxsub(42);
  safe.NWORK() = 1000000;
  safe.IPSW05() = -1;
  const Int nse = state.range(0), nodes = nse + 1;
  // Element type 3: the beam kind with its 12 x 12 stiffness; type 4: the chain.
  createType(3, 0);
  Supermatrix beam(4, 12, 12, 42, 42);
  std::vector<Real> kb = spd(12, 9);
  if (!beam.store(kb)) return state.SkipWithError("the beam stiffness could not be stored");
  kb = spd(12, 9);
  putWord(11, 14 * 2 + 6, beam.ip());
  const Int ipmplc = createType(4, nse);
  const Int ipmpar = pelmox::ICDR00(12, ipmplc + 12);
  std::vector<Int> msfig, mpigc, migc, msetn(static_cast<std::size_t>(nse), 3);
  for (Int n = 0; n <= nodes; ++n) msfig.push_back(6 * n + 1);
  for (Int e = 1; e <= nse; ++e) {
    mpigc.push_back(2 * e - 1);
    migc.insert(migc.end(), {e, e + 1});
  }
  mpigc.push_back(2 * nse + 1);
  putWord(12, ipmplc + 13, block(14, nse, msetn));
  putWord(12, ipmplc + 14, block(15, nodes + 1, msfig));
  putWord(12, ipmplc + 15, block(16, nse + 1, mpigc));
  putWord(12, ipmplc + 16, block(17, 2 * nse, migc));
  putWord(12, ipmplc + 18, block(19, 2, {1, nodes}));
  putWord(12, ipmplc + 19, block(20, 1, {0}));
  putWord(13, ipmpar, nodes);
  putWord(13, ipmpar + 2, 2);
  Int ip = 1, ip2 = 0, ip3 = 0, ierr = 0;
  pelmox::CDIN50(4, ip, ip2, ip3);
  pelmox::PREM51(4, ip, ierr);
  if (ierr < 0) return state.SkipWithError("the preparation failed");
  // Row map of the plain merge: output freedom of each subelement row.
  ip = 1;
  pelmox::CDIN50(4, ip, ip2, ip3);
  const std::vector<Int> starts = pelmox::partitionStarts(ip2, ip3,
      pelmox::iworkWord(ip3 + 16) + pelmox::iworkWord(ip3 + 17) + pelmox::iworkWord(ip3 + 18));
  std::vector<Int> freedom(static_cast<std::size_t>(12 * nse));
  for (Int e = 1; e <= nse; ++e)
    for (Int g = 0; g < 2; ++g) {
      const Int o = pelmox::RCDW51(25, pelmox::RCDW51(24, e, ip2) + g, ip2);
      for (Int d = 0; d < 6; ++d)
        freedom[12 * (e - 1) + 6 * g + d] = pelmox::RCDW51(21, o, ip2) + d;
    }
  auto partitionOf = [&](Int f) {
    return Int(std::upper_bound(starts.begin(), starts.end(), f) - starts.begin());
  };
  std::vector<Real> sub(144);
  measure(state, "merk52", "plain", [&](double& blockTime, double& plainTime) {
    Int e = 0;
    pelmox::KALL51(4, 1, 1, e);
    if (e != 0) return false;
    const auto t0 = Clock::now();
    pelmox::MERK52(4, 1, e);
    const auto t1 = Clock::now();
    std::map<std::pair<Int, Int>, std::vector<Real>> targets;
    for (Int s = 0; s < nse; ++s) {
      Int ipt = pelmox::ICDR00(42, pelmox::ICDR00(41, beam.ip() + 4) + 2);
      pelmox::MARD02(1, ipt, 144, sub.data());
      for (Int j = 0; j < 12; ++j)
        for (Int i = 0; i < 12; ++i) {
          Int fi = freedom[12 * s + i], fj = freedom[12 * s + j];
          if (fi > fj) continue;
          const Int x = partitionOf(fi), y = partitionOf(fj);
          auto& t = targets[{x, y}];
          const Int nr = starts[x] - starts[x - 1];
          if (t.empty()) t.assign(static_cast<std::size_t>(nr * (starts[y] - starts[y - 1])), 0.0);
          t[(fi - starts[x - 1]) + nr * (fj - starts[y - 1])] += sub[i + 12 * j];
        }
    }
    for (auto& [key, t] : targets) {
      Int file = 1;
      Int address = pelmox::IAMD03(file, Int(t.size()));
      pelmox::MAWT02(1, address, Int(t.size()), t.data());
    }
    const auto t2 = Clock::now();
    blockTime = seconds(t0, t1);
    plainTime = seconds(t1, t2);
    return e == 0 && safe.IERR() >= 0;
  });
}

BENCHMARK(BM_Condensation)->Args({2000, 200})->ArgNames({"nif", "nrf"})->UseManualTime()
    ->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Merge)->Arg(1000)->ArgName("nse")->UseManualTime()->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace
