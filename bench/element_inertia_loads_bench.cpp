// Element inertia loads: LACC80 over 20,000 elements of two 6-freedom nodes, each with its
// stored 12x12 mass, under 6 gravity (BGRAV) load cases, against the plain alternative on the
// same machine: per element one MARD02 of the stored mass block and one of the 6 gravity vectors,
// one dgemm and one MAWT02 of the 12x6 products. Report the ratio of the two times.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench_storage.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/work_arrays.hpp"
#include "deps/blas_lapack.hpp"
#include "elements/allocate_stiffness.hpp"
#include "loads/element_inertia_loads.hpp"

namespace pelmox::bench {
namespace {

constexpr Int kElements = 20000, kCases = 6, kEdof = 12;

// Superelement 1 of 2·kElements nodes; element e (entry e+1) joins nodes 2e-1 and 2e and has its
// own stored mass; the gravity group on file 1; dense copies of the masses and of the gravity
// vectors for the plain loop; the output and scratch areas.
struct InertiaModel {
  Int gravity = 0, out = 0, scratch = 0;
  std::vector<Int> massBlock;  // file address of each element's stored 12x12 block
  InertiaModel() {
    auto put = [](Int ia, Int ip, const std::vector<Int>& w) {
      NCDW01(ia, ip, static_cast<Int>(w.size()), w.data());
    };
    std::vector<Int> mdfi(48, 1);
    put(58, 1, mdfi);
    const Int nig = 2 * kElements;
    const Int E = IACD03(12, 250);
    put(12, E, std::vector<Int>(250, 0));
    put(11, 1, {kElements, 1, 0, 0, kCases, 0, 0, 0, 0, 0, 0, 0, E, 250});
    put(11, 15, std::vector<Int>(14 * kElements, 0));
    const Int mpar = IACD03(13, 36);
    std::vector<Int> m(36, 0);
    m[0] = nig;
    put(13, mpar, m);
    std::vector<Int> f(static_cast<std::size_t>(nig + 1));
    for (Int n = 0; n <= nig; ++n) f[static_cast<std::size_t>(n)] = 1 + 6 * n;
    const Int p15 = IACD03(15, nig + 1);
    put(15, p15, f);
    const Int p57 = IACD03(57, 600);
    put(57, p57, std::vector<Int>(600, 0));
    const Int p61 = IACD03(61, kCases + 1);
    put(61, p61, {kCases, 0, 0, 0, 0, 0, 0});
    const Int p67 = IACD03(67, 45);
    put(67, p67, std::vector<Int>(45, 0));
    put(12, E + 12, {mpar});
    put(12, E + 14, {p15});
    put(12, E + 56, {p57});
    put(12, E + 60, {p61});
    put(12, E + 66, {p67});
    // Gravity records: case c pulls along axis (c-1) mod 3 with magnitude c.
    std::vector<Real> recs;
    std::vector<Real> g(static_cast<std::size_t>(kEdof * kCases), 0.0);
    for (Int c = 1; c <= kCases; ++c) {
      Real v[3] = {0, 0, 0};
      v[(c - 1) % 3] = Real(c);
      recs.insert(recs.end(), {8.0, Real(c), 0, 0, 0, v[0], v[1], v[2], 0});
      for (Int node = 0; node < 2; ++node)
        for (Int k = 0; k < 3; ++k) g[static_cast<std::size_t>(6 * node + k + kEdof * (c - 1))] = v[k];
    }
    Int file = 1;
    const Int a = IAMD03(file, static_cast<Int>(recs.size()));
    Int ip = a;
    MAWT02(1, ip, static_cast<Int>(recs.size()), recs.data());
    put(57, p57 + 3 * 60, {1, a, static_cast<Int>(recs.size())});
    gravity = IAMD03(file, kEdof * kCases);
    ip = gravity;
    MAWT02(1, ip, kEdof * kCases, g.data());
    // The masses: symmetric, diagonal dominant, distinct per element; one block each.
    std::vector<Int> iwa(200);
    std::vector<Real> wa(2000), M(kEdof * kEdof);
    for (Int e = 1; e <= kElements; ++e) {
      for (Int i = 0; i < kEdof; ++i)
        for (Int j = 0; j < kEdof; ++j)
          M[static_cast<std::size_t>(i + kEdof * j)] = (i == j ? 10.0 + e % 7 : 0.0) + 1.0 / (1 + i + j);
      Int ierr = 0;
      ALLM83(e + 1, 1, kEdof, M.data(), iwa.data(), wa.data(), ierr);
      const Int mdi = ICDR00(11, 14 * e + 8);
      massBlock.push_back(ICDR00(ICDR00(41, mdi + 3), ICDR00(41, mdi + 4) + 2));
    }
    out = IAMD03(file, 2 * kEdof * kCases);
    scratch = out + kEdof * kCases;
    ip = out;
    MDAC02(1, ip, 2 * kEdof * kCases, 0.0);
  }
};

void ElementInertiaLoads(benchmark::State& state) {
  BenchStorage storage(1, 100);
  InertiaModel model;
  Real* work = WORK();
  for (auto _ : state) {
    for (Int e = 1; e <= kElements; ++e) {
      const Int nodes[2] = {2 * e - 1, 2 * e};
      Int icfree = 61, ierr = 0;
      LACC80(1, e + 1, 1, model.out, model.scratch, kCases, 2, nodes, icfree, work, ierr);
      if (ierr != 0) {
        state.SkipWithError("LACC80 failed");
        return;
      }
    }
  }
}
BENCHMARK(ElementInertiaLoads)->Unit(benchmark::kMillisecond);

void ReadMultiplyWrite(benchmark::State& state) {
  BenchStorage storage(1, 100);
  InertiaModel model;
  std::vector<Real> M(kEdof * kEdof), G(kEdof * kCases), P(kEdof * kCases);
  const int n = kEdof, k = kCases;
  const double one = 1.0, zero = 0.0;
  for (auto _ : state) {
    for (Int e = 1; e <= kElements; ++e) {
      Int ip = model.massBlock[static_cast<std::size_t>(e - 1)];
      MARD02(1, ip, kEdof * kEdof, M.data());
      ip = model.gravity;
      MARD02(1, ip, kEdof * kCases, G.data());
      dgemm_("N", "N", &n, &k, &n, &one, M.data(), &n, G.data(), &n, &zero, P.data(), &n, 1, 1);
      ip = model.out;
      MAWT02(1, ip, kEdof * kCases, P.data());
    }
    benchmark::DoNotOptimize(P.data());
  }
}
BENCHMARK(ReadMultiplyWrite)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pelmox::bench
