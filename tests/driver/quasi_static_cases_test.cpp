// QuasiStaticCases: the result cases that SLOH80 makes of the LOHI commands of a static analysis
// (time instants, circular frequencies, gust-wind components) with the plain load cases before
// and after the block, and its refusals. Records are read back from the table that ALRF80 keeps
// at MPLCD slot 162.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "driver/top_structure_support.hpp"
#include "solution/quasi_static_cases.hpp"

namespace pelmox::testing {
namespace {

class QuasiStaticCases : public TopStructureTest {
 protected:
  // Prepares the structure of DECK with MAXLC load cases and runs SLOH80; returns its flag.
  Int run(const std::string& deck, Int MAXLC, const std::vector<Int>& complex = {}) {
    // The structure and its load cases must exist before SLOH80 runs, as it reads the commands and
    // adds its table to them.
    prepare(deck, MAXLC, complex);
    // 99 is not an expected flag, so a return that does not set IERR shows up.
    Int IERR = 99;
    SLOH80(1, 1, IERR);
    return IERR;
  }
};

// FRLO gives frequencies in cycles, the records hold circular ones: 0.5 becomes 2 pi * 0.5 = pi.
const Real kTwoPi = 2.0 * std::numbers::pi;

TEST_F(QuasiStaticCases, TwoTimeHistoriesWithoutLcom) {
  // The third LOHI value is IOPT, the fourth the LCOM number and the fifth the TILO number. With
  // no LCOM the instants take the load cases in order: three from the first TILO are cases 1 to 3,
  // two from the second are cases 4 and 5.
  const std::string deck = card12("LOHI", {1, 0, 12, 0, 1}) + card12("LOHI", {2, 0, 2, 0, 2}) +
                           card8("TILO", {1, 0, 1, 0.0, 0.5, 1.0}) +
                           card8("TILO", {2, 0, 1, 2.0, 3.0});
  // Seven load cases against five instants leave cases 6 and 7 plain; case 4 is declared complex.
  ASSERT_EQ(run(deck, 7, {4}), 0);
  const auto r = records();
  ASSERT_EQ(r.size(), 7u);
  struct Row {
    Real ext, index, time;
  };
  // The first column is the LOHI number and the index starts again at 1 for the second LOHI, while
  // the load case number in word 2 runs on.
  const std::vector<Row> rows = {{1, 1, 0.0}, {1, 2, 0.5}, {1, 3, 1.0}, {2, 1, 2.0}, {2, 2, 3.0}};
  for (std::size_t k = 0; k < rows.size(); ++k) {
    const auto& w = r[k];
    EXPECT_EQ(w[0], 13.0) << "record " << k + 1;
    // Word 1 is the count of words used: 7 leading words and 3 for each triplet counted in word 7,
    // here 7 + 2 * 3 = 13.
    EXPECT_EQ(w[1], Real(k + 1)) << "record " << k + 1;
    EXPECT_EQ(w[3], rows[k].ext) << "record " << k + 1;
    EXPECT_EQ(w[4], k == 3 ? 6.0 : 0.0) << "load case 4 is complex";
    EXPECT_EQ(w[5], k == 3 ? 1.0 : 0.0) << "record " << k + 1;
    EXPECT_EQ(w[6], 2.0);
    // Words 8 to 13 are the two triplets: 10 with the external identification and 0, then 2 with
    // the index and the time.
    EXPECT_EQ(std::vector<Real>(w.begin() + 7, w.begin() + 13),
              (std::vector<Real>{10.0, rows[k].ext, 0.0, 2.0, rows[k].index, rows[k].time}))
        << "record " << k + 1;
  }
  // A plain record uses 10 words, that is the 7 leading ones and a single triplet, whose second
  // word is the load case itself.
  for (std::size_t k = 5; k < 7; ++k) {
    EXPECT_EQ(r[k][0], 10.0) << "plain record " << k + 1;
    EXPECT_EQ(r[k][1], Real(k + 1));
    EXPECT_EQ(r[k][8], Real(k + 1));
  }
  const auto lis = printLines();
  EXPECT_TRUE(contains(lis, "     *** CONNECTION BETWEEN LOADCASE AND RESULTCASE NUMBERS ***"));
  EXPECT_TRUE(contains(lis, "        4         2 C     1    2.000E+00"));
  EXPECT_TRUE(contains(lis, "        6         6  ")) << "a plain row of SLCA80";
}

TEST_F(QuasiStaticCases, FrequenciesWithSeaStateAndGustWind) {
  // SEAS values: 1 id, 4 kind 7, 6 direction 90 degrees, 7 height 3, 10 depth 50, 12 value 0.25.
  const std::string seas = card8("SEAS", {5, 0, 0, 7, 0, 90, 3, 0}) +
                           card8("    ", {0, 50, 0, 0.25, 0, 0, 0, 0});
  // WIND values 1..8: id, velocity 20, direction 180, 4, H0 10, HEXP 0.1, 7, 8.
  const std::string wind = card8("WIND", {3, 20, 180, 4, 10, 0.1, 7, 8});
  struct Case {
    const char* name;
    std::string deck;
    Real used, triplets, word5, word13;
    std::vector<Real> tail;  // words 14 on
  };
  // The ninth LOHI value names the SEAS command (5) and the tenth the WIND command (3). The word
  // counts follow from the triplets: 7 + 5 * 3 = 22 and 7 + 12 * 3 = 43. Angles are given in
  // degrees and stored in radians, so 90 becomes pi / 2 and 180 becomes pi.
  const std::vector<Case> cases = {
      {"frequency with SEAS of kind 7",
       card12("LOHI", {1, 0, 6, 1, 2, 0, 0, 0, 5}) + card8("LCOM", {1, 0, 1, 3, 4, 5}) +
           card8("FRLO", {2, 0, 1, 0.5, 1.0, 2.0}) + seas,
       22, 5, 0, kTwoPi * 0.5,
       {5, 3, std::numbers::pi / 2, 8, 3, 50, 17, 3, 0.25}},
      {"gust wind with SEAS and WIND",
       card12("LOHI", {1, 0, 13, 1, 0, 0, 0, 0, 5, 3}) + card8("LCOM", {1, 0, 1, 3, 4, 5}) +
           seas + wind,
       43, 12, 10, 0,
       {8, 3, 50, 17, 3, 0.25, 12, 3, 20, 13, 3, std::numbers::pi, 14, 3, 10, 15, 3, 0.1,
        16, 3, 0, 18, 3, 4, 19, 3, 7, 20, 3, 8}},
  };
  for (const Case& c : cases) {
    // LCOM places the block at load cases 3, 4 and 5 of the six, so plain records are needed on
    // both sides of it.
    ASSERT_EQ(run(c.deck, 6), 0) << c.name;
    const auto r = records();
    ASSERT_EQ(r.size(), 6u) << c.name;
    EXPECT_EQ(r[0][0], 10.0) << c.name << ": load cases 1 and 2 stay plain";
    EXPECT_EQ(r[5][0], 10.0) << c.name << ": load case 6 stays plain";
    // The third record is the first of the block and so belongs to the first frequency, 0.5.
    const auto& w = r[2];
    EXPECT_EQ(w[0], c.used) << c.name;
    EXPECT_EQ(w[1], 3.0) << c.name;
    // With an LCOM the external identification is its lowest load case, 3, and not the LOHI number
    // 1 as in the case without LCOM.
    EXPECT_EQ(w[3], 3.0) << c.name << ": external identification LMIN";
    EXPECT_EQ(w[4], c.word5) << c.name;
    EXPECT_EQ(w[6], c.triplets) << c.name;
    EXPECT_EQ(w[11], 1.0) << c.name;
    EXPECT_DOUBLE_EQ(w[12], c.word13) << c.name;
    for (std::size_t k = 0; k < c.tail.size(); ++k)
      EXPECT_NEAR(w[13 + k], c.tail[k], 1e-15) << c.name << " word " << 14 + k;
    // The word after the last triplet must be zero, which shows that nothing is written past the
    // used length.
    EXPECT_EQ(w[13 + c.tail.size()], 0.0) << c.name;
  }
}

TEST_F(QuasiStaticCases, Refusals) {
  const std::string tilo = card8("TILO", {1, 0, 1, 0.0, 0.5, 1.0});
  struct Case {
    const char* name;
    std::string deck;
    Int MAXLC, IERR;
    const char* mnt;  // on the maintenance file ("" none)
    bool allocated;
  };
  // The refusals run from single commands to the load case numbering as a whole. Only the last
  // three are found after the table has been allocated. For the hole, three cases starting at 3
  // should end at 3 + 3 - 1 = 5, but the highest is 6. For 3, 3, 5 the highest is 5 as expected,
  // so the range alone does not reveal the repeated number.
  const std::vector<Case> cases = {
      {"IOPT 1", card12("LOHI", {1, 0, 1, 0, 1}) + tilo, 3, -4,
       "     IDLOHI =    1 IOPT   =    1 IDLCOM =    0 IDTILO =    1", false},
      {"continuation card", card12("LOHI", {1, 0, 12, 0, 1}) + card12("    ", {0, 0, 12}) + tilo,
       3, -4, "     IDLOHI =    1 IOPT   =   12", false},
      {"time record without TILO", card12("LOHI", {1, 0, 12, 0, 0}), 3, -4, "     IDLOHI =", false},
      {"TILO not given", card12("LOHI", {1, 0, 12, 0, 7}) + tilo, 3, -2, "", false},
      {"records with and without LCOM",
       card12("LOHI", {1, 0, 12, 1, 1}) + card12("LOHI", {2, 0, 12, 0, 1}) +
           card8("LCOM", {1, 0, 1, 1, 2, 3}) + tilo,
       6, -5, "", false},
      {"negative load case in LCOM",
       card12("LOHI", {1, 0, 12, 1, 1}) + card8("LCOM", {1, 0, 1, 1, -2, 3}) + tilo, 3, -8, "",
       false},
      {"load case above MAXLC",
       card12("LOHI", {1, 0, 12, 1, 1}) + card8("LCOM", {1, 0, 1, 2, 3, 4}) + tilo, 3, -3,
       "     MAXLCO =     4 NRR =     3", false},
      {"TILO shorter than LCOM",
       card12("LOHI", {1, 0, 12, 1, 1}) + card8("LCOM", {1, 0, 1, 1, 2, 3, 4}) + tilo, 4, -4,
       "     IDLOHI =", false},
      {"a hole: 3, 5, 6 over 6 cases",
       card12("LOHI", {1, 0, 6, 1, 2}) + card8("LCOM", {1, 0, 1, 3, 5, 6}) +
           card8("FRLO", {2, 0, 1, 1, 2, 3}),
       6, -9, "     MAXLCO =     6 EXPECTED TO BE =     5", true},
      {"a load case twice: 3, 3, 5",
       card12("LOHI", {1, 0, 6, 1, 2}) + card8("LCOM", {1, 0, 1, 3, 3, 5}) +
           card8("FRLO", {2, 0, 1, 1, 2, 3}),
       6, -9, "     THERE ARE HOLES IN THE LOADCASE NUMBERS REFERENCED OR THEY ARE NOT UNIQUE",
       true},
      {"gust wind without WIND",
       card12("LOHI", {1, 0, 13, 1, 0, 0, 0, 0, 5}) + card8("LCOM", {1, 0, 1, 1}) +
           card8("SEAS", {5, 0, 0, 1}),
       1, -45, "", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(run(c.deck, c.MAXLC), c.IERR) << c.name;
    // A positive slot 162 means the record table exists, which separates refusals made while the
    // commands are checked from those met while the records are made.
    EXPECT_EQ(slotOf(e, 162) > 0, c.allocated) << c.name;
    const auto mnt = maintenanceLines();
    EXPECT_TRUE(contains(mnt, " *** ERROR RETURN FROM SLOH80")) << c.name;
    // An empty text has the terminator as its first character, so these cases check only the
    // general error line.
    if (*c.mnt) {
      EXPECT_TRUE(contains(mnt, c.mnt)) << c.name;
    }
  }
  EXPECT_TRUE(contains(printLines(), "     Loadcase numbers in LCOM are not unique"));
}

}  // namespace
}  // namespace pelmox::testing
