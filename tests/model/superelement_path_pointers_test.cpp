// Path pointers of a three-level tree. A level-2 superelement (type 2) holds the same first-level
// cantilever (type 1, node 3 retained) twice, so that its path records are (1, 0, 1, 1) at
// pointer 1 and (1, 0, 1, 2) at pointer 5 of its record area; its two nodes retain their
// freedoms and sit on the two nodes of a level-3 superelement (type 3). Each node of type 3
// gets a new record (type, 0, length + 1, subelement, positions of the path below) that extends
// the record its type-2 node points at: (1, 0, 2, 1, 1) and (1, 0, 2, 1, 2), worked out by hand.
#include <string>
#include <vector>

#include "control/superelement_lookup.hpp"
#include "model/input_groups.hpp"
#include "model/model_input_fixture.hpp"
#include "model/superelement_paths.hpp"

namespace pelmox::testing {
namespace {

class SuperelementPathPointers : public ModelInput {
 protected:
  // A GELMNT2 record: subelement K of type TYPE, unrotated, on NODES.
  static std::string subelement(double k, double type, const std::vector<double>& nodes) {
    std::vector<double> w = {k, 0, type, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, double(nodes.size())};
    w.insert(w.end(), nodes.begin(), nodes.end());
    return cards("GELMNT2", w);
  }
  // A superelement of type TYPE on LEVEL with two nodes (external 10 + n) and the cards REST.
  static std::string twoNodes(double type, double level, const std::string& rest) {
    return cards("IDENT", {level, type, 1, 0}) + cards("GNODE", {11, 1, 6, 0}) + cards("GNODE", {12, 2, 6, 0}) +
           cards("GCOORD", {1, 0, 0, 0}) + cards("GCOORD", {2, 1, 0, 0}) + rest + "IEND\n";
  }
  // Writes and reads the three levels, gives each its input groups and the path arrays of type 2;
  // the IELT of types 2 and 3 (0 on a failure).
  void threeLevels(Int& mid, Int& top) {
    mid = top = 0;
    std::string t1 = cantileverText();
    const auto b = t1.find("BNBCD");
    t1.erase(b, t1.find("MISOSEL") - b);
    t1.insert(t1.find("MISOSEL"), cards("BNBCD", {3, 6, 4, 4, 4, 4, 4, 4}));
    write("T1.FEM", t1);
    const std::string retained = cards("BNBCD", {1, 6, 4, 4, 4, 4, 4, 4}) + cards("BNBCD", {2, 6, 4, 4, 4, 4, 4, 4});
    write("T2.FEM", twoNodes(2, 2, subelement(1, 1, {1}) + subelement(2, 1, {2}) + retained));
    write("T3.FEM", twoNodes(3, 3, subelement(1, 2, {1, 2})));
    ASSERT_EQ(readCommands("Z\n"), 0);
    Int ierr = 0;
    FLES80(3, std::string(75, ' '), 0, 0, ipmadi, ierr);
    ASSERT_EQ(ierr, 0);
    Int ielt[3] = {};
    for (Int type = 1; type <= 3; ++type) {
      Int t = type;
      NSNO00('S', t, ielt[type - 1]);
      MIGC80(ielt[type - 1], type, ierr);
      if (ierr == 0) MIGR80(ielt[type - 1], ierr);
      if (ierr == 0) MSFG80(ielt[type - 1], ierr);
      ASSERT_EQ(ierr, 0) << "type " << type;
    }
    PATH80(ielt[1], ierr);
    ASSERT_EQ(ierr, 0);
    mid = ielt[1], top = ielt[2];
  }
  // Word W of MPLCD of IELT.
  static Int slot(Int ielt, Int w) { return ICDR00(12, ICDR00(11, 14 * (ielt - 1) + 13) + w - 1); }
};

TEST_F(SuperelementPathPointers, APointerPastTheNumberOfPathsReachesItsRecord) {
  Int mid = 0, top = 0;
  threeLevels(mid, top);
  ASSERT_GT(top, 0);
  // Type 2: two paths, starts 1 and 5, end 9, then the two 4-word records.
  std::vector<Int> midPath(12), midNof(4);
  ASSERT_TRUE(readControlWords(84, slot(mid, 84), 12, midPath.data()));
  ASSERT_TRUE(readControlWords(85, slot(mid, 85), 4, midNof.data()));
  EXPECT_EQ(midPath, (std::vector<Int>{2, 1, 5, 9, 1, 0, 1, 1, 1, 0, 1, 2}));
  EXPECT_EQ(midNof, (std::vector<Int>{3, 1, 3, 5}));
  Int ierr = 9;
  PATH80(top, ierr);
  ASSERT_EQ(ierr, 0);
  std::vector<Int> path(14), nof(4);
  ASSERT_TRUE(readControlWords(84, slot(top, 84), 14, path.data()));
  ASSERT_TRUE(readControlWords(85, slot(top, 85), 4, nof.data()));
  EXPECT_EQ(path, (std::vector<Int>{2, 1, 6, 11, 1, 0, 2, 1, 1, 1, 0, 2, 1, 2}));
  // Node 2 of type 3, reached through pointer 5, points at the second new record.
  EXPECT_EQ(nof, (std::vector<Int>{3, 1, 3, 6}));
}

TEST_F(SuperelementPathPointers, APointerPastTheRecordAreaIsRefused) {
  struct Case {
    Int pointer;
    Int expected;
  } cases[] = {{5, 0}, {6, -9}, {9, -9}, {1000, -9}};  // the area holds words 1 to 8
  for (const auto& c : cases) {
    Int mid = 0, top = 0;
    threeLevels(mid, top);
    ASSERT_GT(top, 0) << c.pointer;
    Int ip = slot(mid, 85) + 3;
    SCDW00(85, ip, c.pointer);
    Int ierr = 9;
    PATH80(top, ierr);
    EXPECT_EQ(ierr, c.expected) << "pointer " << c.pointer;
    TearDown();
    SetUp();
  }
}

}  // namespace
}  // namespace pelmox::testing
