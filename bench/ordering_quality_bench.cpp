// Quality and speed of the solver's node orderings against METIS 5's own nested dissection
// (METIS_NodeND with equation weights on the node graph) on clamped HEX8 cubes, a shell grid
// and a cube with a retained face (labelled path, reported without a reference). For every
// order one routine counts the factor by equation columns: nnz(L) = sum of c and flops = sum
// of c^2, c the entries of an equation column, diagonal included. The counters give each
// option's counts and time, and their ratios to METIS's (nnz_x, flops_x, time_x).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "../tests/common/hex8_cube.hpp"
#include "../tests/solver/ordering_fixture.hpp"
#include "deps/metis_adapter.hpp"
#include "solver/ordering/elimination_tree.hpp"
#include "solver/ordering/renumbering_dispatch.hpp"

namespace pelmox {
namespace {

using Clock = std::chrono::steady_clock;

struct FactorCounts {
  double nnz = 0.0;
  double flops = 0.0;
};

// The one counting routine: the elimination tree of the order, the equation weight of every
// node column from its row subtrees, then every equation column of the node.
FactorCounts countFactor(Int4 n, const std::vector<Int4>& xadj, const std::vector<Int4>& adjncy,
                         const std::vector<Int4>& weight, const std::vector<Int4>& perm) {
  std::vector<Int4> invp(n), parent(n), ancestor(n), mark(n + 1, 0);
  for (Int4 k = 1; k <= n; ++k) invp[perm[k - 1] - 1] = k;
  QFX_ETREE(n, xadj.data(), adjncy.data(), perm.data(), invp.data(), parent.data(),
            ancestor.data());
  std::vector<double> colWeight(n + 1, 0.0);
  for (Int4 i = 1; i <= n; ++i) {
    const Int4 node = perm[i - 1];
    colWeight[i] += weight[node - 1];
    mark[i] = i;
    for (Int4 t = xadj[node - 1]; t < xadj[node]; ++t) {
      for (Int4 v = invp[adjncy[t - 1] - 1]; v < i && mark[v] != i; v = parent[v - 1]) {
        mark[v] = i;
        colWeight[v] += weight[node - 1];
      }
    }
  }
  FactorCounts c;
  for (Int4 k = 1; k <= n; ++k) {
    const Int4 w = weight[perm[k - 1] - 1];
    for (Int4 j = 0; j < w; ++j) {
      const double cj = colWeight[k] - j;
      c.nnz += cj;
      c.flops += cj * cj;
    }
  }
  return c;
}

// A model with its element-node lists, node graph, weights and METIS reference.
struct Problem {
  testing::Mesh mesh;
  testing::Lists lists;
  std::vector<Int4> xadj, adjncy, weight, labels;
  FactorCounts metis;
  double metisSeconds = 0.0;
  Int freedoms = 0;
};

Problem makeProblem(testing::Mesh mesh, std::vector<Int4> labels = {}) {
  Problem p;
  p.mesh = std::move(mesh);
  p.lists = testing::makeLists(p.mesh);
  p.labels = std::move(labels);
  const auto adj = testing::adjacency(p.mesh);
  p.xadj.push_back(1);
  for (Int4 v = 1; v <= p.mesh.nnode; ++v) {
    for (Int4 u : adj[v]) p.adjncy.push_back(u);
    p.xadj.push_back(static_cast<Int4>(p.adjncy.size()) + 1);
  }
  p.adjncy.push_back(0);
  p.weight = p.mesh.equations;
  p.freedoms = p.lists.neq;
  int n = p.mesh.nnode, numflag = 1, options[8] = {0};
  std::vector<Int4> perm(n), iperm(n);
  p.metisSeconds = 1e300;
  for (int rep = 0; rep < 3; ++rep) {
    const auto t0 = Clock::now();
    METIS_NodeWND(&n, p.xadj.data(), p.adjncy.data(), p.weight.data(), &numflag, options,
                  perm.data(), iperm.data());
    p.metisSeconds =
        std::min(p.metisSeconds, std::chrono::duration<double>(Clock::now() - t0).count());
  }
  p.metis = countFactor(n, p.xadj, p.adjncy, p.weight, perm);
  return p;
}

testing::Mesh cubeMesh(int edge) {
  const auto c = testing::makeHex8Cube(edge);
  return {c.nnode, c.elements, c.equations};
}

testing::Mesh shellGrid(int g) {
  testing::Mesh m{(g + 1) * (g + 1), {}, std::vector<Int4>((g + 1) * (g + 1), 6)};
  for (int j = 0; j < g; ++j)
    for (int i = 0; i < g; ++i) {
      const Int4 a = j * (g + 1) + i + 1;
      m.elements.push_back({a, a + 1, a + g + 2, a + g + 1});
    }
  return m;
}

// Problems are built on first use and kept for the run.
const Problem& problem(const std::string& name) {
  static std::map<std::string, std::unique_ptr<Problem>> cache;
  auto& slot = cache[name];
  if (!slot) {
    if (name == "shell200") {
      slot = std::make_unique<Problem>(makeProblem(shellGrid(200)));
    } else if (name == "cube20_retained") {
      const auto c = testing::makeHex8Cube(20);
      std::vector<Int4> labels(c.nnode, 0);
      for (Int4 v : c.retainedFace) labels[v - 1] = 1;
      slot = std::make_unique<Problem>(makeProblem(cubeMesh(20), labels));
    } else {
      slot = std::make_unique<Problem>(makeProblem(cubeMesh(std::stoi(name.substr(4)))));
    }
  }
  return *slot;
}

void orderingBench(benchmark::State& state, std::string name, Int option) {
  const Problem& p = problem(name);
  const auto& l = p.lists;
  const bool labelled = !p.labels.empty();
  Int iwlen = 3 * Int{l.nelem} + 8 * Int{l.nnode} + 2 * Int{l.nelnod} + l.neq + 1;
  if (!labelled) iwlen += static_cast<Int>(p.adjncy.size()) - 1 + 2 * Int{l.nnode} + 4;
  testing::Lists lists = l;
  std::vector<Int4> perm(l.nnode), nodsep, iw(iwlen);
  double seconds = 0.0;
  Int4 flag = 0;
  for (auto _ : state) {
    std::iota(perm.begin(), perm.end(), 1);
    nodsep = labelled ? p.labels : std::vector<Int4>(l.nnode, 0);
    RenumberingRequest r = testing::requestFor(lists, perm, nodsep, iw, iwlen);
    Int order = option;
    const auto t0 = Clock::now();
    flag = renumberByOption(r, order).flag;
    seconds += std::chrono::duration<double>(Clock::now() - t0).count();
  }
  if (flag != 0) {
    state.SkipWithError("the renumbering failed");
    return;
  }
  const FactorCounts c = countFactor(l.nnode, p.xadj, p.adjncy, p.weight, perm);
  state.counters["freedoms"] = static_cast<double>(p.freedoms);
  state.counters["nnz"] = c.nnz;
  state.counters["flops"] = c.flops;
  if (!labelled) {
    state.counters["nnz_x"] = c.nnz / p.metis.nnz;
    state.counters["flops_x"] = c.flops / p.metis.flops;
    state.counters["time_x"] = seconds / state.iterations() / p.metisSeconds;
  }
}

// The runs: every cube and the shell grid with options -1, 10, 110, 3, 40, 41 and 1000, the
// exact-fill options 2 and 20 below 30,000 freedoms, and the labelled cube with 1, 2 and 11.
const bool registered = [] {
  const std::vector<Int> common{-1, 10, 110, 3, 40, 41, 1000};
  auto add = [](const std::string& name, Int option) {
    benchmark::RegisterBenchmark(("Ordering/" + name + "/option:" + std::to_string(option)).c_str(),
                                 orderingBench, name, option)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
  };
  for (const std::string name : {"cube10", "cube20", "cube30", "cube43", "shell200"}) {
    for (Int option : common) add(name, option);
    if (name == "cube10" || name == "cube20")
      for (Int option : {2, 20}) add(name, option);
  }
  for (Int option : {1, 2, 11}) add("cube20_retained", option);
  return true;
}();

}  // namespace
}  // namespace pelmox
