// Displacement recovery of a superelement: the selection of nodes for the results output from
// the SELN command's list and range cards.
#include <gtest/gtest.h>

#include <vector>

#include "datahandling/allocation_accounts.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "retracking/result_selection.hpp"
#include "superelement/superelement_test_support.hpp"

namespace pelmox::testing {
namespace {

class DisplacementRecovery : public ElementTypeFixture {
 protected:
  Int arrayCount() const override { return 100; }
  void SetUp() override {
    ElementTypeFixture::SetUp();
    safe.IPSW07() = 0;
    createElementType(3, 60, 1, 1);
    setMparWord(3, mparWord::NIG, 6);
    setControlArray(3, 77, {5, 10, 15, 20, 25, 30});  // user numbers of the six nodes
    table = setControlArray(3, 73, std::vector<Int>(3 * 60, 0));
  }
  // The SELN command with the cards CARDS (each card's words, word 1 its length).
  void seln(const std::vector<std::vector<Real>>& cards) {
    std::vector<Real> words;
    for (const auto& c : cards) words.insert(words.end(), c.begin(), c.end());
    Int file = 2;
    const Int address = IAMD03(file, static_cast<Int>(words.size()));
    Int ipt = address;
    MAWT02(file, ipt, static_cast<Int>(words.size()), words.data());
    const Int triple[3] = {file, address, static_cast<Int>(words.size())};
    Int ip = table + 3 * (53 - 1);
    NCDW01(73, ip, 3, triple);
  }
  std::vector<Int> selection(Int p) {
    std::vector<Int> w(6);
    for (Int k = 0; k < 6; ++k) w[k] = getWord(74, p + k);
    return w;
  }
  Int table = 0;
};

TEST_F(DisplacementRecovery, NodeSelectionFromListAndRangeCards) {
  struct Case {
    std::vector<std::vector<Real>> cards;
    Int flag;
    std::vector<Int> selected;
  } cases[] = {
      {{{6, 0, 2, 10, 5, 20}}, 0, {1, 1, 1, 1, 0, 0}},                // range 10..20 step 5
      {{{5, 0, 1, 0, 0}}, 0, {1, 0, 0, 0, 0, 0}},                    // only zeros
      {{{5, 0, 1, 30, 30}, {4, 0, 1, 25}}, 0, {1, 0, 0, 0, 1, 1}},   // twice the same, two cards
      {{{4, 0, 1, 7}}, -3, {}},                                      // not a node
      {{{0, 0, 1, 5}}, -2, {}},                                      // a card of no length
  };
  for (const auto& c : cases) {
    seln(c.cards);
    Int p = 0, ierr = 0;
    SELX78(3, 1, 74, p, ierr);
    ASSERT_EQ(ierr, c.flag) << "first card value " << c.cards[0][3];
    if (ierr == 0) EXPECT_EQ(selection(p), c.selected) << "first card value " << c.cards[0][3];
  }
  // Without the command nothing is selected or allocated.
  putWord(73, table + 3 * (53 - 1) + 2, 0);
  const Int before = IACD03(74, 0);
  Int p = 7, ierr = 0;
  SELX78(3, 1, 74, p, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(p, 0);
  EXPECT_EQ(IACD03(74, 0), before);
}

}  // namespace
}  // namespace pelmox::testing
