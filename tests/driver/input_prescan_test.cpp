// Tests of the input pre-scan: title lines from HEAD cards, blank continuation cards after a
// HEAD card, the run kind from PARA, the one rule for the end of the input, inputs longer than
// the card store, CRLF line ends, and POOL85's refusal of the run kinds it cannot start.
#include "driver/input_prescan.hpp"

#include <gtest/gtest.h>

#include <string>

#include "driver/driver_test_support.hpp"
#include "parallel/named_variables.hpp"
#include "platform/units.hpp"

namespace pelmox::testing {
namespace {

// Feeds short decks to the pre-scan and looks at what it leaves in the card store: the titles, the
// held cards, the number of cards read and the run kind. openInput has to come first, as it
// supplies the text that PSCN85 reads. What does not fit in the store stays on unit 5 for the
// command reader. The last test hands its decks to POOL85 instead.
class InputPrescan : public DriverTest {
 protected:
  // Pre-scans TEXT; returns IPAR.
  Int scan(const std::string& text) {
    openInput(text);
    // The start value is no run kind, so a deck without PARA must have its 0 written by the
    // pre-scan.
    Int ipar = -99;
    PSCN85(cardStore.titles, ipar, kHeldCards, cardStore.cards);
    return ipar;
  }
  std::string title(int i) { return trimmed(cardStore.titles[std::size_t(i)]); }
  // Held cards are numbered from 1 like the lines of a deck, while titles are numbered from 0.
  std::string heldCard(int i) { return trimmed(cardStore.cards[std::size_t(i - 1)]); }
};

// No HEAD card gives "None" and three blank ones give "Blank.", but two blank ones leave the
// titles empty. A continuation goes to the next title even when a PARA card stands between.
TEST_F(InputPrescan, TitleLines) {
  struct Case {
    const char* input;
    const char* title1;
    const char* title2;
  } cases[] = {
      {"CMAS    0\nZ\n", "None", ""},
      {"HEAD\nHEAD\nHEAD\nZ\n", "Blank.", ""},
      {"HEAD\nHEAD\nZ\n", "", ""},
      {"HEAD First line\nHEAD Second line\nZ\n", "First line", "Second line"},
      {"HEAD First line\n     continued as a title\nZ\n", "First line", "continued as a title"},
      {"HEAD First\nPARA    0\n     after PARA\nZ\n", "First", "after PARA"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    scan(c.input);
    EXPECT_EQ(title(0), c.title1);
    EXPECT_EQ(title(1), c.title2);
  }
}

TEST_F(InputPrescan, ContinuationOfHeadBecomesAHeadCard) {
  scan("HEAD Title\n     more title\nCMAS    0\n     1\nZ\n");
  EXPECT_EQ(heldCard(2), "HEAD more title");
  EXPECT_EQ(heldCard(4), "     1") << "a continuation of another command stays as it is";
}

TEST_F(InputPrescan, FourthHeadLineOverwritesNothing) {
  scan("HEAD one\nHEAD two\nHEAD three\nHEAD four\nCMAS    0\nZ\n");
  EXPECT_EQ(title(2), "three");
  EXPECT_EQ(heldCard(4), "HEAD four");
  EXPECT_EQ(heldCard(5), "CMAS    0");
}

// The value is rounded, not cut off: 1.6 gives 2. A value that is no number gives 0, the same as a
// deck without PARA.
TEST_F(InputPrescan, RunKindFromPara) {
  struct Case {
    const char* input;
    Int ipar;
  } cases[] = {{"PARA    1.\nZ\n", 1}, {"PARA     1\nZ\n", 1}, {"CMAS    1\nZ\n", 0},
               {"PARA    2\nZ\n", 2},   {"PARA    x\nZ\n", 0}, {"PARA  1.6\nZ\n", 2}};
  for (const auto& c : cases) EXPECT_EQ(scan(c.input), c.ipar) << c.input;
}

TEST_F(InputPrescan, OneRuleEndsTheInput) {
  scan("CMAS    0\nZEND\nRETR    3\nZ\nLOST    1\n");
  EXPECT_EQ(heldCard(2), "ZEND") << "only Z with three blanks ends the input";
  EXPECT_EQ(heldCard(3), "RETR    3");
  EXPECT_EQ(heldCard(4), "Z");
  // The fifth place reads as an end card too, so LOST has not reached the store.
  EXPECT_EQ(heldCard(5), "Z") << "nothing after the end card is held";
  EXPECT_TRUE(isEndCard("Z"));
  EXPECT_TRUE(isEndCard("Z   some text"));
  EXPECT_FALSE(isEndCard("ZEND"));
  EXPECT_FALSE(isEndCard(" Z"));
}

TEST_F(InputPrescan, EndOfFileIsStoredAsAnEndCard) {
  scan("CMAS    0\nRETR    3\n");
  EXPECT_EQ(heldCard(3), "Z");
  // The added end card is not counted: three cards are held, two were read.
  EXPECT_EQ(cardStore.cardsRead, 2);
}

TEST_F(InputPrescan, CarriageReturnsAreDropped) {
  scan("HEAD Windows title\r\nCMAS    0    1\r\nZ\r\n");
  EXPECT_EQ(title(0), "Windows title");
  // The card still has its full length, so dropping the carriage return does not shorten it.
  EXPECT_EQ(cardStore.cards[1].size(), kCardLength);
  EXPECT_EQ(cardStore.cards[1].find('\r'), std::string::npos);
  EXPECT_EQ(heldCard(3), "Z");
}

TEST_F(InputPrescan, MoreThanFiveHundredCardsLeaveTheRestOnTheUnit) {
  std::string text;
  for (int i = 1; i <= 502; ++i) text += "COMM card " + std::to_string(i) + "\n";
  scan(text);
  EXPECT_EQ(heldCard(500), "COMM card 500");
  EXPECT_EQ(cardStore.cardsRead, 500);
  std::string next;
  // Reading on from unit 5 shows that the pre-scan stopped right after card 500. Had it read one
  // card more to look for the end, that card would be lost to the command reader.
  ASSERT_EQ(readLine(5, next), 0);
  EXPECT_EQ(next, "COMM card 501") << "the 501st card is read later by the command reader";
}

TEST_F(InputPrescan, PoolRefusesRunKindsItCannotStart) {
  struct Case {
    const char* input;
    Int status;
  } cases[] = {{"CMAS    0\nZ\n", 0},
               {"PARA    1\nZ\n", -3},   // no top superelement: no T-file to build the pool from
               {"PARA    3\nZ\n", -1}};  // run kind 3 fails the check of the run kind
  for (const auto& c : cases) {
    // The store is emptied so that cards and titles of the previous deck cannot affect this one.
    resetCardStore();
    openInput(c.input);
    Int status = 99;
    POOL85(status);
    EXPECT_EQ(status, c.status) << c.input;
    std::string t1, t2;
    Int value = -1, s = 0;
    PARVAR("GET", "PARCOM+IUPRINT", t1, t2, value, s);
    // The value is expected for the refused decks as well, so POOL85 must set it even when it
    // returns an error.
    EXPECT_EQ(value, 7);
  }
  EXPECT_TRUE(contains(maintenanceLines(), " *** ERROR FROM POOL85 , IERR="));
}

}  // namespace
}  // namespace pelmox::testing
