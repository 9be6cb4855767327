// Benchmark of the element loop on 20-node bricks: EMAT80 over 100,000 IHEX elements (a
// 50 x 50 x 40 block of bricks with jittered corners and straight edges, the midside nodes at
// the middle of their edges) in one superelement with LCTR (-1, 0, 0, 0): reading each
// element's records, its node coordinates, the material by reference, IHEX31 with the default
// selective integration 32, the node-order matrix, the freedom block and the store as a
// supermatrix (the upper blocks at MAXSUB 42: 2,844 of the 3,600 words). The plain alternative
// on the same bricks: IHEX31 with D formed once, the node strips spread into the full 60 x 60
// matrix, and one MAWT02 of the same 2,844 words gathered block by block. Report the ratio of
// the two times per element (EMAT80 / plain); the loop's overhead should stay within 1.2.
// BM_HexahedronLoopPaired runs both in alternation within one process and reports the medians
// of the per-iteration ratios, wall and CPU, so that a shared machine's changing load falls on
// both loops alike.
// Every pass writes 2.3 GB of matrix data to the files; the whole mesh fits, the process itself
// staying near 150 MB (the mesh, its records, the buffer pool of 4,000,000 words and the
// batch's runs).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <vector>

#include "bench_storage.hpp"
#include "element_layout.hpp"
#include "paired_passes.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "elements/element_loop.hpp"
#include "elements/zorvu/hexahedron20.hpp"
#include "elements/zorvu/solid_shape_functions.hpp"
#include "matrix/supermatrix_transfers.hpp"

namespace {

using pelmox::Int;
using pelmox::Real;

constexpr Int kNx = 50, kNy = 50, kNz = 40, kBricks = kNx * kNy * kNz;
constexpr Int kGx = 2 * kNx + 1, kGy = 2 * kNy + 1, kGz = 2 * kNz + 1;  // the doubled grid
constexpr Real kE = 2.0e11, kNu = 0.3, kRho = 7850;
constexpr Int kMaxsub = 42;  // BenchStorage's MAXSUB

// The brick mesh: node numbers on the doubled grid (0 where the serendipity brick has no node:
// two or three odd indices), node coordinates in node order.
struct Mesh {
  std::vector<Int> number;
  std::vector<Real> xyz;
  Int nodes = 0;
};

Int gridPoint(Int i, Int j, Int k) { return i + kGx * (j + kGy * k); }

const Mesh& mesh() {
  static const Mesh m = [] {
    Mesh s;
    s.number.assign(static_cast<std::size_t>(kGx * kGy * kGz), 0);
    // Corners moved by up to a tenth of the spacing inside the block.
    std::mt19937 gen(17);
    std::uniform_real_distribution<Real> u(-0.1, 0.1);
    std::vector<std::array<Real, 3>> corner(static_cast<std::size_t>((kNx + 1) * (kNy + 1) * (kNz + 1)));
    auto cornerAt = [](Int i, Int j, Int k) { return static_cast<std::size_t>(i + (kNx + 1) * (j + (kNy + 1) * k)); };
    for (Int k = 0; k <= kNz; ++k)
      for (Int j = 0; j <= kNy; ++j)
        for (Int i = 0; i <= kNx; ++i) {
          const bool inner = i > 0 && i < kNx && j > 0 && j < kNy && k > 0 && k < kNz;
          corner[cornerAt(i, j, k)] = {Real(i) + (inner ? u(gen) : 0.0), Real(j) + (inner ? u(gen) : 0.0),
                                       0.8 * (Real(k) + (inner ? u(gen) : 0.0))};
        }
    for (Int k = 0; k < kGz; ++k)
      for (Int j = 0; j < kGy; ++j)
        for (Int i = 0; i < kGx; ++i) {
          if ((i % 2) + (j % 2) + (k % 2) > 1) continue;
          s.number[static_cast<std::size_t>(gridPoint(i, j, k))] = ++s.nodes;
          // The middle of the edge between the two corners (or the corner itself).
          const auto& a = corner[cornerAt(i / 2, j / 2, k / 2)];
          const auto& b = corner[cornerAt((i + 1) / 2, (j + 1) / 2, (k + 1) / 2)];
          for (int c = 0; c < 3; ++c) s.xyz.push_back(0.5 * (a[static_cast<std::size_t>(c)] + b[static_cast<std::size_t>(c)]));
        }
    return s;
  }();
  return m;
}

// The 20 nodes of brick E (0-based) in the element's node order.
std::array<Int, 20> brickNodes(Int e) {
  const Int i = e % kNx, j = (e / kNx) % kNy, k = e / (kNx * kNy);
  std::array<Int, 20> n{};
  for (Int a = 0; a < 20; ++a) {
    const auto nat = pelmox::zorvu::hex20NodeCoordinates(a + 1);
    const Int gi = 2 * i + 1 + static_cast<Int>(nat[0]), gj = 2 * j + 1 + static_cast<Int>(nat[1]),
              gk = 2 * k + 1 + static_cast<Int>(nat[2]);
    n[static_cast<std::size_t>(a)] = mesh().number[static_cast<std::size_t>(gridPoint(gi, gj, gk))];
  }
  return n;
}

// Superelement 1 with the bricks as basic elements 2..kBricks+1, nodes of 3 freedoms and the
// MISOSEL record 1 in its reference index; no integration record (the defaults hold).
void layOut() {
  using namespace pelmox;
  using bench::writeGroup;
  const Mesh& m = mesh();
  bench::layOutSuperelement(kBricks, m.nodes, 3);
  std::vector<std::vector<Real>> coords, gelmnt, gelref;
  coords.reserve(static_cast<std::size_t>(m.nodes));
  for (Int n = 0; n < m.nodes; ++n)
    coords.push_back({Real(n + 1), m.xyz[static_cast<std::size_t>(3 * n)], m.xyz[static_cast<std::size_t>(3 * n + 1)],
                      m.xyz[static_cast<std::size_t>(3 * n + 2)]});
  for (Int e = 0; e < kBricks; ++e) {
    std::vector<Real> r = {Real(e + 1), Real(e + 1), 20, 0};
    for (Int n : brickNodes(e)) r.push_back(Real(n));
    gelmnt.push_back(std::move(r));
    gelref.push_back({Real(e + 1), 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  }
  Int file = 1;
  Int next = IAMD03(file, 5 * m.nodes + 38 * kBricks + 20);
  next = writeGroup(6, next, coords);
  next = writeGroup(7, next, gelmnt);
  next = writeGroup(8, next, gelref);
  const std::vector<Real> misosel = {1, kE, kNu, kRho, 0, 1.2e-5};
  const Int atMisosel = next;
  writeGroup(18, next, {misosel});
  std::vector<std::vector<Int>> lists(15);
  lists[0] = {1, atMisosel + 1, 18};
  bench::writeReferenceIndex(lists);
}

// Isotropic D (strain order xx, yy, zz, xy, yz, zx), formed as the material routine forms it
// from the MISOSEL record, so that both loops integrate the same words.
std::array<Real, 36> isotropicD() {
  std::array<Real, 36> D{};
  const Real a = kE * (1.0 - kNu) / (1.0 + kNu) / (1.0 - 2.0 * kNu), b = kNu * a / (1.0 - kNu);
  for (std::size_t i = 0; i < 3; ++i)
    for (std::size_t j = 0; j < 3; ++j) D[i + 6 * j] = i == j ? a : b;
  for (std::size_t i = 3; i < 6; ++i) D[i + 6 * i] = kE * 0.5 / (1.0 + kNu);
  return D;
}

// IHEX31 of brick E (0-based) with the plain loop's D, spread into the full matrix FULL
// (60 x 60, column-major) from the packed node strips at STRIPS; the kernel's flag.
Int plainBrick(Int e, const Real* D, Real* strips, Real* full) {
  const Mesh& m = mesh();
  const auto n = brickNodes(e);
  Real X[20], Y[20], Z[20];
  for (std::size_t k = 0; k < 20; ++k) {
    const Real* p = m.xyz.data() + 3 * (n[k] - 1);
    X[k] = p[0], Y[k] = p[1], Z[k] = p[2];
  }
  Int ierr = 0;
  pelmox::IHEX31(strips, X, Y, Z, D, e + 1, 32, 0, 0, ierr);
  Int b = 0;
  for (Int i = 0; i < 20; ++i)
    for (Int j = i; j < 20; ++j, b += 9)
      for (Int c = 0; c < 3; ++c)
        for (Int r = 0; r < 3; ++r) {
          const Real v = strips[b + r + 3 * c];
          full[(3 * i + r) + 60 * (3 * j + c)] = v;
          full[(3 * j + c) + 60 * (3 * i + r)] = v;
        }
  return ierr;
}

// Whether the stiffness EMAT80 stored for brick E (0-based) is the plain loop's matrix, word for
// word (the material record gives the same D).
bool storedAsPlain(Int e) {
  using namespace pelmox;
  const Int ip = ICDR00(11, 14 * (e + 1) + 6);
  if (safe.IERR() < 0 || ip <= 0) return false;
  std::vector<Real> stored(3600), wsub(4000), strips(1890), full(3600);
  Int ierr = 0;
  TRAM82(stored.data(), 41, ip, 1, 1, 60, 60, wsub, -1, ierr);
  const auto D = isotropicD();
  return ierr >= 0 && plainBrick(e, D.data(), strips.data(), full.data()) == 0 && stored == full;
}

// The plain loop once over the mesh, writing from ADDRESS on file 1 (ADDRESS moves on); false
// when IHEX31 failed.
bool plainLoop(const Real* D, Int& address) {
  static std::vector<Real> strips(1890), full(3600), upper(2844);
  for (Int e = 0; e < kBricks; ++e) {
    if (plainBrick(e, D, strips.data(), full.data()) != 0) return false;
    // The upper blocks (1,1), (1,2), (2,2) of the partitions 1..42, 43..60, column by column.
    Real* out = upper.data();
    for (Int c = 0; c < kMaxsub; ++c) out = std::copy_n(full.data() + 60 * c, kMaxsub, out);
    for (Int c = kMaxsub; c < 60; ++c) out = std::copy_n(full.data() + 60 * c, kMaxsub, out);
    for (Int c = kMaxsub; c < 60; ++c) out = std::copy_n(full.data() + 60 * c + kMaxsub, 60 - kMaxsub, out);
    pelmox::MAWT02(1, address, 2844, upper.data());
  }
  benchmark::DoNotOptimize(upper.data());
  return pelmox::safe.IERR() >= 0;
}

// Whether three of the matrices EMAT80 stored are the plain loop's.
bool storedMatricesAsPlain() {
  for (Int e : {Int{0}, kBricks / 2 + 7, kBricks - 1})
    if (!storedAsPlain(e)) return false;
  return true;
}

void BM_EMAT80Hexahedra(benchmark::State& state) {
  pelmox::bench::BenchStorage storage(2, 100);
  if (!storage.ok()) return state.SkipWithError("data handling system not opened");
  layOut();
  pelmox::bench::timeElementLoop(state, kBricks, 0);
  if (!storedMatricesAsPlain()) return state.SkipWithError("a stored matrix differs from the plain loop's");
}
BENCHMARK(BM_EMAT80Hexahedra)->Unit(benchmark::kMillisecond);

void BM_PlainHexahedronLoop(benchmark::State& state) {
  pelmox::bench::BenchStorage storage(2, 100);
  if (!storage.ok()) return state.SkipWithError("data handling system not opened");
  mesh();
  const auto D = isotropicD();
  Int address = 1;
  for (auto _ : state)
    if (!plainLoop(D.data(), address)) return state.SkipWithError("IHEX31 failed");
  state.SetItemsProcessed(state.iterations() * kBricks);
}
BENCHMARK(BM_PlainHexahedronLoop)->Unit(benchmark::kMillisecond);

using pelmox::bench::PassTimes;
using pelmox::bench::timedPass;

// One pass of EMAT80 over the mesh on fresh storage (set up outside the timing).
bool ematPass(PassTimes& t) {
  pelmox::bench::BenchStorage storage(2, 100);
  if (!storage.ok()) return false;
  layOut();
  Int ierr = 0;
  const bool ran = timedPass(t, [&] {
    const Int lctr[4] = {-1, 0, 0, 0};
    Int ip = 1;
    pelmox::NCDW01(60, ip, 4, lctr);
    pelmox::EMAT80(1, 60, 1, 4, ierr);
    return ierr == 0 && pelmox::safe.IERR() >= 0;
  });
  return ran && storedMatricesAsPlain();
}

// One pass of the plain loop on fresh storage.
bool plainPass(PassTimes& t) {
  pelmox::bench::BenchStorage storage(2, 100);
  if (!storage.ok()) return false;
  const auto D = isotropicD();
  Int address = 1;
  return timedPass(t, [&] { return plainLoop(D.data(), address); });
}

// The two loops in alternation within one process, the order turned every iteration (EMAT80
// first, then the plain loop first, ...), each on storage of its own, so that a change of the
// machine's load falls on both. Reports the medians of the pass times and of the per-iteration
// ratios EMAT80 / plain, wall and CPU; the iteration time is EMAT80's wall time.
void BM_HexahedronLoopPaired(benchmark::State& state) {
  mesh();
  pelmox::bench::pairedPasses(state, "emat80", "a pass failed or a stored matrix differs from the plain loop's",
                              ematPass, plainPass);
  state.SetItemsProcessed(state.iterations() * kBricks);
}
BENCHMARK(BM_HexahedronLoopPaired)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
