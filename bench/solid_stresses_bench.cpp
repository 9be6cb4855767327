// Benchmark of the hexahedron stresses: SVLH78 over 100,000 LHEX bricks of one superelement (a
// bar of bricks, 8 stress points, 4 result cases) with print off and the RDPOINTS and RVSTRESS
// records written to a scratch results file, measured in the same iteration against a plain
// loop doing the element's data-handling reads (MACD, V's control data and block, the eight
// node records), LHEX31 for the condensation matrices and LHEX32 per result case, with D formed
// once. Reported as the ratio SVLH78 / plain loop.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <vector>

#include "bench_storage.hpp"
#include "bench_supermatrix.hpp"
#include "control/element_control_data.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/flush_and_close.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "elements/zorvu/hexahedron8.hpp"
#include "results/record_access.hpp"
#include "results/results_files.hpp"
#include "retracking/hexahedron_stresses.hpp"
#include "superelement/retrack_store.hpp"

namespace {

using pelmox::Int;
using pelmox::Real;
using pelmox::safe;
using pelmox::bench::Clock;
using pelmox::bench::measure;
using pelmox::bench::seconds;

// Each of the kBricks + 1 planes across the bar holds four nodes, so neighbouring bricks share a
// plane: 4 * 100,001 = 400,004 nodes.
constexpr Int kBricks = 100000, kCases = 4, kNodes = 4 * (kBricks + 1), kFile = 1, kResults = 2;
constexpr Real kE = 2.1e11, kNu = 0.3;

pelmox::bench::BenchStorage& storage() {
  static pelmox::bench::BenchStorage s(2, 100);
  return s;
}

// ipmpac is the first word of the table of MACD positions in array 66, nodeAddress the first of
// the five-word node records, and gelm[e - 1] the 20-word element record of brick e. ok stays
// false until the whole set-up has succeeded.
struct Model {
  Int ipmpac = 0, ipmres = 0, nodeAddress = 0;
  std::vector<std::vector<Real>> gelm;
  bool ok = false;
};

// The write works on the copy ip, so the returned p is the first word of the block whatever the
// call does to its argument.
Int allocateWords(Int ia, Int n, const Int* w) {
  const Int p = pelmox::IACD03(ia, n);
  Int ip = p;
  pelmox::NCDW01(ia, ip, n, w);
  return p;
}

// Node n(i, j, k) = 4i + 2j + k + 1 at (i, j, k); brick e spans i = e - 1 .. e.
Int node(Int i, Int j, Int k) { return 4 * i + 2 * j + k + 1; }
// Counter-clockwise from (i + 1, 1) at k = 0, then the same at k = 1. Brick 1 gets 7, 3, 1, 5, 8,
// 4, 2, 6.
std::array<Int, 8> brickNodes(Int e) {
  const Int i = e - 1;
  return {node(i + 1, 1, 0), node(i, 1, 0), node(i, 0, 0), node(i + 1, 0, 0),
          node(i + 1, 1, 1), node(i, 1, 1), node(i, 0, 1), node(i + 1, 0, 1)};
}

// Superelement 1: the bar of bricks, one MISOSEL material, per brick a MACD with a 24 x 4 V of
// one partition; the results file on matrix-data file 2 with the tables of its records.
const Model& model() {
  static Model m = [] {
    Model md;
    if (!storage().ok()) return md;
    Int file = kFile;
    const Int nmpcd = safe.NMPCD();
    std::vector<Int> mpcd(nmpcd, 0), mplcd(pelmox::kMplcdCreated, 0);
    // The MPLCD is only reserved here because the MPCD needs its address; its words follow once
    // the slots are filled.
    const Int ipmplc = pelmox::IACD03(pelmox::kMplcdArray, pelmox::kMplcdCreated);
    mpcd[1] = 1;
    mpcd[12] = ipmplc;
    mpcd[13] = pelmox::kMplcdCreated;
    Int ip = 1;
    pelmox::NCDW01(pelmox::kMpcdArray, ip, nmpcd, mpcd.data());
    std::vector<Real> coords;
    std::vector<Int> first{1};
    for (Int n = 1; n <= kNodes; ++n) {
      // Inverse of node(): n = 7 gives i = 6 / 4 = 1, j = 3 % 2 = 1, k = 0.
      const Int i = (n - 1) / 4, j = ((n - 1) / 2) % 2, k = (n - 1) % 2;
      // The leading 4.0 counts the words that follow it, so coordinates start at offset 2 of a
      // record.
      coords.insert(coords.end(), {4.0, Real(n), Real(i), Real(j), Real(k)});
      first.push_back(first.back() + 3);
    }
    md.nodeAddress = pelmox::IAMD03(file, Int(coords.size()));
    Int a = md.nodeAddress;
    pelmox::MAWT02(kFile, a, Int(coords.size()), coords.data());
    mplcd[14] = allocateWords(15, Int(first.size()), first.data());
    std::vector<Int> mladi(600, 0);
    mladi[15] = kFile, mladi[16] = md.nodeAddress, mladi[17] = Int(coords.size());
    mladi[3 * 18 - 3] = kFile;
    const Real mat[6] = {5.0, 5.0, kE, kNu, 7850.0, 1.2e-5};
    const Int matAddress = pelmox::IAMD03(file, 6);
    a = matAddress;
    pelmox::MAWT02(kFile, a, 6, mat);
    std::vector<Int> index(45, 0);
    // Fifteen triples fill words 1 to 45, so each points to word 46 with length 0. The first then
    // gets length 3 for the list appended there, whose address matAddress + 1 skips the count word
    // of the material record.
    for (Int t = 0; t < 15; ++t) index[3 * t] = 63, index[3 * t + 1] = 46, index[3 * t + 2] = 0;
    index[2] = 3;
    index.insert(index.end(), {5, matAddress + 1, 18});
    mplcd[62] = allocateWords(63, Int(index.size()), index.data());
    mplcd[56] = allocateWords(57, 600, mladi.data());
    ip = ipmplc;
    pelmox::NCDW01(pelmox::kMplcdArray, ip, pelmox::kMplcdCreated, mplcd.data());
    std::vector<Int> res(kCases + 1, 0);
    for (Int j = 1; j <= kCases; ++j) res[std::size_t(j - 1)] = j;
    // One less than the first word, so that ipmres + j is the word of case j; a zero ends the
    // list.
    md.ipmres = allocateWords(80, kCases + 1, res.data()) - 1;
    std::vector<Int> macdPositions;
    std::vector<Real> v(24 * kCases);
    for (Int e = 1; e <= kBricks; ++e) {
      const auto nodes = brickNodes(e);
      for (Int j = 0; j < kCases; ++j)
        for (Int n = 0; n < 8; ++n) {
          const Real* x = &coords[std::size_t(5 * (nodes[std::size_t(n)] - 1) + 2)];
          // A displacement field linear in the coordinates, so the strain is the same in every
          // brick and grows with the case. Node 7 at (1, 1, 0) moves by 1.3e-4, 1e-4 and 0.3e-4 in
          // case 1.
          for (Int q = 0; q < 3; ++q)
            v[std::size_t(3 * n + q + 24 * j)] = 1e-4 * Real(j + 1) * (x[q] + 0.3 * x[(q + 1) % 3]);
        }
      const Int vaddr = pelmox::IAMD03(file, 24 * kCases);
      a = vaddr;
      pelmox::MAWT02(kFile, a, 24 * kCases, v.data());
      const Int ma[3] = {kFile, 0, vaddr};
      const Int pma = allocateWords(42, 3, ma);
      // Words 4 and 5 lead to the three words of ma, which give the file and address of V. The
      // pairs 1, 25 and 1, 5 bracket its 24 rows and 4 columns, each with one past the last.
      const Int mdi[11] = {0, 0, 5, 42, pma, 1, 1, 1, 25, 1, kCases + 1};
      const Int pmdi = allocateWords(41, 11, mdi);
      std::vector<Int> macd(16, 0);
      macd[0] = 1, macd[4] = pmdi;
      macdPositions.push_back(allocateWords(pelmox::retrackArray::MACD, 16, macd.data()));
      std::vector<Real> g(20, 0.0);
      g[0] = Real(e), g[1] = Real(e), g[2] = 21;
      for (Int n = 0; n < 8; ++n) g[std::size_t(4 + n)] = Real(nodes[std::size_t(n)]);
      // The material number, the same 5 that opens the material's entry in the index and its
      // record.
      g[13] = 5;
      md.gelm.push_back(std::move(g));
    }
    md.ipmpac = allocateWords(66, kBricks, macdPositions.data());
    Int in = kResults, out = kResults, st = 0;
    pelmox::SRES73(in, "KELDAT", out, "KELDAT", 0, st);
    const Int points[2] = {2, kBricks}, stresses[2] = {kCases, kBricks};
    if (st >= 0) pelmox::PTAB73("RDPOINTS", points, 2, st);
    if (st >= 0) pelmox::PTAB73("RVSTRESS", stresses, 2, st);
    pelmox::FLSH02(kFile);
    pelmox::FLSC01();
    // Read after both flushes, so an error that they record in IERR also counts as a failed
    // set-up.
    md.ok = safe.IERR() == 0 && st >= 0;
    return md;
  }();
  return m;
}

// The plain loop: the same reads, LHEX31 and LHEX32 for every result column; the sum of SIGX.
bool plainLoop(const Model& md, Real& sum) {
  Real D[36] = {};
  const Real lambda = kE * kNu / ((1 + kNu) * (1 - 2 * kNu)), mu = kE / (2 * (1 + kNu));
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) D[i + 6 * j] = lambda;
    // Added to the lambda just set: the diagonal becomes 1.212e11 + 1.615e11 = 2.827e11.
    D[i + 6 * i] += 2 * mu;
    D[(i + 3) + 6 * (i + 3)] = mu;
  }
  std::vector<Real> v(24 * kCases), ek(576), a1(216), a2(81), ekk(1089), db(198), sig(6 * 27);
  Real xs[27], ys[27], zs[27], e0[48] = {}, s0[48] = {};
  for (Int e = 1; e <= kBricks; ++e) {
    Int macd[15];
    // The chain to V: array 66 gives the MACD, its word 5 the control data, their words 4 and 5
    // the block's entry, and that the file and address.
    Int ip = pelmox::ICDR00(66, md.ipmpac + e - 1);
    pelmox::NCDR01(pelmox::retrackArray::MACD, ip, 15, macd);
    Int mdi[11];
    ip = macd[4];
    pelmox::NCDR01(41, ip, 11, mdi);
    Int ma[3];
    ip = mdi[4];
    pelmox::NCDR01(mdi[3], ip, 3, ma);
    Int a = ma[2];
    pelmox::MARD02(ma[0], a, 24 * kCases, v.data());
    Real X[8], Y[8], Z[8];
    const auto nodes = brickNodes(e);
    for (int n = 0; n < 8; ++n) {
      Real w[5];
      a = md.nodeAddress + 5 * (nodes[std::size_t(n)] - 1);
      pelmox::MARD02(kFile, a, 5, w);
      X[n] = w[2], Y[n] = w[3], Z[n] = w[4];
    }
    Int f = 0;
    pelmox::LHEX31(ek.data(), a1.data(), a2.data(), D, X, Y, Z, 2, 1, ekk.data(), db.data(), e,
                   safe.IW(), 0, f);
    // The condensation matrices serve all cases of the brick, so LHEX31 runs once. A nonzero f
    // from either routine stops the cases and fails the loop.
    for (Int j = 0; j < kCases && f == 0; ++j) {
      pelmox::LHEX32(sig.data(), xs, ys, zs, a1.data(), a2.data(), D, X, Y, Z,
                     v.data() + 24 * j, 0, e0, s0, 1, 2, e, safe.IW(), 0, f);
      sum += sig[0];
    }
    if (f != 0) return false;
  }
  // The data-handling reads return no status here; their errors are picked up once, from IERR.
  return safe.IERR() == 0;
}

void BM_HexahedronStresses(benchmark::State& state) {
  // The model is built on the first call, before any timing, and kept for the process.
  const Model& md = model();
  if (!md.ok) {
    state.SkipWithError("the model could not be set up");
    return;
  }
  measure(state, "svlh78", "plain", [&](double& routineTime, double& plainTime) {
    const auto t0 = Clock::now();
    for (Int e = 1; e <= kBricks; ++e) {
      Int ierr = 0;
      pelmox::SVLH78(1, e, 0, 1, md.ipmpac, md.gelm[std::size_t(e - 1)].data(), 20, md.ipmres,
                     5, ierr);
      if (ierr != 0) {
        std::fprintf(stderr, "SVLH78 brick %ld: %ld\n", long(e), long(ierr));
        return false;
      }
    }
    // One reading ends the routine's time and starts the plain loop's, so nothing between them
    // goes uncounted.
    const auto t1 = Clock::now();
    Real sum = 0;
    if (!plainLoop(md, sum)) return false;
    const auto t2 = Clock::now();
    // Uses the sum, so the compiler cannot drop the stress calculation as dead code.
    benchmark::DoNotOptimize(sum);
    routineTime = seconds(t0, t1);
    plainTime = seconds(t1, t2);
    return true;
  });
}

}  // namespace

// Manual time, because one iteration holds two loops timed separately; the fixed count keeps the
// library from searching for one.
BENCHMARK(BM_HexahedronStresses)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
