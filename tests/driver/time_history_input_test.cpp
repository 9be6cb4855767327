// TimeHistoryInput: the time-history block (header and one 20-word entry per LOHI command) and
// the RESF records (table 2, MPLCD slot 163) that LOHI87 builds, with the time lists that
// CIMD80 copies; the expected instants are those of the TILO, TOUT and INDT series given.
#include <gtest/gtest.h>

#include <numbers>
#include <string>
#include <vector>

#include "driver/top_structure_support.hpp"
#include "solution/time_history_input.hpp"

namespace pelmox::testing {
namespace {

// Each deck is turned into a fresh top structure with three load cases, LOHI87 is run on it, and
// the result is read back from two places: the control words of the time-history block and the
// real-valued RESF records. run() has to come first, because it sets IPTIME, from which the header
// and the entries are located. It returns the flag, so the refusal cases use the same path as the
// successful ones.
class TimeHistoryInput : public TopStructureTest {
 protected:
  Int run(const std::string& deck) {
    prepare(deck, 3);
    Int IERR = 9;
    LOHI87(1, 78, IPTIME, IERR);
    return IERR;
  }
  // Entries count from 1 and follow the 5 header words, so entry 2 starts at IPTIME + 25.
  std::vector<Int> entry(Int i) { return controlWords(78, IPTIME + 5 + 20 * (i - 1), 20); }
  Int IPTIME = 0;
};

TEST_F(TimeHistoryInput, HistoriesBecomeResultInstants) {
  // History 1: TILO 1..10 (s), history 2: TILO 1..5 with SEAS of kind 3 and an 8-value WIND.
  ASSERT_EQ(run(card12("LOHI", {1, 0, 2, 0, 1, 0, 0, 4}) +
                card12("LOHI", {2, 0, 2, 0, 2, 0, 0, 0, 5, 6}) +
                card8("TILO", {1, 0, 2, 1, 1, 10}) + card8("TILO", {2, 0, 2, 1, 1, 5}) +
                card12("SONO", {4, 7, 1, 3, 9}) + card8("SEAS", {5, 0, 0, 3, 0, 180, 2}) +
                card8("    ", {0, 40}) + card8("WIND", {6, 20, 90, 4, 10, 0.1, 7, 8})),
            0);
  // 15 is the sum of the 10 and 5 instants of the two histories; the third word points to the
  // first entry and the fourth is the entry length.
  EXPECT_EQ(controlWords(78, IPTIME, 5), (std::vector<Int>{15, 2, IPTIME + 5, 20, 0}));
  const auto e1 = entry(1), e2 = entry(2);
  EXPECT_EQ(std::vector<Int>(e1.begin(), e1.begin() + 9),
            (std::vector<Int>{1, 0, 1, 10, 7, -1, -1, -1, -1}));
  // The records of the histories lie one after the other: history 1 takes 1 to 10, so history 2
  // starts at 11 and has 5.
  EXPECT_EQ(std::vector<Int>(e2.begin(), e2.begin() + 4), (std::vector<Int>{2, 0, 11, 5}));
  EXPECT_EQ(e1[13], 10) << "the TILO count";
  EXPECT_EQ(std::vector<Int>(e1.begin() + 11, e1.begin() + 14),
            std::vector<Int>(e1.begin() + 14, e1.begin() + 17))
      << "without TOUT the output instants are the TILO instants";
  EXPECT_EQ(e1[17], 78);
  EXPECT_EQ(e1[19], 2) << "SONO 4 holds 3 and 9";
  EXPECT_EQ(e2[4], 7) << "the SONO of history 1 is repeated";
  EXPECT_EQ(std::vector<Int>(e2.begin() + 17, e2.end()),
            std::vector<Int>(e1.begin() + 17, e1.end()));
  const auto r = records(163);
  ASSERT_EQ(r.size(), 15u);
  // A record without sea or wind loads fills 10 words, which is its first value; the last two are
  // the instant's number within its history and its time.
  EXPECT_EQ(std::vector<Real>(r[9].begin(), r[9].begin() + 10),
            (std::vector<Real>{10, 10, 0, 1, 3, 0, 1, 2, 10, 10}))
      << "the last instant of history 1";
  // Index 11 is the twelfth record, 10 of history 1 plus 2. Loads follow the first 10 words in
  // groups of three, code first and value last: SEAS fills three groups (words 10 to 18) and WIND
  // eight (19 to 42), which makes 43.
  const auto& w = r[11];  // history 2, instant 2 (t = 2)
  EXPECT_EQ(w[0], 43.0) << "19 words with SEAS, 24 more with WIND";
  EXPECT_EQ(w[6], 12.0);
  EXPECT_EQ(std::vector<Real>(w.begin() + 7, w.begin() + 10), (std::vector<Real>{2, 2, 2}));
  EXPECT_DOUBLE_EQ(w[12], std::numbers::pi) << "wave direction 180 degrees";
  EXPECT_EQ(std::vector<Real>(w.begin() + 13, w.begin() + 19),
            (std::vector<Real>{6, 2, 2, 8, 2, 40}));
  EXPECT_EQ(std::vector<Real>(w.begin() + 31, w.begin() + 34), (std::vector<Real>{16, 6, 0}))
      << "an 8-value WIND gives code 16 the value 0";
}

TEST_F(TimeHistoryInput, OutputInstantsSelectedByIndt) {
  // The TOUT series runs from 0.5 in steps of 0.5 to 5, giving 10 instants, of which INDT picks
  // the third and the seventh.
  ASSERT_EQ(run(card12("LOHI", {1, 1, 2, 0, 0, 3, 5}) + card8("TOUT", {3, 0, 2, 0.5, 0.5, 5}) +
                card12("INDT", {5, 0, 1, 3, 7})),
            0);
  const auto e1 = entry(1);
  EXPECT_EQ(e1[3], 2) << "NRES: the INDT count";
  EXPECT_EQ(e1[5], -1) << "no time-load matrix";
  EXPECT_EQ(e1[6], -1) << "no interpolation without TILO";
  EXPECT_GT(e1[7], 0) << "the selection matrix";
  EXPECT_GT(e1[9], 0) << "HELP: a new one-row matrix";
  EXPECT_EQ(std::vector<Int>(e1.begin() + 11, e1.begin() + 14), (std::vector<Int>{0, 0, 0}));
  EXPECT_EQ(e1[16], 10) << "the TOUT count";
  const auto r = records(163);
  ASSERT_EQ(r.size(), 2u);
  // Selected instants are numbered anew from 1, while the time stays that of the TOUT position: 3
  // x 0.5 = 1.5.
  EXPECT_EQ(r[0][8], 1.0);
  EXPECT_EQ(r[0][9], 1.5) << "instant 3";
  EXPECT_EQ(r[1][8], 2.0);
  EXPECT_EQ(r[1][9], 3.5) << "instant 7";
}

TEST_F(TimeHistoryInput, Refusals) {
  struct Case {
    const char* name;
    std::string deck;
    Int IERR;
    const char* mnt;
  };
  // In the INDT case the TILO series 1 to 3 has 3 instants, so index 2 passes and 4 is refused. In
  // the last case the continuation card names TILO 2 after the first card named TILO 1, and one
  // history must keep to a single TILO.
  const std::vector<Case> cases = {
      {"neither TILO nor INCONO", card12("LOHI", {1, 0, 2, 0, 0, 3}) + card8("TOUT", {3, 0, 1, 1}),
       -4, "     IDLOHI =   1 INCONO =   0 IOPT   =   2"},
      {"LCOM without a load matrix",
       card12("LOHI", {1, 0, 2, 1, 1}) + card8("LCOM", {1, 0, 1, 1, 2}) +
           card8("TILO", {1, 0, 1, 0, 1}),
       -4, "     IPRI =       0"},
      {"TILO not given", card12("LOHI", {1, 0, 2, 0, 4}), -2, " *** ERROR RETURN FROM LOHI87"},
      {"INDT beyond the instants",
       card12("LOHI", {1, 0, 2, 0, 1, 0, 5}) + card8("TILO", {1, 0, 2, 1, 1, 3}) +
           card12("INDT", {5, 0, 1, 2, 4}),
       -2, "     INDEX =     4 IN INDT IS GREATER THAN NO. OF TIME INSTANTS =      3"},
      {"continuation naming another TILO",
       card12("LOHI", {1, 0, 2, 0, 1}) + card12("    ", {0, 0, 2, 0, 0, 0, 2}) +
           card8("TILO", {1, 0, 2, 1, 1, 3}),
       -5, "     IS DIFFERENT FROM FIRST IDTILO =     1"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(run(c.deck), c.IERR) << c.name;
    EXPECT_TRUE(contains(maintenanceLines(), c.mnt)) << c.name;
  }
}

}  // namespace
}  // namespace pelmox::testing
