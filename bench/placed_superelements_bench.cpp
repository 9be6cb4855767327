// Run-level benchmark of a hierarchy whose one superelement type is placed four times by GELMNT2
// rotations, against the same structure in one piece. The type is a fin: a plane grid of BEAS
// beams in its XZ plane, 30 columns 1 m apart by 72 rows 1 m apart, clamped at z = 0, its
// column at x = 0 (rows 1-71) retained; case 1 Fy = 1000 at its outer top node, case 2 Fz =
// -1000 at each top node. The level-2 top places it at 0, 90, 180 and 270 degrees about z (A =
// Rᵀ, x_sub = A·x_super), the four fins sharing the retained column: 8,424 nodes, 50,544
// freedoms, 16,756 beams. The one-piece model holds every beam at its turned place with the
// loads turned. Both runs go the multifrontal route (SOLM 1; by the partitioned route the one
// piece is bound by its profile, the column numbered first: 145 s against 1.2 s placed), RETR 3
// 3: the hierarchy reduces the fin once and transforms its reduced matrices for three copies.
// Each run is a whole `pelmox` run in a child process of its own folder, its wall time taken
// around the child; both in alternation in one benchmark process. Counters: onePiece_s,
// placed_s (means) and ratio_placed (target 1 or less). BLAS runs on one thread.
// Run: pelmox_placed_superelements_bench --benchmark_repetitions=3 (the medians are the figures).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "run_level_support.hpp"

namespace {

namespace fs = std::filesystem;
using pelmox::bench::card;

constexpr int kColumns = 30, kRows = 72;

// Node of column I, row K of a fin, numbered row by row from 1.
int finNode(int i, int k) { return k * kColumns + i + 1; }

// The fin's beams: girders in rows 1 and up, columns between every two rows.
std::vector<std::pair<int, int>> finBeams() {
  std::vector<std::pair<int, int>> b;
  for (int k = 1; k < kRows; ++k)
    for (int i = 0; i + 1 < kColumns; ++i) b.push_back({finNode(i, k), finNode(i + 1, k)});
  for (int k = 0; k + 1 < kRows; ++k)
    for (int i = 0; i < kColumns; ++i) b.push_back({finNode(i, k), finNode(i, k + 1)});
  return b;
}

using Vector = std::array<double, 3>;

// The point V of a fin as it stands turned Q quarter turns about z: x_super = R·x_sub.
Vector turned(int q, const Vector& v) {
  const double c[] = {1, 0, -1, 0}, s[] = {0, 1, 0, -1};
  return {c[q] * v[0] - s[q] * v[1], s[q] * v[0] + c[q] * v[1], v[2]};
}

struct Load {
  int lc, node;
  Vector force;
};

std::vector<Load> finLoads() {
  std::vector<Load> l = {{1, finNode(kColumns - 1, kRows - 1), {0, 1000, 0}}};
  for (int i = 0; i < kColumns; ++i) l.push_back({2, finNode(i, kRows - 1), {0, 0, -1000}});
  return l;
}

// The T-file of a first-level piece: NODES with their coordinates, BEAMS with their GUNIVEC
// numbers, clamped and retained nodes and node forces.
std::string piece(const std::map<int, Vector>& nodes, const std::vector<std::array<int, 3>>& beams,
                  const std::vector<int>& clamped, const std::vector<int>& retained, const std::vector<Load>& loads) {
  std::string t;
  card(t, "IDENT", {1, 1, 1, 0});
  for (const auto& [n, x] : nodes) card(t, "GNODE", {double(n), double(n), 6, 123456});
  for (const auto& [n, x] : nodes) card(t, "GCOORD", {double(n), x[0], x[1], x[2]});
  for (std::size_t e = 1; e <= beams.size(); ++e)
    card(t, "GELMNT1", {double(e), double(e), 15, 0, double(beams[e - 1][0]), double(beams[e - 1][1]), 0, 0});
  for (std::size_t e = 1; e <= beams.size(); ++e)
    card(t, "GELREF1", {double(e), 1, 0, 0, 0, 0, 0, 0, 1, 0, 0, double(beams[e - 1][2])});
  for (int n : clamped) card(t, "BNBCD", {double(n), 6, 1, 1, 1, 1, 1, 1});
  for (int n : retained) card(t, "BNBCD", {double(n), 6, 4, 4, 4, 4, 4, 4});
  card(t, "MISOSEL", {1, 2.0e11, 0.3, 7.85e3});
  card(t, "GBEAMG", {1, 0, 1.0e-2, 2.0e-5, 1.0e-5, 1.0e-5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  card(t, "GUNIVEC", {1, 0, 1, 0});
  card(t, "GUNIVEC", {2, 1, 0, 0});
  for (const auto& l : loads)
    card(t, "BNLOAD", {double(l.lc), 0, 0, 0, double(l.node), 6, l.force[0], l.force[1], l.force[2], 0, 0, 0});
  return t + "IEND\n";
}

void writeFile(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// The two model folders under ROOT: "placed" (the fin and the top that places it four times)
// and "one" (the four fins in one piece).
void writeModels(const fs::path& root) {
  fs::create_directories(root / "placed");
  fs::create_directories(root / "one");
  std::map<int, Vector> fin;
  for (int k = 0; k < kRows; ++k)
    for (int i = 0; i < kColumns; ++i) fin[finNode(i, k)] = {double(i), 0, double(k)};
  std::vector<std::array<int, 3>> beams;
  for (const auto& [a, b] : finBeams()) beams.push_back({a, b, 1});
  std::vector<int> clamped, retained;
  for (int i = 0; i < kColumns; ++i) clamped.push_back(finNode(i, 0));
  for (int k = 1; k < kRows; ++k) retained.push_back(finNode(0, k));
  writeFile(root / "placed" / "T1.FEM", piece(fin, beams, clamped, retained, finLoads()));
  std::string top;
  card(top, "IDENT", {2, 2, 1, 0});
  for (int k = 1; k < kRows; ++k) card(top, "GNODE", {double(k), double(k), 6, 123456});
  for (int k = 1; k < kRows; ++k) card(top, "GCOORD", {double(k), 0, 0, double(k)});
  for (int q = 0; q < 4; ++q) {
    // GELMNT2: number, type, A = Rᵀ column by column (words 5-13), no offset, the column nodes.
    const Vector ex = turned(q, {1, 0, 0}), ey = turned(q, {0, 1, 0});
    std::vector<double> w = {double(q + 1), 0, 1, 0, ex[0], ey[0], 0, ex[1], ey[1], 0, 0, 0, 1, 0, 0, 0, kRows - 1};
    for (int k = 1; k < kRows; ++k) w.push_back(k);
    card(top, "GELMNT2", w);
  }
  for (int lc = 1; lc <= 2; ++lc)
    for (int q = 1; q <= 4; ++q) card(top, "BSELL", {double(lc), double(q), 0, 0, double(lc), 1.0});
  writeFile(root / "placed" / "T2.FEM", top + "IEND\n");
  writeFile(root / "placed" / "PELMOX.INP", "HEAD Four placed fins\nSOLM    1\nITOP    2\nRETR    3    3\nZ\n");
  // One piece: the column node of row k is k + 1, node (i, k) of fin q (i >= 1) follows them.
  auto node = [](int q, int n) {
    const int k = (n - 1) / kColumns, i = (n - 1) % kColumns;
    return i == 0 ? k + 1 : kRows + q * (kColumns - 1) * kRows + k * (kColumns - 1) + i;
  };
  std::map<int, Vector> all;
  std::vector<std::array<int, 3>> allBeams;
  std::vector<int> allClamped;
  std::map<std::pair<int, int>, Vector> forces;
  for (int q = 0; q < 4; ++q) {
    for (const auto& [n, x] : fin) all[node(q, n)] = turned(q, x);
    for (const auto& [a, b] : finBeams()) {
      const bool girder = fin[a][2] == fin[b][2];
      allBeams.push_back({node(q, a), node(q, b), girder && q % 2 == 1 ? 2 : 1});
    }
    for (int i = 0; i < kColumns; ++i)
      if (q == 0 || i > 0) allClamped.push_back(node(q, finNode(i, 0)));
    for (const auto& l : finLoads()) {
      auto& f = forces[{l.lc, node(q, l.node)}];
      const Vector t = turned(q, l.force);
      for (int j = 0; j < 3; ++j) f[j] += t[j];
    }
  }
  std::vector<Load> allLoads;
  for (const auto& [key, f] : forces) allLoads.push_back({key.first, key.second, f});
  writeFile(root / "one" / "T1.FEM", piece(all, allBeams, allClamped, {}, allLoads));
  writeFile(root / "one" / "PELMOX.INP", "HEAD Four fins in one piece\nSOLM    1\nITOP    1\nRETR    3    3\nZ\n");
}

void BM_PlacedFinsAgainstOnePiece(benchmark::State& state) {
  const fs::path root = fs::temp_directory_path() / ("pelmox-placed-bench-" + std::to_string(getpid()));
  writeModels(root);
  double one = 0, placed = 0;
  pelmox::bench::alternatedRuns(state, root, root / "one", root / "placed", one, placed);
  fs::remove_all(root);
  const double n = double(state.iterations());
  if (n > 0 && one > 0) {
    state.counters["onePiece_s"] = one / n;
    state.counters["placed_s"] = placed / n;
    state.counters["ratio_placed"] = placed / one;
    state.counters["freedoms"] = 6.0 * (4 * (kColumns - 1) * kRows + kRows);
  }
}
BENCHMARK(BM_PlacedFinsAgainstOnePiece)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(4);

}  // namespace
