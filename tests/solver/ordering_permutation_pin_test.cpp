// The orderings' permutations pinned by a hash: a clamped HEX8 cube, a shell grid of six-
// equation nodes and a cube with a retained face, through every option that runs the nested
// dissection, the multilevel separator or the quotient-graph kernel. Speed work on those
// routines must leave every permutation as it is; a changed hash shows the option and problem.
#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <string>
#include <vector>

#include "../common/hex8_cube.hpp"
#include "ordering_fixture.hpp"

namespace pelmox {
namespace {

using testing::Lists;
using testing::makeLists;
using testing::Mesh;

Mesh cube(int edge) {
  const auto c = testing::makeHex8Cube(edge);
  return {c.nnode, c.elements, c.equations};
}

// A G x G grid of four-node shells, six equations on every node.
Mesh shellGrid(int g) {
  Mesh m{(g + 1) * (g + 1), {}, std::vector<Int4>((g + 1) * (g + 1), 6)};
  for (int j = 0; j < g; ++j)
    for (int i = 0; i < g; ++i) {
      const Int4 a = j * (g + 1) + i + 1;
      m.elements.push_back({a, a + 1, a + g + 2, a + g + 1});
    }
  return m;
}

// FNV-1a over the permutation that OPTION gives MESH (NODSEP the separator labels, none when
// empty); the renumbering's flag must be 0.
std::uint64_t permutationHash(const Mesh& mesh, Int option, std::vector<Int4> nodsep = {}) {
  Lists lists = makeLists(mesh);
  const bool labelled = !nodsep.empty();
  if (!labelled) nodsep.assign(lists.nnode, 0);
  Int iwlen = 3 * Int{lists.nelem} + 8 * Int{lists.nnode} + 2 * Int{lists.nelnod} + lists.neq + 1;
  if (!labelled) iwlen += 30 * Int{lists.nnode} + 2 * Int{lists.nnode} + 4;
  std::vector<Int4> perm(lists.nnode), iw(iwlen);
  std::iota(perm.begin(), perm.end(), 1);
  RenumberingRequest r = testing::requestFor(lists, perm, nodsep, iw, iwlen);
  Int order = option;
  EXPECT_EQ(renumberByOption(r, order).flag, 0) << "option " << option;
  std::uint64_t h = 1469598103934665603ULL;
  for (Int4 v : perm) h = (h ^ std::uint32_t(v)) * 1099511628211ULL;
  return h;
}

// CUBE with 1 to 6 equations on its nodes, in a pattern that follows no layer, so that the
// separators and degrees weigh the nodes unequally.
Mesh weighted(Mesh m) {
  for (std::size_t i = 0; i < m.equations.size(); ++i) m.equations[i] = Int4(1 + (i * 7 + i / 5) % 6);
  return m;
}

// A and B side by side, B's nodes numbered after A's: a graph of two components.
Mesh disconnected(const Mesh& a, const Mesh& b) {
  Mesh m = a;
  m.nnode = a.nnode + b.nnode;
  for (auto e : b.elements) {
    for (Int4& v : e) v += a.nnode;
    m.elements.push_back(e);
  }
  m.equations.insert(m.equations.end(), b.equations.begin(), b.equations.end());
  return m;
}

struct Pin {
  const char* problem;
  Int option;
  std::uint64_t hash;
};

TEST(OrderingPermutationPin, EveryOptionKeepsItsPermutation) {
  const Mesh cube10 = cube(10), shell = shellGrid(30), cube8 = cube(8);
  const auto c8 = testing::makeHex8Cube(8);
  std::vector<Int4> retained(c8.nnode, 0);
  for (Int4 v : c8.retainedFace) retained[v - 1] = 1;
  const Pin pins[] = {
      {"cube10", -1, 0xeb801b9ed1c950dcULL},         {"cube10", 10, 0xcef7eb75c760964aULL},
      {"cube10", 110, 0x7aac8d51f952a71eULL},        {"cube10", 3, 0x06013b46a6099eceULL},
      {"cube10", 40, 0x1c4090247a1cd82cULL},         {"cube10", 41, 0xacb86e57abab59a4ULL},
      {"cube10", 2, 0x35c34a5f1ca21b20ULL},          {"cube10", 20, 0x92ff989a06d34ec0ULL},
      {"shell30", -1, 0x4ee75cd9863549baULL},        {"shell30", 3, 0x437e7e096b500108ULL},
      {"shell30", 40, 0xf263383d89e6477eULL},        {"shell30", 41, 0x4fc1042504499a04ULL},
      {"shell30", 10, 0x8e6ff10b27f11ae4ULL},        {"cube8_retained", 1, 0x3f6b5b85643baecbULL},
      {"cube8_retained", 2, 0xc365621deff92df7ULL},  {"cube8_retained", 11, 0x06a1df7eeeb178e9ULL},
  };
  for (const Pin& p : pins) {
    const std::string name = p.problem;
    const std::uint64_t h = name == "cube10"    ? permutationHash(cube10, p.option)
                            : name == "shell30" ? permutationHash(shell, p.option)
                                                : permutationHash(cube8, p.option, retained);
    EXPECT_EQ(h, p.hash) << name << " option " << p.option << ": hash 0x" << std::hex << h;
  }
}

// The dissection's options 3 (minimum degree of the parts beside their borders) and 41 (the
// separators alone, then the approximate minimum fill around them) on graphs that take its
// other paths: a cube of more than 3,000 nodes (several separators on a shared coarsening), a
// shell grid of 200 x 200 (whose splits of 2,000 to 3,000 nodes make one separator each), the
// 125 K cube (whose top separators come from the longer climbs of a large graph's separator
// refinement), nodes of unequal weight, and graphs of two components.
TEST(OrderingPermutationPin, DissectionKeepsItsPermutationOnWeightedAndSplitGraphs) {
  const struct {
    const char* problem;
    Mesh mesh;
  } problems[] = {
      {"cube14", cube(14)},
      {"cube34", cube(34)},
      {"shell200", shellGrid(200)},
      {"cube9_weighted", weighted(cube(9))},
      {"shell24_weighted", weighted(shellGrid(24))},
      {"cube7_and_shell12", disconnected(cube(7), shellGrid(12))},
      {"cube8_and_cube6_weighted", disconnected(cube(8), weighted(cube(6)))},
  };
  const Pin pins[] = {
      {"cube14", 3, 0xcc281bfbaf61dc54ULL},
      {"cube14", 41, 0xe964340f355cf758ULL},
      {"cube34", 3, 0xa242f77ea326f832ULL},
      {"cube34", 41, 0x1402a2b3c9f6a74cULL},
      {"shell200", 3, 0xc2198d8d4d3b9bf4ULL},
      {"shell200", 41, 0x12c5e1b4b8585758ULL},
      {"cube9_weighted", 3, 0x72d5f74d6791c08bULL},
      {"cube9_weighted", 41, 0x5813c6597a7160a9ULL},
      {"shell24_weighted", 3, 0x84f34be732553dceULL},
      {"shell24_weighted", 41, 0xc73b66beb0ee7744ULL},
      {"cube7_and_shell12", 3, 0xd9c10728083fe428ULL},
      {"cube7_and_shell12", 41, 0x7b013711d70164eeULL},
      {"cube8_and_cube6_weighted", 3, 0x4c2b3be40c1bba38ULL},
      {"cube8_and_cube6_weighted", 41, 0x0660e467d1d92c1aULL},
  };
  for (const Pin& p : pins) {
    const std::string name = p.problem;
    const Mesh* mesh = nullptr;
    for (const auto& q : problems)
      if (name == q.problem) mesh = &q.mesh;
    ASSERT_NE(mesh, nullptr) << name;
    const std::uint64_t h = permutationHash(*mesh, p.option);
    EXPECT_EQ(h, p.hash) << name << " option " << p.option << ": hash 0x" << std::hex << h;
  }
}

}  // namespace
}  // namespace pelmox
