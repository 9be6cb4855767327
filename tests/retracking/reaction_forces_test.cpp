// Tests of the reaction forces at specified freedoms: the sums of forces and their moments about
// the origin (hand calculation r x F), a node with a local system (printed as computed, summed
// turned), the CPRI switch dropping all-zero nodes, and the cases without reactions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control/command_tables.hpp"
#include "control/element_control_data.hpp"
#include "control/interim_registry.hpp"
#include "datahandling/timers_and_run_log.hpp"
#include "parallel/named_variables.hpp"
#include "parallel/task_pool.hpp"
#include "retracking/reaction_forces.hpp"
#include "retracking/reaction_sum_gathering.hpp"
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
  void TearDown() override {
    gorf78Carry = nullptr;
    resetSplitMode();
    resetInterimRegistry();
    RetrackingResultsFixture::TearDown();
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

// Retracking tree of superelement 1 at MPLCD slots 33 and 34: position 1 itself with the
// children 2 (a run of two subelements) and 3 (one), position 4 the one child of 3. Each
// position's first MACD block stands in array 40 at the address that array 39 gives from
// IPMARS; word 1 of every block names it, word 8 holds its sums.
struct ReactionTree {
  ReactionTree() {
    safe.NMACD() = 16;
    const Int b = IACD03(33, 4);
    Int ip = b;
    const Int count[4] = {1, -2, 1, 1}, firstChild[4] = {2, 0, 4, 0}, parent[4] = {0, 1, 1, 3};
    NCDW01(33, ip, 4, count);
    ip = IACD03(34, 4);
    NCDW01(34, ip, 4, firstChild);
    ip = IACD03(35, 4);
    NCDW01(35, ip, 4, parent);
    testing::setSlot(1, 33, b);
    testing::setSlot(1, 34, 4);
    // Blocks: 10 (position 1), 20 and 21 (the run of position 2), 30, 40; sums 1, 2, 4, 8, 16.
    const Int names[5] = {10, 20, 21, 30, 40}, sums[5] = {1, 2, 4, 8, 16};
    for (int k = 0; k < 5; ++k) {
      std::vector<Int> w(16, 0);
      w[0] = names[k], w[7] = sums[k];
      at[k] = IACD03(40, 16);
      ip = at[k];
      NCDW01(40, ip, 16, w.data());
    }
    ipmars = IACD03(39, 4);
    const Int first[4] = {at[0], at[1], at[3], at[4]};
    ip = ipmars;
    NCDW01(39, ip, 4, first);
  }
  Int block(int k, Int w) const { return testing::getWord(40, at[k] + w - 1); }
  Int at[5] = {}, ipmars = 0;
};

TEST_F(ReactionForces, SumsAreCarriedFromTheLastPositionUpToTheTop) {
  const ReactionTree tree;
  // The carrying step records (index, parent, child) and moves the child's sums into its
  // parent, as ILRF78 does with the sum matrices.
  struct Carry {
    Int m, parent, child, parentSums;
    bool operator==(const Carry&) const = default;
  };
  std::vector<Carry> carried;
  gorf78Carry = [&](Int file, Int m, Int* A, Int* B, Int& ierr) {
    EXPECT_EQ(file, 2);
    A[7] += B[7];
    B[7] = 0;
    carried.push_back({m, A[0], B[0], A[7]});
    if (A[0] == 0) { EXPECT_EQ(A[1], 5) << "the pseudo parent carries the load pointer"; }
    ierr = 0;
  };
  Int npos = 0, ierr = 9;
  GORF78(2, 1, 5, tree.ipmars, npos, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(npos, 4);
  // Position 4 is subelement 1 of position 3; position 3 subelement 3 of the top (after the
  // run of two); the run gives 1 and 2; the top goes to the pseudo parent as index 0.
  const std::vector<Carry> want = {
      {1, 30, 40, 24}, {3, 10, 30, 25}, {1, 10, 20, 27}, {2, 10, 21, 31}, {0, 0, 10, 31}};
  EXPECT_EQ(carried, want);
  for (int k = 0; k < 5; ++k) EXPECT_EQ(tree.block(k, 8), 0) << "block " << k << " carried";

  // A refusal of the carrying step: -3 and the error lines; a parent without address: -4.
  gorf78Carry = [](Int, Int, Int*, Int*, Int& ierr) { ierr = -1; };
  GORF78(2, 1, 5, tree.ipmars, npos, ierr);
  EXPECT_EQ(ierr, -3);
  EXPECT_TRUE(maintenanceHas(" *** ERROR RETURN FROM GORF78 ***"));
  gorf78Carry = [](Int, Int, Int*, Int*, Int& ierr) { ierr = 0; };
  testing::putWord(39, tree.ipmars + 2, 0);  // position 3 has no block: position 4 has no parent
  GORF78(2, 1, 5, tree.ipmars, npos, ierr);
  EXPECT_EQ(ierr, -4);
}

TEST_F(ReactionForces, SplitRunSumsGoToThePoolOncePerTask) {
  // Only after the sums were formed (MACD word 16 below -10) and only in a split run; without
  // sums -3. Past those checks the task's retracking record (word 19 = IHREF 3) is marked and
  // the sums of each column are added to its GRF record; a second call adds nothing.
  Int sumsMatrix[16] = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -11};
  sumsMatrix[7] = testing::writeSupermatrix(5, {1, 7}, {1, 2}, {1, 2, 3, 4, 5, 6}, 2);
  const struct {
    const char* what;
    Int mode, word16, word8;
    Int ierr;
    bool pool;
  } cases[] = {
      {"sums not formed", 1, 0, sumsMatrix[7], 0, false},
      {"not split", 0, -11, sumsMatrix[7], 0, false},
      {"no sums matrix", 1, -11, 0, -3, false},
      {"the task's sums reach the pool", 1, -11, sumsMatrix[7], 0, true},
  };
  constexpr Int kTask = 3, kGrf = 5;  // the task is the first of two retracking records
  auto grfWords = [] {
    return std::vector<Int>(shpool.words.begin() + (kGrf - 1) * kPoolWords,
                            shpool.words.begin() + (kGrf + 1) * kPoolWords);
  };
  putNamedInteger("MAILBX1+NWIREC", kPoolWords);
  for (const auto& c : cases) {
    resetTaskPool();
    shpool.word(1, kHeadIprs) = kTask;
    shpool.word(1, kHeadIpre) = kTask + 1;
    shpool.word(1, kHeadGrfFirst) = kGrf;
    shpool.word(1, kHeadGrfLast) = kGrf + 1;
    shpool.word(kTask, 19) = 3;
    SPLT00("PUT", "", Int(c.mode));
    Int macd[16] = {};
    std::copy(std::begin(sumsMatrix), std::end(sumsMatrix), macd);
    macd[15] = c.word16, macd[7] = c.word8;
    Int ierr = 9;
    GORF79(1, 3, macd, ierr);
    EXPECT_EQ(ierr, c.ierr) << c.what;
    EXPECT_EQ(shpool.word(kTask, 23), c.pool ? 10 : 0) << c.what << ": the task's mark";
    const std::vector<Int> sums = grfWords();
    EXPECT_EQ(sums != std::vector<Int>(sums.size(), 0), c.pool) << c.what << ": the GRF records";
    if (!c.pool) continue;
    GORF79(1, 3, macd, ierr);
    EXPECT_EQ(ierr, 0) << c.what;
    EXPECT_EQ(grfWords(), sums) << c.what << ": the second call adds nothing";
    EXPECT_TRUE(maintenanceHas("Reaction forces have already been added.")) << c.what;
  }
  resetTaskPool();
  resetNamedVariables();
  EXPECT_TRUE(maintenanceHas(" *** ERROR Return from GORF79 ***    IERR  =     -3"));
}

}  // namespace
}  // namespace pelmox
