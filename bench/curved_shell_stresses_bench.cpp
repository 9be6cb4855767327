// Benchmark of the layered curved-shell stresses and laminate forces: SSQU78 over 50,000
// two-layer LCQS of one superelement (a strip of 8-node elements, 16 stress points, 4 result
// cases), then FSQU78 over the same, in two element loops as a run retracks them, with print off
// and the records written to a scratch results file (an empty one for every pass, as a run
// writes each record once), measured in the same iteration against a plain loop doing the
// element's data-handling reads (MACD, V's control data and block, the eight node records),
// SCQS32 at the same 16 points for every result case and the through-thickness sums of the
// forces. Reported as the ratio (SSQU78 + FSQU78) / plain loop.
#include <benchmark/benchmark.h>

#include <array>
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
#include "elements/curved_triangle_axes.hpp"
#include "elements/loop_lookup_caches.hpp"
#include "elements/property_lookup.hpp"
#include "elements/zorvu/curved_shell_stresses.hpp"
#include "results/pointer_tables.hpp"
#include "results/record_access.hpp"
#include "results/results_files.hpp"
#include "retracking/curved_shell_stresses.hpp"
#include "retracking/shell_sectional_forces.hpp"
#include "superelement/retrack_store.hpp"

namespace {

using pelmox::Int;
using pelmox::Real;
using pelmox::safe;
using pelmox::bench::Clock;
using pelmox::bench::measure;
using pelmox::bench::seconds;

constexpr Int kShells = 50000, kCases = 4, kNodes = 5 * kShells + 3, kFile = 1;
// Results files 2 .. 1 + kResultsFiles, one for each pass (the warm-up and three iterations);
// further passes take them again in turn and then meet their records already there.
constexpr Int kResultsFiles = 4;
constexpr Real kE = 2.1e11, kNu = 0.3, kG = 0.5773502691896257;

pelmox::bench::BenchStorage& storage() {
  static pelmox::bench::BenchStorage s(1 + kResultsFiles, 100);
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

// Column i of the strip: nodes 5i + 1 (i, 0), 5i + 2 (i, 0.5), 5i + 3 (i, 1); its half column
// 5i + 4 (i + 0.5, 0), 5i + 5 (i + 0.5, 1). Element e spans i = e - 1 .. e.
std::array<Int, 8> shellNodes(Int e) {
  const Int i = e - 1, a = 5 * i, b = 5 * (i + 1);
  return {a + 1, a + 4, b + 1, b + 2, b + 3, a + 5, a + 3, a + 2};
}

// A record on file 1 (its word count first); the address of its first data word.
Int record(const std::vector<Real>& words) {
  Int file = kFile;
  std::vector<Real> w{Real(words.size())};
  w.insert(w.end(), words.begin(), words.end());
  const Int at = pelmox::IAMD03(file, Int(w.size()));
  Int a = at;
  pelmox::MAWT02(kFile, a, Int(w.size()), w.data());
  return at + 1;
}

// Superelement 1: the strip of LCQS, two GSLPLATE layers of 0.005 at -+0.0025 of one MISOSEL,
// per element a MACD with a 48 x 4 V of one partition; the results file on file 2.
const Model& model() {
  static Model m = [] {
    Model md;
    if (!storage().ok()) return md;
    Int file = kFile;
    const Int nmpcd = safe.NMPCD();
    std::vector<Int> mpcd(nmpcd, 0), mplcd(pelmox::kMplcdCreated, 0);
    const Int ipmplc = pelmox::IACD03(pelmox::kMplcdArray, pelmox::kMplcdCreated);
    mpcd[1] = 1;
    mpcd[12] = ipmplc;
    mpcd[13] = pelmox::kMplcdCreated;
    Int ip = 1;
    pelmox::NCDW01(pelmox::kMpcdArray, ip, nmpcd, mpcd.data());
    std::vector<Real> coords;
    for (Int n = 1; n <= kNodes; ++n) {
      const Int i = (n - 1) / 5, k = (n - 1) % 5;
      const Real x = Real(i) + (k >= 3 ? 0.5 : 0.0), y = k < 3 ? 0.5 * Real(k) : (k == 3 ? 0.0 : 1.0);
      coords.insert(coords.end(), {4.0, Real(n), x, y, 0.0});
    }
    md.nodeAddress = pelmox::IAMD03(file, Int(coords.size()));
    Int a = md.nodeAddress;
    pelmox::MAWT02(kFile, a, Int(coords.size()), coords.data());
    std::vector<Int> mladi(600, 0);
    mladi[15] = kFile, mladi[16] = md.nodeAddress, mladi[17] = Int(coords.size());
    // The reference index: per reference type (1..15) its list in array 63 (number, address,
    // data type).
    struct Ref {
      Int type, number, dtype;
      std::vector<Real> words;
    };
    const std::vector<Ref> refs = {
        {1, 1, 18, {1, kE, kNu, 7850, 0, 0}},
        {6, 1, 9, {1, 0.005}},
        {7, 1, 108, {1, 1, -0.0025}},
        {7, 2, 108, {2, 1, 0.0025}},
        {10, 1, 40, {1, 1, 0, 0, 0, 1, 0, 0, 0, 1}},
        {13, 1, 104, {1, 2, 1, 2}},
        {14, 1, 105, {1, 1, 0, 1, 1, 1, 1, 0}},
        {14, 2, 105, {2, 1, 0, 1, 2, 1, 1, 0}},
    };
    for (const Ref& r : refs) mladi[std::size_t(3 * r.dtype - 3)] = kFile;  // the records' file
    std::vector<Int> index(45, 0), entries;
    for (Int t = 1; t <= 15; ++t) {
      index[std::size_t(3 * t - 3)] = 63, index[std::size_t(3 * t - 2)] = 46 + Int(entries.size());
      for (const Ref& r : refs)
        if (r.type == t) entries.insert(entries.end(), {r.number, record(r.words), r.dtype});
      index[std::size_t(3 * t - 1)] = 46 + Int(entries.size()) - index[std::size_t(3 * t - 2)];
    }
    index.insert(index.end(), entries.begin(), entries.end());
    mplcd[62] = allocateWords(63, Int(index.size()), index.data());
    mplcd[56] = allocateWords(57, 600, mladi.data());
    ip = ipmplc;
    pelmox::NCDW01(pelmox::kMplcdArray, ip, pelmox::kMplcdCreated, mplcd.data());
    std::vector<Int> res(kCases + 1, 0);
    for (Int j = 1; j <= kCases; ++j) res[std::size_t(j - 1)] = j;
    md.ipmres = allocateWords(80, kCases + 1, res.data()) - 1;
    std::vector<Int> macdPositions;
    std::vector<Real> v(48 * kCases);
    for (Int e = 1; e <= kShells; ++e) {
      const auto nodes = shellNodes(e);
      for (Int j = 0; j < kCases; ++j)
        for (Int n = 0; n < 8; ++n) {
          const Real* x = &coords[std::size_t(5 * (nodes[std::size_t(n)] - 1) + 2)];
          Real* d = &v[std::size_t(6 * n + 48 * j)];
          const Real s = 1e-4 * Real(j + 1), xl = x[0] - Real(e - 1);
          d[0] = s * (x[0] + 0.3 * x[1]), d[1] = -s * x[1], d[2] = -0.5 * s * xl * xl;
          d[3] = 0, d[4] = s * xl, d[5] = 0;
        }
      const Int vaddr = pelmox::IAMD03(file, 48 * kCases);
      a = vaddr;
      pelmox::MAWT02(kFile, a, 48 * kCases, v.data());
      const Int ma[3] = {kFile, 0, vaddr};
      const Int pma = allocateWords(42, 3, ma);
      const Int mdi[11] = {0, 0, 5, 42, pma, 1, 1, 1, 49, 1, kCases + 1};
      const Int pmdi = allocateWords(41, 11, mdi);
      std::vector<Int> macd(16, 0);
      macd[0] = 1, macd[4] = pmdi;
      macdPositions.push_back(allocateWords(pelmox::retrackArray::MACD, 16, macd.data()));
      std::vector<Real> g(30, 0.0);
      g[0] = Real(e), g[1] = Real(e), g[2] = 35;
      for (Int n = 0; n < 8; ++n) g[std::size_t(4 + n)] = Real(nodes[std::size_t(n)]);
      g[20] = 1, g[23] = 1;
      md.gelm.push_back(std::move(g));
    }
    md.ipmpac = allocateWords(66, kShells, macdPositions.data());
    pelmox::FLSH02(kFile);
    pelmox::FLSC01();
    // From here on the transfers run as a run's do once its files are open: untraced.
    pelmox::bench::runTransferSwitches();
    md.ok = safe.IERR() == 0;
    return md;
  }();
  return m;
}

// Makes the next results file the current one, its pointer tables established on its first use.
// The record space of the previous pass is given back first, as the results driver gives it back
// before it stores a tree: each pass cuts its records from chunks of its own file.
bool nextResultsFile() {
  static Int pass = 0;
  const Int file = 2 + pass % kResultsFiles;
  const bool fresh = pass < kResultsFiles;
  ++pass;
  Int in = file, out = file, st = 0, ipt = 0;
  pelmox::CHNK73("", 2, 0, 0, ipt, 0, st);
  pelmox::SRES73(in, "KELDAT", out, "KELDAT", 0, st);
  const Int points[2] = {2, kShells}, stresses[2] = {kCases, kShells}, coor[2] = {400, 0};
  if (fresh && st >= 0) pelmox::PTAB73("RDPOINTS", points, 2, st);
  if (fresh && st >= 0) pelmox::PTAB73("RVSTRESS", stresses, 2, st);
  if (fresh && st >= 0) pelmox::PTAB73("RVFORCES", stresses, 2, st);
  if (fresh && st >= 0) pelmox::PTAB73("RDIELCOR", coor, 1, st);
  return safe.IERR() == 0 && st >= 0;
}

// The plain loop: the same reads, the nodal axes, SCQS32 at the 16 points of every result case
// and the layer sums of the forces at the four surface points.
bool plainLoop(const Model& md, Real& sum) {
  std::vector<Real> v(48 * kCases);
  static std::array<pelmox::CurvedShellStressPoint, 16> points;
  const Real el[4] = {1, kE, kNu, 0}, eli[21] = {};
  const Real xi[4] = {-kG, kG, kG, -kG}, et[4] = {-kG, -kG, kG, kG};
  const Real zeta[4] = {-0.5 - 0.5 * kG, -0.5 + 0.5 * kG, 0.5 - 0.5 * kG, 0.5 + 0.5 * kG};
  const Real eps0[80] = {}, th[8] = {0.01, 0.01, 0.01, 0.01, 0.01, 0.01, 0.01, 0.01};
  Real xl[72];
  for (Int e = 1; e <= kShells; ++e) {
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
    pelmox::MARD02(ma[0], a, 48 * kCases, v.data());
    Real X[8], Y[8], Z[8];
    const auto nodes = shellNodes(e);
    for (int n = 0; n < 8; ++n) {
      Real w[5];
      a = md.nodeAddress + 5 * (nodes[std::size_t(n)] - 1);
      pelmox::MARD02(kFile, a, 5, w);
      X[n] = w[2], Y[n] = w[3], Z[n] = w[4];
    }
    Int f = 0;
    pelmox::LAMQ30(X, Y, Z, 0.0, xl, e, safe.IW(), 0, f);
    for (Int j = 0; j < kCases && f >= 0; ++j) {
      Real disl[40];
      const Real* d = v.data() + 48 * j;
      for (int n = 0; n < 8; ++n) {
        for (int q = 0; q < 3; ++q) disl[5 * n + q] = d[6 * n + q];
        for (int r = 0; r < 2; ++r)
          disl[5 * n + 3 + r] = xl[n + 8 * r] * d[6 * n + 3] + xl[n + 8 * (r + 3)] * d[6 * n + 4] + xl[n + 8 * (r + 6)] * d[6 * n + 5];
      }
      Real forces[4][7] = {};
      for (int p = 0; p < 4; ++p)
        for (int k = 0; k < 4; ++k) {
          Real sig[5], tax[9];
          const int s = 4 * p + k;
          pelmox::SCQS32(sig, tax, disl, 0, eps0, eps0, X, Y, Z, th, 1, e, 1 + k / 2, el, eli, -1.1, j + 1, s + 1,
                         1, xi[p], et[p], zeta[k], xl, points[std::size_t(s)], 0, safe.IW(), 0, f);
          const Real w = 0.5 * 0.005 * 0.5;
          for (int c = 0; c < 5; ++c) forces[p][c] += w * sig[c];
          forces[p][5] += w * sig[0] * zeta[k] * 0.005;
          forces[p][6] += w * sig[1] * zeta[k] * 0.005;
        }
      sum += forces[0][0] + forces[3][5];
    }
    if (f < 0) return false;
  }
  return safe.IERR() == 0;
}

void BM_CurvedShellStresses(benchmark::State& state) {
  const Model& md = model();
  if (!md.ok) {
    state.SkipWithError("the model could not be set up");
    return;
  }
  std::array<Real, 72> axes{};
  std::array<Real, 9 * pelmox::kCurvedShellSigSlots> sig{};
  measure(state, "ssqu78+fsqu78", "plain", [&](double& routineTime, double& plainTime) {
    if (!nextResultsFile()) return false;
    const auto t0 = Clock::now();
    // As a run retracks them: the stresses of every element in one element loop, then the
    // forces of every element in the next; each loop keeps the places of the properties and the
    // node records while it runs.
    for (const bool forces : {false, true}) {
      const pelmox::PropertyPlaceCacheScope propertyPlaces;
      const pelmox::LoopLookupCacheScope repeatedLookups;
      for (Int e = 1; e <= kShells; ++e) {
        Int ierr = 0;
        const Real* g = md.gelm[std::size_t(e - 1)].data();
        if (!forces)
          pelmox::SSQU78(1, e, 0, 1, md.ipmpac, g, 30, md.ipmres, 0, 0, 5, axes.data(), sig.data(), ierr);
        else
          pelmox::FSQU78(1, e, 0, 1, g, 30, kCases, md.ipmres, 5, ierr);
        if (ierr != 0) {
          std::fprintf(stderr, "LCQS %ld: %ld\n", long(e), long(ierr));
          return false;
        }
      }
    }
    const auto t1 = Clock::now();
    Real sum = 0;
    if (!plainLoop(md, sum)) return false;
    const auto t2 = Clock::now();
    benchmark::DoNotOptimize(sum);
    routineTime = seconds(t0, t1);
    plainTime = seconds(t1, t2);
    return true;
  });
}

}  // namespace

BENCHMARK(BM_CurvedShellStresses)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
