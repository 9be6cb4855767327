// FrequencyLoadInput: the frequency lists, pair lists, solution blocks and RESF records that
// FRLO86 builds from LOHI/FRLO/LCOM/SCAL and FRQL86 from the FRQL series; SolutionTable: the
// builder PFOR80 chooses and the start it keeps in MPLCD slot 78. Expected frequencies are the
// closed forms 2π·f and √λ.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <span>
#include <string>
#include <vector>

#include "control/command_lookups.hpp"
#include "control/command_tables.hpp"
#include "control/interim_registry.hpp"
#include "control/stored_commands.hpp"
#include "datahandling/safe_parameters.hpp"
#include "driver/top_structure_support.hpp"
#include "matrix/supermatrix_control.hpp"
#include "matrix/supermatrix_file_space.hpp"
#include "matrix/supermatrix_transfers.hpp"
#include "solution/forced_response_table.hpp"
#include "solution/frequency_load_input.hpp"

namespace pelmox::testing {
namespace {

// Builds solution tables from small decks and compares them, word for word or within a tolerance,
// with values worked out by hand. prepare stores a deck, one of the builders FRLO86 and FRQL86
// then sets IPSOL to the start of the table in file 78, and the header found there leads to the
// lists of frequencies and of load case pairs. Each result case also has a record, which records()
// returns. Eigenvalues have to be stored after prepare, since a newly prepared deck has none.
// PFOR80 returns no IPSOL, so its tests read the start from slot 78.
const Real kTwoPi = 2.0 * std::numbers::pi;

// The solution block and its two lists.
struct Table {
  // The header has ten words: word 1 counts the result cases, word 2 the frequencies, word 3 is
  // the place of the sequence or -1, words 5 to 7 locate the pairs and words 8 to 10 the
  // frequencies.
  std::vector<Int> header, counts, sequence;
  // omega is in rad/s, one value per frequency. pairs takes two values per result case, the load
  // case and its factor.
  std::vector<Real> omega, pairs;
};

class FrequencyLoadInput : public TopStructureTest {
 protected:
  Table table(Int IPSOL) {
    Table t;
    t.header = controlWords(78, IPSOL, 10);
    // The counts, one per frequency, follow directly after the ten header words, and the sequence
    // follows the counts. With 3 frequencies the sequence starts at word 10 + 3 + 1 = 14, which is
    // what header word 3 then holds.
    t.counts = controlWords(78, IPSOL + 10, t.header[1]);
    // FRQL86 stores -1 in header word 3 because its tables have no sequence, so the sign must be
    // tested before anything is read.
    if (t.header[2] > 0) t.sequence = controlWords(78, IPSOL + 10 + t.header[1], t.header[0]);
    t.omega = fileWords(t.header[7], t.header[8], t.header[9]);
    t.pairs = fileWords(t.header[4], t.header[5], t.header[6]);
    return t;
  }
};

TEST_F(FrequencyLoadInput, FrloListsOfTheLoadHistories) {
  // Two LOHI naming FRLO 2 (0.5, 1, 2 Hz) without LCOM: load cases 1-3, then 4-6.
  prepare(card12("LOHI", {1, 0, 6, 0, 2}) + card12("LOHI", {2, 0, 7, 0, 2}) +
              card8("FRLO", {2, 0, 1, 0.5, 1.0, 2.0}),
          6);
  // IERR starts at 9 so that the 0 expected below must have been written by the call.
  Int IPSOL = 0, IERR = 9;
  FRLO86(1, 78, IPSOL, IERR);
  ASSERT_EQ(IERR, 0);
  Table t = table(IPSOL);
  EXPECT_EQ(t.header[0], 6) << "NLRES 2·NF";
  EXPECT_EQ(t.header[1], 3) << "NFR NF";
  EXPECT_EQ(t.header[2], 14) << "the sequence after the counts";
  EXPECT_EQ(t.header[3], 1);
  EXPECT_EQ(t.counts, (std::vector<Int>{2, 2, 2}));
  EXPECT_EQ(t.pairs, (std::vector<Real>{1, 1, 4, 1, 2, 1, 5, 1, 3, 1, 6, 1}))
      << "the pairs of one frequency stand together, the first history's first";
  // The sequence links the table's order, by frequency, to the result cases, which are numbered by
  // history: the second entry is 4, the first frequency of history 2.
  EXPECT_EQ(t.sequence, (std::vector<Int>{1, 4, 2, 5, 3, 6}));
  ASSERT_EQ(t.omega.size(), 3u);
  const std::vector<Real> hz = {0.5, 1.0, 2.0};
  for (std::size_t k = 0; k < 3; ++k) EXPECT_DOUBLE_EQ(t.omega[k], kTwoPi * hz[k]);
  const auto r = records();
  ASSERT_EQ(r.size(), 6u);
  // Word 1 is 10 here, and word 10 is the circular frequency. That word is computed, so it is
  // compared separately with a tolerance for rounding.
  EXPECT_EQ(std::vector<Real>(r[4].begin(), r[4].begin() + 9),
            (std::vector<Real>{10, 5, 0, 2, 2, 1, 1, 7, 2}))
      << "result case 5: history 2, its second frequency";
  EXPECT_DOUBLE_EQ(r[4][9], kTwoPi);

  // Nearly equal frequencies merge; word 5 marks a frequency from 1E-6 rad/s on.
  struct Case {
    const char* name;
    std::vector<Real> hz;
    Int NFR;
    std::vector<Real> word5;
  };
  // Merging shortens the frequency list but not the records: the first case has one frequency and
  // still two records. In the second case 1E-7 Hz is 6.3E-7 rad/s, below the limit of word 5, and
  // 1E-6 Hz is 6.3E-6 rad/s, above it.
  const std::vector<Case> cases = {{"1.0 and 1.000000005 Hz", {1.0, 1.000000005}, 1, {2, 2}},
                                   {"0, 1E-7 and 1E-6 Hz", {0.0, 1e-7, 1e-6}, 3, {0, 0, 2}}};
  for (const Case& c : cases) {
    // Placeholders 3, 4, ... that the stored values then replace.
    std::vector<double> frlo = {2, 0, 1};
    for (std::size_t k = 0; k < c.hz.size(); ++k) frlo.push_back(3.0 + Real(k));
    prepare(card12("LOHI", {1, 0, 6, 0, 2}) + card8("FRLO", frlo), 3);
    // The list begins at value 4 of FRLO, after three leading values. The replacement must come
    // after prepare, which stores the deck, and before FRLO86 reads it.
    for (std::size_t k = 0; k < c.hz.size(); ++k) setValue("FRLO", Int(k) + 4, c.hz[k]);
    FRLO86(1, 78, IPSOL, IERR);
    ASSERT_EQ(IERR, 0) << c.name;
    t = table(IPSOL);
    EXPECT_EQ(t.header[1], c.NFR) << c.name;
    EXPECT_DOUBLE_EQ(t.omega[0], kTwoPi * c.hz[0]) << c.name << ": the first one found";
    const auto rs = records();
    ASSERT_EQ(rs.size(), c.word5.size()) << c.name;
    for (std::size_t k = 0; k < rs.size(); ++k) {
      EXPECT_EQ(rs[k][4], c.word5[k]) << c.name << k;
    }
  }
}

// The trace above print switch 3 shows the header, the counts, the frequencies and the first
// sequence words.
TEST_F(FrequencyLoadInput, FrloTraceShowsTheSequence) {
  prepare(card12("LOHI", {1, 0, 6, 0, 2}) + card12("LOHI", {2, 0, 7, 0, 2}) +
              card8("FRLO", {2, 0, 1, 0.5, 1.0, 2.0}),
          6);
  safe.IPSW08() = 4;
  Int IPSOL = 0, IERR = 9;
  FRLO86(1, 78, IPSOL, IERR);
  // The switch is reset before the assertion, because a failed ASSERT leaves the test at once and
  // would skip the reset.
  safe.IPSW08() = 0;
  ASSERT_EQ(IERR, 0);
  const auto iw = maintenanceLines();
  for (const char* name : {"MSOL", "NLCF", "FREQ", "ISEQ"}) {
    bool found = false;
    // The names are searched for as parts of a line, so the test does not depend on the layout or
    // the numbers of the trace.
    for (const auto& l : iw) found = found || l.find(name) != std::string::npos;
    EXPECT_TRUE(found) << name;
  }
}

TEST_F(FrequencyLoadInput, FrloWithLcomScalAndSeaState) {
  // SEAS of kind 7: direction 90 degrees, depth 50, value 12 = 0.25.
  prepare(card12("LOHI", {3, 0, 6, 1, 2, 0, 0, 0, 5}) + card8("LCOM", {1, 4, 1, 3, 2, 1}) +
              card8("SCAL", {4, 0, 2, 2.5}) + card8("FRLO", {2, 0, 1, 1, 2, 3}) +
              card8("SEAS", {5, 0, 0, 7, 0, 90, 3, 0}) + card8("    ", {0, 50, 0, 0.25}),
          3);
  Int IPSOL = 0, IERR = 9;
  FRLO86(1, 78, IPSOL, IERR);
  ASSERT_EQ(IERR, 0);
  // LCOM lists load cases 3, 2, 1 for the frequencies 1, 2, 3 Hz, so the first pair is load case 3
  // with the factor 2.5.
  EXPECT_EQ(table(IPSOL).pairs, (std::vector<Real>{3, 2.5, 2, 2.5, 1, 2.5}))
      << "LCOM's load cases, SCAL's one factor for all";
  const auto r = records();
  ASSERT_EQ(r.size(), 3u);
  const std::vector<Real> w(r[1].begin(), r[1].begin() + 20);
  // The ten basic words are followed by one group of three per sea state value: a number, the
  // length 3 and the value. Here these are the direction in radians, the depth and value 12 of
  // SEAS, so word 1 is 10 + 3 · 3 = 19. The closing 0 is not counted.
  const std::vector<Real> expected = {19, 2, 0, 3, 2, 1, 4, 7, 2, kTwoPi * 2,
                                      5,  3, std::numbers::pi / 2, 8, 3, 50, 17, 3, 0.25, 0};
  for (std::size_t k = 0; k < w.size(); ++k) EXPECT_NEAR(w[k], expected[k], 1e-14) << k + 1;
}

TEST_F(FrequencyLoadInput, FrloRefusals) {
  struct Case {
    const char* name;
    std::string deck;
    Int IERR;
  };
  const std::string frlo = card8("FRLO", {2, 0, 1, 1, 2, 3});
  const std::vector<Case> cases = {
      {"a time history", card12("LOHI", {1, 0, 12, 0, 2}) + frlo, -6},
      {"LCOM shorter than FRLO",
       card12("LOHI", {1, 0, 6, 1, 2}) + card8("LCOM", {1, 0, 1, 1, 2}) + frlo, -5},
      {"FRLO not given", card12("LOHI", {1, 0, 6, 0, 9}) + frlo, -2},
      {"a cut record", card12("LOHI", {1, 0, 6, 0, 2}) + frlo, -1},
  };
  for (const Case& c : cases) {
    prepare(c.deck, 3);
    // The deck of this case is valid as text. Its error comes only from the count word, which has
    // to be changed after prepare has stored the command.
    if (std::string(c.name) == "a cut record") {
      // The count word says 5 values: the record would end inside the card.
      const CommandTriple t = globalCommand(1, globalCommandSlot("LOHI"));
      const Real five = 5.0;
      Int at = t.address;
      MAWT02(t.file, at, 1, &five);
    }
    // IERR starts at 0, the value for success, so a refusal is seen only if FRLO86 itself sets the
    // code.
    Int IPSOL = 0, IERR = 0;
    FRLO86(1, 78, IPSOL, IERR);
    EXPECT_EQ(IERR, c.IERR) << c.name;
    EXPECT_TRUE(contains(maintenanceLines(), " *** ERROR RETURN FROM FRLO86")) << c.name;
  }
}

// Writes the eigenvalues LAMBDA as the diagonal matrix of MPLCD slot 137 and their count as
// MPCD word 20.
void storeEigenvalues(Int e, const std::vector<Real>& lambda) {
  const Int n = Int(lambda.size());
  // The matrix is described first, then given space on its file, and only then filled. The steps
  // depend on each other through ip and file.
  const Int ip = MCDE03(2, n, n, safe.MAXSUB(), safe.MAXSUB(), 41, 42);
  Int file = ICDR00(58, 17);
  ALSM03(41, ip, file);
  std::vector<Real> wsub(std::size_t(safe.MAXSUB() * safe.MAXSUB()));
  std::vector<Real> values = lambda;
  Int f = 0;
  TRAM82(values.data(), 41, ip, 1, 1, n, 1, wsub, 1, f);
  // A failed ASSERT leaves only this helper, not the test that called it. The slot and the count
  // then stay unwritten.
  ASSERT_GE(f, 0);
  // Slot n of MPLCD lies at e + n - 1, hence 136 for slot 137. Below, word 13 gives the start of
  // MPCD, and adding 19 leads to its word 20.
  Int at = e + 136;
  SCDW00(12, at, ip);
  at = ICDR00(12, e + 12) + 19;
  SCDW00(13, at, n);
}

TEST_F(FrequencyLoadInput, FrqlSeries) {
  const std::vector<Real> lambda = {4.0, 9.0, 16.0, 25.0, 36.0};
  struct Case {
    const char* name;
    // Values 2 to 4 are the first frequency, the step and the last one; values 5 to 7 are the same
    // for the load cases. Negative frequency values are eigenvalue numbers: -1 to -5 select all
    // five, and λ = 4 gives ω = 2.
    std::vector<double> card;  // FRQL values 1..7
    std::vector<Real> omega;
    std::vector<Real> pairs;
  };
  std::vector<Real> down, downPairs;
  for (int k = 0; k <= 10; ++k) {
    // The step leads away from the upper limit of 2 Hz, so the series ends at zero: k = 0 to 10
    // gives eleven frequencies from 1 Hz to 0.
    down.push_back(kTwoPi * (1.0 + k * -0.1));
    downPairs.insert(downPairs.end(), {1, 1});
  }
  const std::vector<Case> cases = {
      {"0.2 to 0.5 Hz by 0.1: the last one kept",
       {1, 0.2, 0.1, 0.5, 1},
       {kTwoPi * 0.2, kTwoPi * 0.3, kTwoPi * 0.4, kTwoPi * 0.5},
       {1, 1, 1, 1, 1, 1, 1, 1}},
      {"1 to 2 Hz by -0.1: from 1 down to 0", {1, 1, -0.1, 2, 1}, down, downPairs},
      {"eigenvalues 1 to 5", {1, -1, -1, -5, 1}, {2, 3, 4, 5, 6}, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
      {"one frequency, load cases 2 and 7 (DLO 0)",
       {1, 1.5, 0, 0, 2, 0, 7},
       {kTwoPi * 1.5},
       {2, 1, 7, 1}},
  };
  for (const Case& c : cases) {
    prepare(card8("FRQL", c.card), 7);
    storeEigenvalues(e, lambda);
    Int IPSOL = 0, IERR = 9;
    FRQL86(1, 78, IPSOL, IERR);
    ASSERT_EQ(IERR, 0) << c.name;
    const std::vector<Int> header = controlWords(78, IPSOL, 10);
    EXPECT_EQ(header[2], -1) << c.name;
    const std::vector<Real> omega = fileWords(header[7], header[8], header[9]);
    ASSERT_EQ(omega.size(), c.omega.size()) << c.name;
    for (std::size_t k = 0; k < omega.size(); ++k)
      EXPECT_NEAR(omega[k], c.omega[k], 1e-12) << c.name << " frequency " << k + 1;
    EXPECT_EQ(fileWords(header[4], header[5], header[6]), c.pairs) << c.name;
    // The number of result cases is frequencies times load cases. In the last case a load case
    // step of 0 gives just the two ends, 2 and 7, so one frequency has two records.
    EXPECT_EQ(Int(records().size()), header[0]) << c.name;
  }
}

TEST_F(FrequencyLoadInput, FrqlInputErrorsAndLimit) {
  // Eigenvalue number 6 is asked for while five are stored, one past the last valid number.
  prepare(card8("FRQL", {1, -6, 0, 0, 1}), 3);
  storeEigenvalues(e, {1, 2, 3, 4, 5});
  Int IPSOL = 0, IERR = 0;
  FRQL86(1, 78, IPSOL, IERR);
  EXPECT_EQ(IERR, -5);
  auto lis = printLines();
  EXPECT_TRUE(contains(lis, " *** INPUT ERROR *** in FRQL command."));
  EXPECT_TRUE(contains(lis, "     Negative values for frequencies are interpretted as eigenvalue "
                            "numbers."));
  EXPECT_TRUE(contains(lis, ".  The interpretted value =     6"));
  EXPECT_TRUE(contains(lis, "calculated eigenvalues =     5"));

  // Preparing the deck again drops the five eigenvalues stored above, so even number 1 cannot be
  // found.
  prepare(card8("FRQL", {1, -1, 0, 0, 1}), 3);
  FRQL86(1, 78, IPSOL, IERR);
  EXPECT_EQ(IERR, -6) << "no eigenvalues";
  EXPECT_TRUE(contains(printLines(), "     Eigenvalues are not found."));

  // Two cards above NLTOP 3: solved to 3, the warning once after both.
  prepare(card8("FRQL", {1, 1, 0, 0, 1, 1, 9}) + card8("FRQL", {2, 2, 0, 0, 2, 1, 8}), 3);
  FRQL86(1, 78, IPSOL, IERR);
  EXPECT_EQ(IERR, 0);
  // Cut to load case 3, the first card covers 1 to 3 and the second 2 to 3. This gives 5 result
  // cases on 2 frequencies.
  EXPECT_EQ(controlWords(78, IPSOL, 2), (std::vector<Int>{5, 2})) << "3 + 2 result cases";
  lis = printLines();
  int warnings = 0;
  for (const auto& l : lis)
    if (l.find(" *** WARNING *** Loadcases specified in FRQL command") != std::string::npos)
      ++warnings;
  EXPECT_EQ(warnings, 1);
  EXPECT_TRUE(contains(lis, "     The over limit for loadcases is modified to      3"));
}

class SolutionTable : public FrequencyLoadInput {};

TEST_F(SolutionTable, BuilderChosenByMethodAndCommands) {
  // Two frequencies make header word 3 equal to 2 + 11 = 13. A positive word thus shows that
  // FRLO86 built the table, and -1 that FRQL86 did.
  const std::string lohi = card12("LOHI", {1, 0, 6, 0, 2}) + card8("FRLO", {2, 0, 1, 1, 2});
  const std::string frql = card8("FRQL", {1, 1, 0, 0, 1});
  struct Case {
    const char* name;
    std::string deck;
    Int IERR, sequenceWord;  // header word 3 of the table: NFR + 11, -1 for FRQL, 0 no table
  };
  const std::vector<Case> cases = {
      {"CALTYP 2 with LOHI and FRQL: FRLO86", card12("FRSP", {2}) + lohi + frql, 0, 13},
      {"CALTYP 1 with FRQL alone: FRQL86", card12("FRSP", {1}) + frql, 0, -1},
      {"CALTYP 3 without LOHI: no table", card12("FRSP", {3}) + frql, 0, 0},
      {"no FRSP values: no table", lohi, 0, 0},
      {"CALTYP 2, FRLO missing", card12("FRSP", {2}) + card12("LOHI", {1, 0, 6, 0, 7}), -2, 0},
  };
  for (const Case& c : cases) {
    prepare(c.deck, 2);
    Int at = e + 77;
    // Slot 78 is filled with a positive number before the call. A case that builds no table passes
    // only if PFOR80 clears the slot, not if it merely leaves it alone.
    SCDW00(12, at, 99);
    Int IERR = 9;
    PFOR80(1, IERR);
    EXPECT_EQ(IERR, c.IERR) << c.name;
    if (IERR < 0) {
      EXPECT_TRUE(contains(maintenanceLines(), " *** ERROR RETURN FROM PFOR80")) << c.name;
      // After an error only the code and the message are checked, not what slot 78 holds.
      continue;
    }
    const Int start = slotOf(e, 78);
    EXPECT_EQ(start > 0, c.sequenceWord != 0) << c.name;
    if (start > 0) {
      EXPECT_EQ(ICDR00(78, start + 2), c.sequenceWord) << c.name;
    }
  }
}

}  // namespace
}  // namespace pelmox::testing
