// Pieces of the renumbering: the node adjacency graph, node weights, separator numbers from
// nested-dissection labels, the operation counts of an order, and the permutation file.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "ordering_fixture.hpp"
#include "platform/units.hpp"
#include "solver/ordering/node_adjacency_graph.hpp"
#include "solver/ordering/ordering_quality.hpp"
#include "solver/ordering/permutation_file.hpp"

namespace pelmox {
namespace {

using testing::makeLists;
using testing::Mesh;

TEST(Renumbering, NodeGraphListsEachNeighbourOnceInOrderMet) {
  // Elements {1,2,3}, {2,1}, {4}: node 2 met twice from node 1, node 4 alone.
  const auto l = makeLists(Mesh{4, {{1, 2, 3}, {2, 1}, {4}}, {}});
  // XADJ needs one entry more than there are nodes, and ADJNCY has exactly the six entries the
  // graph fills.
  std::vector<Int4> xadj(5, -1), adjncy(6, -1), mark(4, -1);
  QFX_BUILD_NODE_GRAPH(4, l.nelem, l.nelnod, l.XELNOD.data(), l.ELNOD.data(), l.XNODEL.data(),
                       l.NODEL.data(), xadj.data(), adjncy.data(), mark.data());
  // Starts count from 1, and node i owns the entries from xadj[i - 1] up to but not including
  // xadj[i]. Node 4 has 7 and 7, an empty list. Element {2,1} adds nothing because nodes 1 and 2
  // already met in the first element.
  EXPECT_EQ(xadj, (std::vector<Int4>{1, 3, 5, 7, 7}));
  EXPECT_EQ(adjncy, (std::vector<Int4>{2, 3, 1, 3, 1, 2}));
}

TEST(Renumbering, NodeWeightsAreEquationsPerNode) {
  // Start of each node's equations plus an end entry, so the weights are differences: 4 - 1 = 3, 4
  // - 4 = 0 and 10 - 4 = 6.
  const std::vector<Int4> xnodes{1, 4, 4, 10};
  std::vector<Int4> w(3, -1);
  QFX_NODE_WEIGHTS(3, xnodes.data(), w.data());
  EXPECT_EQ(w, (std::vector<Int4>{3, 0, 6}));
}

TEST(Renumbering, LabelsBecomeSeparatorNumbersFromTheLargestDown) {
  struct Case {
    std::vector<Int4> labels, nodsep;
    Int4 nsepn, nsep;
  };
  // Distinct labels are numbered without gaps: in the first case 5 becomes 1 and 3 becomes 2,
  // while 0 stays 0. nsepn counts the labelled nodes (3), nsep the distinct labels (2).
  const Case cases[] = {
      {{0, 5, 5, 3, 0}, {0, 1, 1, 2, 0}, 3, 2},
      {{0, 0, 0}, {0, 0, 0}, 0, 0},
      {{4, 2, 4, 4}, {1, 2, 1, 1}, 4, 2},
  };
  for (const auto& c : cases) {
    std::vector<Int4> lab = c.labels, nodsep(lab.size(), -1);
    Int4 nsepn = -1, nsep = -1;
    QFX_LABEL_SEPARATORS(static_cast<Int4>(lab.size()), nsepn, nsep, nodsep.data(), lab.data());
    EXPECT_EQ(nodsep, c.nodsep) << ::testing::PrintToString(c.labels);
    EXPECT_EQ(nsepn, c.nsepn) << ::testing::PrintToString(c.labels);
    EXPECT_EQ(nsep, c.nsep) << ::testing::PrintToString(c.labels);
  }
}

TEST(Renumbering, QualityCountsByHand) {
  struct Case {
    const char* what;
    std::vector<Int4> xnodes, perm, colcnt;
    double factor, subst;
  };
  // A column of length c adds c * c - 1 to the factor count and 2 * (2c - 1) to the substitution
  // count. Within a node the length drops by one per equation, so 3 equations from count 2 have
  // lengths 2, 1 and 0.
  const Case cases[] = {
      // Clique of 4: columns 4, 3, 2, 1 -> 15 + 8 + 3 + 0 and 2 * (7 + 5 + 3 + 1).
      {"clique of 4", {1, 2, 3, 4, 5}, {1, 2, 3, 4}, {4, 3, 2, 1}, 26.0, 32.0},
      // 3 equations, column count 2: (4-1) + (1-1) + (0-1) = 2 and 2 * (3 + 1 - 1) = 6.
      {"node of 3 equations, count 2", {1, 4}, {1}, {2}, 2.0, 6.0},
      // A node without equations adds nothing.
      {"node without equations", {1, 1, 2}, {1, 2}, {2, 1}, 0.0, 2.0},
  };
  for (const auto& c : cases) {
    double f = -1, s = -1;
    QFX_QUALITY_COUNTS(static_cast<Int4>(c.perm.size()), c.xnodes.data(), c.perm.data(),
                       c.colcnt.data(), f, s);
    EXPECT_EQ(f, c.factor) << c.what;
    EXPECT_EQ(s, c.subst) << c.what;
  }
  double f = -1, s = -1;
  // With no nodes the arrays may be null, yet both results must still be set to zero.
  QFX_QUALITY_COUNTS(0, nullptr, nullptr, nullptr, f, s);
  EXPECT_EQ(f, 0.0);
  EXPECT_EQ(s, 0.0);
}

// Writes LINES to fort.13 and reads N numbers from it with INPERM on unit 13 (and checks
// them as option 1008 does when CHECKED).
struct PermutationRead {
  std::vector<Int4> perm;
  Int4 flag = 99;
  PermutationFileFault fault;
};
PermutationRead readPermutation(const std::vector<std::string>& lines, Int4 n,
                                bool checked = false) {
  testing::TemporaryFolder folder("pelmox-inperm-", testing::TemporaryFolder::Enter::Yes);
  {
    std::ofstream out("fort.13");
    for (const auto& l : lines) out << l << "\n";
  }
  PermutationRead r;
  r.perm.assign(n, 0);
  // The unit is connected after the writer's block has closed the file and before INPERM reads
  // from it.
  EXPECT_EQ(connectDefaultUnitFile(13, false), 0);
  INPERM(n, r.perm.data(), 13, r.flag, &r.fault);
  closeUnit(13);
  // The check runs only on a complete read, so a reading fault keeps its own flag and record.
  if (r.flag == 0 && checked) checkPermutation(n, r.perm.data(), r.flag, r.fault);
  return r;
}

TEST(Renumbering, PermutationFileRecordsReadAsNodeNumbersFromZero) {
  // "12" in the first columns or in columns 9-10 both read 12; a blank record reads 0; of 15
  // digits only the first 10 count; characters after the tenth are ignored.
  const auto r = readPermutation({"12", "        12", "", "         7xyz", "123456789012345"}, 5);
  EXPECT_EQ(r.flag, 0);
  EXPECT_EQ(r.perm, (std::vector<Int4>{13, 13, 1, 8, 1234567891}));
  const auto shortFile = readPermutation({"12", "        12", ""}, 4);
  EXPECT_EQ(shortFile.flag, kPermutationFileShort);
  // Three records for four nodes: the fault names the first record that is missing. Just the three
  // entries read are compared afterwards.
  EXPECT_EQ(shortFile.fault.record, 4);
  EXPECT_EQ(std::vector<Int4>(shortFile.perm.begin(), shortFile.perm.begin() + 3),
            (std::vector<Int4>{13, 13, 1}));
}

TEST(Renumbering, PermutationFileRefusesBadRecords) {
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    Int4 flag, record;
    const char* line;
  };
  // Records count from 1, and 0 means no fault. A repeat is reported at the later of the two
  // records. The short file has an empty line here, as its text does not come from
  // permutationFaultLine.
  const Case cases[] = {
      {"good", {"2", "0", "1"}, 0, 0, ""},
      {"short file", {"2", "0"}, kPermutationFileShort, 3, ""},
      {"no integer", {"2", "x1", "1"}, kPermutationNotANumber, 2,
       "    Record 2 of the permutation file holds no node number."},
      {"outside the nodes", {"2", "3", "1"}, kPermutationOutOfRange, 2,
       "    Record 2 of the permutation file holds node 3, outside 0 to 2."},
      {"negative", {"-1", "0", "1"}, kPermutationOutOfRange, 1,
       "    Record 1 of the permutation file holds node -1, outside 0 to 2."},
      {"repeated", {"2", "0", "2"}, kPermutationRepeated, 3,
       "    Record 3 of the permutation file repeats node 2."},
  };
  for (const auto& c : cases) {
    const auto r = readPermutation(c.lines, 3, true);
    EXPECT_EQ(r.flag, c.flag) << c.what;
    EXPECT_EQ(r.fault.record, c.record) << c.what;
    EXPECT_EQ(permutationFaultLine(r.flag, r.fault, 3), c.line) << c.what;
    if (c.flag == 0) { EXPECT_EQ(r.perm, (std::vector<Int4>{3, 1, 2})) << c.what; }
  }
}

}  // namespace
}  // namespace pelmox
