// Harwell-Boeing output of a large sparse stiffness: HWBO52 writing the symmetric supermatrix of
// a HEX8 cube of about 20,000 equations (only its non-zero blocks stored) against a plain
// fprintf loop of the same pointers, indices and values in the same formats, measured side by
// side in the same iteration and reported as their ratio.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "../tests/common/hex8_cube.hpp"
#include "bench_storage.hpp"
#include "bench_supermatrix.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/work_arrays.hpp"
#include "platform/units.hpp"
#include "solver/calls/harwell_boeing_output.hpp"

namespace pelmox::bench {
namespace {

constexpr int kEdge = 18;  // 19 x 19 x 18 nodes, three equations each: 19,494 equations
constexpr int kUnit = 23;

// The lower triangle of the cube's stiffness pattern in compressed columns, with values made
// from the equation numbers (the output does not depend on what they mean).
struct LowerTriangle {
  Int n = 0;
  std::vector<int> pointer, index;
  std::vector<double> value;
};

LowerTriangle cubeMatrix() {
  const auto cube = testing::makeHex8Cube(kEdge);
  LowerTriangle m;
  m.n = 3 * Int(cube.nnode);
  std::vector<std::vector<int>> rows(std::size_t(m.n));  // rows >= column, per column
  for (const auto& e : cube.elements)
    for (int a : e)
      for (int b : e)
        for (int i = 0; i < 3; ++i)
          for (int j = 0; j < 3; ++j) {
            const int r = 3 * (a - 1) + i + 1, c = 3 * (b - 1) + j + 1;
            if (r >= c) rows[std::size_t(c - 1)].push_back(r);
          }
  m.pointer.push_back(1);
  for (Int c = 1; c <= m.n; ++c) {
    auto& r = rows[std::size_t(c - 1)];
    std::sort(r.begin(), r.end());
    r.erase(std::unique(r.begin(), r.end()), r.end());
    for (int row : r) {
      m.index.push_back(row);
      m.value.push_back(row == c ? 1.0e9 + c : -1.0e6 / double(row + c));
    }
    m.pointer.push_back(int(m.index.size()) + 1);
  }
  return m;
}

// The symmetric supermatrix of M in blocks of MAXSUB, space given only to non-zero blocks.
Int storeSupermatrix(const LowerTriangle& m) {
  const Int sub = safe.MAXSUB(), nb = (m.n + sub - 1) / sub;
  const Int ip = MCDE03(4, m.n, m.n, sub, sub, kMdi, kMa);
  if (ip < 1) return 0;
  // Upper blocks (M <= L) that hold entries: the lower entry (r, c) is the upper (c, r).
  std::vector<std::map<Int, bool>> used(static_cast<std::size_t>(nb));
  for (Int c = 1; c <= m.n; ++c)
    for (int k = m.pointer[std::size_t(c - 1)]; k < m.pointer[std::size_t(c)]; ++k)
      used[std::size_t((m.index[std::size_t(k - 1)] - 1) / sub)][(c - 1) / sub] = true;
  std::vector<Int> mdi;
  if (!readMdi(kMdi, ip, mdi)) return 0;
  Int at = mdi[4] + 2;  // MA entries in block order: column L, rows M <= L
  for (Int L = 0; L < nb; ++L)
    for (Int M = 0; M <= L; ++M) {
      const Int mark = used[std::size_t(L)].count(M) ? -1 : 0;
      Int w = at++;
      SCDW00(mdi[3], w, mark);
    }
  Int file = 1;
  ALSM03(kMdi, ip, file);
  std::vector<Real> wsub(std::size_t(sub * sub)), block;
  for (Int L = 0; L < nb; ++L) {
    const Int c0 = L * sub, nc = std::min(sub, m.n - c0);
    for (const auto& [M, unused] : used[std::size_t(L)]) {
      const Int r0 = M * sub, nr = std::min(sub, m.n - r0);
      block.assign(std::size_t(nr * nc), 0.0);
      // Upper entry (row, col) = lower (col, row): lower column `row` holds index `col`.
      for (Int r = 0; r < nr; ++r) {
        const Int row = r0 + r + 1;
        for (int k = m.pointer[std::size_t(row - 1)]; k < m.pointer[std::size_t(row)]; ++k) {
          const Int col = m.index[std::size_t(k - 1)];
          if (col > c0 && col <= c0 + nc) block[std::size_t(r + (col - c0 - 1) * nr)] = m.value[std::size_t(k - 1)];
        }
      }
      Int ierr = 0;
      TRAM82(block.data(), kMdi, ip, r0 + 1, c0 + 1, nr, nc, wsub, 1, ierr);
      if (ierr < 0) return 0;
    }
  }
  return safe.IERR() >= 0 ? ip : 0;
}

// The plain alternative: the header and the three sections with fprintf in the same formats.
void plainWrite(const LowerTriangle& m, const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "w");
  if (f == nullptr) return;
  const Int nnz = Int(m.index.size());
  std::fprintf(f, "%-72s%-8s\n", "title", "KEY");
  std::fprintf(f, "%14d%14d%14d%14d%14d\n", 0, 0, 0, 0, 0);
  std::fprintf(f, "RSA   %-8s %13ld %13ld %13ld %13d\n", "KEY", long(m.n), long(m.n), long(nnz), 0);
  std::fprintf(f, "%-16s%-16s%-20s\n", "(10I8)", "(10I8)", "(1P,6E22.14)");
  auto ints = [&](const std::vector<int>& v) {
    for (std::size_t i = 0; i < v.size(); ++i)
      std::fprintf(f, (i % 10 == 9 || i + 1 == v.size()) ? "%8d\n" : "%8d", v[i]);
  };
  ints(m.pointer);
  ints(m.index);
  for (std::size_t i = 0; i < m.value.size(); ++i)
    std::fprintf(f, (i % 6 == 5 || i + 1 == m.value.size()) ? "%22.14E\n" : "%22.14E", m.value[i]);
  std::fclose(f);
}

void HarwellBoeingStiffness(benchmark::State& state) {
  BenchStorage storage(2);
  safe.NWORK() = 200000;
  safe.NIWORK() = 200000;
  const LowerTriangle m = cubeMatrix();
  const Int ip = storage.ok() ? storeSupermatrix(m) : 0;
  if (ip < 1) {
    state.SkipWithError("set-up failed");
    return;
  }
  const std::string mine = (storage.dir() / "K.mtx").string(), plain = (storage.dir() / "P.mtx").string();
  double tMine = 0, tPlain = 0;
  for (auto _ : state) {
    UnitOpen spec;
    spec.file = mine;
    spec.status = OpenStatus::Replace;
    const auto t0 = Clock::now();
    openUnit(kUnit, spec);
    Int ierr = 0;
    HWBO52(1, -ip, kUnit, 10, "KEY     ", ierr);
    closeUnit(kUnit);
    const auto t1 = Clock::now();
    plainWrite(m, plain);
    const auto t2 = Clock::now();
    if (ierr != 0) {
      state.SkipWithError("HWBO52 failed");
      return;
    }
    tMine += seconds(t0, t1);
    tPlain += seconds(t1, t2);
    state.SetIterationTime(seconds(t0, t1));
  }
  state.counters["equations"] = double(m.n);
  state.counters["nnz"] = double(m.index.size());
  state.counters["hwbo52_over_fprintf"] = tMine / tPlain;
}
BENCHMARK(HarwellBoeingStiffness)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace pelmox::bench
