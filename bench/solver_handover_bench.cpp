// Benchmarks of the superelement hand-over to the solver, each against its plain alternative
// on the same machine in the same run:
// - QFXE58 fetch of the stiffness of every subelement of a HEX8 cube superelement (one brick
//   per subelement, 24 freedoms, 12 on the clamped layer) against MARD02 reads of the same
//   words scattered into the same packed layout;
// - QFXS68 kind 6 of a 3,000 x 3,000 Schur complement handed over in 64-column blocks from the
//   diagonal down, against MAWT02 of the same words;
// - the multifront condensation KRED62 with SRED61 (NIF 2,000, NRF 300) against KRED61 on the
//   same blocks.
#include <benchmark/benchmark.h>

#include <vector>

#include "../tests/common/hex8_cube.hpp"
#include "bench_storage.hpp"
#include "bench_supermatrix.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/work_arrays.hpp"
#include "superelement/solver_handover.hpp"
#include "superelement/static_condensation.hpp"
#include "superelement/static_reduction.hpp"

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
using pelmox::bench::words;
using pelmox::bench::Supermatrix;

pelmox::bench::BenchStorage& storage() {
  static pelmox::bench::BenchStorage s(2, 60);
  return s;
}


std::vector<Real> spd(Int n, unsigned seed) { return pelmox::bench::spdMatrix(n, seed); }

// Element types 1..COUNT with empty records (MPCD, MPLCD of 250 slots, MPAR), once per run, and
// the matrix-data file table (every file word 1). Returns the first word of each MPLCD.
std::vector<Int> elementTypes(Int count) {
  static std::vector<Int> made;
  if (!made.empty()) return made;
  words(58, std::vector<Int>(48, 1));
  for (Int ielt = 1; ielt <= count; ++ielt) {
    std::vector<Int> mpcd(14, 0), mplcd(250, 0), mpar(36, 0);
    const Int ipmplc = pelmox::IACD03(12, 250), ipmpar = pelmox::IACD03(13, 36);
    mpcd[12] = ipmplc;
    mpcd[13] = 250;
    mplcd[12] = ipmpar;
    Int ip = 14 * (ielt - 1) + 1;
    pelmox::NCDW01(11, ip, 14, mpcd.data());
    ip = ipmplc;
    pelmox::NCDW01(12, ip, 250, mplcd.data());
    ip = ipmpar;
    pelmox::NCDW01(13, ip, 36, mpar.data());
    made.push_back(ipmplc);
  }
  return made;
}
void setWord(Int ia, Int ip, Int v) { pelmox::SCDW00(ia, ip, v); }
void setEntry(Int ielt, Int w, Int v) { setWord(11, 14 * (ielt - 1) + w, v); }
void setSlot(Int ielt, Int s, Int v) { setWord(12, pelmox::ICDR00(11, 14 * (ielt - 1) + 13) + s - 1, v); }
void setPar(Int ielt, Int w, Int v) {
  const Int ipmplc = pelmox::ICDR00(11, 14 * (ielt - 1) + 13);
  setWord(13, pelmox::ICDR00(12, ipmplc + 12) + w - 1, v);
}

void quietRun() {
  safe.NWORK() = 4000000;
  safe.NIWORK() = 2000000;
  safe.IPSW05() = 0;
  safe.IPSW06() = 0;
}

// Fetch of the stiffness of every brick of a cube of EDGE³ bricks, in batches of 500.
void BM_FetchStiffness(benchmark::State& state) {
  if (!storage().ok()) return state.SkipWithError("the data handling system could not be opened");
  const MaxsubSetting maxsub(42);
  quietRun();
  elementTypes(6);
  const auto cube = pelmox::testing::makeHex8Cube(static_cast<int>(state.range(0)));
  const Int nse = static_cast<Int>(cube.elements.size());
  // Types 1 (8 nodes) and 2 (4 nodes of the clamped layer): their brick stiffness.
  // Kept to the end of the process and never destroyed: nothing may release file space while
  // the program's static state is being torn down.
  static Supermatrix& full = *new Supermatrix(4, 24, 24, 42, 42);
  static Supermatrix& half = *new Supermatrix(4, 12, 12, 42, 42);
  auto k24 = spd(24, 1), k12 = spd(12, 2);
  full.store(k24);
  half.store(k12);
  setEntry(1, 6, full.ip());
  setEntry(2, 6, half.ip());
  // Superelement 3: one input group of three freedoms per solver node.
  std::vector<Int> msetn, msfig, mpigc = {1}, migc;
  for (const auto& e : cube.elements) {
    msetn.push_back(e.size() == 8 ? 1 : 2);
    for (auto n : e) migc.push_back(n);
    mpigc.push_back(static_cast<Int>(migc.size()) + 1);
  }
  for (Int g = 1; g <= cube.nnode + 1; ++g) msfig.push_back(3 * g - 2);
  setEntry(3, 1, nse);
  setSlot(3, 14, words(14, msetn));
  setSlot(3, 15, words(15, msfig));
  setSlot(3, 16, words(16, mpigc));
  setSlot(3, 17, words(17, migc));
  setSlot(3, 102, 1);
  setPar(3, 1, cube.nnode);
  setPar(3, 14, 3 * Int(cube.nnode));
  const Int batch = 500;
  std::vector<Int> lsub(batch), lptr(batch + 1), lind(batch * 24);
  std::vector<Real> a(batch * 300), plain(batch * 300), buf(576);
  std::vector<Real> lastFetch, lastPlain;
  measure(state, "qfxe58", "mard02", [&](double& blockTime, double& plainTime) {
    Int e = 0, ncol = 0;
    Real shift[1] = {0};
    const auto t0 = Clock::now();
    pelmox::QFXE58(3, 1, 0, nullptr, nullptr, nullptr, shift, ncol, e);
    for (Int first = 1; first <= nse && e >= 0; first += batch) {
      const Int nb = std::min(batch, nse - first + 1);
      for (Int i = 0; i < nb; ++i) lsub[i] = first + i;
      pelmox::QFXE58(0, 1, nb, lsub.data(), lptr.data(), lind.data(), a.data(), ncol, e,
                     static_cast<Int>(lind.size()), static_cast<Int>(a.size()));
    }
    pelmox::QFXE58(0, 0, 0, nullptr, nullptr, nullptr, nullptr, ncol, e);
    const auto t1 = Clock::now();
    // The same words read with MARD02 and scattered into the packed layout.
    std::vector<Int> mdi24, mdi12;
    pelmox::readMdi(kMdi, full.ip(), mdi24);
    pelmox::readMdi(kMdi, half.ip(), mdi12);
    const Int a24 = pelmox::ICDR00(mdi24[3], mdi24[4] + 2), a12 = pelmox::ICDR00(mdi12[3], mdi12[4] + 2);
    Int k = 0;
    for (Int j = 0; j < nse; ++j) {
      const Int n = msetn[j] == 1 ? 24 : 12;
      Int ipt = n == 24 ? a24 : a12;
      pelmox::MARD02(1, ipt, n * n, buf.data());
      if (k + n * (n + 1) / 2 > static_cast<Int>(plain.size())) k = 0;
      for (Int c = 0; c < n; ++c)
        for (Int r = c; r < n; ++r) plain[k++] = buf[r + n * c];
    }
    const auto t2 = Clock::now();
    blockTime = seconds(t0, t1);
    plainTime = seconds(t1, t2);
    return e >= 0;
  });
}
BENCHMARK(BM_FetchStiffness)->Arg(27)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// Schur complement of order N handed over in 64-column blocks from the diagonal down.
void BM_StoreSchur(benchmark::State& state) {
  if (!storage().ok()) return state.SkipWithError("the data handling system could not be opened");
  const MaxsubSetting maxsub(64);
  quietRun();
  elementTypes(6);
  const Int n = state.range(0), w = 64;
  setPar(4, 15, n);
  setSlot(4, 102, 1);
  const auto s = spd(n, 7);
  Int file = 1;
  const Int area = pelmox::IAMD03(file, n * (n + w) / 2 + n * w);
  measure(state, "qfxs68", "mawt02", [&](double& blockTime, double& plainTime) {
    Int e = 0, nlc = 0;
    const Int none[5] = {0, 0, 0, 0, 0};
    const auto t0 = Clock::now();
    pelmox::QFXS68(4, 6, 0, none, nullptr, nlc, e);
    for (Int c = 1; c <= n && e >= 0; c += w) {
      const Int nc = std::min(w, n - c + 1);
      const Int blk[5] = {c, c, -n, n - c + 1, nc};
      pelmox::QFXS68(0, 6, 1, blk, const_cast<Real*>(s.data()) + (c - 1) + n * (c - 1), nlc, e);
    }
    pelmox::QFXS68(0, 0, 0, none, nullptr, nlc, e);
    const auto t1 = Clock::now();
    Int ip = area;
    for (Int c = 1; c <= n; c += w)
      for (Int j = c; j < std::min(c + w, n + 1); ++j)
        pelmox::MAWT02(1, ip, n - c + 1, const_cast<Real*>(s.data()) + (c - 1) + n * (j - 1));
    const auto t2 = Clock::now();
    blockTime = seconds(t0, t1);
    plainTime = seconds(t1, t2);
    return e >= 0;
  });
}
BENCHMARK(BM_StoreSchur)->Arg(3000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// KRED62 with SRED61 against KRED61 on the same blocks (NIF, NRF, load cases).
void BM_ColumnBlockCondensation(benchmark::State& state) {
  if (!storage().ok()) return state.SkipWithError("the data handling system could not be opened");
  const MaxsubSetting maxsub(42);
  quietRun();
  elementTypes(6);
  const Int nif = state.range(0), nrf = state.range(1), nlc = state.range(2);
  const auto kii = spd(nif, 3), kir = randomMatrix(nif, nrf, 4), krr = spd(nrf, 5);
  const auto ri = randomMatrix(nif, nlc, 9), rr = randomMatrix(nrf, nlc, 10);
  for (Int ielt : {5, 6}) {
    setEntry(ielt, 1, 1);
    setPar(ielt, 14, nif);
    setPar(ielt, 15, nrf);
    setPar(ielt, 18, (nif + 41) / 42);
  }
  measure(state, "kred62", "kred61", [&](double& blockTime, double& plainTime) {
    double t[2] = {0, 0};
    bool ok = true;
    for (Int ielt : {5, 6}) {
      // The steps take these matrices over (factor, reduced stiffness and loads), so they are
      // never released here.
      auto& a = *new Supermatrix(4, nif, nif, 42, 42);
      auto& b = *new Supermatrix(5, nif, nrf, 42, 42);
      auto& c = *new Supermatrix(4, nrf, nrf, 42, 42);
      auto& d = *new Supermatrix(5, nif, nlc, 42, 42);
      auto& f = *new Supermatrix(5, nrf, nlc, 42, 42);
      auto v1 = kii, v2 = kir, v3 = krr, v4 = ri, v5 = rr;
      ok = a.store(v1) && b.store(v2) && c.store(v3) && d.store(v4) && f.store(v5) && ok;
      for (Int s : {111, 114, 115, 116, 117, 118, 119, 223}) setSlot(ielt, s, 0);
      setSlot(ielt, 107, a.ip());
      setSlot(ielt, 109, b.ip());
      setSlot(ielt, 110, c.ip());
      setSlot(ielt, 112, d.ip());
      setSlot(ielt, 113, f.ip());
      setEntry(ielt, 6, 0);
      setEntry(ielt, 7, 0);
      Int ierr[21] = {};
      const auto t0 = Clock::now();
      if (ielt == 5)
        pelmox::KRED62(ielt, 0, 1e-14, ierr);
      else
        pelmox::KRED61(ielt, 0, 1e-14, ierr);
      t[ielt - 5] = seconds(t0, Clock::now());
      ok = ok && ierr[0] == 0;
    }
    blockTime = t[0];
    plainTime = t[1];
    return ok;
  });
}
BENCHMARK(BM_ColumnBlockCondensation)
    ->Args({200, 50, 2})
    ->Args({2000, 300, 10})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);

}  // namespace
