// Structure data exchange: the order of requests, the item numbers of code 410,
// the ten statistics integers, and the refusal of data beyond the room of the
// first call.
#include "solver/calls/qfx_structure_exchange.hpp"

#include <gtest/gtest.h>

#include "qfx_test_support.hpp"

namespace pelmox::testing {
namespace {

// ides comes in by value, so what QFX_SendIdata writes into the descriptor is lost to the caller,
// and each send starts with ierr 0, so a refusal can't carry over into the next check.
class QfxStructureExchange : public QfxStartedTest {
 protected:
  QfxStructureExchange() : QfxStartedTest(1002) {}
  // Sends code CODE with descriptor words 4-7 and the arrays given; returns
  // IERR.
  Int sendI(PslDescriptor ides, std::vector<Int> iptr, std::vector<Int> ival) {
    Int ierr = 0;
    QFX_SendIdata(ides, iptr.data(), ival.data(), nullptr, inst, ierr);
    return ierr;
  }
};

// What a receiving host is told per code: the sizes of the retained block of layout 4, no
// values for 200 and 210, the next item otherwise; outside the solver's configurations 1.
TEST_F(QfxStructureExchange, WhatToReceiveByCode) {
  // These three values give the expected numbers: 7 retained rows by 3 columns make 21 for layout
  // 4, and 4 items received make 5 the next item.
  qfxState.INFO(27) = 7;
  qfxExchange.columnCount = 3;
  qfxExchange.itemsReceived = 4;
  struct Case {
    const char* what;
    Int code, layout;
    // 55, 66 and 77 are the values set before the call, so finding them here means the word was
    // left alone; n likewise starts at -1.
    Int words5, words7, words8, n;
  } cases[] = {
      {"220, layout 4: the retained rows by the columns", 220, 4, 7, 21, 0, -1},
      {"220, layout 0: the next item", 220, 0, 55, 66, 77, 5},
      {"200: no values", 200, 0, 0, 66, 0, -1},
      {"210: no values, item 0", 210, 0, 0, 66, 0, 0},
      {"290: the next item", 290, 0, 55, 66, 77, 5},
  };
  for (const Case& c : cases) {
    PslDescriptor d = descriptor(Int4(c.code), Int4(c.layout), 55, 0, 66);
    // descriptor() fills only words 4 to 7 besides the code, so word 8 is set by hand.
    d.word(8) = 77;
    Int n = -1, ierr = 0;
    QFX_WHAT2RECV(d, nullptr, n, inst, ierr);
    EXPECT_EQ(ierr, 0) << c.what;
    EXPECT_EQ(d.word(5), c.words5) << c.what;
    EXPECT_EQ(d.word(7), c.words7) << c.what;
    EXPECT_EQ(d.word(8), c.words8) << c.what;
    EXPECT_EQ(n, c.n) << c.what;
  }
  PslControl other = control(1021);
  PslDescriptor d = descriptor(220, 4);
  Int n = -1, ierr = 0;
  QFX_WHAT2RECV(d, nullptr, n, other, ierr);
  EXPECT_EQ(ierr, 1);
}

TEST_F(QfxStructureExchange, RequestsInOrderAndElementItems) {
  PslDescriptor ides;
  Int n = -1, ierr = 0;
  QFX_WHAT2SEND(ides, nullptr, n, inst, ierr);
  EXPECT_EQ(ides.word(2), 410);
  EXPECT_EQ(n, 0);  // the totals first
  // Announces 3 elements and a total list length of 7, which the lists below use up exactly (3 + 2
  // + 2).
  EXPECT_EQ(sendI(descriptor(410, 6, 0, 3, 7), {1}, {}), 0);
  QFX_WHAT2SEND(ides, nullptr, n, inst, ierr);
  EXPECT_EQ(n, 1);
  const std::vector<std::vector<Int>> lists = {{1, 2, 3}, {2, 3}, {3, 4}};
  // One element per call: the pointers are 1-based and the second lies one past the end, so a list
  // of 3 nodes is sent with {1, 4}.
  for (const auto& l : lists)
    EXPECT_EQ(sendI(descriptor(410, 5, 0, 1), {1, 1 + Int(l.size())}, l), 0);
  // Three elements have arrived, so the next item is 4, one beyond the announced count, and the
  // code is still 410.
  QFX_WHAT2SEND(ides, nullptr, n, inst, ierr);
  EXPECT_EQ(n, 4);
  // The pointers of the single sends are chained: 1, 1 + 3 = 4, 4 + 2 = 6, 6 + 2 = 8, the last
  // being the total length plus one.
  EXPECT_EQ(qfxState.xnpc, (std::vector<Int4>{1, 4, 6, 8}));
  EXPECT_EQ(qfxState.npc, (std::vector<Int4>{1, 2, 3, 2, 3, 3, 4}));
  // No data is sent between these requests and word 2 is cleared before each, so the order
  // advances with the requests themselves and not with what the descriptor holds.
  for (Int4 code : {400, 700, 300, 333}) {
    ides.word(2) = 0;
    QFX_WHAT2SEND(ides, nullptr, n, inst, ierr);
    EXPECT_EQ(ides.word(2), code);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(ierr, 0);
  }
  // After 333 nothing is left to ask for, which the host learns from ierr 1.
  ides.word(2) = 0;
  QFX_WHAT2SEND(ides, nullptr, n, inst, ierr);
  EXPECT_EQ(ierr, 1);
}

TEST_F(QfxStructureExchange, StatisticsNeedTenWords) {
  PslDescriptor ides = descriptor(100, 6);
  std::vector<Int> out(10, -1);
  Int ierr = 0;
  QFX_RecvIdata(ides, 0, nullptr, 0, nullptr, 9, out.data(), inst, ierr);
  EXPECT_EQ(ierr, -3);
  EXPECT_TRUE(contains(print_.fresh(), " QFX_RecvIdata Output array is too small"));
  // The refusal comes before any word is written: all ten still hold -1, not just the last.
  EXPECT_EQ(out, std::vector<Int>(10, -1));
  // The INFO words in the order they are handed out. The order is not ascending, so the distinct
  // values 1000 + k catch a swapped pair.
  const Int words[] = {11, 8, 13, 54, 55, 16, 21, 18, 19, 20};
  qfxState.INFO(1) = 5;
  for (Int k = 0; k < 10; ++k) qfxState.INFO(words[k]) = 1000 + k;
  ierr = 0;
  QFX_RecvIdata(ides, 0, nullptr, 0, nullptr, 10, out.data(), inst, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(ides.word(5), 10);
  for (Int k = 0; k < 10; ++k) EXPECT_EQ(out[std::size_t(k)], 1000 + k) << k;
}

TEST_F(QfxStructureExchange, FreedomStatusesAndTheRoomOfTheFirstCall) {
  // Two nodes with pointers 1, 4, 7 have 3 freedoms each; the last pointer less one gives the 6
  // freedoms that size mdof.
  EXPECT_EQ(sendI(descriptor(400, 6, 2), {1}, {1, 4, 7}), 0);
  EXPECT_EQ(qfxExchange.freedoms, 6);
  EXPECT_EQ(sendI(descriptor(700, 6, 0, 0, 0), {1, 1}, {}), 0);  // marks nothing
  EXPECT_EQ(qfxState.mdof, std::vector<Int4>(6, 1));
  // Retained freedoms are marked 2 and the others keep the 1 they got when mdof was set up.
  EXPECT_EQ(sendI(descriptor(300, 6), {1, 3}, {5, 6}), 0);
  EXPECT_EQ(qfxState.mdof, (std::vector<Int4>{1, 1, 1, 1, 2, 2}));
  struct Case {
    const char* what;
    PslDescriptor ides;
    std::vector<Int> iptr, ival;
  };
  // Room is fixed by the first call: 7 exceeds the 6 freedoms, and 3 nodes need 4 pointers where
  // the first call brought 3.
  const Case refused[] = {
      {"freedom beyond mdof", descriptor(700, 6), {1, 2}, {7}},
      {"node pointers beyond the first count", descriptor(400, 6, 3), {1}, {1, 4, 7, 9}},
  };
  for (const Case& c : refused) {
    EXPECT_EQ(sendI(c.ides, c.iptr, c.ival), -6) << c.what;
    EXPECT_TRUE(contains(print_.fresh(), " QFX_SendIdata Data beyond the room of")) << c.what;
  }
  EXPECT_EQ(qfxState.mdof, (std::vector<Int4>{1, 1, 1, 1, 2, 2}));
  // Node lists beyond the announced total length are refused whole.
  EXPECT_EQ(sendI(descriptor(410, 6, 0, 2, 3), {1}, {}), 0);
  // Takes 2 of the 3 places announced. The same list again would need 4, so it is refused, the
  // element count stays 1 and the third place stays 0.
  EXPECT_EQ(sendI(descriptor(410, 5, 0, 1), {1, 3}, {1, 2}), 0);
  EXPECT_EQ(sendI(descriptor(410, 5, 0, 1), {1, 3}, {1, 2}), -6);
  EXPECT_EQ(qfxExchange.elementsReceived, 1);
  EXPECT_EQ(qfxState.npc, (std::vector<Int4>{1, 2, 0}));
}

}  // namespace
}  // namespace pelmox::testing
