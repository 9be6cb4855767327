// The diagnostics of the solver's structures: absorbed elements, the separator check of a node
// list, and the structure dump that ends the run.
#include <gtest/gtest.h>

#include <fstream>

#include "qfx_test_support.hpp"
#include "platform/program_stop.hpp"
#include "solver/ordering/graph_and_sort_utilities.hpp"
#include "solver/symbolic/structure_diagnostics.hpp"

namespace pelmox::testing {
namespace {

class StructureDiagnostics : public QfxTest {};

// Absorption over element lists given as node sets.
std::pair<std::vector<Int4>, Int> absorb(const std::vector<std::vector<Int4>>& elements, Int nn) {
  std::vector<Int4> x{1}, l;
  for (const auto& e : elements) {
    l.insert(l.end(), e.begin(), e.end());
    x.push_back(Int4(l.size() + 1));
  }
  const Int ne = Int(elements.size());
  std::vector<Int4> xn(std::size_t(nn) + 1), ln(l.size() + 1), work(static_cast<std::size_t>(nn));
  QFX_TRANSPOSE_LISTS(x.data(), l.data(), xn.data(), ln.data(), Int4(ne), Int4(nn), Int4(l.size()),
                      work.data());
  std::vector<Int4> a(static_cast<std::size_t>(ne)), cand(static_cast<std::size_t>(ne)), mark(static_cast<std::size_t>(nn));
  Int count = -1;
  QFX_ELEMENT_ABSORPTION(x.data(), l.data(), xn.data(), ln.data(), ne, nn, a.data(), count,
                         cand.data(), mark.data(), kSolverUnit);
  return {a, count};
}

TEST_F(StructureDiagnostics, AbsorbedElements) {
  // Two elements on the same three nodes: the second goes into the first.
  auto [a, count] = absorb({{1, 2, 3}, {3, 2, 1}}, 3);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(a[1], 1);
  EXPECT_TRUE(contains(print_.fresh(),
                       "=== Element Absorbtion - Number of absorbed elements:          1"));
  // A line along an edge of a shell goes into the shell, whichever comes first; never the
  // shell into the line.
  std::tie(a, count) = absorb({{2, 3}, {1, 2, 3, 4}}, 4);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(a[0], 2);
  EXPECT_LE(a[1], 0);
  std::tie(a, count) = absorb({{1, 2, 3, 4}, {4, 5}}, 5);
  EXPECT_EQ(count, 0);
}

TEST_F(StructureDiagnostics, SeparatorsOfANodeList) {
  // Nodes 1-6; separators closed after positions 3 and 6; marked nodes 2, 3 and 5, 6.
  const std::vector<Int4> nodes{1, 2, 3, 4, 5, 6}, end{1, 1, 0, 1, 1, 0};
  std::vector<Int4> marked{0, 1, 1, 0, 1, 1}, sepnum(6, 0);
  Int nmarked = 0;
  Int4 flag = 9;
  EXPECT_EQ(QFXT16(6, nodes.data(), end.data(), marked.data(), sepnum.data(), 4, nmarked, flag,
                   kSolverUnit), 2);
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(sepnum, (std::vector<Int4>{0, 1, 1, 0, 2, 2}));
  QFXT16(6, nodes.data(), end.data(), marked.data(), sepnum.data(), 5, nmarked, flag, kSolverUnit);
  EXPECT_EQ(flag, -2);
  EXPECT_TRUE(contains(print_.fresh(), "SEPSZE and NSIZE shall be equal          5         4"));
  marked = {0, 1, 0, 0, 1, 1};  // node 3 unmarked behind marked node 2
  QFXT16(6, nodes.data(), end.data(), marked.data(), sepnum.data(), 3, nmarked, flag, kSolverUnit);
  EXPECT_EQ(flag, -1);
  EXPECT_TRUE(contains(print_.fresh(), "Node should have been in separator          3"));
}

TEST_F(StructureDiagnostics, StructureDumpEndsTheRun) {
  const std::vector<Int4> p1{1, 2, 3}, l1{1, 2}, p2{1, 3}, l2{1, 2};
  EXPECT_THROW(QFX_STRUCT_DUMP(1, 2, 2, 2, 0, p1.data(), l1.data(), p2.data(), l2.data(),
                               nullptr, nullptr),
               ProgramStop);
  std::ifstream in("struct_out.txt");
  std::vector<std::string> records;
  for (std::string r; std::getline(in, r);) records.push_back(r);
  EXPECT_EQ(records, (std::vector<std::string>{" 1 2 2 2 0 0", " 1 2 3", " 1 2", " 1 3", " 1 2"}));
}

}  // namespace
}  // namespace pelmox::testing
