// Benchmark of the truss stresses: STRU78 over 50,000 trusses of one superelement with 10 result
// cases each, print and store off, measured in the same iteration against a plain loop doing the
// same data-handling reads (MACD, V's control data and block, the two GCOORD records of the
// nodes) and TESS32 per result case. Reported as the ratio STRU78 / plain loop.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "bench_storage.hpp"
#include "bench_supermatrix.hpp"
#include "control/element_control_data.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/flush_and_close.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "elements/zorvu/truss.hpp"
#include "retracking/truss_stresses.hpp"
#include "superelement/retrack_store.hpp"

namespace {

using pelmox::Int;
using pelmox::Real;
using pelmox::safe;
using pelmox::bench::Clock;
using pelmox::bench::measure;
using pelmox::bench::seconds;

constexpr Int kTrusses = 50000, kCases = 10, kNodes = kTrusses + 1, kFile = 1;
constexpr Real kE = 2.1e11;

pelmox::bench::BenchStorage& storage() {
  static pelmox::bench::BenchStorage s(1, 100);
  return s;
}

struct Model {
  Int ipmpac = 0, ipmres = 0, nodeAddress = 0;
  std::vector<std::vector<Real>> gelm;
  bool ok = false;
};

Int allocateWords(Int ia, Int n, const Int* w) {
  const Int p = pelmox::IACD03(ia, n);
  Int ip = p;
  pelmox::NCDW01(ia, ip, n, w);
  return p;
}

// Superelement 1 of level 1: a chain of trusses along x, nodes 1 m apart, one MISOSEL material,
// and per truss a MACD with a 6 x 10 V of one partition.
const Model& model() {
  static Model m = [] {
    Model md;
    if (!storage().ok()) return md;
    Int file = kFile;  // the allocation routine takes the file by reference
    const Int nmpcd = safe.NMPCD();
    std::vector<Int> mpcd(nmpcd, 0), mplcd(pelmox::kMplcdCreated, 0);
    const Int ipmplc = pelmox::IACD03(pelmox::kMplcdArray, pelmox::kMplcdCreated);
    mpcd[1] = 1;
    mpcd[12] = ipmplc;
    mpcd[13] = pelmox::kMplcdCreated;
    Int ip = 1;
    pelmox::NCDW01(pelmox::kMpcdArray, ip, nmpcd, mpcd.data());
    // Node table (GCOORD records) and first-freedom table.
    std::vector<Real> coords;
    std::vector<Int> first{1};
    for (Int n = 1; n <= kNodes; ++n) {
      coords.insert(coords.end(), {4.0, Real(n), Real(n - 1), 0.0, 0.0});
      first.push_back(first.back() + 3);
    }
    md.nodeAddress = pelmox::IAMD03(file, Int(coords.size()));
    Int a = md.nodeAddress;
    pelmox::MAWT02(kFile, a, Int(coords.size()), coords.data());
    mplcd[14] = allocateWords(15, Int(first.size()), first.data());
    std::vector<Int> mladi(600, 0);
    mladi[15] = kFile, mladi[16] = md.nodeAddress, mladi[17] = Int(coords.size());
    mladi[3 * 18 - 3] = kFile;
    // The material record and the reference index (type 1 lists it).
    const Real mat[5] = {4.0, 5.0, kE, 0.3, 7850.0};
    const Int matAddress = pelmox::IAMD03(file, 5);
    a = matAddress;
    pelmox::MAWT02(kFile, a, 5, mat);
    std::vector<Int> index(45, 0);
    for (Int t = 0; t < 15; ++t) index[3 * t] = 63, index[3 * t + 1] = 46, index[3 * t + 2] = 0;
    index[2] = 3;  // words of the type-1 list
    index.insert(index.end(), {5, matAddress + 1, 18});
    mplcd[62] = allocateWords(63, Int(index.size()), index.data());
    mplcd[56] = allocateWords(57, 600, mladi.data());
    ip = ipmplc;
    pelmox::NCDW01(pelmox::kMplcdArray, ip, pelmox::kMplcdCreated, mplcd.data());
    // Result cases and the MACD and V of every truss.
    std::vector<Int> res(kCases + 1, 0);
    for (Int j = 1; j <= kCases; ++j) res[std::size_t(j - 1)] = j;
    md.ipmres = allocateWords(80, kCases + 1, res.data()) - 1;
    std::vector<Int> macdPositions;
    std::vector<Real> v(6 * kCases);
    for (Int e = 1; e <= kTrusses; ++e) {
      for (Int j = 0; j < kCases; ++j)
        for (Int r = 0; r < 6; ++r) v[std::size_t(r + 6 * j)] = 1e-4 * Real((e + r + j) % 7);
      const Int vaddr = pelmox::IAMD03(file, 6 * kCases);
      a = vaddr;
      pelmox::MAWT02(kFile, a, 6 * kCases, v.data());
      const Int ma[3] = {kFile, 0, vaddr};
      const Int pma = allocateWords(42, 3, ma);
      const Int mdi[11] = {0, 0, 5, 42, pma, 1, 1, 1, 7, 1, kCases + 1};
      const Int pmdi = allocateWords(41, 11, mdi);
      std::vector<Int> macd(16, 0);
      macd[0] = 1, macd[4] = pmdi;
      macdPositions.push_back(allocateWords(pelmox::retrackArray::MACD, 16, macd.data()));
      md.gelm.push_back({Real(e), Real(e), 0, 0, Real(e), Real(e + 1), 0, 0, 0, 5});
    }
    md.ipmpac = allocateWords(66, kTrusses, macdPositions.data());
    // Write the set-up back, so that no pass pays for another's dirty buffers.
    pelmox::FLSH02(kFile);
    pelmox::FLSC01();
    md.ok = safe.IERR() == 0;
    return md;
  }();
  return m;
}

// The plain loop: the same reads and TESS32 for every result column; the sum of the stresses.
bool plainLoop(const Model& md, Real& sum) {
  std::vector<Real> v(6 * kCases);
  for (Int e = 1; e <= kTrusses; ++e) {
    Int macd[15];
    Int ip = pelmox::ICDR00(66, md.ipmpac + e - 1);
    pelmox::NCDR01(pelmox::retrackArray::MACD, ip, 15, macd);
    Int mdi[11];
    ip = macd[4];
    pelmox::NCDR01(41, ip, 11, mdi);
    Int ma[3];
    ip = mdi[4];
    pelmox::NCDR01(mdi[3], ip, 3, ma);
    Int a = ma[2];
    pelmox::MARD02(ma[0], a, 6 * kCases, v.data());
    Real n1[5], n2[5];
    a = md.nodeAddress + 5 * (e - 1);
    pelmox::MARD02(kFile, a, 5, n1);
    a = md.nodeAddress + 5 * e;
    pelmox::MARD02(kFile, a, 5, n2);
    const Real X[2] = {n1[2], n2[2]}, Y[2] = {n1[3], n2[3]}, Z[2] = {n1[4], n2[4]};
    for (Int j = 0; j < kCases; ++j) {
      Real s = 0;
      pelmox::TESS32(s, v.data() + 6 * j, 0.0, 0.0, X, Y, Z, kE);
      sum += s;
    }
  }
  return safe.IERR() == 0;
}

void BM_TrussStress(benchmark::State& state) {
  const Model& md = model();
  if (!md.ok) {
    state.SkipWithError("the model could not be set up");
    return;
  }
  measure(state, "stru78", "plain", [&](double& blockTime, double& plainTime) {
    const auto t0 = Clock::now();
    for (Int e = 1; e <= kTrusses; ++e) {
      Int ierr = 0;
      pelmox::STRU78(1, e, 0, 0, md.ipmpac, md.gelm[std::size_t(e - 1)].data(), 10, md.ipmres,
                     5, ierr);
      if (ierr != 0) {
        std::fprintf(stderr, "STRU78 truss %ld: %ld\n", long(e), long(ierr));
        return false;
      }
    }
    const auto t1 = Clock::now();
    Real sum = 0;
    if (!plainLoop(md, sum)) return false;
    const auto t2 = Clock::now();
    benchmark::DoNotOptimize(sum);
    blockTime = seconds(t0, t1);
    plainTime = seconds(t1, t2);
    return true;
  });
}

}  // namespace

BENCHMARK(BM_TrussStress)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
