// Tests of the reaction forces at specified freedoms: the sums of forces and their moments about
// the origin (hand calculation r x F), a node with a local system (printed as computed, summed
// turned), the CPRI switch dropping all-zero nodes, and the cases without reactions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control/command_tables.hpp"
#include "control/element_control_data.hpp"
#include "retracking/reaction_forces.hpp"
#include "retracking/retracking_results_fixture.hpp"
#include "superelement/superelement_test_support.hpp"

namespace pelmox {
namespace {

// Superelement 1 with two fully fixed six-freedom nodes: node 1 at (1, 2, 3) with the reaction
// (1, 0, 0, 0, 0, 0), node 2 at (4, 5, 6) with none; one result case.
class ReactionForces : public testing::RetrackingResultsFixture {
 protected:
  void SetUp() override {
    RetrackingResultsFixture::SetUp();
    safe.IPSW07() = 0;
    testing::createElementType(1, 7, 1, 2);
    testing::setMparWord(1, mparWord::NIG, 2);
    testing::setMparWord(1, mparWord::NIGSD, 2);
    testing::setControlArray(1, 15, {1, 7, 13});
    testing::setControlArray(1, 18, {1, 2});
    testing::setControlArray(1, 77, {11, 12});
    testing::setControlArray(1, 55, {1, 2, 3, 4, 5, 6, 1, 2, 3, 4, 5, 6});
    std::vector<Int> directory(600, 0);
    directory[15] = 2;
    directory[16] = store({4, 1, 1, 2, 3, 4, 2, 4, 5, 6});
    directory[17] = 10;
    testing::setControlArray(1, 57, directory);
    std::vector<Int> files(40, 0);
    files[18] = 2;
    files[37] = 2;
    Int ip = 1;
    NCDW01(58, ip, 40, files.data());
    std::vector<Real> r(12, 0.0);
    r[0] = 1.0;
    macd[6] = testing::writeSupermatrix(5, {1, 13}, {1, 2}, r, 2);
    Int st = 0;
    const Int one[1] = {1};
    PTAB73("RDRESREF", one, 1, st);
    std::vector<Real4> rec = {7, 1, 1, 4, 0, 0, 0};
    Int n = 7;
    PRES73("RDRESREF", n, rec.data(), n, st);
  }
  void cpri(Real field1) {
    const Int address = store({2, field1, 1});
    Int ip = 1 + 3 * (globalCommandSlot("CPRI") - 1);
    const Int triple[3] = {2, address, 3};
    NCDW01(56, ip, 3, triple);
  }
  std::vector<Real> sums() {
    Int rows = 0, cols = 0;
    return testing::readSupermatrix(macd[7], rows, cols);
  }
  std::vector<std::string> linesWith(const std::string& text) {
    std::vector<std::string> out;
    for (const std::string& l : printLines())
      if (l.find(text) != std::string::npos) out.push_back(l);
    return out;
  }
  Int macd[16] = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
};

TEST_F(ReactionForces, SumsAboutTheOriginInTheSuperelementSystem) {
  struct Case {
    const char* what;
    bool transformed;
    std::vector<Real> sums;
  } cases[] = {
      // r x F with r = (1, 2, 3), F = (1, 0, 0): (0, 3, -2).
      {"global node", false, {1, 0, 0, 0, 3, -2}},
      // F turned by Rz(90 degrees): (0, 1, 0); r x F = (-3, 0, 1).
      {"node 1 with a local system", true, {0, 1, 0, -3, 0, 1}},
  };
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    if (c.transformed) {
      nodeTransformation(1, 1, {0, 1, 0, -1, 0, 0, 0, 0, 1});
    }
    Int ierr = -9;
    PRIR78(1, 0, macd, 0, 1, ierr);
    ASSERT_EQ(ierr, 0) << c.what;
    EXPECT_EQ(macd[15], -11) << c.what;
    const std::vector<Real> s = sums();
    ASSERT_EQ(s.size(), 6u) << c.what;
    for (int k = 0; k < 6; ++k) EXPECT_NEAR(s[k], c.sums[k], 1e-12) << c.what << ", component " << k + 1;
    EXPECT_EQ(linesWith(" REACTION FORCES IN NODES WITH SPECIFIED (FIXED) DEGREES OF FREEDOM.").size(), 1u);
    // The node line keeps the value as computed; the star marks the local system.
    const std::vector<std::string> node1 = linesWith("        4             11   1.00000E+00   0.00000E+00");
    ASSERT_EQ(node1.size(), 1u) << c.what;
    EXPECT_EQ(node1[0].size() > 111 && node1[0][111] == '*', c.transformed) << c.what;
    EXPECT_EQ(linesWith(" SUM OF REACTION FORCES FROM SPECIFIED DEGREES OF FREEDOM.").size(), 1u);
  }
}

TEST_F(ReactionForces, ZeroNodesAndMissingReactions) {
  // Without CPRI both nodes are printed; with field 1 negative the all-zero node 2 is not.
  Int ierr = -9;
  PRIR78(1, 0, macd, 0, 1, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(linesWith("     12   0.00000E+00").size(), 1u);
  TearDown();
  SetUp();
  cpri(-1);
  PRIR78(1, 0, macd, 0, 1, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_TRUE(linesWith("     12   0.00000E+00").empty());
  // Neither displacement matrix: flag 1 and the warning, no sums.
  Int none[16] = {1};
  PRIR78(1, 0, none, 0, 1, ierr);
  EXPECT_EQ(ierr, 1);
  EXPECT_EQ(none[7], 0);
  EXPECT_TRUE(maintenanceHas("     REACTION FORCES NOT AVAILABLE."));
  // A list entry 0 is refused by the list's reordering (-2) before the nodes are walked.
  testing::setControlArray(1, 18, {1, 0});
  PRIR78(1, 0, macd, 0, 1, ierr);
  EXPECT_EQ(ierr, -2);
  EXPECT_TRUE(maintenanceHas(" *** ERROR RETURN FROM PRIR78"));
  // No specified freedoms: nothing at all.
  testing::setMparWord(1, mparWord::NIGSD, 0);
  macd[7] = 0;
  PRIR78(1, 0, macd, 0, 1, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(macd[7], 0);
}

}  // namespace
}  // namespace pelmox
