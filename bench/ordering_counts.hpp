// Fill and flops of a node ordering counted from its elimination tree, and the ordering
// problems of the solver benchmarks (HEX8 cubes, a shell grid) with METIS 5's nested dissection
// as their reference: shared by the ordering benchmark and the solver scorecard.
#pragma once

#include <algorithm>
#include <chrono>
#include <numeric>
#include <utility>
#include <vector>

#include "../tests/common/hex8_cube.hpp"
#include "../tests/solver/ordering_fixture.hpp"
#include "deps/metis_adapter.hpp"
#include "solver/ordering/elimination_tree.hpp"
#include "solver/ordering/renumbering_dispatch.hpp"

namespace pelmox::bench {

struct FactorCounts {
  double nnz = 0.0;
  double flops = 0.0;
};

// The one counting routine: the elimination tree of the order, the equation weight of every
// node column from its row subtrees, then every equation column of the node.
inline FactorCounts countFactor(Int4 n, const std::vector<Int4>& xadj, const std::vector<Int4>& adjncy,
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

inline Problem makeProblem(testing::Mesh mesh, std::vector<Int4> labels = {}) {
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
    const auto t0 = std::chrono::steady_clock::now();
    METIS_NodeWND(&n, p.xadj.data(), p.adjncy.data(), p.weight.data(), &numflag, options,
                  perm.data(), iperm.data());
    p.metisSeconds =
        std::min(p.metisSeconds, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  }
  p.metis = countFactor(n, p.xadj, p.adjncy, p.weight, perm);
  return p;
}

inline testing::Mesh cubeMesh(int edge) {
  const auto c = testing::makeHex8Cube(edge);
  return {c.nnode, c.elements, c.equations};
}

inline testing::Mesh shellGrid(int g) {
  testing::Mesh m{(g + 1) * (g + 1), {}, std::vector<Int4>((g + 1) * (g + 1), 6)};
  for (int j = 0; j < g; ++j)
    for (int i = 0; i < g; ++i) {
      const Int4 a = j * (g + 1) + i + 1;
      m.elements.push_back({a, a + 1, a + g + 2, a + g + 1});
    }
  return m;
}

// The solver's renumbering OPTION of problem P: its counts; SECONDS gets the renumbering's time
// and FLAG its flag (0 on success).
inline FactorCounts orderedCounts(const Problem& p, Int option, double& seconds, Int4& flag) {
  const auto& l = p.lists;
  const bool labelled = !p.labels.empty();
  Int iwlen = 3 * Int{l.nelem} + 8 * Int{l.nnode} + 2 * Int{l.nelnod} + l.neq + 1;
  if (!labelled) iwlen += static_cast<Int>(p.adjncy.size()) - 1 + 2 * Int{l.nnode} + 4;
  testing::Lists lists = l;
  std::vector<Int4> perm(l.nnode), iw(iwlen);
  std::iota(perm.begin(), perm.end(), 1);
  std::vector<Int4> nodsep = labelled ? p.labels : std::vector<Int4>(l.nnode, 0);
  RenumberingRequest r = testing::requestFor(lists, perm, nodsep, iw, iwlen);
  Int order = option;
  const auto t0 = std::chrono::steady_clock::now();
  flag = renumberByOption(r, order).flag;
  seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  return flag == 0 ? countFactor(l.nnode, p.xadj, p.adjncy, p.weight, perm) : FactorCounts{};
}

}  // namespace pelmox::bench
