// The direct frequency response sweep on the clamped HEX8 cube (tests/common/hex8_cube.hpp; edge
// 18: 19,494 freedoms): K of the bench host's bricks, a lumped M (1/8 per brick and node in each
// direction), C = 0.1·M + 1e-4·K (PDAM26), one load column (unit z force on the top face). Per
// frequency PFRE26 forms H(ω) = K − ω²M + iωC, CDEC26 factorises it and CSUB26 solves, against
// UMFPACK (umfpack_zl_symbolic once, umfpack_zl_numeric and umfpack_zl_solve per frequency) on
// the same H(ω) in compressed columns, both on one thread in the same run, with the transfer
// switches of a run (no trace, no transfer counts). The nodes are in METIS's nested-dissection
// order for both; the supermatrices hold the blocks of K and their factor's fill in partitions
// of the block argument (MAXSUB, 42 for the comparison). Counters: the sweep times and
// their ratio (goal 1.0 or less), the time of one factorisation of each (the first), the largest
// relative difference of the two responses at the last frequency, and the CPU seconds of the
// process for both sweeps, their ratio and the mean of a factorisation of each: on a loaded
// machine the wall clock also counts the time spent waiting for the core.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <ctime>
#include <vector>

#include "../tests/common/hex8_cube.hpp"
#include "bench_storage.hpp"
#include "bench_supermatrix.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"
#include "deps/metis_adapter.hpp"
#include "matrix/supermatrix_control.hpp"
#include "matrix/supermatrix_file_space.hpp"
#include "matrix/supermatrix_transfers.hpp"
#include "qfx_bench_host.hpp"
#include "solution/dynamic/complex_block_solve.hpp"
#include "solution/dynamic/direct_frequency_response.hpp"

#ifdef PELMOX_HAVE_UMFPACK
#include <umfpack.h>
#endif

extern "C" void openblas_set_num_threads(int);

namespace pelmox::bench {
namespace {

// The partitions (and MAXSUB) of the running benchmark: its block argument.
Int partitionSize = 42;

#ifdef PELMOX_HAVE_UMFPACK

// The cube's matrices in the nested-dissection order: K by compressed columns (both triangles),
// the lumped mass and the load by freedom.
struct CubeSystem {
  Int n = 0;
  std::vector<SuiteSparse_long> Ap, Ai;
  std::vector<Real> Kx, mass, load;

  explicit CubeSystem(int edge) {
    const testing::Hex8Cube cube = testing::makeHex8Cube(edge);
    const int nodes = cube.nnode;
    // The node graph and its nested-dissection order.
    std::vector<std::vector<int>> adj(static_cast<std::size_t>(nodes));
    for (const auto& e : cube.elements)
      for (int a : e)
        for (int b : e)
          if (a != b) adj[std::size_t(a - 1)].push_back(b - 1);
    std::vector<idxtype> xadj{0}, adjncy, perm(static_cast<std::size_t>(nodes)), iperm(perm.size());
    for (auto& l : adj) {
      std::sort(l.begin(), l.end());
      l.erase(std::unique(l.begin(), l.end()), l.end());
      adjncy.insert(adjncy.end(), l.begin(), l.end());
      xadj.push_back(idxtype(adjncy.size()));
    }
    int nv = nodes, numflag = 0, options[8] = {0};
    METIS_NodeND(&nv, xadj.data(), adjncy.data(), &numflag, options, perm.data(), iperm.data());
    n = 3 * nodes;
    auto dof = [&](int node, int d) { return Int(3 * iperm[std::size_t(node - 1)] + d); };
    // Triplets of every brick, summed by column.
    std::vector<std::vector<std::pair<Int, Real>>> cols(static_cast<std::size_t>(n));
    mass.assign(std::size_t(n), 0.0);
    load.assign(std::size_t(n), 0.0);
    std::vector<Real> Ke(24 * 25 / 2);
    for (const auto& e : cube.elements) {
      const Int V = Int(3 * e.size());
      brickStiffness(V, Ke.data());
      std::vector<Int> g;
      for (int node : e)
        for (int d = 0; d < 3; ++d) g.push_back(dof(node, d));
      Int p = 0;
      for (Int c = 0; c < V; ++c)
        for (Int r = c; r < V; ++r, ++p) {
          cols[std::size_t(g[std::size_t(c)])].push_back({g[std::size_t(r)], Ke[std::size_t(p)]});
          if (r != c) cols[std::size_t(g[std::size_t(r)])].push_back({g[std::size_t(c)], Ke[std::size_t(p)]});
        }
      for (Int k : g) mass[std::size_t(k)] += 0.125;
    }
    for (int node : cube.retainedFace) load[std::size_t(dof(node, 2))] = 1.0;
    Ap.push_back(0);
    for (auto& c : cols) {
      std::sort(c.begin(), c.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
      for (std::size_t k = 0; k < c.size(); ++k) {
        if (k > 0 && c[k].first == c[k - 1].first) {
          Kx.back() += c[k].second;
          continue;
        }
        Ai.push_back(c[k].first);
        Kx.push_back(c[k].second);
      }
      Ap.push_back(SuiteSparse_long(Ai.size()));
      std::vector<std::pair<Int, Real>>().swap(c);
    }
  }
};

// K as a symmetric supermatrix in partitions of partitionSize on file 1: the blocks holding an
// entry of K and the fill of their factor (U(k,i) and U(k,j) make U(i,j)), the rest zero blocks.
Int stiffnessSupermatrix(const CubeSystem& s) {
  const Int nrp = (s.n + partitionSize - 1) / partitionSize;
  auto index = [](Int i, Int j) { return std::size_t(j * (j + 1) / 2 + i); };  // 0-based, i <= j
  std::vector<char> pattern(std::size_t(nrp * (nrp + 1) / 2), 0);
  for (Int j = 0; j < s.n; ++j)
    for (SuiteSparse_long k = s.Ap[std::size_t(j)]; k < s.Ap[std::size_t(j) + 1]; ++k)
      if (s.Ai[std::size_t(k)] <= j) pattern[index(Int(s.Ai[std::size_t(k)]) / partitionSize, j / partitionSize)] = 1;
  for (Int k = 0; k < nrp; ++k) {
    Int p = -1;
    for (Int j = k + 1; j < nrp; ++j) {
      if (!pattern[index(k, j)]) continue;
      if (p < 0) p = j;
      else pattern[index(p, j)] = 1;
    }
  }
  const Int ip = MCDE03(4, s.n, s.n, partitionSize, partitionSize, kMdi, kMa);
  std::vector<Int> w;
  if (ip < 1 || !readMdi(kMdi, ip, w)) return 0;
  const MdiCopy m{w.data()};
  std::vector<Int> entries(pattern.size());
  for (std::size_t k = 0; k < pattern.size(); ++k) entries[k] = pattern[k] ? -1 : 0;
  Int at = m.IPMA() + 2;
  NCDW01(m.IAMA(), at, Int(entries.size()), entries.data());
  Int file = 1, f = 0;
  ALSM03(kMdi, ip, file);
  // Block column by block column: the entries of K, then every block of the column written.
  std::vector<Real> column(std::size_t(s.n) * partitionSize), wsub(std::size_t(partitionSize * partitionSize));
  for (Int J = 0; J < nrp && f >= 0; ++J) {
    const Int c0 = J * partitionSize, nc = std::min(partitionSize, s.n - c0);
    std::fill(column.begin(), column.begin() + std::ptrdiff_t(s.n) * nc, 0.0);
    for (Int j = c0; j < c0 + nc; ++j)
      for (SuiteSparse_long k = s.Ap[std::size_t(j)]; k < s.Ap[std::size_t(j) + 1]; ++k)
        column[std::size_t(s.Ai[std::size_t(k)] + (j - c0) * s.n)] = s.Kx[std::size_t(k)];
    for (Int I = 0; I <= J && f >= 0; ++I) {
      if (!pattern[index(I, J)]) continue;
      const Int r0 = I * partitionSize, nr = std::min(partitionSize, s.n - r0);
      std::vector<Real> block(std::size_t(nr * nc));
      for (Int c = 0; c < nc; ++c)
        for (Int r = 0; r < nr; ++r) block[std::size_t(r + c * nr)] = column[std::size_t(r0 + r + c * s.n)];
      TRAM82(block.data(), kMdi, ip, r0 + 1, c0 + 1, nr, nc, wsub, 1, f);
    }
  }
  return f >= 0 && safe.IERR() >= 0 ? ip : 0;
}

// A vector of order n (TYPE 2 diagonal, 5 one column) on file 1 holding V.
Int vectorSupermatrix(Int type, const std::vector<Real>& v) {
  const Int n = Int(v.size());
  const Int ip = MCDE03(type, n, type == 2 ? n : 1, partitionSize, type == 2 ? partitionSize : 1, kMdi, kMa);
  Int file = 1, f = 0;
  ALSM03(kMdi, ip, file);
  std::vector<Real> copy = v, wsub(std::size_t(partitionSize * partitionSize));
  TRAM82(copy.data(), kMdi, ip, 1, 1, n, 1, wsub, 1, f);
  return f >= 0 ? ip : 0;
}

void BM_FrequencySweepAgainstUmfpack(benchmark::State& state) {
  openblas_set_num_threads(1);
  BenchStorage storage(1, 100, {64}, 24000000);
  if (!storage.ok()) return state.SkipWithError("the data handling system could not be opened");
  // As a run: no trace and no transfer counts, so that releases and transfers take the paths a
  // run takes.
  runTransferSwitches();
  partitionSize = state.range(2);
  safe.MAXSUB() = partitionSize;
  const CubeSystem s(int(state.range(0)));
  const Int nfreq = Int(state.range(1));
  // Superelement 1: MPLCD words 146 (K), 148 (C), 150 (M); every working file of the table is 1.
  safe.lastElementNumber() = 1;
  const Int E = IACD03(12, 250);
  Int at = E;
  CDAC01(12, at, 250, 0);
  const Int entry[14] = {1, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, E, 250};
  at = IACD03(11, 14);
  NCDW01(11, at, 14, entry);
  words(58, std::vector<Int>(48, 1));
  const Int K = stiffnessSupermatrix(s), M = vectorSupermatrix(2, s.mass);
  const Int BR = vectorSupermatrix(5, s.load), BI = vectorSupermatrix(5, std::vector<Real>(s.load.size(), 0.0));
  if (K < 1 || M < 1 || BR < 1 || BI < 1) return state.SkipWithError("the cube's matrices could not be stored");
  for (const auto& [word, ip] : {std::pair{146, K}, {150, M}}) {
    at = E + word - 1;
    SCDW00(12, at, ip);
  }
  Int C = 0, f = 0;
  PDAM26(1, 0.1, 1e-4, C, f);
  if (f != 0) return state.SkipWithError("PDAM26 failed");
  at = E + 148 - 1;
  SCDW00(12, at, C);
  // The frequencies: up to 2.0 rad/s, past the lowest eigenfrequencies of the cube.
  std::vector<Real> omega(static_cast<std::size_t>(nfreq));
  for (Int k = 0; k < nfreq; ++k) omega[std::size_t(k)] = 2.0 * Real(k + 1) / Real(nfreq);
  std::vector<Real> wsub(std::size_t(partitionSize * partitionSize)), xr(std::size_t(s.n)), xi(xr.size());
  double ours = 0, umf = 0, oursOne = 0, umfOne = 0, difference = 0;
  // CPU seconds of the process: on a loaded machine a steadier measure than the wall clock,
  // which also counts the time spent waiting for the core.
  auto cpu = [] { return double(std::clock()) / CLOCKS_PER_SEC; };
  double oursCpu = 0, umfCpu = 0, oursFactorCpu = 0, umfFactorCpu = 0;
  for (auto _ : state) {
    // The sweep by the block solver.
    const auto t0 = Clock::now();
    const double c0 = cpu();
    for (Int k = 0; k < nfreq && f == 0; ++k) {
      Int ar = 0, ai = 0, ur = 0, ui = 0, dr = 0, di = 0, piv = 0, sr = 0, si = 0;
      PFRE26(1, omega[std::size_t(k)], ar, ai, f);
      const auto tf = Clock::now();
      const double cf = cpu();
      if (f == 0) CDEC26(ar, ai, 0.0, std::sqrt(0x1p-52), ur, ui, dr, di, piv, f);
      oursFactorCpu += cpu() - cf;
      if (k == 0) oursOne = seconds(tf, Clock::now());
      if (f == 0) CSUB26(BR, BI, ur, ui, dr, di, piv, sr, si, f);
      if (f == 0 && k + 1 == nfreq) {
        TRAM82(xr.data(), kMdi, sr, 1, 1, s.n, 1, wsub, -1, f);
        TRAM82(xi.data(), kMdi, si, 1, 1, s.n, 1, wsub, -1, f);
      }
      for (Int ip : {ar, ai, ur, ui, dr, di, sr, si})
        if (ip > 0) RESM03(kMdi, ip);
      if (piv > 0) RECD03(86, piv, safe.MAXSUB() * ((s.n + partitionSize - 1) / partitionSize));
    }
    const auto t1 = Clock::now();
    oursCpu += cpu() - c0;
    if (f != 0) return state.SkipWithError("PFRE26, CDEC26 or CSUB26 failed");
    // The same sweep by UMFPACK: H(ω) on K's pattern, M and C on its diagonal and its pattern.
    std::vector<Real> Hx(s.Kx.size()), Hz(s.Kx.size()), yr(std::size_t(s.n)), yi(yr.size()),
        bz(yr.size(), 0.0);
    std::vector<SuiteSparse_long> diag(std::size_t(s.n));
    for (Int j = 0; j < s.n; ++j)
      for (SuiteSparse_long k = s.Ap[std::size_t(j)]; k < s.Ap[std::size_t(j) + 1]; ++k)
        if (s.Ai[std::size_t(k)] == j) diag[std::size_t(j)] = k;
    double control[UMFPACK_CONTROL], info[UMFPACK_INFO];
    umfpack_zl_defaults(control);
    control[UMFPACK_STRATEGY] = UMFPACK_STRATEGY_SYMMETRIC;  // H(ω) is complex symmetric
    void *symbolic = nullptr, *numeric = nullptr;
    const auto t2 = Clock::now();
    const double c2 = cpu();
    SuiteSparse_long status = umfpack_zl_symbolic(s.n, s.n, s.Ap.data(), s.Ai.data(), s.Kx.data(), Hz.data(),
                                                  &symbolic, control, info);
    for (Int k = 0; k < nfreq && status == UMFPACK_OK; ++k) {
      const Real w = omega[std::size_t(k)];
      for (std::size_t p = 0; p < s.Kx.size(); ++p) Hx[p] = s.Kx[p], Hz[p] = w * 1e-4 * s.Kx[p];
      for (Int j = 0; j < s.n; ++j) {
        const std::size_t p = std::size_t(diag[std::size_t(j)]);
        Hx[p] -= w * w * s.mass[std::size_t(j)];
        Hz[p] += w * 0.1 * s.mass[std::size_t(j)];
      }
      const auto tf = Clock::now();
      const double cf = cpu();
      status = umfpack_zl_numeric(s.Ap.data(), s.Ai.data(), Hx.data(), Hz.data(), symbolic, &numeric, control, info);
      umfFactorCpu += cpu() - cf;
      if (k == 0) umfOne = seconds(tf, Clock::now());
      if (status == UMFPACK_OK)
        status = umfpack_zl_solve(UMFPACK_A, s.Ap.data(), s.Ai.data(), Hx.data(), Hz.data(), yr.data(), yi.data(),
                                  s.load.data(), bz.data(), numeric, control, info);
      umfpack_zl_free_numeric(&numeric);
    }
    umfpack_zl_free_symbolic(&symbolic);
    const auto t3 = Clock::now();
    umfCpu += cpu() - c2;
    if (status != UMFPACK_OK) return state.SkipWithError("UMFPACK failed");
    Real d = 0, scale = 0;
    for (Int i = 0; i < s.n; ++i) {
      const std::complex<Real> a(xr[std::size_t(i)], xi[std::size_t(i)]), b(yr[std::size_t(i)], yi[std::size_t(i)]);
      d = std::max(d, std::abs(a - b));
      scale = std::max(scale, std::abs(b));
    }
    difference = std::max(difference, scale > 0 ? d / scale : d);
    ours += seconds(t0, t1);
    umf += seconds(t2, t3);
    state.SetIterationTime(seconds(t0, t1));
  }
  state.counters["freedoms"] = Real(s.n);
  state.counters["sweep_s"] = ours;
  state.counters["umfpack_s"] = umf;
  state.counters["sweep_over_umfpack"] = umf > 0 ? ours / umf : 0.0;
  state.counters["cdec26_one_s"] = oursOne;
  state.counters["umfpack_numeric_one_s"] = umfOne;
  state.counters["relative_difference"] = difference;
  state.counters["sweep_cpu_s"] = oursCpu;
  state.counters["umfpack_cpu_s"] = umfCpu;
  state.counters["sweep_over_umfpack_cpu"] = umfCpu > 0 ? oursCpu / umfCpu : 0.0;
  state.counters["cdec26_mean_cpu_s"] = oursFactorCpu / Real(nfreq);
  state.counters["umfpack_numeric_mean_cpu_s"] = umfFactorCpu / Real(nfreq);
}
#else
void BM_FrequencySweepAgainstUmfpack(benchmark::State& state) {
  state.SkipWithError("UMFPACK (libsuitesparse-dev) was not found when the bench was built");
}
#endif

// Cube edge, frequencies and partitions: the model and sweep in partitions of 42, the
// reduced sweep also in partitions of 84 (larger products, more zeros in them: no faster so
// far), and smaller ones for a quicker look.
BENCHMARK(BM_FrequencySweepAgainstUmfpack)
    ->Args({8, 20, 42})
    ->Args({12, 20, 42})
    ->Args({18, 3, 42})
    ->Args({18, 3, 84})
    ->Args({18, 200, 42})
    ->ArgNames({"edge", "frequencies", "block"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
}  // namespace pelmox::bench
