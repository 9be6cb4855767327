// Multilevel vertex separator of the nested dissection, on graphs whose best balanced
// separator is known by hand: a k x k grid with 9-point neighbours is cut best by one grid
// line of k nodes (a corner cut needs two diagonals or an L of about 2 x 0.6k nodes), a
// k x k x k lattice with all 26 neighbours by one plane of k^2 nodes (so is a grid whose lists
// name every neighbour twice), a path by one node, and two equal grids without a joining edge
// need no separator at all. A 5-point grid, which
// a diagonal of fewer than k nodes may cut within the balance, is held to one grid line. Every case
// checks what a dissection relies on: sides 0 and 1 and separator 2 only, no edge from side 0
// to side 1, both sides within the balance, the returned weight equal to the separator's,
// and the same answer on a second call.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "solver/ordering/multilevel_separator.hpp"

namespace pelmox {
namespace {

struct TestGraph {
  std::vector<Int4> xadj{0}, adjncy, vwgt;
  Int4 n() const { return Int4(vwgt.size()); }
  SeparatorGraph view() const { return {n(), xadj.data(), adjncy.data(), nullptr, vwgt.data()}; }
};

// A lattice of size nx x ny x nz (nz = 1: a grid); REACH 1 joins the axis neighbours only,
// REACH 2 every neighbour within one step on each axis. OFFSET shifts the node numbers, so
// that several lattices can share one graph.
void addLattice(TestGraph& g, Int4 nx, Int4 ny, Int4 nz, int reach, Int4 weight) {
  const Int4 offset = g.n();
  for (Int4 z = 0; z < nz; ++z)
    for (Int4 y = 0; y < ny; ++y)
      for (Int4 x = 0; x < nx; ++x) {
        for (Int4 dz = -1; dz <= 1; ++dz)
          for (Int4 dy = -1; dy <= 1; ++dy)
            for (Int4 dx = -1; dx <= 1; ++dx) {
              const int steps = (dx != 0) + (dy != 0) + (dz != 0);
              if (steps == 0 || (reach == 1 && steps > 1)) continue;
              const Int4 X = x + dx, Y = y + dy, Z = z + dz;
              if (X < 0 || Y < 0 || Z < 0 || X >= nx || Y >= ny || Z >= nz) continue;
              g.adjncy.push_back(offset + (Z * ny + Y) * nx + X);
            }
        g.xadj.push_back(Int4(g.adjncy.size()));
        g.vwgt.push_back(weight);
      }
}

struct Case {
  std::string name;
  TestGraph graph;
  Int4 best;       // the lightest balanced separator, by hand (0: not known)
  Int4 most;       // the separator found weighs at most this
};

std::vector<Case> cases() {
  std::vector<Case> c;
  auto lattice = [](Int4 nx, Int4 ny, Int4 nz, int reach, Int4 w) {
    TestGraph g;
    addLattice(g, nx, ny, nz, reach, w);
    return g;
  };
  // A grid line of 31 (41, 61) nodes of weight 3 (6).
  c.push_back({"grid 31x31, 5-point", lattice(31, 31, 1, 1, 3), 0, 31 * 3});
  c.push_back({"grid 41x41, 9-point", lattice(41, 41, 1, 2, 6), 41 * 6, 44 * 6});
  c.push_back({"grid 61x61, 9-point", lattice(61, 61, 1, 2, 6), 61 * 6, 65 * 6});
  // A plane of 15 x 15 (21 x 21) nodes of weight 3: large enough for several separators
  // made on a shared coarsening.
  c.push_back({"cube 15^3, 27-point", lattice(15, 15, 15, 2, 3), 15 * 15 * 3, 15 * 16 * 3});
  c.push_back({"cube 21^3, 27-point", lattice(21, 21, 21, 2, 3), 21 * 21 * 3, 21 * 22 * 3});
  // The 41 x 41 grid again with every neighbour listed twice (a caller's lists may repeat an
  // edge): a vertex must move once however often its neighbours name it.
  TestGraph twice = lattice(41, 41, 1, 2, 6), listed;
  for (Int4 v = 0; v < twice.n(); ++v) {
    for (int copy = 0; copy < 2; ++copy)
      for (Int4 j = twice.xadj[std::size_t(v)]; j < twice.xadj[std::size_t(v) + 1]; ++j)
        listed.adjncy.push_back(twice.adjncy[std::size_t(j)]);
    listed.xadj.push_back(Int4(listed.adjncy.size()));
    listed.vwgt.push_back(twice.vwgt[std::size_t(v)]);
  }
  c.push_back({"grid 41x41, 9-point, neighbours listed twice", listed, 41 * 6, 44 * 6});
  // Two equal grids that nothing joins: the split is the two grids.
  TestGraph two;
  addLattice(two, 12, 12, 1, 2, 2);
  addLattice(two, 12, 12, 1, 2, 2);
  c.push_back({"two 12x12 grids", two, 0, 0});
  // A path of 101 nodes: one node in the middle.
  c.push_back({"path of 101", lattice(101, 1, 1, 1, 1), 1, 1});
  return c;
}

TEST(MultilevelSeparator, KnownGraphsGetValidBalancedSeparatorsNearTheBest) {
  for (const bool heavyEdge : {true, false}) {
    for (const Case& k : cases()) {
      SCOPED_TRACE(k.name + (heavyEdge ? ", heavy-edge matching" : ", random matching"));
      SeparatorControl control;
      control.heavyEdge = heavyEdge;
      MultilevelSeparator separator(control);
      const TestGraph& g = k.graph;
      std::vector<Int4> where(std::size_t(g.n()), -1);
      const Int4 weight = separator.split(g.view(), where.data());

      Int4 pw[3] = {0, 0, 0};
      for (Int4 v = 0; v < g.n(); ++v) {
        const Int4 s = where[std::size_t(v)];
        ASSERT_TRUE(s >= 0 && s <= 2) << "vertex " << v << " on side " << s;
        pw[s] += g.vwgt[std::size_t(v)];
        for (Int4 j = g.xadj[std::size_t(v)]; j < g.xadj[std::size_t(v) + 1]; ++j) {
          const Int4 s2 = where[std::size_t(g.adjncy[std::size_t(j)])];
          ASSERT_FALSE(s != 2 && s2 != 2 && s != s2) << "edge " << v << "-" << g.adjncy[std::size_t(j)];
        }
      }
      EXPECT_EQ(weight, pw[2]);
      const double total = pw[0] + pw[1] + pw[2];
      EXPECT_LE(std::max(pw[0], pw[1]), control.balance * 0.5 * total);
      EXPECT_GT(std::min(pw[0], pw[1]), 0);
      EXPECT_GE(weight, k.best);
      EXPECT_LE(weight, k.most) << "sides " << pw[0] << " and " << pw[1];

      // The same separator again, from the same object and from a fresh one.
      std::vector<Int4> again(where.size(), -1), fresh(where.size(), -1);
      separator.split(g.view(), again.data());
      MultilevelSeparator(control).split(g.view(), fresh.data());
      EXPECT_EQ(again, where);
      EXPECT_EQ(fresh, where);
    }
  }
}

TEST(MultilevelSeparator, EqualVertexWeightsGiveTheSidesOfTheGeneralRefinement) {
  // The refinement of a graph whose vertices weigh the same adds a constant instead of each
  // neighbour's weight; with that path switched off the same graph goes through the general
  // one. Every vertex's side must agree, on the cases above (weights 1, 2, 3 and 6: the finest
  // level takes the equal path, the coarse ones the general) and on a cube whose middle plane
  // weighs more, where only one way exists and the switch must change nothing.
  std::vector<Case> all = cases();
  TestGraph mixed;
  addLattice(mixed, 14, 14, 14, 2, 3);
  for (Int4 v = 0; v < mixed.n(); ++v)
    if ((v / 14) % 14 == 7) mixed.vwgt[std::size_t(v)] = 5;
  all.push_back({"cube 14^3, heavier middle plane", mixed, 0, 0});
  for (const bool heavyEdge : {true, false}) {
    for (const Case& k : all) {
      SCOPED_TRACE(k.name + (heavyEdge ? ", heavy-edge matching" : ", random matching"));
      std::vector<Int4> sides[2];
      Int4 weights[2] = {0, 0};
      for (const bool equal : {true, false}) {
        SeparatorControl control;
        control.heavyEdge = heavyEdge;
        control.equalWeights = equal;
        sides[equal].assign(std::size_t(k.graph.n()), -1);
        weights[equal] = MultilevelSeparator(control).split(k.graph.view(), sides[equal].data());
      }
      EXPECT_EQ(weights[1], weights[0]);
      EXPECT_EQ(sides[1], sides[0]);
    }
  }
}

TEST(MultilevelSeparator, EdgeWeightsSteerTheCoarseningButNotTheValidity) {
  // A k x k grid whose edges across the middle column pair weigh W. Heavy edges (50) are
  // matched first, so the middle pairs merge; free edges (0) invite the cut to run along them,
  // and the separator must still hold a node of every edge there, weightless or not. The large
  // grids take the path of several separators on a shared coarsening.
  struct WeightCase {
    const char* name;
    Int4 k, w;
  };
  const WeightCase weightCases[] = {{"20x20, heavy middle", 20, 50}, {"50x50, heavy middle", 50, 50},
                                    {"20x20, free middle", 20, 0}, {"50x50, free middle", 50, 0}};
  for (const WeightCase& c : weightCases) {
    SCOPED_TRACE(c.name);
    TestGraph g;
    addLattice(g, c.k, c.k, 1, 1, 1);
    const Int4 mid = c.k / 2 - 1;
    std::vector<Int4> adjwgt(g.adjncy.size(), 1);
    for (Int4 v = 0; v < g.n(); ++v)
      for (Int4 j = g.xadj[std::size_t(v)]; j < g.xadj[std::size_t(v) + 1]; ++j) {
        const Int4 u = g.adjncy[std::size_t(j)];
        if ((v % c.k == mid && u == v + 1) || (v % c.k == mid + 1 && u == v - 1))
          adjwgt[std::size_t(j)] = c.w;
      }
    SeparatorGraph view = g.view();
    view.adjwgt = adjwgt.data();
    MultilevelSeparator separator(SeparatorControl{});
    std::vector<Int4> where(std::size_t(g.n()), -1);
    const Int4 weight = separator.split(view, where.data());
    Int4 count = 0;
    for (Int4 v = 0; v < g.n(); ++v) {
      count += where[std::size_t(v)] == 2;
      for (Int4 j = g.xadj[std::size_t(v)]; j < g.xadj[std::size_t(v) + 1]; ++j) {
        const Int4 a = where[std::size_t(v)], b = where[std::size_t(g.adjncy[std::size_t(j)])];
        ASSERT_FALSE(a != 2 && b != 2 && a != b) << "edge " << v << "-" << g.adjncy[std::size_t(j)];
      }
    }
    EXPECT_EQ(weight, count);
    EXPECT_LE(weight, c.k);  // a grid line
  }
}

}  // namespace
}  // namespace pelmox
