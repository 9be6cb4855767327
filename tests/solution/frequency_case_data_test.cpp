// Frequency-domain case data: the getters against a hand-written block of three frequencies,
// the result arrays of ALLX66 and ALVA66 (MPLCD words, shapes, retracking records), and the
// harmonic loads of HLOA66 with the imaginary-partner table against dense products of the load
// matrix with hand-made load-combination matrices, with the refusals of GLPI66.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "solution/dynamic/frequency_case_data.hpp"
#include "solution/dynamic_case_fixture.hpp"

namespace pelmox::testing {
namespace {

using FrequencyCaseData = DynamicCaseFixture;

// The block holds 2 + 1 + 3 = 6 solutions over three frequencies, so the unequal counts show a
// getter that reads the wrong frequency's entry.
TEST_F(FrequencyCaseData, GettersHandOutFrequenciesAndSolutionCounts) {
  makeSuperelement({3}, 2);
  const std::vector<Real> omega = {6.5, 12.25, -2.0};
  const Int key = frequencyCase(omega, {2, 1, 3}, {{1, 1}, {2, 1}, {1, 2}, {1, 1}, {2, 1}, {1, 3}});
  // The flag starts at 9, a value no check here expects, so a getter that left it unset would fail
  // the first comparison.
  Int KEY = 0, n = 0, ierr = 9;
  GKEY66(IELT, KEY, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(KEY, key);
  GNOR66(KEY, n, ierr);
  EXPECT_EQ(n, 6);
  GNFR66(KEY, n, ierr);
  EXPECT_EQ(n, 3);
  const Int counts[3] = {2, 1, 3};
  // Frequencies count from 1 and the C++ arrays from 0, hence the shift by one. The comparison is
  // exact because the values are only stored and read back; the negative -2.0 must come through
  // with its sign.
  for (Int IFR = 1; IFR <= 3; ++IFR) {
    Real FRQ = 0.0;
    GFRQ66(KEY, IFR, FRQ, ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(FRQ, omega[static_cast<std::size_t>(IFR - 1)]) << "frequency " << IFR;
    GNLC66(KEY, IFR, n, ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(n, counts[IFR - 1]) << "frequency " << IFR;
  }
  // Key 0 stands for a structure without case data. N still holds 3 from the last pass of the
  // loop, so the 0 expected below proves that the refusal clears the count.
  GNOR66(0, n, ierr);
  EXPECT_EQ(ierr, -1) << "no case data";
  EXPECT_EQ(n, 0);
  EXPECT_TRUE(messageHas(" *** ERROR RETURN FROM GNOR66"));
}

TEST_F(FrequencyCaseData, ResultArraysGoToTheWordsOfTheirMethod) {
  struct Case {
    Int ICALTY, word, recordWord;
    bool record;
  };
  // Type 3 uses MPLCD word 141 and type 2 word 142. The third case repeats type 3 without a
  // retracking record, where the result array must still be made but no load-case array.
  for (const Case c : {Case{3, 141, 4, true}, {2, 142, 3, true}, {3, 141, 4, false}}) {
    fresh();
    const std::string at = "ICALTY " + std::to_string(c.ICALTY) +
                           (c.record ? " with record" : " without record");
    makeSuperelement({5}, 3);
    const Int W = c.record ? retrackingRecord(c.recordWord) : 0;
    const Int R = matrix(5, 3, std::vector<Real>(15, 1.0), 3);
    setSlot(145, R);
    Int IPXTOT = -1, IPLSTA = -1, ierr = 9;
    ALLX66(IELT, c.ICALTY, 4, IPXTOT, IPLSTA, ierr);
    ASSERT_EQ(ierr, 0) << at;
    EXPECT_EQ(slot(c.word), IPXTOT) << at;
    EXPECT_EQ(slot(c.ICALTY == 3 ? 142 : 141), 0) << at << ": the other method's word";
    EXPECT_EQ(starts(IPXTOT, false), starts(R, false)) << at << ": the load matrix's rows";
    // Four solutions need 2 x 4 = 8 columns, held in one partition: it starts at column 1, and the
    // closing entry 9 is one past the last column.
    EXPECT_EQ(starts(IPXTOT, true), (std::vector<Int>{1, 9})) << at << ": 2 NLRES columns";
    if (!c.record) {
      EXPECT_EQ(IPLSTA, 0) << at;
      continue;
    }
    // The second word of the record takes the address of the load-case array, which ties the
    // record to the array that ALLX66 has just made.
    EXPECT_EQ(words(72, W, 4), (std::vector<Int>{-1, IPLSTA, 0, -1})) << at;
    Int rows = 0, cols = 0;
    // The array has 3 load cases x 8 columns = 24 words, all zero at this stage.
    EXPECT_EQ(dense(IPLSTA, rows, cols), std::vector<Real>(24, 0.0)) << at;
    EXPECT_EQ(rows, 3) << at << ": a row per load case";
  }
  // Both refusals run on one structure. The first call finds slot 145 empty; then a load matrix is
  // set, which leaves the solution count 0 as the only reason for the second refusal.
  fresh();
  makeSuperelement({5}, 3);
  Int IPXTOT = -1, IPLSTA = -1, ierr = 0;
  ALLX66(IELT, 3, 4, IPXTOT, IPLSTA, ierr);
  EXPECT_EQ(ierr, -1) << "no load matrix";
  EXPECT_TRUE(messageHas("     THE STRUCTURE HAS NO LOAD MATRIX"));
  setSlot(145, matrix(5, 3, std::vector<Real>(15, 1.0), 3));
  ALLX66(IELT, 3, 0, IPXTOT, IPLSTA, ierr);
  EXPECT_EQ(ierr, -1) << "no solutions";
  EXPECT_EQ(IPXTOT, 0);
  EXPECT_TRUE(messageHas("     NO SOLUTIONS TO STORE, NLRES =       0"));
  EXPECT_EQ(safe.IERR(), 0) << "refused before any matrix was described";
}

// The velocity and acceleration arrays are shaped after the displacement array, so ALLX66 has to
// run first; its IPXTOT serves every option of the loop.
TEST_F(FrequencyCaseData, VelocityAndAccelerationArraysFollowTheOption) {
  makeSuperelement({5}, 3);
  setSlot(145, matrix(5, 3, std::vector<Real>(15, 1.0), 3));
  Int IPXTOT = 0, IPLSTA = 0, ierr = 0;
  ALLX66(IELT, 2, 4, IPXTOT, IPLSTA, ierr);
  ASSERT_EQ(ierr, 0);
  struct Case {
    Int IOPVA;
    bool velocities, accelerations;
  };
  // Option 1 gives accelerations alone, 2 and 3 give both arrays. The values 0 and 4 on either
  // side of that range give neither and still return 0, so they are no error.
  for (const Case c : {Case{1, false, true}, {2, true, true}, {3, true, true}, {0, false, false},
                       {4, false, false}}) {
    const std::string at = "IOPVA " + std::to_string(c.IOPVA);
    // The structure is shared by all options, so both words are cleared first; an address left by
    // the option before could otherwise be taken for a result of this one.
    setSlot(143, 0);
    setSlot(144, 0);
    Int IPVTOT = -1, IPATOT = -1;
    ierr = 9;
    ALVA66(IELT, c.IOPVA, IPXTOT, IPVTOT, IPATOT, ierr);
    EXPECT_EQ(ierr, 0) << at;
    EXPECT_EQ(IPVTOT > 0, c.velocities) << at;
    EXPECT_EQ(IPATOT > 0, c.accelerations) << at;
    EXPECT_EQ(slot(143), c.velocities ? IPVTOT : 0) << at;
    EXPECT_EQ(slot(144), c.accelerations ? IPATOT : 0) << at;
    for (const Int ip : {IPVTOT, IPATOT}) {
      // An option without this array leaves no descriptor to compare.
      if (ip < 1) continue;
      EXPECT_EQ(starts(ip, false), starts(IPXTOT, false)) << at;
      EXPECT_EQ(starts(ip, true), starts(IPXTOT, true)) << at;
    }
  }
}

// Load matrix R (4 freedoms x 3 load cases), load case 1 with its imaginary part in load case 3.
TEST_F(FrequencyCaseData, HarmonicLoadsCombineEachLoadCaseWithItsPartner) {
  // The last list gives the imaginary partner of each load case: 3 for load case 1, and 0, meaning
  // none, for the other two.
  makeSuperelement({4}, 3, -1, {3, 0, 0});
  const std::vector<Real> R = randomMatrix(4, 3, 5);
  setSlot(145, matrix(4, 3, R));
  // Frequency 1: solutions 1-2; frequency 2: solutions 3-5, two of them on load case 2.
  const Int KEY = frequencyCase({1.0, 2.0}, {2, 3},
                                {{1, 4.0}, {2, 3.0}, {1, 2.0}, {2, 0.5}, {2, -1.0}});
  // The two 3s of the call are the first solution and the number of solutions. They select
  // solutions 3 to 5, the whole of frequency 2, with the pairs (1, 2.0), (2, 0.5) and (2, -1.0).
  Int PRE = 0, PIM = 0, RRE = 0, RIM = 0, ierr = 9;
  HLOA66(IELT, KEY, 3, 3, PRE, PIM, RRE, RIM, ierr);
  ASSERT_EQ(ierr, 0);
  // By hand: column j holds the amplitude in the row of its load case (real) and of the
  // partner (imaginary); load case 2 has none.
  const std::vector<Real> re = {2, 0, 0, 0, 0.5, 0, 0, -1, 0};
  // Only the first column has an imaginary part: its load case 1 has partner 3, so the amplitude 2
  // stands in row 3 of column 1, which is index 2.
  const std::vector<Real> im = {0, 0, 2, 0, 0, 0, 0, 0, 0};
  Int rows = 0, cols = 0;
  EXPECT_EQ(dense(PRE, rows, cols), re);
  EXPECT_EQ(rows, 3);
  EXPECT_EQ(cols, 3);
  EXPECT_EQ(dense(PIM), im);
  // The combination matrices hold copied amplitudes and are compared exactly. The loads are sums
  // of products, (4 x 3) times (3 x 3), and so get a relative tolerance for rounding.
  EXPECT_LE(relDiff(dense(RRE), product(R, re, 4, 3, 3)), 1e-15);
  EXPECT_LE(relDiff(dense(RIM), product(R, im, 4, 3, 3)), 1e-15);
}

TEST_F(FrequencyCaseData, LoadPairsOutsideTheLoadMatrixAreRefused) {
  struct Case {
    const char* name;
    Real loadCase;
    Int partner;  // of load case 1
    Int layout;   // word KEY + 3
    // This is the flag that GLPI66 prints in its own message. HLOA66 returns -2 in all four cases,
    // so only the printed text tells layout -3 from the pair errors.
    Int flag;
    const char* text;
  };
  const Case cases[] = {
      {"load case 4 of 3", 4, 0, 1, -2, "IS NOT A COLUMN OF THE LOAD MATRIX"},
      {"load case 0", 0, 0, 1, -2, "     LOAD CASE       0 OF SOLUTION       1"},
      {"partner 5 of 3", 1, 5, 1, -2, "     IMAGINARY PARTNER       5 OF LOAD CASE       1"},
      {"layout 2", 1, 0, 2, -3, " *** ERROR RETURN FROM GLPI66"}};
  for (const Case& c : cases) {
    fresh();
    // Each case spoils one thing only. Where the partner is 5 the load case is a valid 1, and
    // where the load case or the layout is wrong the partner is 0.
    makeSuperelement({4}, 3, -1, {c.partner, 0, 0});
    setSlot(145, matrix(4, 3, std::vector<Real>(12, 1.0)));
    const Int KEY = frequencyCase({1.0}, {1}, {{c.loadCase, 1.0}});
    // The word is overwritten after the block has been built, so the rest of the block stays
    // valid. Layout 1 gets as far as the load-case checks, while 2 is refused.
    put(78, KEY + 3, {c.layout});
    Int PRE = 0, PIM = 0, RRE = 0, RIM = 0, ierr = 0;
    HLOA66(IELT, KEY, 1, 1, PRE, PIM, RRE, RIM, ierr);
    EXPECT_EQ(ierr, -2) << c.name << ": HLOA66 passes GLPI66's failure on as -2";
    EXPECT_TRUE(messageHas(c.text)) << c.name;
    EXPECT_TRUE(messageHas("     ERROR FLAG =" + std::string(c.flag == -2 ? "   -2" : "   -3")))
        << c.name;
    // The refusal is reported through the argument alone; the global flag must stay 0.
    EXPECT_EQ(safe.IERR(), 0) << c.name;
  }
}

}  // namespace
}  // namespace pelmox::testing
