// Elimination tree, postorder and factor counts against a brute-force symbolic elimination of
// the same graph, and the closed forms of a graph without edges and of a complete graph.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <vector>

#include "ordering_fixture.hpp"
#include "solver/ordering/elimination_tree.hpp"

namespace pelmox {
namespace {

// Compressed adjacency of a graph given as neighbour sets, with every edge listed twice on
// one side when DOUBLE (a repeated neighbour is harmless).
struct Graph {
  std::vector<Int4> XADJ{1}, ADJNCY;
  Graph(const std::vector<std::set<Int4>>& adj, bool twice = false) {
    for (size_t v = 1; v < adj.size(); ++v) {
      for (Int4 u : adj[v]) {
        ADJNCY.push_back(u);
        if (twice) ADJNCY.push_back(u);
      }
      XADJ.push_back(static_cast<Int4>(ADJNCY.size()) + 1);
    }
    ADJNCY.push_back(0);
  }
};

struct Counts {
  std::vector<Int4> perm, invp, colcnt, rowcnt;
  Int nlnz = -1;
};

Counts etreeCounts(const std::vector<std::set<Int4>>& adj, std::vector<Int4> perm,
                   bool twice = false) {
  const Int4 n = static_cast<Int4>(perm.size());
  Graph g(adj, twice);
  Counts c;
  c.invp.assign(n, 0);
  for (Int4 k = 1; k <= n; ++k) c.invp[perm[k - 1] - 1] = k;
  c.perm = perm;
  c.colcnt.assign(n + 1, -1);
  c.rowcnt.assign(n + 1, -1);
  std::vector<Int4> level(n + 2, -1), iw(7 * n + 3, -1);
  QFX_ETREE_COUNTS(n, 0, g.XADJ.data(), g.ADJNCY.data(), c.perm.data(), c.invp.data(),
                   c.colcnt.data(), c.nlnz, c.rowcnt.data(), level.data(), 0, iw.data());
  c.colcnt.resize(n);
  c.rowcnt.resize(n);
  return c;
}

// The postorder the tree stage gives: the tree of the highest root first, children taken in
// increasing order, each position numbered when its subtree is done.
std::vector<Int4> expectedPostorder(const std::vector<Int4>& parent, Int4 n) {
  std::vector<std::vector<Int4>> children(n + 1);
  std::vector<Int4> roots;
  for (Int4 k = 1; k <= n; ++k) {
    if (parent[k] == 0) roots.push_back(k);
    else children[parent[k]].push_back(k);
  }
  std::vector<Int4> order;  // positions in postorder
  std::function<void(Int4)> visit = [&](Int4 k) {
    for (Int4 c : children[k]) visit(c);
    order.push_back(k);
  };
  for (auto r = roots.rbegin(); r != roots.rend(); ++r) visit(*r);
  return order;
}

TEST(EliminationTree, MatchesSymbolicEliminationOnRandomGraphs) {
  std::mt19937 rng(34);
  for (int trial = 0; trial < 20; ++trial) {
    const Int4 n = std::uniform_int_distribution<Int4>(1, 30)(rng);
    const double density = std::uniform_real_distribution<double>(0.0, 0.3)(rng);
    std::vector<std::set<Int4>> adj(n + 1);
    for (Int4 a = 1; a <= n; ++a)
      for (Int4 b = a + 1; b <= n; ++b)
        if (std::bernoulli_distribution(density)(rng)) {
          adj[a].insert(b);
          adj[b].insert(a);
        }
    std::vector<Int4> perm(n);
    std::iota(perm.begin(), perm.end(), 1);
    std::shuffle(perm.begin(), perm.end(), rng);

    // Brute force in the given order gives the tree; its postorder is the expected new order.
    const auto before = testing::symbolicFactor(adj, perm);
    std::vector<Int4> expectedPerm;
    for (Int4 k : expectedPostorder(before.parent, n)) expectedPerm.push_back(perm[k - 1]);
    // Brute force in the new order gives the counts per new position.
    const auto after = testing::symbolicFactor(adj, expectedPerm);

    for (bool twice : {false, true}) {
      const Counts c = etreeCounts(adj, perm, twice);
      const std::string what = "trial " + std::to_string(trial) + (twice ? " (doubled)" : "");
      ASSERT_EQ(c.perm, expectedPerm) << what;
      EXPECT_TRUE(testing::isPermutationWithInverse(c.perm, c.invp)) << what;
      EXPECT_EQ(c.colcnt, std::vector<Int4>(after.colcnt.begin() + 1, after.colcnt.end())) << what;
      EXPECT_EQ(c.rowcnt, std::vector<Int4>(after.rowcnt.begin() + 1, after.rowcnt.end())) << what;
      EXPECT_EQ(c.nlnz, after.nnz) << what;
    }
    // The tree stage alone leaves the parents in the new numbering.
    Graph g(adj);
    std::vector<Int4> p = perm, ip(n), par(n), child(n), sib(n), post(n);
    for (Int4 k = 1; k <= n; ++k) ip[perm[k - 1] - 1] = k;
    QFX_ETREE_REORDER(n, g.XADJ.data(), g.ADJNCY.data(), p.data(), ip.data(), par.data(),
                      child.data(), sib.data(), post.data());
    EXPECT_EQ(par, std::vector<Int4>(after.parent.begin() + 1, after.parent.end()))
        << "trial " << trial;
  }
}

TEST(EliminationTree, GraphWithoutEdgesReversesTheOrder) {
  const Int4 n = 6;
  std::vector<std::set<Int4>> adj(n + 1);
  Graph g(adj);
  std::vector<Int4> perm{3, 1, 6, 2, 5, 4}, invp(n), par(n), child(n), sib(n), post(n);
  for (Int4 k = 1; k <= n; ++k) invp[perm[k - 1] - 1] = k;
  QFX_ETREE_REORDER(n, g.XADJ.data(), g.ADJNCY.data(), perm.data(), invp.data(), par.data(),
                    child.data(), sib.data(), post.data());
  for (Int4 k = 1; k <= n; ++k) EXPECT_EQ(post[k - 1], n - k + 1) << "POSTNUM(" << k << ")";
  EXPECT_EQ(perm, (std::vector<Int4>{4, 5, 2, 6, 1, 3}));
  const Counts c = etreeCounts(adj, {3, 1, 6, 2, 5, 4});
  EXPECT_EQ(c.colcnt, std::vector<Int4>(n, 1));
  EXPECT_EQ(c.nlnz, n);
}

TEST(EliminationTree, CompleteGraphIsOneChain) {
  const Int4 n = 7;
  std::vector<std::set<Int4>> adj(n + 1);
  for (Int4 a = 1; a <= n; ++a)
    for (Int4 b = 1; b <= n; ++b)
      if (a != b) adj[a].insert(b);
  const Counts c = etreeCounts(adj, {2, 7, 1, 5, 3, 6, 4});
  for (Int4 k = 1; k <= n; ++k) {
    EXPECT_EQ(c.colcnt[k - 1], n - k + 1) << "COLCNT(" << k << ")";
    EXPECT_EQ(c.rowcnt[k - 1], k) << "ROWCNT(" << k << ")";
  }
  EXPECT_EQ(c.nlnz, n * (n + 1) / 2);
  EXPECT_EQ(c.perm, (std::vector<Int4>{2, 7, 1, 5, 3, 6, 4}));  // a chain is its own postorder
}

TEST(EliminationTree, SingleNodeAndNoNode) {
  const Counts one = etreeCounts(std::vector<std::set<Int4>>(2), {1});
  EXPECT_EQ(one.colcnt, std::vector<Int4>{1});
  EXPECT_EQ(one.nlnz, 1);
  Int nlnz = -1;
  QFX_COLUMN_COUNTS(0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nlnz,
                    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(nlnz, 0);
}

}  // namespace
}  // namespace pelmox
