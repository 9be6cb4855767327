// Automatic choice of the ordering: the quality table and the winner on a chain (ties go to
// the later candidate), the winner's count on a shell grid against a symbolic elimination,
// and the work-length checks.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "ordering_fixture.hpp"
#include "solver/ordering/automatic_ordering_choice.hpp"
#include "solver/ordering/ordering_quality.hpp"

namespace pelmox {
namespace {

using testing::makeLists;
using testing::Mesh;

struct Choice {
  std::vector<Int4> perm, nodsep;
  Int order = -1;
  Int4 flag = 99;
  std::vector<std::string> lines;
};

// The work length the symbolic analysis gives a superelement without separator labels.
Int symbolicWorkLength(const testing::Lists& l, Int nadj) {
  return 3 * Int{l.nelem} + 8 * Int{l.nnode} + 2 * Int{l.nelnod} + l.neq + 1 + nadj +
         2 * Int{l.nnode} + 4;
}

Int adjacencyLength(const Mesh& m) {
  Int a = 0;
  for (const auto& s : testing::adjacency(m)) a += static_cast<Int>(s.size());
  return a;
}

Choice choose(const Mesh& m, Int iwlen, bool report) {
  const auto l = makeLists(m);
  testing::PrintCapture out(17);
  Choice c;
  c.perm.assign(m.nnode, -7);
  c.nodsep.assign(m.nnode, 0);
  std::vector<Int4> iw(iwlen + 1, -7);
  c.flag = automaticOrderingChoice(l.view(), l.neq, iwlen, iw.data(), c.perm.data(),
                                   c.nodsep.data(), c.order, report, out.unit());
  c.lines = out.lines();
  return c;
}

TEST(Renumbering, AutomaticChoiceOnAChainPrintsTheTableAndTakesTheLaterOfEqualCounts) {
  const Mesh chain{3, {{1, 2}, {2, 3}}, {}};
  const Choice c = choose(chain, 200, true);
  ASSERT_EQ(c.flag, 0);
  ASSERT_EQ(c.lines.size(), 5u);
  EXPECT_EQ(c.lines[0], "");
  EXPECT_EQ(c.lines[1],
            "     Ordering Quality for method             Option  Factorization  Substitution");
  // Every order of a path of three that ends in the middle has columns 2, 2, 1: 3 + 3 + 0
  // and 2 * (3 + 3 + 1).
  const std::string counts = "   600.000E-02   140.000E-01";
  EXPECT_EQ(c.lines[2], "     Multiple Minimum Degree, weighted           10:" + counts);
  EXPECT_EQ(c.lines[4], "     Incomplete Nested Dissection and MMDw       40:" + counts);
  EXPECT_EQ(c.lines[3].substr(0, 52), "     Multilevel Nested Dissection                 3:");
  EXPECT_EQ(c.order, 40);
  EXPECT_TRUE(testing::isPermutationWithInverse(c.perm, {}));
  EXPECT_EQ(c.nodsep, (std::vector<Int4>{0, 0, 0}));
  // Report off: the same choice, nothing printed.
  const Choice quiet = choose(chain, 200, false);
  EXPECT_TRUE(quiet.lines.empty());
  EXPECT_EQ(quiet.order, 40);
  EXPECT_EQ(quiet.perm, c.perm);
}

TEST(Renumbering, AutomaticChoiceKeepsTheSmallestCountOnAShellGrid) {
  // 20 x 20 shell elements, 6 equations a node.
  const int G = 20;
  Mesh m{(G + 1) * (G + 1), {}, std::vector<Int4>((G + 1) * (G + 1), 6)};
  for (int j = 0; j < G; ++j)
    for (int i = 0; i < G; ++i) {
      const Int4 a = j * (G + 1) + i + 1;
      m.elements.push_back({a, a + 1, a + G + 2, a + G + 1});
    }
  const auto l = makeLists(m);
  const Choice c = choose(m, symbolicWorkLength(l, adjacencyLength(m)), true);
  ASSERT_EQ(c.flag, 0);
  ASSERT_TRUE(testing::isPermutationWithInverse(c.perm, {}));
  double smallest = 1e300;
  for (size_t i = 2; i < c.lines.size(); ++i)
    smallest = std::min(smallest, std::strtod(c.lines[i].substr(52, 14).c_str(), nullptr));
  // The count of the final order from a symbolic elimination of the node graph.
  const auto s = testing::symbolicFactor(testing::adjacency(m), c.perm);
  double factor = 0.0, subst = 0.0;
  QFX_QUALITY_COUNTS(m.nnode, l.XNODES.data(), c.perm.data(), s.colcnt.data() + 1, factor, subst);
  EXPECT_NEAR(factor, smallest, smallest * 1e-5);
  EXPECT_TRUE(c.order == 10 || c.order == 3 || c.order == 40);
}

TEST(Renumbering, AutomaticChoiceRefusesAShortWorkArray) {
  const Mesh chain{3, {{1, 2}, {2, 3}}, {}};
  const auto l = makeLists(chain);
  const Int A = adjacencyLength(chain);  // 4
  const Int N = 3, E = 2, L = 4, Q = 3;
  struct Case {
    Int iwlen;
    Int4 flag;
  };
  const Case cases[] = {
      {2 * N + A + 1 - 1, kChoiceShortForGraph},
      {1, kChoiceShortForGraph},  // shorter than the marker of the neighbour count
      {3 * E + 2 * L + 10 * N + A + Q + 2 - 1, kChoiceShortForSegments},
  };
  for (const auto& k : cases) {
    const Choice c = choose(chain, k.iwlen, true);
    EXPECT_EQ(c.flag, k.flag) << "IWLEN " << k.iwlen;
    EXPECT_EQ(c.perm, (std::vector<Int4>{-7, -7, -7})) << "IWLEN " << k.iwlen;
    EXPECT_EQ(c.order, -1) << "IWLEN " << k.iwlen;
    EXPECT_TRUE(c.lines.empty()) << "IWLEN " << k.iwlen;
  }
  (void)l;
}

}  // namespace
}  // namespace pelmox
