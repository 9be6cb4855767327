// Element-type control records: the IAS lookup, the work copy of MPCD, MPLCD and MPAR in both
// layouts and its write-back, the slot-directed access operations, MSET51 and the table print.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/datahandling_test_support.hpp"
#include "common/element_type_fixture.hpp"
#include "control/element_control_data.hpp"
#include "control/superelement_lookup.hpp"
#include "control/superelement_table_print.hpp"
#include "datahandling/work_arrays.hpp"

namespace pelmox::testing {
namespace {

class SuperelementControl : public ElementTypeFixture {
 protected:
  static constexpr Int kNiwork = 2000;
  void SetUp() override {
    ElementTypeFixture::SetUp();
    safe.NIWORK() = kNiwork;
    safe.IPSW05() = 0;
    safe.IPSW08() = 0;
  }
  // Words FIRST..FIRST+N-1 of IWORK.
  static std::vector<Int> iworkWords(Int first, Int n) {
    std::vector<Int> w;
    for (Int k = 0; k < n; ++k) w.push_back(iworkWord(first + k));
    return w;
  }
  static std::vector<Int> arrayWords(Int ia, Int ip, Int n) {
    std::vector<Int> w(static_cast<std::size_t>(n));
    NCDR01(ia, ip, n, w.data());
    return w;
  }
};

TEST_F(SuperelementControl, FiasFindsEntriesByInternalNumber) {
  EXPECT_EQ(FIAS00(1), 0) << "empty table";
  createElementType(1, 0, 1);        // a basic element kind: no IAS entry
  createElementType(2, 10, 1, 1);    // superelement 10
  createElementType(3, -10, 1, -2);  // trans-element of 2
  createElementType(4, 20, 2, 2);
  struct Case {
    Int ielt, first;
  };
  for (const Case c : {Case{2, 1}, Case{3, 6}, Case{4, 11}, Case{1, 0}, Case{9, 0}, Case{0, 0},
                       Case{-2, 0}})
    EXPECT_EQ(FIAS00(c.ielt), c.first) << "IELT " << c.ielt;
  EXPECT_EQ(safe.IERR(), 0);
  Int type = 20, element = 0;
  NSNO00('S', type, element);
  EXPECT_EQ(element, 4) << "type 20 is internal element 4 (IAS word 1 type, word 2 IELT)";
}

TEST_F(SuperelementControl, WorkCopyLayoutsAndWriteBack) {
  createElementType(1, 7, 1, 2);
  setMpcdWord(1, 5, 3);
  setSlot(1, 40, 4711);
  setMparWord(1, mparWord::NIF, 12);
  const Int ipmplc = mpcdWordOf(1, mpcdWord::IPMPLC), ipmpar = slotOf(1, 13);

  Int ip = 1, ip2 = 0, ip3 = 0;
  CDIN50(1, ip, ip2, ip3);
  ASSERT_EQ(safe.IERR(), 0);
  EXPECT_EQ(ip2, 15);
  EXPECT_EQ(ip3, 15 + kMplcdCreated);
  EXPECT_EQ(iworkWords(ip, 14), arrayWords(kMpcdArray, 1, 14));
  EXPECT_EQ(iworkWords(ip2, kMplcdCreated), arrayWords(kMplcdArray, ipmplc, kMplcdCreated));
  EXPECT_EQ(iworkWords(ip3, 36), arrayWords(kMparArray, ipmpar, 36));

  // Top layout: MPCD in the last 14 words, MPLCD and MPAR below it.
  ip = kNiwork;
  CDIN50(1, ip, ip2, ip3);
  ASSERT_EQ(safe.IERR(), 0);
  EXPECT_EQ(ip, kNiwork - 13);
  EXPECT_EQ(ip2, kNiwork - 13 - kMplcdCreated);
  EXPECT_EQ(ip3, ip2 - 36);
  EXPECT_EQ(iworkWord(ip + 4), 3);
  EXPECT_EQ(iworkWord(ip2 + 39), 4711);
  EXPECT_EQ(iworkWord(ip3 + mparWord::NIF - 1), 12);

  // Write-back of a changed forward copy.
  ip = 1;
  CDIN50(1, ip, ip2, ip3);
  iworkWord(ip + 5) = 99;
  iworkWord(ip2 + 40) = 98;
  iworkWord(ip3 + 20) = 97;
  PECD51(1, ip, ip2, ip3);
  ASSERT_EQ(safe.IERR(), 0);
  EXPECT_EQ(mpcdWordOf(1, 6), 99);
  EXPECT_EQ(slotOf(1, 41), 98);
  EXPECT_EQ(mparWordOf(1, 21), 97);
}

TEST_F(SuperelementControl, WorkCopyWithoutMparLeavesItsWordsAlone) {
  createElementType(1, 7, 1, 2);
  setSlot(1, mplcdSlot::IPMPAR, 0);
  for (Int k = 0; k < 36; ++k) iworkWord(15 + kMplcdCreated + k) = -7;
  Int ip = 1, ip2 = 0, ip3 = 0;
  CDIN50(1, ip, ip2, ip3);
  ASSERT_EQ(safe.IERR(), 0);
  EXPECT_EQ(iworkWords(ip3, 36), std::vector<Int>(36, -7));
}

// A trans-element's MPLCD slot 13 holds the MDI pointer of its transformation matrix, a number
// that means nothing in array 13: pointing past array 13's words, or at the MPAR of another
// type. Its work copy holds a zero MPAR, the write-back leaves array 13 alone, and mparStart
// finds none; an ordinary superelement's MPAR is found as before.
TEST_F(SuperelementControl, TransElementsHaveNoMpar) {
  createElementType(1, 7, 1, 2);
  setMparWord(1, mparWord::NIF, 12);
  createElementType(2, -7, 1, -1);
  const Int mpar1 = slotOf(1, mplcdSlot::IPMPAR);
  const std::vector<Int> before = arrayWords(kMparArray, mpar1, 36);
  EXPECT_EQ(mparStart(1), mpar1);
  for (const Int t : {IACD03(kMparArray, 0) + 500, mpar1}) {
    setSlot(2, mplcdSlot::IPMPAR, t);
    for (Int k = 0; k < 36; ++k) iworkWord(15 + kMplcdCreated + k) = -7;
    Int ip = 1, ip2 = 0, ip3 = 0;
    CDIN50(2, ip, ip2, ip3);
    ASSERT_EQ(safe.IERR(), 0) << "T at " << t;
    EXPECT_EQ(iworkWords(ip3, 36), std::vector<Int>(36, 0)) << "T at " << t;
    EXPECT_EQ(iworkWord(ip2 + mplcdSlot::IPMPAR - 1), t);
    for (Int k = 0; k < 36; ++k) iworkWord(ip3 + k) = 99;
    PECD51(2, ip, ip2, ip3);
    ASSERT_EQ(safe.IERR(), 0) << "T at " << t;
    EXPECT_EQ(arrayWords(kMparArray, mpar1, 36), before) << "T at " << t;
    EXPECT_EQ(slotOf(2, mplcdSlot::IPMPAR), t);
    EXPECT_EQ(mparStart(2), 0) << "T at " << t;
    EXPECT_EQ(safe.IERR(), 0) << "T at " << t;
  }
  EXPECT_EQ(mparStart(0), 0);
}

TEST_F(SuperelementControl, WorkCopyRefusesPositionsOutsideIwork) {
  createElementType(1, 7, 1, 2);
  // IP 0, the forward bound NIWORK-50, and IP 1800 whose MPAR would end above NIWORK (the
  // MPLCD of 250 words does not fit behind it).
  for (Int start : {Int{0}, kNiwork - 50, Int{1800}}) {
    safe.IERR() = 0;
    Int ip = start, ip2 = -1, ip3 = -1;
    CDIN50(1, ip, ip2, ip3);
    EXPECT_EQ(safe.IERR(), -5006) << "IP " << start;
  }
  const auto lines = iwLines();
  EXPECT_TRUE(anyEquals(lines, " *** ERROR detected by CDIN50 ***"));
  EXPECT_TRUE(anyEquals(lines, "     Array pointer outside IWORK. Error flag =   -5006"));
  // A failed read: no element type 0.
  safe.IERR() = 0;
  Int ip = 1, ip2 = 0, ip3 = 0;
  CDIN50(0, ip, ip2, ip3);
  EXPECT_LT(safe.IERR(), 0);
  EXPECT_TRUE(anyEquals(iwLines(), " *** DHS-Error detected by CDIN50 ***"));
}

TEST_F(SuperelementControl, AccessOperationsFollowTheSlot) {
  createElementType(1, 7, 1, 2);
  const Int block = setControlArray(1, 30, {11, 12, 13, 14});
  Int ip = 1, ip2 = 0, ip3 = 0;
  CDIN50(1, ip, ip2, ip3);
  iworkWord(ip2 + 31 - 1) = -10;  // array 31 held in the work copy from MPLCD word 11 on
  iworkWord(ip2 + 12) = 555;      // MPLCD word 13 = word 3 of array 31

  EXPECT_EQ(RCDW51(30, 3, ip2), 13);
  EXPECT_EQ(RCDW51(31, 3, ip2), 555);
  WCDW51(77, 30, 2, ip2);
  WCDW51(66, 31, 1, ip2);
  EXPECT_EQ(getWord(30, block + 1), 77);
  EXPECT_EQ(iworkWord(ip2 + 10), 66);

  std::vector<Int> buf(4, 0);
  RCDB51(30, 1, 4, buf.data(), ip2);
  EXPECT_EQ(buf, (std::vector<Int>{11, 77, 13, 14}));
  RCDB51(31, 1, 3, buf.data(), ip2);
  EXPECT_EQ(buf[2], 555);

  FCDW51(5, 30, 2, 2, ip2);
  FCDW51(9, 31, 1, 2, ip2);
  FCDW51(1, 30, 1, 0, ip2);  // nothing for N below 1
  EXPECT_EQ(arrayWords(30, block, 4), (std::vector<Int>{11, 5, 5, 14}));
  EXPECT_EQ(iworkWords(ip2 + 10, 3), (std::vector<Int>{9, 9, 555}));
  EXPECT_EQ(safe.IERR(), 0);
  // A work-copy word outside IWORK reads 0 and takes no write.
  iworkWord(ip2 + 31 - 1) = -1000000;
  WCDW51(3, 31, 1, ip2);
  EXPECT_EQ(RCDW51(31, 1, ip2), 0);
}

// Superelement IELT of NSE subelements over four input groups; subelement D connects the
// groups of MIGC between MPIGC(D) and MPIGC(D+1)-1.
class MsetFixture : public SuperelementControl {
 protected:
  void makeSuperelement(Int ielt, const std::vector<Int>& mpigc, const std::vector<Int>& migc,
                        const std::vector<Int>& migt) {
    createElementType(ielt, 4 + ielt, 1, static_cast<Int>(mpigc.size()) - 1);
    setMparWord(ielt, mparWord::NIG, 4);
    setMparWord(ielt, mparWord::NIGT, static_cast<Int>(migt.size()));
    setMparWord(ielt, mparWord::NSET, -1);
    setControlArray(ielt, mplcdSlot::MPIGC, mpigc);
    setControlArray(ielt, mplcdSlot::MIGC, migc);
    setControlArray(ielt, mplcdSlot::MIGT, migt.empty() ? std::vector<Int>{0} : migt);
  }
};

TEST_F(MsetFixture, MsetListsSubelementsWithTransformedGroups) {
  makeSuperelement(1, {1, 3, 4, 6}, {1, 2, 3, 2, 4}, {4, 2});
  IACD03(kMsetArray, 3);  // earlier lists
  Int ierr = 7;
  MSET51(1, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(slotOf(1, mplcdSlot::MSET), 4);
  EXPECT_EQ(mparWordOf(1, mparWord::NSET), 2);
  EXPECT_EQ(controlArray(1, mplcdSlot::MSET, 2), (std::vector<Int>{1, 3}));
  EXPECT_EQ(IACD03(kMsetArray, 0), 6) << "MSET is reserved";
}

TEST_F(MsetFixture, MsetWithoutTouchedOrTransformedGroups) {
  makeSuperelement(1, {1, 3, 4, 6}, {1, 2, 3, 2, 1}, {4});
  Int ierr = 0;
  MSET51(1, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(slotOf(1, mplcdSlot::MSET), 1);
  EXPECT_EQ(mparWordOf(1, mparWord::NSET), 0);
  EXPECT_EQ(IACD03(kMsetArray, 0), 1);

  setMparWord(1, mparWord::NIGT, 0);
  setSlot(1, mplcdSlot::MSET, 33);
  setMparWord(1, mparWord::NSET, 5);
  MSET51(1, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(slotOf(1, mplcdSlot::MSET), 33) << "NIGT 0 changes nothing";
  EXPECT_EQ(mparWordOf(1, mparWord::NSET), 5);
}

TEST_F(MsetFixture, MsetRefusesInconsistentControlData) {
  struct Case {
    std::vector<Int> mpigc, migc;
    const char* what;
  };
  const Case cases[] = {
      {{1, 3, 3, 5}, {1, 2, 3, 4}, "empty MIGC range of subelement 2"},
      {{1, 3, 7, 5}, {1, 2, 3, 4}, "pointer beyond the end pointer"},
      {{1, 2, 3, 5}, {1, 9, 3, 4}, "input group outside 1..NIG"},
  };
  Int ielt = 0;
  for (const Case& c : cases) {
    makeSuperelement(++ielt, c.mpigc, c.migc, {4});
    Int ierr = 0;
    MSET51(ielt, ierr);
    EXPECT_EQ(ierr, -4) << c.what;
    EXPECT_EQ(mparWordOf(ielt, mparWord::NSET), -1) << "nothing stored: " << c.what;
  }
  const auto lines = iwLines();
  EXPECT_TRUE(anyEquals(lines, " *** ERROR RETURN FROM MSET51"));
  EXPECT_TRUE(anyEquals(lines, "     ERROR FLAG =      -4"));
  EXPECT_TRUE(anyEquals(lines, "     IELT =       2"));

  setSlot(ielt, mplcdSlot::MIGC, 0);
  Int ierr = 0;
  MSET51(ielt, ierr);
  EXPECT_EQ(ierr, -3);
  EXPECT_TRUE(anyEquals(iwLines(), " ENTERING MSET51 WITH WRONG CD-DATA:"));
  EXPECT_TRUE(anyEquals(iwLines(), "     IPMIGC =       0"));
}

TEST_F(SuperelementControl, TablePrintListsEveryEntry) {
  createElementType(1, 0, 1);
  createElementType(2, 10, 1, 3);
  createElementType(3, -10, 1, -2);
  createElementType(4, 20, 2, 1);
  setMpcdWord(4, mpcdWord::NLEVEL, 3);
  putWord(iselty.IAIAS, 10 + iasWord::IELT, 0);  // the third entry (element type 4) emptied
  Int ierr = 1;
  PIAS05(ierr);
  EXPECT_EQ(ierr, 0);
  const auto lines = iwLines();
  EXPECT_TRUE(anyEquals(lines, " TABLE OF SUPERELEMENTS AND TRANS-ELEMENTS INCLUDED IN THIS RUN"));
  EXPECT_TRUE(anyEquals(lines, " TYPE     SELTYP      IELT     LEVEL    NLEVEL       NSE"));
  EXPECT_TRUE(anyEquals(lines, " BUILT        10         2         1         1         3"));
  EXPECT_TRUE(anyEquals(lines, " TRANS       -10         3         1         1        -2"));
  EXPECT_TRUE(anyEquals(lines, " EMPTY        20         0         2"));

  // A trans-element whose NSE is not IAS word 4.
  setMpcdWord(3, mpcdWord::NSE, -4);
  PIAS05(ierr);
  EXPECT_EQ(ierr, -2);
  EXPECT_TRUE(anyEquals(iwLines(), "     ERROR FLAG =      -2"));
  // A failed read: the table says one entry more than the array holds.
  setMpcdWord(3, mpcdWord::NSE, -2);
  ++iselty.NIAS;
  PIAS05(ierr);
  EXPECT_EQ(ierr, -1);
}

}  // namespace
}  // namespace pelmox::testing
