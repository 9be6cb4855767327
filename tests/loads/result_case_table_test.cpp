// Result-case reference table: reservation and registration, and the walk through its records
// with the imaginary part of a complex result case as an extra step.
#include "loads/loads_fixture.hpp"
#include "loads/load_replacement.hpp"
#include "loads/result_case_table.hpp"
#include "loads/retrack_store_actions.hpp"

namespace pelmox::testing {
namespace {

using ResultCaseTable = LoadsTest;

// Reserves a table for four records with ALRF80, fills the records by hand, then lets RESL78 step
// through them until it refuses to go on.
TEST_F(ResultCaseTable, WalkGivesEachRecordAndTheImaginaryPartsInTurn) {
  makeSuperelement({6}, 1);
  Int NWAREC = 0, IFMREF = 0, IPMREF = 0, ierr = 9;
  ALRF80(IELT, 1, 4, NWAREC, IFMREF, IPMREF, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(NWAREC, 49);
  const Int d = slot(162);
  ASSERT_GT(d, 0);
  // The last four of the seven words, IFMREF, IPMREF, 49 and 4, are the same four values, in the
  // same order, that RESL78 gets as its table below.
  for (Int k = 0; k < 7; ++k)
    EXPECT_EQ(ICDR00(41, d + k), (std::array<Int, 7>{0, 0, 105, IFMREF, IPMREF, 49, 4})[k]);
  // Records: 1 real; 2 complex; 3 with triples (10, 7, 0.0) and (2, 3, 1.25); 4 with 15 triples.
  std::vector<Real> recs(4 * 49, 0.0);
  // Record and word both count from 1: rec(3, 7) is element 49 * 2 + 6 = 104.
  auto rec = [&](Int r, Int w) -> Real& { return recs[static_cast<std::size_t>(49 * (r - 1) + w - 1)]; };
  for (Int r = 1; r <= 4; ++r) rec(r, 4) = static_cast<Real>(r);
  // A 1 in word 6 makes the record complex, so the walk stops at it twice, with ICPLX -1 and then
  // 1.
  rec(2, 6) = 1;
  // Word 7 counts the triples, which start at word 8. The walk reports the second triple as code,
  // index and value, while the 7 of the first one comes back as ICASE in place of the 3 in word 4.
  rec(3, 7) = 2;
  rec(3, 8) = 10, rec(3, 9) = 7, rec(3, 10) = 0.0;
  rec(3, 11) = 2, rec(3, 12) = 3, rec(3, 13) = 1.25;
  // 15 triples would need 7 + 3 * 15 = 52 words; 14 would just fill the 49.
  rec(4, 7) = 15;
  Int ip = IPMREF;
  MAWT02(IFMREF, ip, 4 * 49, recs.data());
  const Int table[4] = {IFMREF, IPMREF, 49, 4};
  struct Step {
    Int ires, icplx, icase, code, index;
    Real value;
  };
  const std::vector<Step> steps = {
      {1, 0, 1, 0, 0, 0.0}, {2, -1, 2, 0, 0, 0.0}, {2, 1, 2, 0, 0, 0.0}, {3, 0, 7, 2, 3, 1.25}};
  // IRES and ICPLX carry the position from call to call: zeros start at record 1, and resetting
  // them inside the loop would restart the walk.
  Int IRES = 0, ICPLX = 0, ICASE = 0, ICODE = 0, INDEX = 0;
  Real VALUE = 0.0;
  for (std::size_t k = 0; k < steps.size(); ++k) {
    RESL78(table, IRES, ICPLX, ICASE, ICODE, INDEX, VALUE, ierr);
    ASSERT_EQ(ierr, 0) << "call " << k + 1;
    EXPECT_EQ(IRES, steps[k].ires) << "call " << k + 1;
    EXPECT_EQ(ICPLX, steps[k].icplx) << "call " << k + 1;
    EXPECT_EQ(ICASE, steps[k].icase) << "call " << k + 1;
    EXPECT_EQ(ICODE, steps[k].code) << "call " << k + 1;
    EXPECT_EQ(INDEX, steps[k].index) << "call " << k + 1;
    EXPECT_EQ(VALUE, steps[k].value) << "call " << k + 1;
  }
  // Record 4 claims more triples than 49 words hold; a table of three records ends after them.
  RESL78(table, IRES, ICPLX, ICASE, ICODE, INDEX, VALUE, ierr);
  EXPECT_EQ(ierr, -3);
  const Int three[4] = {IFMREF, IPMREF, 49, 3};
  RESL78(three, IRES, ICPLX, ICASE, ICODE, INDEX, VALUE, ierr);
  EXPECT_EQ(ierr, -3);
  EXPECT_TRUE(contains(maintenanceLines(), " *** ERROR RETURN FROM RESL78"));
  // Table 2 goes to MPLCD word 163; other table numbers are refused.
  ALRF80(IELT, 2, 1, NWAREC, IFMREF, IPMREF, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_GT(slot(163), 0);
  ALRF80(IELT, 3, 1, NWAREC, IFMREF, IPMREF, ierr);
  EXPECT_EQ(ierr, -3);
}

}  // namespace
}  // namespace pelmox::testing

namespace pelmox::testing {
namespace {

TEST_F(ResultCaseTable, StaticRetrackingControlIsStoredThroughTheRetrackStore) {
  // Static, because the lambdas below capture nothing and can still reach these two.
  static Int location = 0;
  static std::vector<std::string> calls;
  calls.clear();
  location = IACD03(39, 1);
  RetrackStoreActions store;
  store.INST71 = [](Int, Int& f) { calls.push_back("INST71"), f = 0; };
  store.LOST71 = [](Int, Int, Int, Int, Int& loc, Int& n, Int& f) {
    calls.push_back("LOST71"), loc = location, n = 1, f = 0;
  };
  // Recorded only so that the comparison of the calls shows it was not used.
  store.WRAL70 = [](Int, Int, Int, Int& f) { calls.push_back("WRAL70"), f = 0; };
  setRetrackStoreActions(store);
  std::vector<Int> macd(static_cast<std::size_t>(safe.NMACD()), 0);
  // Word 1 stays 0 here, so the 3 read back below can only come from the first argument of RETS71.
  macd[1] = 55;
  Int ierr = 9;
  RETS71(3, 1, macd.data(), ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(calls, (std::vector<std::string>{"INST71", "LOST71"}));
  // The word at location in array 39 holds the address of the stored control in array 40.
  const Int at = ICDR00(39, location);
  EXPECT_EQ(ICDR00(40, at), 3) << "word 1 is the structure";
  EXPECT_EQ(ICDR00(40, at + 1), 55);
  // Without a retracking entry: -3; without the services: -2.
  store.LOST71 = [](Int, Int, Int, Int, Int& loc, Int&, Int& f) { loc = 0, f = -1; };
  setRetrackStoreActions(store);
  RETS71(3, 1, macd.data(), ierr);
  EXPECT_EQ(ierr, -3);
  setRetrackStoreActions({});
  RETS71(3, 1, macd.data(), ierr);
  EXPECT_EQ(ierr, -2);
}

}  // namespace
}  // namespace pelmox::testing
