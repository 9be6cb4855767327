// Renumbering by ordering option: options that keep the order, the fall-back of small
// problems, the labelled path, the work-length checks, the profile ordering's failure, the
// permutation file and the connectivity dump, and every option on random meshes.
#include <gtest/gtest.h>

#include <fstream>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "ordering_fixture.hpp"
#include "platform/units.hpp"
#include "solver/ordering/renumbering_dispatch.hpp"

namespace pelmox {
namespace {

using testing::Lists;
using testing::makeLists;
using testing::Mesh;

// A superelement as the symbolic analysis leaves it: element-node lists, PERM the identity,
// NODSEP the labels given, IWLEN the analysis's length (or the one given).
struct Superelement {
  Lists lists;
  // PERM is indexed by new position and holds node numbers: perm[3] == 2 puts node 2 fourth. Node
  // numbers count from 1, the vectors from 0, so NODSEP of node n is nodsep[n - 1].
  std::vector<Int4> perm, nodsep, iw;
  // Option going in and option as carried out coming back: renumberByOption may change it, for
  // instance from 20 to 1 on the labelled path.
  Int order = 0;
  RenumberingOutcome outcome;

  Superelement(const Mesh& m, std::vector<Int4> labels = {}) : lists(makeLists(m)) {
    perm.resize(m.nnode);
    std::iota(perm.begin(), perm.end(), 1);
    nodsep = labels.empty() ? std::vector<Int4>(m.nnode, 0) : labels;
  }
  Int nsepn() const { return std::count_if(nodsep.begin(), nodsep.end(), [](Int4 v) { return v > 0; }); }
  // Must follow the setting of NODSEP, because the adjacency part is added only when no node is
  // labelled. For four quads on nine nodes the first part is 12 + 72 + 32 + 1 = 117 words plus the
  // equations; without labels another 40 + 18 + 4 = 62 words come on top.
  Int analysisLength(const Mesh& m) const {
    Int nadj = 0;
    for (const auto& s : testing::adjacency(m)) nadj += static_cast<Int>(s.size());
    Int len = 3 * Int{lists.nelem} + 8 * Int{lists.nnode} + 2 * Int{lists.nelnod} + lists.neq + 1;
    if (nsepn() < 1) len += nadj + 2 * Int{lists.nnode} + 4;
    return len;
  }
  // The work array is refilled with -7 on every call and is one word longer than the length passed
  // on, so a length of 0 still has storage behind it. PERM and NODSEP are not reset, so a second
  // call would start from the first one's result.
  void renumber(Int option, Int iwlen, int unit = 0, bool report = false) {
    order = option;
    iw.assign(iwlen + 1, -7);
    RenumberingRequest r = testing::requestFor(lists, perm, nodsep, iw, iwlen);
    r.report = report;
    r.unit = unit;
    outcome = renumberByOption(r, order);
  }
};

// Every node neighbours every other here, so no order gives less fill than another and the
// expected PERM depends just on how the method breaks ties.
const Mesh kFourNodeElement{4, {{1, 2, 3, 4}}, {}};

// Options 1, 3 and -1 all end in the same order, while 0, 6, 7, 60 and the unknown 12345 leave
// PERM alone and still return flag 0. The option comes back unchanged in each row, even -1, which
// a larger problem replaces by the method it picked.
TEST(Renumbering, OneElementByOptionKeepsOrReorders) {
  struct Case {
    Int option;
    std::vector<Int4> perm;
    Int orderAfter;
  };
  const Case cases[] = {
      {1, {4, 1, 2, 3}, 1},   {3, {4, 1, 2, 3}, 3},  // one element: 3 runs as 1, INFO(35) kept
      {-1, {4, 1, 2, 3}, -1}, {0, {1, 2, 3, 4}, 0},   {6, {1, 2, 3, 4}, 6},
      {7, {1, 2, 3, 4}, 7},   {60, {1, 2, 3, 4}, 60}, {12345, {1, 2, 3, 4}, 12345},
  };
  for (const auto& c : cases) {
    Superelement s(kFourNodeElement);
    s.renumber(c.option, s.analysisLength(kFourNodeElement));
    EXPECT_EQ(s.outcome.flag, 0) << "option " << c.option;
    EXPECT_EQ(s.perm, c.perm) << "option " << c.option;
    EXPECT_EQ(s.order, c.orderAfter) << "option " << c.option;
  }
}

TEST(Renumbering, LabelledPathRunsAsOptionOneWithLabelledNodesLast) {
  // Nodes 2 and 4 labelled: option 20 is carried out as 1, the labelled nodes come last in
  // ascending order and NODSEP stays as it came.
  const Mesh m{5, {{1, 2, 3}, {3, 4, 5}, {2, 4}}, {}};
  // Options 1, 20 and 30 come back as 1, whereas 2 and 11 come back as themselves. The placing of
  // the labelled nodes is the same for all five.
  for (Int option : {20, 1, 2, 11, 30}) {
    Superelement s(m, {0, 1, 0, 1, 0});
    s.renumber(option, s.analysisLength(m));
    EXPECT_EQ(s.outcome.flag, 0) << "option " << option;
    EXPECT_TRUE(testing::isPermutationWithInverse(s.perm, {})) << "option " << option;
    // Three unlabelled nodes take the first three positions in an order the test leaves open;
    // labelled nodes 2 and 4 must then fill positions four and five.
    EXPECT_EQ(s.perm[3], 2) << "option " << option;
    EXPECT_EQ(s.perm[4], 4) << "option " << option;
    EXPECT_EQ(s.nodsep, (std::vector<Int4>{0, 1, 0, 1, 0})) << "option " << option;
    EXPECT_EQ(s.order, option == 2 || option == 11 ? option : 1) << "option " << option;
  }
  // Every node labelled, or option 0: nothing is done.
  Superelement all(m, {1, 1, 1, 1, 1});
  all.renumber(1, all.analysisLength(m));
  EXPECT_EQ(all.perm, (std::vector<Int4>{1, 2, 3, 4, 5}));
}

TEST(Renumbering, LabelledPathRefusesASeparatorNumberAboveOne) {
  const Mesh m{5, {{1, 2, 3}, {3, 4, 5}}, {}};
  // Node 4 has the permitted label 1 and node 2 the refused label 2, so exactly one line is
  // expected, naming node 2. PERM must still be the identity after the refusal.
  Superelement s(m, {0, 2, 0, 1, 0});
  s.renumber(1, s.analysisLength(m));
  EXPECT_EQ(s.outcome.flag, kRenumberingLabelAboveOne);
  ASSERT_EQ(s.outcome.lines.size(), 1u);
  EXPECT_EQ(s.outcome.lines[0], "    Node 2 carries separator number 2; labelled nodes take 0 or 1.");
  EXPECT_EQ(s.perm, (std::vector<Int4>{1, 2, 3, 4, 5}));
}

TEST(Renumbering, WorkShorterThanTheMethodTakesIsRefused) {
  // A 2 x 2 grid of quads: 9 nodes, A = 40 adjacency words.
  Mesh grid{9, {{1, 2, 5, 4}, {2, 3, 6, 5}, {4, 5, 8, 7}, {5, 6, 9, 8}}, {}};
  Int A = 0;
  for (const auto& s : testing::adjacency(grid)) A += static_cast<Int>(s.size());
  // Corner nodes have 3 neighbours, edge nodes 5 and the centre 8, so A = 4 * 3 + 4 * 5 + 8 = 40
  // and the limit is 36 + 40 + 2 = 78 words. Length 77 must be refused and 78 accepted, which pins
  // the bound from both sides.
  const Int ndLimit = 4 * 9 + A + 2;
  for (Int option : {3, 30}) {
    Superelement s(grid);
    s.renumber(option, ndLimit - 1);
    EXPECT_EQ(s.outcome.flag, kRenumberingWorkShort) << "option " << option;
    EXPECT_EQ(s.perm, (std::vector<Int4>{1, 2, 3, 4, 5, 6, 7, 8, 9})) << "option " << option;
    Superelement enough(grid);
    enough.renumber(option, ndLimit);
    EXPECT_EQ(enough.outcome.flag, 0) << "option " << option;
    EXPECT_TRUE(testing::isPermutationWithInverse(enough.perm, {}));
  }
  const Lists l = makeLists(grid);
  // This is analysisLength() without its adjacency part: 12 + 72 + 32 + 1 = 117 words plus the
  // equations. It is well above the 78 words that suffice for options 3 and 30, so the two groups
  // need separate limits.
  const Int segments = 3 * Int{l.nelem} + 8 * 9 + 2 * Int{l.nelnod} + l.neq + 1;
  for (Int option : {1, 10, 2, 20, 11, 110, 4, 41, 5}) {
    Superelement s(grid);
    s.renumber(option, segments - 1);
    EXPECT_EQ(s.outcome.flag, kRenumberingWorkShort) << "option " << option;
    EXPECT_EQ(s.perm, (std::vector<Int4>{1, 2, 3, 4, 5, 6, 7, 8, 9})) << "option " << option;
  }
}

TEST(Renumbering, ProfileOrderingFailureIsReportedWithItsFlag) {
  // Nodes without elements leave MA56RD less work than 7 NNODE + 1 words: its flag -1.
  const Mesh m{3, {{1}}, {}};
  Superelement s(m);
  // The first 1000 is the option, the second the work length. That length passes the dispatch's
  // own check, so the failure comes from the called routine: flag tells which step failed, callee
  // and calleeFlag keep the routine's name and its own code.
  s.renumber(1000, 1000);
  EXPECT_EQ(s.outcome.flag, kRenumberingProfileFailed);
  EXPECT_EQ(s.outcome.callee, "MA56RD");
  EXPECT_EQ(s.outcome.calleeFlag, -1);
  EXPECT_EQ(s.perm, (std::vector<Int4>{1, 2, 3}));
}

TEST(Renumbering, PermutationFileOption) {
  const Mesh chain{3, {{1, 2}, {2, 3}}, {}};
  struct Case {
    const char* what;
    std::vector<std::string> file;  // empty: no file
    Int4 flag;
    std::vector<Int4> perm;
    std::string line;
  };
  // Records count nodes from zero and PERM from one, so 2, 0, 1 becomes 3, 1, 2. A missing file is
  // reported just like one with too few records.
  const Case cases[] = {
      {"good", {"2", "         0", "1"}, 0, {3, 1, 2}, ""},
      {"short", {"2", "0"}, kRenumberingPermutationFile, {1, 2, 3},
       "    Number of nodes on the permutation file is wrong."},
      {"no file", {}, kRenumberingPermutationFile, {1, 2, 3},
       "    Number of nodes on the permutation file is wrong."},
      {"repeated", {"2", "2", "1"}, kRenumberingPermutationFile, {1, 2, 3},
       "    Record 2 of the permutation file repeats node 2."},
      {"not a number", {"2", "zero", "1"}, kRenumberingPermutationFile, {1, 2, 3},
       "    Record 2 of the permutation file holds no node number."},
  };
  for (const auto& c : cases) {
    // fort.13 is a relative name, so it lands in the folder entered here, and the case without a
    // file finds none left by an earlier case.
    testing::TemporaryFolder folder("pelmox-renumber-", testing::TemporaryFolder::Enter::Yes);
    if (!c.file.empty()) {
      std::ofstream out("fort.13");
      for (const auto& l : c.file) out << l << "\n";
    }
    Superelement s(chain);
    s.renumber(1008, s.analysisLength(chain));
    // Unit 13 is closed while the folder still exists; left connected, it could carry one case's
    // file over into the next.
    closeUnit(13);
    EXPECT_EQ(s.outcome.flag, c.flag) << c.what;
    EXPECT_EQ(s.perm, c.perm) << c.what;
    if (c.flag != 0) {
      EXPECT_EQ(s.outcome.callee, "INPERM") << c.what;
      ASSERT_EQ(s.outcome.lines.size(), 1u) << c.what;
      EXPECT_EQ(s.outcome.lines[0], c.line) << c.what;
    }
  }
}

TEST(Renumbering, ConnectivityDumpWritesUnit13AndAsksToStop) {
  const Mesh chain{3, {{1, 2}, {2, 3}}, {}};
  testing::TemporaryFolder folder("pelmox-renumber-", testing::TemporaryFolder::Enter::Yes);
  Superelement s(chain);
  s.renumber(1007, s.analysisLength(chain));
  // Closing the unit completes the file before the test opens it for reading below.
  closeUnit(13);
  EXPECT_TRUE(s.outcome.stop);
  EXPECT_EQ(s.outcome.callee, "OUTELN");
  EXPECT_EQ(s.outcome.lines,
            (std::vector<std::string>{"", "", "*** Error - Program terminates QFXRNM",
                                      "    Element-Node Connectivity is written and we STOP here"}));
  std::ifstream in("fort.13");
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  // Fields are ten wide. The first record holds 3 nodes, 2 elements and 4 element-node entries,
  // the second the element starts 1, 3, 5, the third the node lists 1 2 and 2 3 end to end.
  EXPECT_EQ(lines, (std::vector<std::string>{"         3         2         4",
                                             "         1         3         5",
                                             "         1         2         2         3"}));
}

TEST(Renumbering, EveryOptionOnRandomMeshesGivesAPermutation) {
  std::mt19937 rng(34034);
  const Int options[] = {-1, 0, 1, 10, 2, 20, 11, 110, 3, 30, 4, 40, 41, 410, 5, 50, 1000};
  for (int trial = 0; trial < 24; ++trial) {
    const Mesh m = testing::randomMesh(static_cast<testing::MeshKind>(trial % 3), rng);
    std::vector<Int4> labels;
    // Trials 3, 7, 11, 15, 19 and 23 are labelled. As the mesh kind repeats every three trials,
    // each kind is met twice with labels. Nodes 1, 4, 7 and so on get label 1.
    if (trial % 4 == 3) {  // a labelled superelement
      labels.assign(m.nnode, 0);
      for (Int4 v = 0; v < m.nnode; v += 3) labels[v] = 1;
    }
    for (Int option : options) {
      Superelement s(m, labels);
      // For labelled trials this length has no adjacency part, so they run with exactly the length
      // below which the segment methods refuse.
      s.renumber(option, s.analysisLength(m));
      EXPECT_EQ(s.outcome.flag, 0) << "trial " << trial << " option " << option;
      EXPECT_TRUE(testing::isPermutationWithInverse(s.perm, {}))
          << "trial " << trial << " option " << option;
      if (labels.empty()) {
        EXPECT_EQ(std::count(s.nodsep.begin(), s.nodsep.end(), 0), m.nnode)
            << "trial " << trial << " option " << option;
      } else {
        EXPECT_EQ(s.nodsep, labels) << "trial " << trial << " option " << option;
      }
    }
  }
}

TEST(Renumbering, EmptyProblemWarning) {
  EXPECT_EQ(emptyProblemWarning(0, 0),
            (std::vector<std::string>{"", "", "** Warning from QFXRNM",
                                      "Number of active nodes :  0",
                                      "Number of equations    :  0", "", ""}));
  // The counts are printed two characters wide; 123 does not fit and is shown as asterisks, as
  // Fortran does for an overflowing integer field. Element 4 is the equations line.
  EXPECT_EQ(emptyProblemWarning(0, 123)[4], "Number of equations    : **");
}

}  // namespace
}  // namespace pelmox
