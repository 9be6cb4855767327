// Load preparation of a superelement: the steps PMAT80 runs by level and how it reduces their
// flags, the element type tables, the side definitions split off the surface-load records, and
// the index of the nodal acceleration records.
#include "control/interim_registry.hpp"
#include "control/line_helpers.hpp"
#include "loads/load_preparation.hpp"
#include "loads/loads_fixture.hpp"

namespace pelmox::testing {
namespace {

using LoadPreparation = LoadsTest;

// Names of the steps run since the maintenance lines were last cleared, in order, from the
// timing line each step writes while IPSW08 is at least 1.
std::vector<std::string> stepsCalled(const std::vector<std::string>& lines) {
  std::vector<std::string> steps;
  const std::string mark = " TIME CONSUMED IN ";
  for (const auto& l : lines)
    if (l.rfind(mark, 0) == 0) steps.push_back(std::string(trimmedRight(l.substr(mark.size(), 6))));
  return steps;
}

TEST_F(LoadPreparation, StepsRunByLevelAndFlagsReduceToOne) {
  makeSuperelement({6, 6}, 2);
  safe.IPSW08() = 1;
  interimRegistry.flags["ACCB80"] = 0;  // the acceleration step is still an interim
  struct Case {
    Int level;
    bool badLoadRecord;  // a node-load record of load case 0, which FHLO80 refuses
    Int expected;
    std::vector<std::string> steps;
  };
  const std::vector<Case> cases = {
      {1, false, 0,
       {"RBEU80", "ELTY80", "CREF80", "DREF80", "FHLO80", "LCOA80", "ECBE81", "ACCB80"}},
      {2, false, 0, {"BSCH80", "FHLO80"}},
      {1, true, -2, {"RBEU80", "ELTY80", "CREF80", "DREF80", "FHLO80"}},
  };
  for (const Case& c : cases) {
    if (c.badLoadRecord) addGroup(41, {{0, 1, 2, 3}});
    const auto before = maintenanceLines().size();
    Int ierr = 99;
    PMAT80(IELT, 1, c.level, false, ierr);
    EXPECT_EQ(ierr, c.expected) << "level " << c.level;
    const auto lines = maintenanceLines();
    EXPECT_EQ(stepsCalled({lines.begin() + static_cast<std::ptrdiff_t>(before), lines.end()}),
              c.steps)
        << "level " << c.level;
    const Int ipmgla = slot(67);
    EXPECT_GT(ipmgla, 0);
    EXPECT_EQ(ICDR00(13, IPMPAR + 32), 45) << "MPAR word 33 holds the length of MGLADI";
  }
  safe.IPSW08() = 0;
  addGroup(41, {});
  EXPECT_TRUE(contains(maintenanceLines(), " *** ERROR RETURN FROM PMAT80"));
  // Loads generated again: the MGLADI stays, and the element type tables are not made anew.
  const Int ipmgla = slot(67);
  set(67, ipmgla + 5, 77);
  setSlot(53, 0);
  Int ierr = 99;
  PMAT80(IELT, 1, 1, true, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(slot(67), ipmgla);
  EXPECT_EQ(ICDR00(67, ipmgla + 5), 77);
  EXPECT_EQ(slot(53), 0) << "ELTY80 does not run";
  // The timing lines of the always-timed steps.
  EXPECT_TRUE(contains(maintenanceLines(), " TIME CONSUMED IN LCOA80 FOR IELT=       1 CPU TIME:"));
}

TEST_F(LoadPreparation, ElementTypeTablesFollowTheElementRecords) {
  makeSuperelement({6, 6, 6}, 1, -1, {}, 2);
  // GELMNT1: external number, internal number, element type.
  addGroup(grp::GELMNT1, {{101, 2, 15}, {100, 1, 15}});
  Int ierr = 9;
  ELTY80(IELT, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(ICDR00(53, slot(53) + 14), 2) << "two elements of type 15";
  EXPECT_EQ(ICDR00(54, slot(54)), 15);
  EXPECT_EQ(ICDR00(76, slot(76)), 100);
  EXPECT_EQ(ICDR00(76, slot(76) + 1), 101);
  EXPECT_EQ(ICDR00(13, IPMPAR + 34), 100);
  // An internal number beyond NSE, a type beyond 100.
  addGroup(grp::GELMNT1, {{100, 3, 15}});
  ELTY80(IELT, ierr);
  EXPECT_EQ(ierr, -3);
  addGroup(grp::GELMNT1, {{100, 1, 101}});
  ELTY80(IELT, ierr);
  EXPECT_EQ(ierr, -4);
}

TEST_F(LoadPreparation, SideDefinitionsLeaveTheSurfaceLoadGroup) {
  makeSuperelement({6, 6, 6}, 1, -1, {}, 2);
  // Kind-3 records carry the element (data word 5) and side (data word 9); the first one is
  // longer than 12 data words, which must neither be copied nor overrun the new area.
  const std::vector<Real> side1 = {1, 3, 0, 0, 2, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0};
  const std::vector<Real> pressure = {1, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 5.5};
  const std::vector<Real> side2 = {1, 3, 0, 0, 1, 0, 0, 0, 6, 0, 0, 0};
  addGroup(43, {side1, pressure, side2});
  Int ierr = 9;
  RBEU80(IELT, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(ICDR00(65, slot(65)), 6);
  EXPECT_EQ(ICDR00(65, slot(65) + 1), 4);
  const auto beuslo = records(IP57, 43);
  ASSERT_EQ(beuslo.size(), 1u) << "only the pressure record stays";
  EXPECT_EQ(beuslo[0], pressure);
  // A group of side definitions only ends empty; a bad element number is -4.
  addGroup(43, {side2});
  RBEU80(IELT, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(mladi(IP57)[3 * 42 + 2], 0);
  addGroup(43, {{1, 3, 0, 0, 7, 0, 0, 0, 1, 0, 0, 0}});
  RBEU80(IELT, ierr);
  EXPECT_EQ(ierr, -4);
}

TEST_F(LoadPreparation, AccelerationRecordsAreIndexedByNodeAndCase) {
  makeSuperelement({6, 6, 6}, 3);
  // BNACCLO: load case, kind, complex, spare, node, ...
  const GroupEntry g = addGroup(67, {{3, 0, 0, 0, 2, 6, 1, 0, 0, 0, 0, 0},
                                     {1, 0, 0, 0, 3, 6, 0, 1, 0, 0, 0, 0}});
  Int ierr = 9;
  LCOA80(IELT, ierr);
  ASSERT_EQ(ierr, 0);
  const Int P = slot(81);
  ASSERT_GT(P, 0);
  // P: P+1, file, NLCA 2, node words (3), the cases 1 and 3, rows of 2 words per node.
  EXPECT_EQ(ICDR00(81, P), P + 1);
  EXPECT_EQ(ICDR00(81, P + 1), g.file);
  EXPECT_EQ(ICDR00(81, P + 2), 2);
  const Int E = P + 3 + 3 + 2;
  EXPECT_EQ(ICDR00(81, P + 3), 0) << "node 1 has no record";
  EXPECT_EQ(ICDR00(81, P + 4), E + 2);
  EXPECT_EQ(ICDR00(81, P + 5), E + 4);
  EXPECT_EQ(ICDR00(81, P + 6), 1);
  EXPECT_EQ(ICDR00(81, P + 7), 3);
  EXPECT_EQ(ICDR00(81, E + 3), g.address) << "node 2, case 3";
  EXPECT_EQ(ICDR00(81, E + 4), g.address + 13) << "node 3, case 1";
  // Two records for one node and load case.
  addGroup(67, {{1, 0, 0, 0, 2, 6, 1, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 2, 6, 0, 1, 0, 0, 0, 0}});
  LCOA80(IELT, ierr);
  EXPECT_EQ(ierr, -6);
  const auto lis = printLines();
  EXPECT_TRUE(contains(lis, "     BNACCLO records (accelerations) referring to "));
  EXPECT_TRUE(contains(lis, "     the same loadcase and node were found."));
  // A node beyond NIG in the first pass; no records leave word 81 at 0.
  addGroup(67, {{1, 0, 0, 0, 4, 6}});
  LCOA80(IELT, ierr);
  EXPECT_EQ(ierr, -3);
  EXPECT_TRUE(contains(printLines(), " *** ERROR *** in Input Interface File record BNACCLO"));
  addGroup(67, {});
  LCOA80(IELT, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(slot(81), 0);
}

}  // namespace
}  // namespace pelmox::testing
