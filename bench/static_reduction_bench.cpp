// Benchmark of the static reduction step REDM91 (stiffness, mass and loads of NIF internal onto
// NRF retained freedoms with NLC load cases, through KRED61, MRED62 and RRED62 with their
// control data and status segments) against its own kernels called alone on a second copy of
// the same blocks: CHOL22, SUBS22 (H, W and the loads), MULT21 and ADDM21. Reported as
// redm91/kernels: the cost of the step's bookkeeping on top of the block operations.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench_storage.hpp"
#include "bench_supermatrix.hpp"
#include "control/command_tables.hpp"
#include "datahandling/allocation_accounts.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "matrix/block_cholesky.hpp"
#include "matrix/block_substitution.hpp"
#include "matrix/supermatrix_additions.hpp"
#include "matrix/supermatrix_copy.hpp"
#include "matrix/supermatrix_products.hpp"
#include "platform/units.hpp"
#include "shell/print_module.hpp"
#include "superelement/static_reduction.hpp"

namespace {

using pelmox::Int;
using pelmox::Real;
using pelmox::safe;
using pelmox::bench::Clock;
using pelmox::bench::kMa;
using pelmox::bench::kMdi;
using pelmox::bench::measure;
using pelmox::bench::MaxsubSetting;
using pelmox::bench::randomMatrix;
using pelmox::bench::seconds;
using pelmox::bench::words;
using pelmox::bench::Supermatrix;

// The storage is a function-local static, so it opens on the first call and every later call gets
// the same object.
pelmox::bench::BenchStorage& storage() {
  static pelmox::bench::BenchStorage s(2, 60);
  return s;
}

// IP is taken by value, so callers can pass an expression while SCDW00 gets a variable of its own.
void putWord(Int ia, Int ip, Int v) { pelmox::SCDW00(ia, ip, v); }

std::vector<Real> spd(Int n, unsigned seed) { return pelmox::bench::spdMatrix(n, seed); }

// What the run has before its processing phase: the file table, an ODIS card, superelement 2.
Int prepareRun(Int nif, Int nrf) {
  std::vector<Int> mdfi(48, 1);
  mdfi[45] = 2;
  words(58, mdfi);
  const Int dir = words(56, std::vector<Int>(210, 0));
  std::vector<Real> odis(11, 0.0);
  odis[0] = 10;
  Int file = 1;
  Int ip = pelmox::IAMD03(file, 11);
  // The address is kept before ip goes to MAWT02 and is then reused, because the directory triple
  // below (file, address, length) needs it.
  const Int at = ip;
  pelmox::MAWT02(file, ip, 11, odis.data());
  // Triples lie one after another from dir: slot 1 starts at dir, slot 4 at dir + 9. The 210 words
  // hold 70 of them.
  ip = dir + 3 * (pelmox::globalCommandSlot("ODIS") - 1);
  const Int triple[3] = {1, at, 11};
  pelmox::NCDW01(56, ip, 3, triple);
  for (Int ielt : {1, 2}) {
    std::vector<Int> mpcd(14, 0), mplcd(250, 0), mpar(36, 0);
    const Int ipmplc = pelmox::IACD03(12, 250), ipmpar = pelmox::IACD03(13, 36);
    mpcd[0] = ielt == 2 ? 1 : 0;
    mpcd[1] = ielt == 2 ? 1 : 0;
    mpcd[12] = ipmplc;
    mpcd[13] = 250;
    mplcd[12] = ipmpar;
    mpar[13] = nif;
    mpar[14] = nrf;
    // Entries are 14 words long, so element 1 starts at word 1 and element 2 at word 15. Word 13
    // of an entry leads to its MPLCD, whose word 13 leads in turn to MPAR with NIF and NRF.
    ip = 14 * (ielt - 1) + 1;
    pelmox::NCDW01(11, ip, 14, mpcd.data());
    ip = ipmplc;
    pelmox::NCDW01(12, ip, 250, mplcd.data());
    ip = ipmpar;
    pelmox::NCDW01(13, ip, 36, mpar.data());
  }
  // Word 27 is word 13 of the second entry, so this returns the MPLCD address of element 2.
  return pelmox::ICDR00(11, 14 + 13);
}

// REDM91 against its kernels. Arguments: NIF, NRF, load cases.
void BM_StaticReduction(benchmark::State& state) {
  if (!storage().ok()) return state.SkipWithError("the data handling system could not be opened");
  const MaxsubSetting maxsub(42);
  safe.NWORK() = 1000000;
  safe.IPSW06() = 0;
  safe.IPSW09() = -1;
  // Unit 74 goes to /dev/null, so anything printed there adds no real file output to the timing.
  pelmox::UnitOpen print;
  print.file = "/dev/null";
  print.status = pelmox::OpenStatus::Replace;
  pelmox::openUnit(74, print);
  pelmox::INIDEF();
  pelmox::INIUNI(74);
  const Int nif = state.range(0), nrf = state.range(1), nlc = state.range(2);
  const auto kii = spd(nif, 3), kir = randomMatrix(nif, nrf, 4), krr = spd(nrf, 5);
  const auto mii = spd(nif, 6), mir = randomMatrix(nif, nrf, 7), mrr = spd(nrf, 8);
  const auto ri = randomMatrix(nif, nlc, 9), rr = randomMatrix(nrf, nlc, 10);
  const Int ipmplc = prepareRun(nif, nrf);
  // One full set of blocks. Two are made because the kernels work in place, so each side needs its
  // own copy to overwrite.
  struct Set {
    Supermatrix kii, kir, krr, mii, mir, mrr, ri, rr;
    Set(Int nif, Int nrf, Int nlc)
        : kii(4, nif, nif, 42, 42), kir(5, nif, nrf, 42, 42), krr(4, nrf, nrf, 42, 42),
          mii(4, nif, nif, 42, 42), mir(5, nif, nrf, 42, 42), mrr(4, nrf, nrf, 42, 42),
          ri(5, nif, nlc, 42, 42), rr(5, nrf, nlc, 42, 42) {}
    bool store(const std::vector<std::vector<Real>>& d) {
      // The order must match that of data below, since the two are paired by index only.
      Supermatrix* m[8] = {&kii, &kir, &krr, &mii, &mir, &mrr, &ri, &rr};
      for (int k = 0; k < 8; ++k) {
        // A copy is stored, so data stays intact for the next pass whatever store does with its
        // argument.
        std::vector<Real> w = d[static_cast<std::size_t>(k)];
        if (!m[k]->store(w)) return false;
      }
      return true;
    }
  } a(nif, nrf, nlc), b(nif, nrf, nlc);
  const std::vector<std::vector<Real>> data = {kii, kir, krr, mii, mir, mrr, ri, rr};
  const Int red = pelmox::IACD03(60, 7), sav = pelmox::IACD03(60, 10);
  const Int tred[3] = {60, red, 7}, tsav[3] = {60, sav, 10};
  measure(state, "redm91", "kernels", [&](double& blockTime, double& plainTime) {
    if (!a.store(data)) return false;
    // Slot numbers count from 1, hence the - 1 below: slot 107 is word ipmplc + 106. Slot 126 is
    // cleared so that a matrix number found there afterwards comes from this pass.
    const std::pair<Int, Int> slots[] = {{107, a.kii.ip()}, {109, a.kir.ip()}, {110, a.krr.ip()},
                                         {122, a.mii.ip()}, {124, a.mir.ip()}, {125, a.mrr.ip()},
                                         {112, a.ri.ip()},  {113, a.rr.ip()},  {126, 0}};
    for (const auto& [s, v] : slots) putWord(12, ipmplc + s - 1, v);
    Int ip = red;
    const Int requests[7] = {-1, -1, 0, -1, 0, 0, 0};
    pelmox::NCDW01(60, ip, 7, requests);
    ip = sav;
    pelmox::CDAC01(60, ip, 10, 0);
    // Starts nonzero, so the final check passes only if REDM91 sets it to 0 itself.
    Int flag = 9;
    const auto t0 = Clock::now();
    pelmox::REDM91(2, tred, tsav, flag);
    const auto t1 = Clock::now();
    // This is slot 126 again. Its matrix is released after t1, so passes do not pile up matrices
    // and the release is not timed.
    const Int w = pelmox::ICDR00(12, ipmplc + 125);
    if (w > 0) pelmox::RESM03(kMdi, w);
    if (!b.store(data)) return false;
    const auto t2 = Clock::now();
    Int chol[21] = {}, e = 0, bad = 0;
    // Counts negative error values only. The comma after each kernel call makes the check run once
    // that call has returned.
    auto ok = [&] { bad += e < 0; };
    // The order matters: the factor of KII turns KIR into H, and H transposed times H is then
    // taken from KRR. With KII = 4, KIR = 2 and KRR = 5, the factor is 2, H is 1 and KRR becomes
    // 4.
    pelmox::CHOL22(kMdi, b.kii.ip(), 1e-14, chol);
    pelmox::SUBS22(kMdi, b.kii.ip(), kMdi, b.kir.ip(), 1, e), ok();
    pelmox::MULT21(kMdi, b.kir.ip(), kMdi, b.kir.ip(), kMdi, b.krr.ip(), -12, e), ok();
    Int wk = 0;
    // W is formed in a copy because H must survive in b.kir for the load reduction at the end.
    pelmox::COPY21(kMdi, b.kir.ip(), kMdi, wk, kMa, 2, -1, 5, 1, e), ok();
    pelmox::SUBS22(kMdi, b.kii.ip(), kMdi, wk, -2, e), ok();
    const Int t = pelmox::MPAR03(kMdi, wk, kMdi, b.mir.ip(), kMdi, kMa, 5, 2);
    Int f = 2;
    pelmox::ALSZ03(kMdi, t, f);
    pelmox::MULT21(kMdi, wk, kMdi, b.mir.ip(), kMdi, t, 2, e), ok();
    // The cross term enters MRR as it stands and transposed, because alone it is not symmetric
    // while the reduced mass is.
    pelmox::ADDM21(kMdi, b.mrr.ip(), kMdi, t, kMdi, b.mrr.ip(), -1, e), ok();
    pelmox::ADDM21(kMdi, b.mrr.ip(), kMdi, t, kMdi, b.mrr.ip(), -2, e), ok();
    pelmox::RESM03(kMdi, t);
    // The quadratic term is built in two products, P = MII W and then W transposed times P added
    // to MRR. With KII = 4 and KIR = 2, W has size 0.5, so MII = 3 adds 0.75.
    const Int p = pelmox::MPAR03(kMdi, b.mii.ip(), kMdi, wk, kMdi, kMa, 5, 1);
    f = 2;
    pelmox::ALSZ03(kMdi, p, f);
    pelmox::MULT21(kMdi, b.mii.ip(), kMdi, wk, kMdi, p, 1, e), ok();
    pelmox::MULT21(kMdi, wk, kMdi, p, kMdi, b.mrr.ip(), 12, e), ok();
    pelmox::RESM03(kMdi, p);
    // The loads reuse the factor and H, so this must follow the stiffness steps. With the numbers
    // above, RI = 8 becomes 4, and RR = 10 becomes 10 - 1 * 4 = 6.
    pelmox::SUBS22(kMdi, b.kii.ip(), kMdi, b.ri.ip(), 1, e), ok();
    pelmox::MULT21(kMdi, b.kir.ip(), kMdi, b.ri.ip(), kMdi, b.rr.ip(), -12, e), ok();
    const auto t3 = Clock::now();
    // Releasing W falls outside the timing, unlike the releases of t and p above.
    pelmox::RESM03(kMdi, wk);
    blockTime = seconds(t0, t1);
    plainTime = seconds(t2, t3);
    return flag == 0 && chol[0] == 0 && bad == 0;
  });
}
BENCHMARK(BM_StaticReduction)->Args({2000, 200, 10})->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
