// Nested-dissection ordering of a 30 x 30 grid (5-point stencil): a true permutation, the
// caller's graph unchanged, a top separator that disconnects the grid and carries its highest
// position, fill close to METIS's own ordering, repeatable, silent on standard output; and
// the separator lines and debug file at debug level 1.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "common/hex8_cube.hpp"
#include "common/temporary_folder.hpp"
#include "deps/metis_adapter.hpp"
#include "ordering_fixture.hpp"
#include "platform/units.hpp"
#include "solver/calls/solver_state.hpp"
#include "solver/ordering/graph_and_sort_utilities.hpp"
#include "solver/ordering/nested_dissection_entry.hpp"
#include "solver/ordering/node_adjacency_graph.hpp"

namespace pelmox {
namespace {

// k x k grid, 5-point neighbours, numbered from 1 row by row.
struct Grid {
  Int4 n = 0;
  std::vector<Int4> xadj, adjncy, vwgt;
  explicit Grid(Int4 k) : n(k * k) {
    xadj.push_back(1);
    for (Int4 r = 0; r < k; ++r)
      for (Int4 c = 0; c < k; ++c) {
        if (r > 0) adjncy.push_back((r - 1) * k + c + 1);
        if (c > 0) adjncy.push_back(r * k + c);
        if (c + 1 < k) adjncy.push_back(r * k + c + 2);
        if (r + 1 < k) adjncy.push_back((r + 1) * k + c + 1);
        xadj.push_back(Int4(adjncy.size()) + 1);
      }
    vwgt.assign(std::size_t(n), 3);
  }
};

// Entries of the Cholesky factor L (diagonal included) for the order PERM (1-based), by
// symbolic elimination: the structure of column j is its later neighbours merged with the
// structures of its children in the elimination tree.
long factorEntries(const Grid& g, const std::vector<Int4>& perm) {
  const Int4 n = g.n;
  std::vector<Int4> pos(static_cast<std::size_t>(n));
  for (Int4 k = 0; k < n; ++k) pos[std::size_t(perm[std::size_t(k)] - 1)] = k;
  std::vector<std::set<Int4>> cols(static_cast<std::size_t>(n));
  for (Int4 v = 0; v < n; ++v)
    for (Int4 p = g.xadj[std::size_t(v)]; p < g.xadj[std::size_t(v) + 1]; ++p) {
      const Int4 a = pos[std::size_t(v)], b = pos[std::size_t(g.adjncy[std::size_t(p - 1)] - 1)];
      if (b > a) cols[std::size_t(a)].insert(b);
    }
  long total = 0;
  for (Int4 j = 0; j < n; ++j) {
    auto& s = cols[std::size_t(j)];
    total += long(s.size()) + 1;
    if (s.empty()) continue;
    const Int4 parent = *s.begin();
    for (Int4 r : s)
      if (r != parent) cols[std::size_t(parent)].insert(r);
  }
  return total;
}

const Int4 kRnmOptions[9] = {1, 3, 1, 2, 0, 4, 200, 0, 1};

struct Ordering {
  std::vector<Int4> perm, invp, isep;
  Int4 status = 0;
};

Ordering order(Grid& g, const Int4* options) {
  Ordering o;
  o.perm.assign(std::size_t(g.n), 0);
  o.invp.assign(std::size_t(g.n), 0);
  o.isep.assign(std::size_t(g.n) + 1, 0);
  o.status = QFX_WINND(g.n, g.xadj.data(), g.adjncy.data(), g.vwgt.data(), 1, options,
                       o.perm.data(), o.invp.data(), o.isep.data());
  return o;
}

TEST(NestedDissection, GridOrderingIsSoundAndCloseToMetis) {
  resetQfxSolverState();
  Grid g(30);
  const Grid original = g;
  // Natural order: 1 + 2*29 + 870*31 entries by hand (band of 30 below the diagonal).
  std::vector<Int4> natural(900);
  for (Int4 k = 0; k < 900; ++k) natural[std::size_t(k)] = k + 1;
  ASSERT_EQ(factorEntries(g, natural), 27029);

  ::testing::internal::CaptureStdout();
  const Ordering o = order(g, kRnmOptions);
  const Ordering again = order(g, kRnmOptions);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  ASSERT_EQ(o.status, 0);
  EXPECT_EQ(g.xadj, original.xadj);
  EXPECT_EQ(g.adjncy, original.adjncy);
  EXPECT_EQ(o.perm, again.perm);
  EXPECT_EQ(o.isep, again.isep);
  for (Int4 k = 1; k <= g.n; ++k) ASSERT_EQ(o.invp[std::size_t(o.perm[std::size_t(k - 1)] - 1)], k);

  // The top separator: the nodes labelled with position N, which hold the last positions.
  std::vector<bool> removed(900, false);
  Int4 topCount = 0;
  for (Int4 i = 1; i <= g.n; ++i)
    if (o.isep[std::size_t(i)] == g.n) removed[std::size_t(i - 1)] = true, ++topCount;
  ASSERT_GT(topCount, 0);
  EXPECT_LE(topCount, 60);
  for (Int4 i = 1; i <= g.n; ++i) {
    if (removed[std::size_t(i - 1)]) {
      EXPECT_GT(o.invp[std::size_t(i - 1)], g.n - topCount);
    }
  }
  // Without it the grid falls apart into at least two pieces.
  std::vector<int> comp(900, -1);
  int pieces = 0;
  for (Int4 s = 0; s < 900; ++s) {
    if (removed[std::size_t(s)] || comp[std::size_t(s)] >= 0) continue;
    std::vector<Int4> stack{s};
    comp[std::size_t(s)] = pieces;
    while (!stack.empty()) {
      const Int4 v = stack.back();
      stack.pop_back();
      for (Int4 p = g.xadj[std::size_t(v)]; p < g.xadj[std::size_t(v) + 1]; ++p) {
        const Int4 w = g.adjncy[std::size_t(p - 1)] - 1;
        if (!removed[std::size_t(w)] && comp[std::size_t(w)] < 0)
          comp[std::size_t(w)] = pieces, stack.push_back(w);
      }
    }
    ++pieces;
  }
  EXPECT_GE(pieces, 2);

  // Fill within 10 % of METIS's own nested dissection of the same graph.
  std::vector<Int4> mperm(900), minvp(900);
  int n = 900, numflag = 1, mopts[8] = {0};
  ASSERT_EQ(METIS_NodeND(&n, g.xadj.data(), g.adjncy.data(), &numflag, mopts, mperm.data(),
                         minvp.data()),
            0);
  const long ours = factorEntries(g, o.perm), metis = factorEntries(g, mperm);
  EXPECT_LE(double(ours), 1.1 * double(metis)) << "ours " << ours << " METIS " << metis;
  EXPECT_LT(ours, 27029 / 2);
  RecordProperty("factor_entries_ratio_to_metis", std::to_string(double(ours) / double(metis)));
}

// A lattice of k^D nodes (D = 2 or 3) with every neighbour within one step on each axis, as
// the nodes of a quadrilateral or hexahedral mesh see each other, numbered from 1.
Grid lattice(Int4 k, int dims, Int4 weight) {
  Grid g(1);
  const Int4 nz = dims == 3 ? k : 1;
  g.n = k * k * nz;
  g.xadj = {1};
  g.adjncy.clear();
  for (Int4 z = 0; z < nz; ++z)
    for (Int4 y = 0; y < k; ++y)
      for (Int4 x = 0; x < k; ++x) {
        for (Int4 dz = -1; dz <= 1; ++dz)
          for (Int4 dy = -1; dy <= 1; ++dy)
            for (Int4 dx = -1; dx <= 1; ++dx) {
              const Int4 X = x + dx, Y = y + dy, Z = z + dz;
              if ((dx == 0 && dy == 0 && dz == 0) || X < 0 || Y < 0 || Z < 0 || X >= k ||
                  Y >= k || Z >= nz)
                continue;
              g.adjncy.push_back((Z * k + Y) * k + X + 1);
            }
        g.xadj.push_back(Int4(g.adjncy.size()) + 1);
      }
  g.vwgt.assign(std::size_t(g.n), weight);
  return g;
}

TEST(NestedDissection, MeshGraphsAreOrderedAboutAsWellAsByMetis) {
  // Fill of the solver's own dissection against METIS's nested dissection of the same
  // weighted graph (METIS_NodeWND), counted by the same symbolic elimination.
  struct Case {
    const char* name;
    Grid graph;
    double most;  // ours / METIS at most
  };
  // Both are ordered with a few per cent less fill than METIS's (0.94 and 0.96 of it); more
  // than METIS's means a worse separator or a worse ordering of the small parts.
  const Case cases[] = {{"quadrilateral mesh 60 x 60", lattice(60, 2, 6), 1.0},
                        {"hexahedral mesh 14 x 14 x 14", lattice(14, 3, 3), 1.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    resetQfxSolverState();
    Grid g = c.graph;
    const Ordering o = order(g, kRnmOptions);
    ASSERT_EQ(o.status, 0);
    std::vector<Int4> mperm(std::size_t(g.n)), minvp(std::size_t(g.n));
    int n = g.n, numflag = 1, mopts[8] = {0};
    ASSERT_EQ(METIS_NodeWND(&n, g.xadj.data(), g.adjncy.data(), g.vwgt.data(), &numflag, mopts,
                            mperm.data(), minvp.data()),
              0);
    const long ours = factorEntries(g, o.perm), metis = factorEntries(g, mperm);
    EXPECT_LE(double(ours), c.most * double(metis)) << "ours " << ours << " METIS " << metis;
  }
}

// The node graph of the clamped HEX8 cube of edge 34 (35 x 35 x 34 nodes of three equations,
// all 26 neighbours, each list in the order its elements meet it) as the renumbering builds it.
// Its lightest balanced separator is one plane of 35 x 34 nodes, each half's one of 34 x 17
// and each quarter's one of 17 x 17: these large separators give most of the factor's flops,
// and the refinement of a separator must climb long enough to reach the planes (a climb that
// gives up after 300 idle moves leaves one half split by 714 nodes instead of 578).
TEST(NestedDissection, TopSeparatorsOfTheLargeCubeArePlanes) {
  const auto cube = testing::makeHex8Cube(34);
  testing::Lists l = testing::makeLists({cube.nnode, cube.elements, cube.equations});
  Int4 nadj = 0;
  std::vector<Int4> mark(std::size_t(l.nnode));
  QFX_COUNT_NEIGHBOURS(l.nnode, l.nelem, l.nelnod, l.XELNOD.data(), l.ELNOD.data(),
                       l.XNODEL.data(), l.NODEL.data(), nadj, mark.data());
  Grid g(1);
  g.n = l.nnode;
  g.xadj.assign(std::size_t(g.n) + 1, 0);
  g.adjncy.assign(std::size_t(nadj), 0);
  g.vwgt.assign(std::size_t(g.n), 0);
  QFX_BUILD_NODE_GRAPH(l.nnode, l.nelem, l.nelnod, l.XELNOD.data(), l.ELNOD.data(),
                       l.XNODEL.data(), l.NODEL.data(), g.xadj.data(), g.adjncy.data(),
                       mark.data());
  QFX_NODE_WEIGHTS(g.n, l.XNODES.data(), g.vwgt.data());
  resetQfxSolverState();
  const Ordering o = order(g, kRnmOptions);
  ASSERT_EQ(o.status, 0);
  // A separator's nodes share their highest position (ISEP): the top one ends at N, the
  // second side's at N - 1190, the first side's below the second side's 20,230 nodes.
  std::map<Int4, Int4> count;
  for (Int4 v = 0; v < g.n; ++v) ++count[o.isep[std::size_t(v) + 1]];
  const Int4 N = g.n, top = 35 * 34, half = 34 * 17, quarter = 17 * 17;
  const struct {
    const char* what;
    Int4 highest, nodes;
  } expected[] = {{"top", N, top},
                  {"second side's half", N - top, half},
                  {"first side's half", (N - top) / 2, half},
                  {"a quarter of the second side", N - top - half, quarter},
                  {"a quarter of the first side", (N - top) / 2 - half, quarter}};
  for (const auto& e : expected) EXPECT_EQ(count[e.highest], e.nodes) << e.what;
}

// A path of n nodes numbered in a scattered order (node of step s is (s * STRIDE) mod n + 1).
Grid scatteredPath(Int4 n, Int4 stride, Int4 weight) {
  Grid g(1);
  g.n = n;
  std::vector<std::vector<Int4>> adj(static_cast<std::size_t>(n));
  for (Int4 s = 0; s + 1 < n; ++s) {
    const Int4 a = (s * stride) % n, b = ((s + 1) * stride) % n;
    adj[std::size_t(a)].push_back(b + 1);
    adj[std::size_t(b)].push_back(a + 1);
  }
  g.xadj = {1};
  g.adjncy.clear();
  for (const auto& list : adj) {
    g.adjncy.insert(g.adjncy.end(), list.begin(), list.end());
    g.xadj.push_back(Int4(g.adjncy.size()) + 1);
  }
  g.vwgt.assign(std::size_t(n), weight);
  return g;
}

TEST(NestedDissection, SmallPartsAreOrderedAwayFromTheirBorder) {
  // A path is split by a separator node into two paths, each ordered by minimum degree. The
  // end next to the separator has the separator for a neighbour: ordered before the rest, it
  // would join its neighbour to the separator (one fill entry). Ordered from the far end, as
  // leaves first, the path fills nothing: its factor has n diagonal and n - 1 edge entries
  // (hand count), in a part of either size and at any weight.
  struct Case {
    const char* name;
    Int4 n, stride, weight;
  };
  const Case cases[] = {{"41 nodes of weight 1", 41, 17, 1},
                        {"151 nodes of weight 6", 151, 37, 6},
                        {"301 nodes of weight 3 (parts dissected again)", 301, 101, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    resetQfxSolverState();
    Grid g = scatteredPath(c.n, c.stride, c.weight);
    const Ordering o = order(g, kRnmOptions);
    ASSERT_EQ(o.status, 0);
    EXPECT_EQ(factorEntries(g, o.perm), 2L * c.n - 1);
  }
}

TEST(NestedDissection, SeparatorsAloneMatchTheFullOrdering) {
  // For a caller that orders the parts again: every separator node keeps its position and
  // ISEP, every part node stays within its part's block of positions (the block between the
  // separators it lies under, the same in both orderings), and the order is a permutation.
  for (const Int4 k : {Int4(30), Int4(70)}) {
    SCOPED_TRACE("grid " + std::to_string(k) + " x " + std::to_string(k));
    resetQfxSolverState();
    Grid g(k);
    const Ordering full = order(g, kRnmOptions);
    ASSERT_EQ(full.status, 0);
    Ordering bare;
    bare.perm.assign(std::size_t(g.n), 0);
    bare.invp.assign(std::size_t(g.n), 0);
    bare.isep.assign(std::size_t(g.n) + 1, 0);
    ASSERT_EQ(nestedDissectionSeparators(g.n, g.xadj.data(), g.adjncy.data(), g.vwgt.data(), 1,
                                         kRnmOptions, bare.perm.data(), bare.invp.data(),
                                         bare.isep.data()),
              0);
    EXPECT_EQ(bare.isep, full.isep);
    std::vector<Int4> sorted = bare.perm;
    std::sort(sorted.begin(), sorted.end());
    for (Int4 i = 0; i < g.n; ++i) ASSERT_EQ(sorted[std::size_t(i)], i + 1);
    // Positions in full order of the separators' nodes; the part nodes between two of them
    // (by position) form one block in both orderings.
    std::vector<char> separatorAt(std::size_t(g.n) + 1, 0);
    for (Int4 v = 0; v < g.n; ++v)
      if (full.isep[std::size_t(v) + 1] > 0)
        separatorAt[std::size_t(full.invp[std::size_t(v)])] = 1;
    Int4 parts = 0;
    std::vector<Int4> blockOf(std::size_t(g.n) + 1, 0);
    for (Int4 p = 1; p <= g.n; ++p) {
      if (!separatorAt[std::size_t(p)] && (p == 1 || separatorAt[std::size_t(p) - 1])) ++parts;
      blockOf[std::size_t(p)] = separatorAt[std::size_t(p)] ? 0 : parts;
    }
    for (Int4 v = 0; v < g.n; ++v) {
      const Int4 a = full.invp[std::size_t(v)], b = bare.invp[std::size_t(v)];
      if (full.isep[std::size_t(v) + 1] > 0) {
        EXPECT_EQ(b, a) << "separator node " << v + 1;
      } else {
        EXPECT_EQ(blockOf[std::size_t(b)], blockOf[std::size_t(a)]) << "node " << v + 1;
      }
    }
  }
}

TEST(NestedDissection, SmallGraphIsBisectedOnceAndDebugOutputGoesToFiles) {
  testing::TemporaryFolder folder("pelmox_winnd_", testing::TemporaryFolder::Enter::Yes);
  resetQfxSolverState();
  UnitOpen spec;
  spec.file = "print.txt";
  spec.status = OpenStatus::Replace;
  ASSERT_EQ(openUnit(41, spec), 0);
  qfxState.INFO(50) = 41;
  Grid g(10);  // 100 nodes: one separator, then minimum-degree parts
  const Int4 debugOptions[9] = {1, 3, 1, 2, 3, 4, 200, 0, 1};
  ::testing::internal::CaptureStdout();
  const Ordering o = order(g, debugOptions);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  closeUnit(41);
  ASSERT_EQ(o.status, 0);
  std::ifstream print("print.txt");
  std::vector<std::string> lines;
  for (std::string line; std::getline(print, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].substr(0, 23), "Separator start [  100]");
  std::ifstream debug("IND_DebugInfo.txt");
  std::string first, second, third, fourth;
  std::getline(debug, first), std::getline(debug, second), std::getline(debug, third);
  std::getline(debug, fourth);
  EXPECT_EQ(first, "== Debug out QFX_WINND ==");
  EXPECT_EQ(second, "# nodes = 100");
  EXPECT_EQ(third, "The final permutation vector perm");
  EXPECT_EQ(fourth, "perm[0] = " + std::to_string(o.perm[0] - 1));

  // Without debug output nothing is printed and a bad graph is refused.
  qfxState.INFO(50) = 0;
  std::vector<Int4> badAdj = g.adjncy;
  badAdj[3] = 500;
  std::vector<Int4> perm(100), invp(100), isep(101);
  EXPECT_EQ(QFX_WINND(100, g.xadj.data(), badAdj.data(), g.vwgt.data(), 1, kRnmOptions,
                      perm.data(), invp.data(), isep.data()),
            -2);
}

}  // namespace
}  // namespace pelmox
