// Rigid-body check of a reduced stiffness of 3000 freedoms (500 retained nodes of six freedoms,
// one output group each, a dense symmetric supermatrix in submatrices of 42): RIGM88 (one
// supermatrix product with the six rigid fields) and RIGD88 (node block by node block) against
// one dgemm of the same K, held dense in memory, with the 3000 x 6 field matrix, in the same
// run. The checks print their sums table to /dev/null. Counters: ratio_product (target 2 or
// less) and ratio_nodeBlocks (target 5 or less). BLAS runs on one thread.
#include <benchmark/benchmark.h>

#include <cblas.h>

#include <array>
#include <chrono>
#include <cmath>
#include <vector>

#include "bench_storage.hpp"
#include "datahandling/flush_and_close.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "matrix/supermatrix_control.hpp"
#include "matrix/supermatrix_file_space.hpp"
#include "matrix/supermatrix_transfers.hpp"
#include "matrixfile/rigid_body_check.hpp"
#include "platform/units.hpp"
#include "shell/print_module.hpp"

extern "C" void openblas_set_num_threads(int);

namespace pelmox::bench {
namespace {

using Clock = std::chrono::steady_clock;
constexpr Int kNodes = 500, kN = 6 * kNodes, kSub = 42;

// The superelement (element 1) with its control data, node data and stiffness; K is kept dense.
struct Reduced {
  std::vector<double> K;
  bool ok = false;
  Reduced() {
    K.resize(std::size_t(kN) * kN);
    for (Int c = 0; c < kN; ++c)
      for (Int r = 0; r <= c; ++r) {
        const double v = r == c ? 1.0e6 + r : std::sin(0.37 * r + 0.11 * c) * 1.0e3;
        K[std::size_t(r + kN * c)] = K[std::size_t(c + kN * r)] = v;
      }
    const Int file = 1;
    const Int ip = MCDE03(4, kN, kN, kSub, kSub, 41, 42);
    Int f = file;
    ALSM03(41, ip, f);
    std::vector<Real> wsub(std::size_t(kSub * kSub));
    Int e = 0;
    for (Int c = 1; c <= kN; c += kSub) {
      const Int w = std::min<Int>(kSub, kN - c + 1);
      std::vector<Real> strip(std::size_t(kN * w));
      for (Int j = 0; j < w; ++j)
        for (Int r = 0; r < kN; ++r) strip[std::size_t(r + kN * j)] = K[std::size_t(r + kN * (c - 1 + j))];
      TRAM82(strip.data(), 41, ip, 1, c, kN, w, wsub, 1, e);
      if (e < 0) return;
    }
    const Int E = words(12, std::vector<Int>(200, 0));
    std::vector<Int> entry(14, 0);
    entry[0] = 2, entry[1] = 1, entry[5] = ip, entry[12] = E, entry[13] = 200;
    words(11, entry);
    std::vector<Int> mpar(36, 0);
    mpar[0] = kNodes, mpar[2] = kNodes, mpar[4] = 7, mpar[8] = kNodes, mpar[11] = kNodes, mpar[14] = kN, mpar[18] = 1;
    std::vector<Int> first, positions, groups, codes, list;
    for (Int n = 0; n <= kNodes; ++n) first.push_back(1 + 6 * n), positions.push_back(n + 1);
    for (Int n = 1; n <= kNodes; ++n) {
      groups.push_back(n), list.push_back(n);
      for (Int c = 1; c <= 6; ++c) codes.push_back(c);
    }
    std::vector<Real> nodeRecords, coordRecords;
    for (Int n = 1; n <= kNodes; ++n) {
      const double a = 2.0 * 3.141592653589793 * double(n) / kNodes;
      nodeRecords.insert(nodeRecords.end(), {4, Real(n), Real(n), 6, 123456});
      coordRecords.insert(coordRecords.end(), {4, Real(n), 10 * std::cos(a), 10 * std::sin(a), 0});
    }
    auto store = [&](const std::vector<Real>& v) {
      Int fl = file;
      const Int at = IAMD03(fl, Int(v.size()));
      Int p = at;
      MAWT02(file, p, Int(v.size()), v.data());
      return at;
    };
    std::vector<Int> directory(600, 0);
    directory[12] = file, directory[13] = store(nodeRecords), directory[14] = Int(nodeRecords.size());
    directory[15] = file, directory[16] = store(coordRecords), directory[17] = Int(coordRecords.size());
    const std::pair<Int, Int> slots[] = {{13, words(13, mpar)},        {15, words(15, first)}, {19, words(19, list)},
                                         {21, words(21, first)},       {22, words(22, positions)},
                                         {23, words(23, groups)},      {55, words(55, codes)},
                                         {57, words(57, directory)}};
    for (auto [slot, at] : slots) {
      Int s = E + slot - 1;
      SCDW00(12, s, at);
    }
    // Written out, as a reduction leaves its matrices, so that no check pays for the set-up.
    FLSH02(file);
    FLSC01();
    ok = safe.IERR() >= 0;
  }
};

void BM_RigidBodyCheckAgainstOneProduct(benchmark::State& state) {
  openblas_set_num_threads(1);
  BenchStorage storage(1, 100);
  UnitOpen print;
  print.file = "/dev/null";
  print.status = OpenStatus::Replace;
  openUnit(74, print);
  INIDEF();
  INIUNI(74);
  safe.NWORK() = 1000000;
  Reduced model;
  if (!storage.ok() || !model.ok) return state.SkipWithError("set-up failed");
  std::array<Real, 14> PAR = {2, 1, 1, 1, 2.5, 2.5, 2.5, 0, 0, 0, 0, 0, 1.0e-4, 1.0e-4};
  std::vector<double> X(std::size_t(kN) * 6, 0.5), Y(std::size_t(kN) * 6);
  double product = 0, blocks = 0, plain = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    Int nnod = 0, e = 0;
    RIGM88(1, PAR.data(), 1, nnod, e);
    auto t1 = Clock::now();
    RIGD88(1, PAR.data(), 1, nnod, e);
    auto t2 = Clock::now();
    if (e != 0) return state.SkipWithError("a check failed");
    cblas_dgemm(CblasColMajor, CblasNoTrans, CblasNoTrans, kN, 6, kN, 1.0, model.K.data(), kN, X.data(), kN, 0.0,
                Y.data(), kN);
    auto t3 = Clock::now();
    benchmark::DoNotOptimize(Y.data());
    product += std::chrono::duration<double>(t1 - t0).count();
    blocks += std::chrono::duration<double>(t2 - t1).count();
    plain += std::chrono::duration<double>(t3 - t2).count();
    state.SetIterationTime(std::chrono::duration<double>(t3 - t0).count());
  }
  closeUnit(74);
  if (plain > 0) {
    state.counters["ratio_product"] = product / plain;
    state.counters["ratio_nodeBlocks"] = blocks / plain;
    state.counters["dgemm_ms"] = 1e3 * plain / double(state.iterations());
  }
}
BENCHMARK(BM_RigidBodyCheckAgainstOneProduct)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace pelmox::bench
