// Tests of the diagnosis of a failed factorisation: the lines it prints for each kind of matrix
// and cause, and the per-node explanation (external node, failing freedoms, coordinates,
// connected elements or subelement types, first-level triplet) of a small superelement.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "datahandling/allocation_accounts.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "superelement/factorisation_diagnosis.hpp"
#include "superelement/superelement_test_support.hpp"

namespace pelmox::testing {
namespace {

// Superelement 1 of three nodes (external 101, 102, 103) and two elements (external 11, 12):
// element 1 on nodes 1 and 2, element 2 on node 2 twice; node 3 has no element.
class FactorisationDiagnosis : public ElementTypeFixture {
 protected:
  // The highest control array number set in these tests is 77, which lies within this count.
  Int arrayCount() const override { return 100; }
  void SetUp() override {
    ElementTypeFixture::SetUp();
    createElementType(1, 7, 1, 2);
    setMparWord(1, mparWord::NIG, 3);
    setControlArray(1, 77, {101, 102, 103});
    setControlArray(1, 76, {11, 12});
    // Array 16 points into array 17: element k owns the positions from entry k up to, but not
    // including, entry k+1. Element 1 has positions 1 and 2, element 2 positions 3 and 4, and the
    // closing 5 marks the end of the list.
    setControlArray(1, 16, {1, 3, 5});
    setControlArray(1, 17, {1, 2, 2, 2});
    // Each node takes five words, with its coordinates in the last three. Node 3 therefore starts
    // at word 11, and its 1.5, -2.0 and 300.0 come out in the coordinate line of the first test.
    const std::vector<Real> xyz{0, 0, 1.0, 2.0, 3.0, 0, 0, 4.0, 5.0, 6.0, 0, 0, 1.5, -2.0, 300.0};
    Int file = 2;
    const Int address = IAMD03(file, 15);
    // The transfer gets its own copy of the position, so address still holds the start of the
    // coordinates when it goes into b57.
    Int ipt = address;
    MAWT02(file, ipt, 15, xyz.data());
    std::vector<Int> b57(20, 0);
    b57[15] = 2;
    b57[16] = address;
    setControlArray(1, 57, b57);
  }
  void TearDown() override {
    // The lookups are registered through a free function and not held by the fixture, so they are
    // cleared here to keep one test's triplets out of the next.
    setTripletLookups({});
    ElementTypeFixture::TearDown();
  }
  // Runs the diagnosis of RECORD (words 1-10); the print lines it wrote, carriage control cut.
  std::vector<std::string> diagnose(std::array<Int, 21>& record) {
    // The print lines accumulate over a test; remembering the count limits the result to what this
    // call adds.
    const std::size_t before = printLines().size();
    RMSG90(1, record.data());
    std::vector<std::string> out;
    const std::vector<std::string> all = printLines();
    for (std::size_t k = before; k < all.size(); ++k) {
      // The check for an empty line comes first because substr(1) throws on an empty string.
      // Trailing blanks go too, and lines left empty are dropped, so the expected lists leave out
      // spacing lines.
      std::string l = all[k].empty() ? "" : all[k].substr(1);
      while (!l.empty() && l.back() == ' ') l.pop_back();
      if (!l.empty()) out.push_back(l);
    }
    return out;
  }
  // Words not listed stay 0, which the diagnosis reads as the end of the node list. The copy has
  // no bound check, so a caller may pass at most 21 words.
  static std::array<Int, 21> record(std::initializer_list<Int> words) {
    std::array<Int, 21> r{};
    std::copy(words.begin(), words.end(), r.begin());
    return r;
  }
};

TEST_F(FactorisationDiagnosis, NodeWithoutElementAndTwoFailingFreedoms) {
  // Word 1 is the cause and word 2 the matrix code. From word 5 on, a positive word names a node
  // and the negative words after it are its failing freedoms: 3, -1, -3 means freedoms 1 and 3 of
  // node 3, printed as external 103.
  auto r = record({-6005, 107, 0, 0, 3, -1, -3, 0});
  EXPECT_EQ(diagnose(r), (std::vector<std::string>{
                             "     Error in factorisation of Stiffness matrix.",
                             "     The error may be related to External Node no:     103",
                             "     Degree of freedom no:   1",
                             "     Degree of freedom no:   3",
                             "     Coordinates of the node:  1.500E+00 -2.000E+00  3.000E+02",
                             "     No Element is connected to the Node."}));
  EXPECT_EQ(r[0], -6005);
  EXPECT_TRUE(anyEquals(iwLines(), " Failing Lombik Triplet:"));
  // No lookups are registered in this test, so the triplet stays at zeros. It is checked in a
  // different output from the one diagnose() collects.
  EXPECT_TRUE(anyEquals(iwLines(), "                    0      0         0"));
}

TEST_F(FactorisationDiagnosis, MatrixAndCauseLines) {
  struct Case {
    Int cause, matrix;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {-5, 107, {"     Error in factorisation of Stiffness matrix."}},
      {-1002, 122, {"     Error in factorisation of Mass matrix.",
                    "     Matrix is not positive definite."}},
      {-1003, 109, {"     Error in factorisation of Stiffness matrix Retained degrees of freedom.",
                    "     Numeric conditioning problem in Submatrix no:     4     may not be "
                    "related to any particular node."}},
      {-6004, 1001, {"     Error in factorisation of Combined matrix N.",
                     "     The error may be due to Rigid body motion."}},
      {-6006, 5, {"     The error may be due to Linear dependecy."}},
      {0, 0, {}},
  };
  for (const Case& c : cases) {
    // Word 3 is 4 in every case but shows up just for cause -1003, as the submatrix number. Word 5
    // is 0, so no node lines follow.
    auto r = record({c.cause, c.matrix, 4, 0, 0});
    EXPECT_EQ(diagnose(r), c.lines) << "cause " << c.cause << " matrix " << c.matrix;
    EXPECT_EQ(r[0], c.cause);
  }
}

TEST_F(FactorisationDiagnosis, ConnectedElementsSubelementTypesAndTriplets) {
  // Node 2 (element 1, and element 2 twice), then node 1 (element 1).
  auto r = record({-1002, 0, 0, 0, 2, -4, 1, 0});
  // One line is printed per occurrence in array 17, not per element: node 2 stands at positions 2,
  // 3 and 4, giving elements 11, 12 and 12. Node 1 has no negative words after it, hence no
  // freedom line.
  EXPECT_EQ(diagnose(r), (std::vector<std::string>{
                             "     Matrix is not positive definite.",
                             "     The error may be related to External Node no:     102",
                             "     Degree of freedom no:   4",
                             "     Coordinates of the node:  4.000E+00  5.000E+00  6.000E+00",
                             "     Connected to External Element no:      11",
                             "     Connected to External Element no:      12",
                             "     Connected to External Element no:      12",
                             "     The error may be related to External Node no:     101",
                             "     Coordinates of the node:  1.000E+00  2.000E+00  3.000E+00",
                             "     Connected to External Element no:      11"}));
  EXPECT_EQ(r[0], -1002);
  // A second-level superelement names its subelements' types; a registered index gives the
  // node's first-level triplet.
  createElementType(2, 50, 1);
  createElementType(3, 60, 1);
  setMpcdWord(1, 2, 2);
  // Subelement 1 is of type 2 and subelement 2 of type 3. Node 1 belongs to subelement 1 alone, so
  // the output names 50 and not 60.
  setControlArray(1, 14, {2, 3});
  setTripletLookups({[](Int, Int, Int, Int*, Int, Int& index, Int& e) { index = 1, e = 0; },
                     [](Int, Int node, Int, Int* t, Int& istat, Int& e) {
                       // The third word shows which node number is passed in: 31 is 30 + 1, the
                       // internal number and not the external 101.
                       t[0] = 7, t[1] = 2, t[2] = 30 + node, istat = 0, e = 0;
                     }});
  r = record({-6006, 0, 0, 0, 1, 0});
  EXPECT_EQ(diagnose(r), (std::vector<std::string>{
                             "     The error may be due to Linear dependecy.",
                             "     The error may be related to External Node no:     101",
                             "     corresponding to",
                             "     1. Level Superel., index, Node no.:",
                             "                    7      2        31",
                             "     Coordinates of the node:  1.000E+00  2.000E+00  3.000E+00",
                             "     Connected to Superelement Type:      50"}));
}

TEST_F(FactorisationDiagnosis, LastWordNodeAndNodesOutsideTheSuperelement) {
  // Node 1 with four freedoms fills words 5-9; node 3 in word 10 gets its node line only.
  auto r = record({-1002, 0, 0, 0, 1, -1, -2, -3, -4, 3});
  const std::vector<std::string> lines = diagnose(r);
  // Nine lines: the cause, node 101, its four freedoms, its coordinates, element 11 and node 103.
  // The assertion stops the test before back() could be called on an empty list.
  ASSERT_EQ(lines.size(), 9u);
  EXPECT_EQ(lines.back(), "     The error may be related to External Node no:     103");
  EXPECT_EQ(r[0], -1002) << "node 3 was not searched for elements";
  // A solver node beyond the superelement's nodes: reported, nothing looked up.
  r = record({-1002, 0, 0, 0, 9, -2, 0});
  // Node 9 exceeds the three nodes set in SetUp, so it has no external number, coordinates or
  // elements to print, but its failing freedom is still listed.
  EXPECT_EQ(diagnose(r), (std::vector<std::string>{
                             "     Matrix is not positive definite.",
                             "     The error may be related to solver node no:       9, which is "
                             "not a node of the superelement.",
                             "     Degree of freedom no:   2"}));
  EXPECT_EQ(r[0], -1002);
  EXPECT_EQ(safe.IERR(), 0);
}

}  // namespace
}  // namespace pelmox::testing
