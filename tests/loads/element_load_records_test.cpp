// Element load records: the copy table LCOP against the records it indexes, its refusal of bad
// element numbers, and the release of stored load records after data generation.
#include "control/interim_registry.hpp"
#include "control/superelement_lookup.hpp"
#include "loads/element_load_records.hpp"
#include "loads/load_replacement.hpp"
#include "loads/loads_fixture.hpp"

namespace pelmox::testing {
namespace {

using ElementLoadRecords = LoadsTest;

TEST_F(ElementLoadRecords, CopyTableListsEachElementsRecordsInGroupOrder) {
  makeSuperelement({6, 6, 6}, 2, -1, {}, 3);
  // Without element-load records: six zero header words and nothing more.
  Int ierr = 9;
  LCOP80(IELT, ierr);
  ASSERT_EQ(ierr, 0);
  Int P = slot(68);
  for (Int k = 0; k < 6; ++k) EXPECT_EQ(ICDR00(68, P + k), 0);
  EXPECT_EQ(IACD03(68, 0), P + 6) << "NWLCOP 6";
  // BEUSLO: load case, load type, complex, spare, element. A side definition (type 3) is
  // checked but listed nowhere. BEISTE: one record of element 2.
  const GroupEntry su = addGroup(43, {{1, 1, 0, 0, 3, 5.0},
                                      {2, 3, 0, 0, 1, 0.0},
                                      {2, 1, 0, 0, 3, 6.0},
                                      {1, 2, 0, 0, 1, 7.0}});
  const GroupEntry st = addGroup(63, {{1, 0, 0, 0, 2}});
  LCOP80(IELT, ierr);
  ASSERT_EQ(ierr, 0);
  P = slot(68);
  const Int S = ICDR00(68, P);
  ASSERT_EQ(S, P + 6);
  EXPECT_EQ(ICDR00(68, S), su.file);
  // Element 1: one record (the fourth; the third word of the group's records is 7 words each).
  const Int p1 = ICDR00(68, S + 1), p2 = ICDR00(68, S + 2), p3 = ICDR00(68, S + 3);
  EXPECT_EQ(p2, 0) << "element 2 has no surface loads";
  ASSERT_GT(p1, 0);
  ASSERT_GT(p3, 0);
  EXPECT_EQ(ICDR00(68, p1), 1);
  EXPECT_EQ(ICDR00(68, p1 + 1), su.address + 21);
  EXPECT_EQ(ICDR00(68, p3), 2);
  EXPECT_EQ(ICDR00(68, p3 + 1), su.address);
  EXPECT_EQ(ICDR00(68, p3 + 2), su.address + 14);
  // Section: 1 + NSE + (1+1) + (2+1) = 9 words; BEISTE is the sixth kind and follows it.
  const Int S6 = ICDR00(68, P + 5);
  EXPECT_EQ(S6, S + 9);
  EXPECT_EQ(ICDR00(68, ICDR00(68, S6 + 2) + 1), st.address);
  for (Int k : {1, 2, 3, 4}) EXPECT_EQ(ICDR00(68, P + k), 0) << "kind " << k + 1;
  EXPECT_EQ(IACD03(68, 0), S6 + 6) << "the whole table is claimed";
}

TEST_F(ElementLoadRecords, BadElementNumbersAreInputErrors) {
  makeSuperelement({6, 6}, 1, -1, {}, 2);
  struct Case {
    Real element;
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      {0, {"     Error in BEUVLO   record for loadcase         1",
           "     The element number in a load record is less than or equal to zero."}},
      {3, {"     The element number     =        3  is greater than",
           "     the number of elements =        2"}},
  };
  for (const Case& c : cases) {
    addGroup(45, {{1, 0, 0, 0, c.element}});
    Int ierr = 9;
    LCOP80(IELT, ierr);
    EXPECT_EQ(ierr, -3) << c.element;
    const auto lis = printLines();
    EXPECT_TRUE(contains(lis, " *** ERROR in input in T- or L-file"));
    for (const auto& l : c.lines) EXPECT_TRUE(contains(lis, l)) << l;
  }
  EXPECT_TRUE(contains(maintenanceLines(), "     DATA ON THE INTERFACE NOT RECOGNIZED"));
  EXPECT_TRUE(contains(maintenanceLines(), " *** ERROR RETURN FROM LCOP80"));
}

TEST_F(ElementLoadRecords, SpentLoadRecordsAreReleasedUnlessSelectedOrNeeded) {
  makeSuperelement({6}, 1);
  for (Int g : {41, 42, 51, 61, 113, 6}) addGroup(g, {{1, 0, 0, 0, 1, 6}});
  struct Case {
    const char* commands;
    std::vector<Int> released, kept;
  };
  const std::vector<Case> cases = {
      {"Z\n", {41, 42, 51, 61, 113}, {6}},
      {"INRF    0\nZ\n", {41, 61}, {42, 51, 113, 6}},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(readCommands(c.commands), 0) << c.commands;
    for (Int g : {41, 42, 51, 61, 113}) addGroup(g, {{1, 0, 0, 0, 1, 6}});
    Int ierr = 9;
    RLMD80(IELT, ierr);
    ASSERT_EQ(ierr, 0) << c.commands;
    const auto m = mladi(IP57);
    for (Int g : c.released) EXPECT_EQ(m[3 * (g - 1) + 2], 0) << c.commands << " group " << g;
    for (Int g : c.kept) EXPECT_GT(m[3 * (g - 1) + 2], 0) << c.commands << " group " << g;
  }
}

}  // namespace
}  // namespace pelmox::testing

namespace pelmox::testing {
namespace {

TEST_F(ElementLoadRecords, ReplacedLoadsReleaseEveryLoadMatrixBelowOnce) {
  makeSuperelement({6}, 1, -1, {}, 2, 2);
  // Element 1 has subelements 2 (a basic element) and 3 (a superelement); element 4 is a
  // trans-element of 1 (IAS word 4 = -1), element 5 one of another superelement.
  const Int p14 = IACD03(14, 2);
  const Int subs[2] = {2, 3};
  Int ip = p14;
  NCDW01(14, ip, 2, subs);
  setSlot(14, p14);
  for (Int e : {2, 3, 4, 5}) {
    const Int entry[14] = {e == 2 ? 0 : 1, 1, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, e == 4 ? E : 0, 0};
    ip = 14 * (e - 1) + 1;
    NCDW01(11, ip, 14, entry);
  }
  const Int ias[10] = {-7, 4, 1, -1, 0, -8, 5, 1, -9, 0};
  ip = 1;
  NCDW01(iselty.IAIAS, ip, 10, ias);
  iselty.NIAS = 2;
  // The computation-control mark: KCTR words 16, 17 name word 5 of array 60 itself.
  const Int p60 = IACD03(60, 20);
  ip = p60;
  CDAC01(60, ip, 20, 0);
  set(60, p60 + 15, 60);
  set(60, p60 + 16, p60 + 4);
  setSlot(60, p60);
  setSlot(6, 33);
  set(11, 14 * (IELT - 1) + 5, 3);
  Int ierr = 9;
  NRHS03(IELT, 1, E, ierr);
  ASSERT_EQ(ierr, 0);
  // A released entry has no load-case columns left.
  for (Int e : {Int{4}, Int{2}, IELT})
    EXPECT_EQ(ICDR00(11, 14 * (e - 1) + 5), 0)
        << "the trans-element, the basic subelement and the superelement itself: " << e;
  for (Int e : {3, 5}) EXPECT_EQ(ICDR00(11, 14 * (e - 1) + 5), 3) << "not released: " << e;
  EXPECT_EQ(slot(6), -1) << "the trans-element's MPLCD (here IELT's own block) is marked";
  EXPECT_EQ(ICDR00(60, p60 + 5), -2);
  // IP12 of 0 releases nothing.
  set(11, 14 * (2 - 1) + 5, 3);
  NRHS03(IELT, 1, 0, ierr);
  EXPECT_EQ(ierr, -2);
  EXPECT_EQ(ICDR00(11, 14 * (2 - 1) + 5), 3) << "nothing released";
  EXPECT_TRUE(contains(maintenanceLines(), "     INPUT ARGUMENT IN ERROR"));
}

}  // namespace
}  // namespace pelmox::testing
