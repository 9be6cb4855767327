// Node-load matrix of a superelement: NLOA80 on 20,000 nodes of six freedoms and 4 load cases,
// one BNLOAD record per node and case, against the plain alternative on the same machine: one
// MARD02 of the whole record group, the records scattered into a dense matrix in core, and one
// MRIT82 of that matrix. Report the ratio of the two times.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench_storage.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "loads/node_loads.hpp"
#include "matrix/incore_to_supermatrix.hpp"

namespace pelmox::bench {
namespace {

constexpr Int kNodes = 20000, kCases = 4, kFreedoms = 6;

// Superelement 1 with its freedom table, load control array, MDFI word 4 = file 1 and a BNLOAD
// group of one record per node and case on file 1.
struct NodeLoadModel {
  Int address = 0, words = 0;
  NodeLoadModel() {
    auto put = [](Int ia, Int ip, const std::vector<Int>& w) {
      NCDW01(ia, ip, static_cast<Int>(w.size()), w.data());
    };
    put(58, 1, {1, 1, 1, 1});
    const Int E = IACD03(12, 250);
    put(12, E, std::vector<Int>(250, 0));
    put(11, 1, {0, 1, 0, 0, kCases, 0, 0, 0, 0, 0, 0, 0, E, 250});
    const Int mpar = IACD03(13, 36);
    std::vector<Int> m(36, 0);
    m[0] = kNodes;
    put(13, mpar, m);
    std::vector<Int> f(kNodes + 1);
    for (Int n = 0; n <= kNodes; ++n) f[static_cast<std::size_t>(n)] = 1 + kFreedoms * n;
    const Int p15 = IACD03(15, kNodes + 1);
    put(15, p15, f);
    const Int p57 = IACD03(57, 600);
    put(57, p57, std::vector<Int>(600, 0));
    const Int p61 = IACD03(61, kCases + 1);
    put(61, p61, {kCases, 0, 0, 0, 0});
    put(12, E + 12, {mpar});
    put(12, E + 14, {p15});
    put(12, E + 56, {p57});
    put(12, E + 60, {p61});
    std::vector<Real> recs;
    for (Int c = 1; c <= kCases; ++c)
      for (Int n = 1; n <= kNodes; ++n) {
        recs.insert(recs.end(), {12.0, Real(c), 0, 0, 0, Real(n), Real(kFreedoms)});
        for (Int j = 0; j < kFreedoms; ++j) recs.push_back(Real(n + j + c));
      }
    words = static_cast<Int>(recs.size());
    Int file = 1;
    address = IAMD03(file, words);
    Int ip = address;
    MAWT02(1, ip, words, recs.data());
    put(57, p57 + 3 * 41, {1, address, words});
  }
};

void NodeLoadMatrix(benchmark::State& state) {
  BenchStorage storage(1, 100);
  NodeLoadModel model;
  for (auto _ : state) {
    Int ierr = 0;
    NLOA80(1, 0, ierr);
    if (ierr != 0) state.SkipWithError("NLOA80 failed");
  }
}
BENCHMARK(NodeLoadMatrix)->Unit(benchmark::kMillisecond);

void ReadScatterAndWriteDense(benchmark::State& state) {
  BenchStorage storage(1, 100);
  NodeLoadModel model;
  const Int nrow = kNodes * kFreedoms, maxsub = safe.MAXSUB();
  std::vector<Int> part;
  for (Int r = 1; r <= nrow; r += maxsub) part.push_back(r);
  const Int nrp = static_cast<Int>(part.size());
  part.push_back(nrow + 1);
  part.push_back(1);
  part.push_back(kCases + 1);
  std::vector<Real> group(static_cast<std::size_t>(model.words));
  std::vector<Real> dense(static_cast<std::size_t>(nrow * kCases));
  std::vector<Int> iwk(static_cast<std::size_t>(4 * nrp + 100));
  std::vector<Real> wsub(static_cast<std::size_t>(nrp + 2 + maxsub * kCases));
  for (auto _ : state) {
    Int ip = model.address;
    MARD02(1, ip, model.words, group.data());
    std::fill(dense.begin(), dense.end(), 0.0);
    for (Int at = 0; at < model.words; at += 13) {
      const Real* r = group.data() + at;
      const Int c = Int(r[1]), n = Int(r[5]);
      for (Int j = 0; j < kFreedoms; ++j)
        dense[static_cast<std::size_t>(kFreedoms * (n - 1) + j + nrow * (c - 1))] += r[7 + j];
    }
    Int ncp = 1, ip41 = 0, ip42 = 0, ierr = 0;
    MRIT82(5, nrp, ncp, part.data(), 1, 41, 42, ip41, ip42, dense.data(), iwk.data(), wsub.data(),
           0, ierr);
    if (ierr != 0) state.SkipWithError("MRIT82 failed");
  }
}
BENCHMARK(ReadScatterAndWriteDense)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pelmox::bench
