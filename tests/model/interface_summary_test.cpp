// The summary of the interface-file data (PSUP80): counts, load kinds and element types of a
// superelement whose control data the test lays out, against the lines a user reads.
#include <string>
#include <vector>

#include "loads/loads_fixture.hpp"
#include "model/interface_summary.hpp"
#include "results/data_group_table.hpp"

namespace pelmox::testing {
namespace {

// Lays out the control data of one small superelement by hand, runs PSUP80 on it and compares the
// lines it prints with the expected text. Each test calls build first, may then add or replace
// data groups, and calls run last, since run hands back just the lines that its own PSUP80 call
// printed. The error flag is checked inside run, so a test states the flag it expects as the
// argument.
class InterfaceSummary : public LoadsTest {
 protected:
  // Superelement type 7 on level 1: 4 nodes, 6 specified, 18 internal, RETAINED retained
  // freedoms, LOADCASES load cases, three BEAS beams (one non-structural) and one GLDA damper.
  void build(Int loadCases, Int retained = 0) {
    // A failed ASSERT leaves build alone, not the test that called it.
    ASSERT_EQ(readCommands("Z\n"), 0);
    makeSuperelement({6, 6, 6, 6}, loadCases, -1, {}, 3);
    set(13, IPMPAR + 12, 6);
    set(13, IPMPAR + 13, 18);
    set(13, IPMPAR + 14, retained);
    set(13, IPMPAR + 34, 70);
    const Int p53 = IACD03(53, 70);
    Int ip = p53;
    // The call gets the copy ip, so p53 still marks the start of the block for the words set below
    // and for the slot.
    CDAC01(53, ip, 70, 0);
    set(53, p53 + 14, 3);
    set(53, p53 + 12, 1);
    setSlot(53, p53);
    addGroup(grp::IDENT, {{1, 7, 0}});
    addGroup(grp::GELMNT1, {{1, 1, 15, 0, 1, 2, 0, 0}, {2, 2, 15, 1, 2, 3, 0, 0},
                            {3, 3, 15, 0, 3, 4, 0, 0}});
    addGroup(grp::GELREF1, {{1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 2}});
  }
  std::vector<std::string> run(Int expect = 0) {
    // The print file grows over the whole test, so its length before the call marks where the new
    // lines begin.
    const std::size_t before = printLines().size();
    // Starts at 9, a value no test expects, so a PSUP80 that leaves the flag unset fails the
    // check.
    Int ierr = 9;
    PSUP80(IELT, ierr);
    EXPECT_EQ(ierr, expect);
    const auto all = printLines();
    return std::vector<std::string>(all.begin() + static_cast<long>(before), all.end());
  }
};

TEST_F(InterfaceSummary, CountsLoadsAndElements) {
  build(2);
  addGroup(grp::BNLOAD, {{1, 4, 0, 100, 0, 0, 0, 0, 0}});
  const auto lis = run();
  const std::vector<std::string> want = {
      "      *** SUMMARY OF DATA FROM INPUT AND LOAD INTERFACE FILES ***",
      "               FOR SUPERELEMENT TYPE       7  ON LEVEL  1",
      "             3  subelements ",
      "             4  nodes ",
      "             6  specified (fixed) degrees of freedom",
      "            18  internal (free) degrees of freedom ",
      "            24  degrees of freedom ",
      "             2  loadcases ",
      "            node loads ",
      "             3  2 node beam elements         BEAS ",
      "             1  2 node damper elements       GLDA ",
      "       NOTE : The dampers are used in the analysis only if",
      "        Eccentricities are given ",
      "             1  beam elements are non-structural"};
  // Looks for each text anywhere in the new lines, so neither their order nor extra lines are
  // tested.
  for (const auto& w : want) EXPECT_TRUE(contains(lis, w)) << w;
  EXPECT_FALSE(contains(lis, "retained (super)")) << "no retained freedoms";
  EXPECT_FALSE(contains(lis, "Hinges are given"));
  EXPECT_TRUE(contains(maintenanceLines(), "      18  internal (free) degrees of freedom"));
}

TEST_F(InterfaceSummary, LinearDependentFreedomsAndMultiPointConstraints) {
  // MIGRO with 9 freedom entries of 12 retained: 3 linearly dependent, no constraint line;
  // without MIGRO the BLDEP records give the constraint line.
  for (bool migro : {true, false}) {
    // The pass with MIGRO runs first; without a new start its slot 82 would carry over into the
    // pass that must have none.
    resetAll();
    SetUp();
    build(0, 12);
    addGroup(grp::BLDEP, {{1, 1, 2, 1, 1.0}});
    if (migro) {
      std::vector<Int> m(20, 0);
      // Marks the first word of nine of the ten pairs and leaves the tenth zero: 9 retained
      // freedoms are counted, and 12 - 9 = 3 are linearly dependent.
      for (int k = 0; k < 9; ++k) m[static_cast<std::size_t>(2 * k)] = -1;
      const Int p82 = IACD03(82, 20);
      Int ip = p82;
      NCDW01(82, ip, 20, m.data());
      setSlot(82, p82);
      set(13, IPMPAR + 23, 20);
    }
    const auto lis = run();
    // Comparing with migro tests both ways: the line must appear with MIGRO and be missing without
    // it.
    EXPECT_EQ(contains(lis, "             9  retained (super) degrees of freedom "), migro);
    EXPECT_EQ(contains(lis, "             3  linear dependent degrees of freedom "), migro);
    EXPECT_EQ(contains(lis, "Multi Point Constraints are given"), !migro);
    EXPECT_FALSE(contains(lis, "The following kinds of loads are given")) << "no load cases";
  }
}

TEST_F(InterfaceSummary, RigidBodyVelocityIsWarnedAbout) {
  build(1);
  addGroup(112, {{1, 0, 0, 1.0}});
  const auto lis = run();
  EXPECT_TRUE(contains(lis, "            inertia from rigid body (angular) velocity"));
  EXPECT_TRUE(contains(lis, "  *** WARNING ***"));
  EXPECT_TRUE(contains(lis, "          Inertia from rigid body velocity is not yet implemented"));
}

TEST_F(InterfaceSummary, MissingRecordsAreErrors) {
  build(1);
  addGroup(grp::GELREF1, {});
  run(-4);
  // GELREF1 is still empty here, so the flag -3 instead of -4 shows that a missing IDENT is
  // reported first.
  addGroup(grp::IDENT, {});
  run(-3);
  // Searches the whole maintenance file, so a message from either of the two runs satisfies it.
  EXPECT_TRUE(contains(maintenanceLines(), " *** ERROR RETURN FROM PSUP80"));
}

}  // namespace
}  // namespace pelmox::testing
