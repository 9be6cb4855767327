// Tests of formatted (ZUF) and unformatted (ZUU) interface files at record level: the exact
// cards the writers produce, definition records and the "FORMAT24" switch, count-first,
// counted and text records, records cut at the end of the caller's array and continued, and
// the readers that put them together again. A fresh folder per test.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "platform/units.hpp"
#include "results/record_access.hpp"
#include "results/sequential_records.hpp"
#include "results/status_texts.hpp"
#include "shell/text_packing.hpp"
#include "results_test_support.hpp"

namespace pelmox {
namespace {

using testing::ResultsFixture;

// Differs from kLayerIw, so closing and reopening this unit leaves the maintenance file open.
constexpr int kUnit = 21;

// The interface file R1.ZUF (FORMATTED) or R1.ZUU on kUnit, selected as the output file.
template <bool Formatted>
class SequentialFiles : public ResultsFixture {
 protected:
  static constexpr const char* kFile = Formatted ? "R1.ZUF" : "R1.ZUU";
  static constexpr const char* kForm = Formatted ? "FORMATTED" : "UNFORMATTED";

  // The base set-up must come first: it closes all units and resets the record layer, which would
  // undo an earlier open or selection.
  void SetUp() override {
    ResultsFixture::SetUp();
    openFile(kUnit, kFile, Formatted, true);
    ASSERT_EQ(selectOutput(kUnit, kForm), 0);
  }
  // Closes the file and selects it again as the input file.
  void reopenForReading() {
    // Closing first completes the written file, and opening it as an old file keeps its contents.
    // selectInput then releases the output slot before it selects the unit for input.
    closeUnit(kUnit);
    openFile(kUnit, kFile, Formatted, false);
    ASSERT_EQ(selectInput(kUnit, kForm), 0);
  }
};

class FormattedFiles : public SequentialFiles<true> {
 protected:
  std::vector<std::string> cards() {
    // lines() flushes only the maintenance unit, so the cards still buffered on this unit must be
    // flushed here.
    flushUnit(kUnit);
    return lines("R1.ZUF");
  }
};

class UnformattedFiles : public SequentialFiles<false> {
 protected:
  // The byte lengths of the records of the file.
  std::vector<std::size_t> recordLengths() {
    // Works on the unit directly and leaves the record layer's selection alone. The unit is closed
    // at the end, so a test that reads on must call reopenForReading first.
    closeUnit(kUnit);
    openFile(kUnit, "R1.ZUU", false, false);
    std::vector<std::size_t> out;
    std::vector<unsigned char> bytes;
    while (readRecord(kUnit, bytes) == 0) out.push_back(bytes.size());
    closeUnit(kUnit);
    return out;
  }
};

// A record of N words: word 1 holds N (count-first) and word k the value k + FRACTION.
std::vector<Real4> record(Int n, Real4 fraction = 0.25f) {
  // record(5, 0.5f) gives 5, 2.5, 3.5, 4.5, 5.5. N must be at least 1 because word 1 is always
  // set. The fractions used by the tests are exact in binary, so words can be compared with ==
  // after a round trip.
  std::vector<Real4> r(static_cast<std::size_t>(n));
  r[0] = static_cast<Real4>(n);
  for (Int k = 2; k <= n; ++k) r[static_cast<std::size_t>(k - 1)] = static_cast<Real4>(k) + fraction;
  return r;
}

void write(std::string_view name, std::vector<Real4>& rec, Int& status) {
  // The same count serves as record length and as words at hand, so the record is offered whole.
  // The count PRES73 hands back is dropped; tests of cut records call PRES73 themselves.
  Int nrec = static_cast<Int>(rec.size());
  PRES73(name, nrec, rec.data(), nrec, status);
}

// Packs the DATE lines LINES into a record (type, subtype, lines, characters per line).
std::vector<Real4> dateRecord(const std::vector<std::string>& lines) {
  // Five head words come first, then 19 words per line, the packed size of 72 characters. Three
  // lines give 5 + 57 = 62 words, which is also the value stored in word 1.
  std::vector<Real4> r(5 + 19 * lines.size());
  r[1] = 1.0f;
  r[2] = 0.0f;
  r[3] = static_cast<Real4>(lines.size());
  r[4] = 72.0f;
  std::size_t k = 5;
  for (const std::string& l : lines) {
    Int4 w[21];
    // Each line is padded to 72 characters, so a line passed in must not be longer than that; the
    // subtraction is unsigned.
    const Int n = packText(l + std::string(72 - l.size(), ' '), w);
    std::memcpy(&r[k], w, static_cast<std::size_t>(n) * 4);
    k += static_cast<std::size_t>(n);
  }
  r[0] = static_cast<Real4>(k);
  return r;
}

std::string unpackAt(const std::vector<Real4>& rec, std::size_t word, std::size_t length) {
  Int4 w[21] = {};
  // WORD counts from 1 and must lie inside the record. The copy stops at the end of the record,
  // and the zeroed buffer covers the words that are not there.
  std::memcpy(w, &rec[word - 1], std::min<std::size_t>(21, rec.size() - (word - 1)) * 4);
  return unpackText(w, length);
}

TEST_F(FormattedFiles, DefinitionRecordCards) {
  struct Case {
    const char* name;
    Int ntab;
    std::vector<std::string> cards;
  };
  // The table number appears as word 2 of the definition, and word 1 is the negative word count.
  // Number 2 gives four words on one card, and 21 writes no card yet still returns 0. Number 202
  // adds the fifth word 24.16, which needs a continuation card, and a FORMAT24 card follows.
  const Case cases[] = {
      {"RVNODDIS", 2,
       {"RVNODDIS -4.00000000E+00  2.00000000E+00  5.00000000E+00  1.00000000E+02"}},
      {"GCOORD", 21, {}},
      {"RVNODDIS", 202,
       {"RVNODDIS -5.00000000E+00  2.02000000E+02  5.00000000E+00  1.00000000E+02",
        "          2.41600000E+01",
        "FORMAT24            2.00           24.16"}},
  };
  for (const Case& c : cases) {
    // Each case starts from an empty file and a reset layer, so neither cards nor format settings
    // carry over. The reset also drops the selection, which is why the unit is selected again.
    closeUnit(kUnit);
    resetRecordLayer();
    openFile(kUnit, "R1.ZUF", true, true);
    ASSERT_EQ(selectOutput(kUnit, "FORMATTED"), 0);
    const Int sizes[2] = {5, 100};
    Int status = 0;
    PTAB73(c.name, sizes, c.ntab, status);
    EXPECT_EQ(status, 0) << c.name << " " << c.ntab;
    EXPECT_EQ(cards(), c.cards) << c.name << " " << c.ntab;
  }
}

TEST_F(FormattedFiles, WideRecordFollowsFormat24AndReadsBackWhole) {
  const Int sizes[2] = {5, 100};
  Int status = 0;
  PTAB73("RVNODDIS", sizes, 202, status);
  // Values that need more than eight digits.
  std::vector<Real4> rec(10);
  rec[0] = 10.0f;
  for (std::size_t k = 1; k < rec.size(); ++k) rec[k] = 1.0f / 3.0f + static_cast<Real4>(k) * 1234.56789f;
  write("RVNODDIS", rec, status);
  EXPECT_EQ(status, 0);
  const std::vector<std::string> c = cards();
  // Two definition cards, the FORMAT24 card and three cards for the ten words, split 4 + 4 + 2.
  ASSERT_EQ(c.size(), 6u);
  EXPECT_EQ(c[2].substr(0, 8), "FORMAT24");
  EXPECT_EQ(c[3].size(), 8u + 4 * 24) << "first card in 24-column fields";
  EXPECT_EQ(c[3].substr(0, 8), "RVNODDIS");

  reopenForReading();
  std::string name;
  std::array<Real4, 40> back{};
  Int nwg = 0, maxw = 40;
  // The reader lowers MAXW when it cuts a record, so the tests set it again before a call that
  // needs the full room.
  GREC73(name, nwg, back.data(), maxw, status);
  EXPECT_EQ(status, kPrecisionChanged) << "the definition is passed over, FORMAT24 reported";
  EXPECT_EQ(nwg, 0);
  maxw = 40;
  GREC73(name, nwg, back.data(), maxw, status);
  EXPECT_EQ(status, kUnknownDataGroup) << "a name outside the table is still delivered";
  EXPECT_EQ(name, "RVNODDIS");
  ASSERT_EQ(nwg, 10);
  for (std::size_t k = 0; k < 10; ++k) EXPECT_EQ(back[k], rec[k]) << "word " << k + 1;
  GREC73(name, nwg, back.data(), maxw, status);
  // The end status is negative here because the file stops without an IEND record; where IEND is
  // read, the same status comes back positive.
  EXPECT_EQ(status, -kEndOfResultFile);
  EXPECT_TRUE(maintenanceHas("     End of result file data."));
}

TEST_F(FormattedFiles, CountedRecordWithContinuationCards) {
  // GCOORD: record type 2, the word count is not written; 17 words take a first card and three
  // continuation cards. IEND 0 ends the file.
  std::vector<Real4> rec = record(17);
  Int status = 0;
  write("GCOORD", rec, status);
  EXPECT_EQ(status, 0);
  std::vector<Real4> iend = {0.0f, 0.0f, 0.0f, 0.0f};
  write("IEND", iend, status);
  const std::vector<std::string> c = cards();
  // Without the count, 16 values fill four cards, and IEND is the fifth.
  ASSERT_EQ(c.size(), 5u);
  EXPECT_EQ(c[0], "GCOORD    2.25000000E+00  3.25000000E+00  4.25000000E+00  5.25000000E+00");
  EXPECT_EQ(c[1].substr(0, 8), "        ");
  EXPECT_EQ(c[4], "IEND                0.00            0.00            0.00            0.00");

  reopenForReading();
  std::string name;
  std::array<Real4, 100> back{};
  Int nwg = 0, maxw = 100;
  GREC73(name, nwg, back.data(), maxw, status);
  EXPECT_EQ(status, kNoPointerTable);
  EXPECT_EQ(name, "GCOORD  ");
  ASSERT_EQ(nwg, 17);
  // The count is not on the cards, so the reader has to work out word 1 from the values it
  // collected.
  EXPECT_EQ(back[0], 17.0f);
  for (std::size_t k = 1; k < 17; ++k) EXPECT_EQ(back[k], rec[k]) << "word " << k + 1;
  GREC73(name, nwg, back.data(), maxw, status);
  EXPECT_EQ(status, kEndOfResultFile);
  EXPECT_EQ(nwg, 0);
}

TEST_F(FormattedFiles, CountedRecordCutByTheReaderIsContinued) {
  std::vector<Real4> rec = record(17);
  std::vector<Real4> next = record(5, 0.5f);
  Int status = 0;
  write("GCOORD", rec, status);
  write("GCOORD", next, status);
  reopenForReading();
  struct Case {
    Int maxw;
    Int remStatus, remMaxw, remNwg;
  };
  // With MAXW 12 the rest (eight values) fits; with MAXW 9 the reader stops after eight.
  const Case cases[] = {{12, kNoPointerTable, 12, 17}, {9, kLongerThanBuffer, 8, 0}};
  for (const Case& c : cases) {
    closeUnit(kUnit);
    // Drops any card read ahead and any unfinished record of the previous case, so both cases read
    // the file from its start.
    resetRecordLayer();
    openFile(kUnit, "R1.ZUF", true, false);
    ASSERT_EQ(selectInput(kUnit, "FORMATTED"), 0);
    std::string name;
    std::array<Real4, 20> back{};
    Int nwg = 0, maxw = 12;
    GREC73(name, nwg, back.data(), maxw, status);
    EXPECT_EQ(status, kLongerThanBuffer);
    // The count word and two cards make 9 words; a third card would make 13, more than the 12
    // allowed.
    EXPECT_EQ(nwg, 9);
    EXPECT_EQ(maxw, 9);
    maxw = c.maxw;
    Int nwgRest = 0;
    // The 10 is the record's word number at which the rest starts, while the values themselves go
    // to the front of the array passed.
    GREM73(name, nwgRest, nullptr, 0, 10, back.data(), maxw, status);
    EXPECT_EQ(status, c.remStatus) << "MAXW " << c.maxw;
    for (std::size_t k = 0; k < 8; ++k) EXPECT_EQ(back[k], rec[9 + k]) << "MAXW " << c.maxw;
    if (c.remStatus == kLongerThanBuffer) {
      EXPECT_EQ(maxw, 8);
      continue;
    }
    // For a counted record the continuation reports the length of the whole record, 17, not the
    // eight words it delivered.
    EXPECT_EQ(nwgRest, c.remNwg);
    maxw = 20;
    GREC73(name, nwg, back.data(), maxw, status);
    EXPECT_EQ(nwg, 5) << "the named card read ahead starts the next record";
    EXPECT_EQ(back[1], next[1]);
  }
}

TEST_F(FormattedFiles, CountFirstRecordCutOnBothSides) {
  // HIERARCH is a count-first record type: all ten words are written, four to a card.
  std::vector<Real4> rec = record(10);
  Int nrec = 7, status = 0;
  PRES73("HIERARCH", 10, rec.data(), nrec, status);
  EXPECT_EQ(status, kLongerThanBuffer);
  // Only full cards go out when a record is cut: of the seven words offered four are written, and
  // NREC returns 4 so the caller knows where to go on.
  EXPECT_EQ(nrec, 4);
  EXPECT_EQ(cards().size(), 1u);
  nrec = 6;
  // The pointer moves past the four words already written. The remaining six take two cards, which
  // makes three in all.
  PREM73("HIERARCH", 6, nullptr, 0, 0, rec.data() + 4, nrec, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(cards().size(), 3u);

  reopenForReading();
  std::string name;
  std::array<Real4, 12> back{};
  Int nwg = 0, maxw = 6;
  GREC73(name, nwg, back.data(), maxw, status);
  EXPECT_EQ(status, kLongerThanBuffer);
  EXPECT_EQ(nwg, 4);
  maxw = 12;
  GREM73(name, nwg, nullptr, 0, 5, back.data() + 4, maxw, status);
  EXPECT_EQ(status, kNoPointerTable);
  // For a count-first record the continuation reports just the words it delivered, 6 of 10, unlike
  // the counted record above.
  EXPECT_EQ(nwg, 6);
  for (std::size_t k = 0; k < 10; ++k) EXPECT_EQ(back[k], rec[k]) << "word " << k + 1;
}

TEST_F(FormattedFiles, DateRecordAndTextDataGroup) {
  const std::vector<std::string> text = {"FIRST LINE", "SECOND LINE", "THIRD"};
  std::vector<Real4> date = dateRecord(text);
  Int status = 0;
  write("DATE", date, status);
  EXPECT_EQ(status, 0);
  // TDRESREF: reference 7, a name of 8 characters, two lines of 12.
  std::vector<Real4> td(40, 0.0f);
  td[1] = 7.0f;
  // Each text entry holds lines * 100 + characters per line: 108 is one line of 8, and 212 is two
  // lines of 12.
  td[2] = 108.0f;
  td[3] = 212.0f;
  // K is the word, counted from 1, where the next text goes. The packed texts take 3, 4 and 4
  // words, so they start at words 5, 8 and 12, and K ends at 16 for a record of 15 words.
  Int k = 5;
  for (const char* t : {"CASENAME", "LINE ONE    ", "LINE TWO    "}) {
    Int4 w[21];
    const Int n = packText(t, w);
    std::memcpy(&td[static_cast<std::size_t>(k - 1)], w, static_cast<std::size_t>(n) * 4);
    k += n;
  }
  td[0] = static_cast<Real4>(k - 1);
  Int nrec = k - 1;
  // The array has spare room beyond the record, so the length is passed explicitly instead of
  // going through write(), which would send all 40 words.
  PRES73("TDRESREF", nrec, td.data(), nrec, status);
  EXPECT_EQ(status, 0);
  const std::vector<std::string> c = cards();
  // One DATE card with three lines, then one TDRESREF card with three lines. DATE lines start in
  // column 1, while TDRESREF lines follow eight blanks.
  ASSERT_EQ(c.size(), 8u);
  EXPECT_EQ(c[1], "FIRST LINE" + std::string(62, ' '));
  EXPECT_EQ(c[5], "        CASENAME");
  EXPECT_EQ(c[6], "        LINE ONE    ");

  reopenForReading();
  std::string name;
  std::vector<Real4> back(100);
  Int nwg = 0, maxw = 100;
  GREC73(name, nwg, back.data(), maxw, status);
  EXPECT_EQ(name, "DATE    ");
  EXPECT_EQ(nwg, 5 + 3 * 19);
  EXPECT_EQ(unpackAt(back, 6, 10), "FIRST LINE");
  EXPECT_EQ(unpackAt(back, 6 + 2 * 19, 5), "THIRD");
  maxw = 100;
  GREC73(name, nwg, back.data(), maxw, status);
  EXPECT_EQ(name, "TDRESREF");
  EXPECT_EQ(nwg, 5 + 3 + 4 + 4 - 1);
  EXPECT_EQ(back[1], 7.0f);
  EXPECT_EQ(unpackAt(back, 5, 8), "CASENAME");
  EXPECT_EQ(unpackAt(back, 8, 12), "LINE ONE    ");
  EXPECT_EQ(unpackAt(back, 12, 12), "LINE TWO    ");
}

TEST_F(FormattedFiles, WrongFormForAnotherOutputSlot) {
  Int in = 0, out = 0, status = 0;
  SRES73(in, "DEFAULT", out, "NONE", 0, status);  // gives the output side up
  std::vector<Real4> rec = record(5);
  // With no output slot selected the write is refused with a negative status and a maintenance
  // line, and the file stays empty.
  write("GCOORD", rec, status);
  EXPECT_EQ(status, -7308);
  EXPECT_TRUE(maintenanceHas("     Impossible file type."));
  EXPECT_TRUE(cards().empty());
}

TEST_F(UnformattedFiles, RecordSizeChunksAndWholeReadBack) {
  std::vector<Real4> size = {2.0f, 1024.0f, 0.0f, 0.0f};
  Int status = 0;
  write("IRECSIZE", size, status);
  std::vector<Real4> rec = record(3000);
  write("HIERARCH", rec, status);
  EXPECT_EQ(status, 0);
  // The first entry is the IRECSIZE record itself. The HIERARCH record starts with an eight-byte
  // name and four values, and the later records hold values only: 4 + 1024 + 1024 + 948 = 3000.
  const std::vector<std::size_t> expected = {8 + 16, 8 + 16, 1024 * 4, 1024 * 4, 948 * 4};
  EXPECT_EQ(recordLengths(), expected) << "first record, then 1024, 1024 and 948 values";

  // An ASSERT inside a helper leaves only that helper, so this wrapper is what ends the test when
  // reopening fails.
  ASSERT_NO_FATAL_FAILURE(reopenForReading());
  std::string name;
  std::vector<Real4> back(3000);
  Int nwg = 0, maxw = 3000;
  GREC73(name, nwg, back.data(), maxw, status);
  EXPECT_EQ(name, "HIERARCH");
  ASSERT_EQ(nwg, 3000);
  EXPECT_EQ(back, rec);
}

TEST_F(UnformattedFiles, CutRecordIsFinishedByTheContinuation) {
  std::vector<Real4> size = {2.0f, 1024.0f, 0.0f, 0.0f};
  Int status = 0;
  write("IRECSIZE", size, status);
  std::vector<Real4> rec = record(3000);
  Int nrec = 2000;
  PRES73("HIERARCH", 3000, rec.data(), nrec, status);
  EXPECT_EQ(status, kLongerThanBuffer);
  // The first record and one chunk make 4 + 1024 = 1028 words; a second chunk would need 2052,
  // more than the 2000 offered.
  EXPECT_EQ(nrec, 1028);
  nrec = 3000 - 1028;
  PREM73("HIERARCH", 3000 - 1028, nullptr, 0, 0, rec.data() + 1028, nrec, status);
  EXPECT_EQ(status, 0);
  // The same lengths as for a record written in one call, so a cut leaves no trace in the file.
  const std::vector<std::size_t> expected = {8 + 16, 8 + 16, 1024 * 4, 1024 * 4, 948 * 4};
  EXPECT_EQ(recordLengths(), expected);

  // Read in pieces: the reader stops before a record that would not fit.
  ASSERT_NO_FATAL_FAILURE(reopenForReading());
  std::string name;
  std::vector<Real4> back(3000);
  Int nwg = 0, maxw = 2000;
  GREC73(name, nwg, back.data(), maxw, status);
  EXPECT_EQ(status, kLongerThanBuffer);
  EXPECT_EQ(nwg, 1028);
  maxw = 2000;
  // The rest starts at word 1029, and its 1972 words fit within MAXW, so this one continuation
  // completes the record.
  GREM73(name, nwg, nullptr, 0, 1029, back.data() + 1028, maxw, status);
  EXPECT_EQ(nwg, 1972);
  EXPECT_EQ(back, rec);
}

TEST_F(UnformattedFiles, FailedReadOfACountFirstRecordLeavesNothingToContinue) {
  // R1.ZUU: a record of 12 words in records of 4 values, later read cut and left unfinished.
  std::vector<Real4> size = {2.0f, 4.0f, 0.0f, 0.0f};
  Int status = 0;
  write("IRECSIZE", size, status);
  std::vector<Real4> first = record(12);
  write("HIERARCH", first, status);
  // R2.ZUU on the same unit: a record of 12 words of which only the first 8 were written,
  // then a whole record of 12 words.
  closeUnit(kUnit);
  openFile(kUnit, "R2.ZUU", false, true);
  // The new file needs its own IRECSIZE record, because the reader takes the record size from the
  // file it reads.
  write("IRECSIZE", size, status);
  std::vector<Real4> broken = record(12, 0.5f);
  Int nrec = 8;
  // Eight words are exactly two records of four, so the write stops at a clean record boundary
  // with four words missing.
  PRES73("HIERARCH", 12, broken.data(), nrec, status);
  ASSERT_EQ(status, kLongerThanBuffer);
  std::vector<Real4> next = record(12, 0.75f);
  write("HIERARCH", next, status);
  ASSERT_EQ(status, 0);

  ASSERT_NO_FATAL_FAILURE(reopenForReading());
  std::string name;
  std::vector<Real4> back(20);
  Int nwg = 0, maxw = 8;
  // Reads 4 + 4 words of R1.ZUU, so the layer now remembers an unfinished record, which the failed
  // read below must clear.
  GREC73(name, nwg, back.data(), maxw, status);
  ASSERT_EQ(status, kLongerThanBuffer) << "R1.ZUU: four words are left for a continuation";

  // The unit is reopened on R2.ZUU while it stays the selected input file.
  closeUnit(kUnit);
  openFile(kUnit, "R2.ZUU", false, false);
  maxw = 20;
  GREC73(name, nwg, back.data(), maxw, status);
  // The reader expects a chunk of 16 bytes but meets 8 + 16, the named start of the next record.
  // The eight words read before that are still counted.
  EXPECT_EQ(status, -7327) << "the first record of the next record does not fit as a chunk";
  EXPECT_EQ(nwg, 8);
  // A continuation must not take the next record's words for the rest of the broken one.
  std::vector<Real4> rest(20, -1.0f);
  maxw = 20;
  nwg = 8;
  GREM73(name, nwg, nullptr, 0, 9, rest.data(), maxw, status);
  EXPECT_EQ(nwg, 0) << "nothing of the broken record is left to deliver";
  EXPECT_EQ(rest, std::vector<Real4>(20, -1.0f));
}

TEST_F(UnformattedFiles, CountedRecordOfSevenWordsReadsBackAsSeven) {
  std::vector<Real4> rec = record(7);
  Int status = 0;
  write("GCOORD", rec, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(rec.size(), 7u) << "the caller's array is not written beyond its words";
  std::vector<Real4> next = record(9, 0.5f);
  write("GCOORD", next, status);
  // Seven words leave six values without the count, split 4 + 2; nine words leave eight, split 4 +
  // 4. Each continuation of a counted record also starts with eight bytes before its values.
  const std::vector<std::size_t> expected = {8 + 16, 8 + 8, 8 + 16, 8 + 16};
  EXPECT_EQ(recordLengths(), expected) << "the last continuation holds the two last words";

  ASSERT_NO_FATAL_FAILURE(reopenForReading());
  std::string name;
  std::array<Real4, 20> back{};
  Int nwg = 0, maxw = 20;
  GREC73(name, nwg, back.data(), maxw, status);
  ASSERT_EQ(nwg, 7);
  for (std::size_t k = 0; k < 7; ++k) EXPECT_EQ(back[k], rec[k]) << "word " << k + 1;
  maxw = 20;
  GREC73(name, nwg, back.data(), maxw, status);
  ASSERT_EQ(nwg, 9);
  for (std::size_t k = 0; k < 9; ++k) EXPECT_EQ(back[k], next[k]) << "second record, word " << k + 1;
  GREC73(name, nwg, back.data(), maxw, status);
  EXPECT_EQ(status, -kEndOfResultFile);
}

TEST_F(UnformattedFiles, DoublePrecisionDefinitionSwitchesToEightByteValues) {
  const Int sizes[2] = {5, 100};
  Int status = 0;
  PTAB73("RVNODDIS", sizes, 202, status);
  std::vector<Real4> rec = record(6, 0.125f);
  write("RVNODDIS", rec, status);
  // The definition takes two records and the switch record one, all still with 4-byte values. The
  // six words follow as 8-byte values, four behind the name and two in the last record.
  const std::vector<std::size_t> expected = {8 + 16, 8 + 4, 8 + 16, 8 + 32, 2 * 8};
  EXPECT_EQ(recordLengths(), expected);

  ASSERT_NO_FATAL_FAILURE(reopenForReading());
  std::string name;
  std::array<Real4, 20> back{};
  Int nwg = 0, maxw = 20;
  GREC73(name, nwg, back.data(), maxw, status);
  EXPECT_EQ(status, kPrecisionChanged);
  maxw = 20;
  GREC73(name, nwg, back.data(), maxw, status);
  ASSERT_EQ(nwg, 6);
  for (std::size_t k = 0; k < 6; ++k) EXPECT_EQ(back[k], rec[k]) << "word " << k + 1;
}

TEST_F(UnformattedFiles, DateRecordLinesAreRecordsOf72Characters) {
  std::vector<Real4> date = dateRecord({"ONE", "TWO"});
  Int status = 0;
  write("DATE", date, status);
  // The head record holds the name and four values. Each line is stored as its bare 72 characters,
  // without the extra word it has when packed in memory.
  const std::vector<std::size_t> expected = {8 + 16, 72, 72};
  EXPECT_EQ(recordLengths(), expected);
  ASSERT_NO_FATAL_FAILURE(reopenForReading());
  std::string name;
  // Room for one line only: the second comes with the continuation.
  std::vector<Real4> back(60);
  Int nwg = 0, maxw = 30;
  GREC73(name, nwg, back.data(), maxw, status);
  EXPECT_EQ(status, kLongerThanBuffer);
  // The head and one line take 5 + 19 = 24 words; the second line would need 43, more than MAXW
  // 30.
  EXPECT_EQ(nwg, 24);
  EXPECT_EQ(maxw, 24);
  EXPECT_EQ(unpackAt(back, 6, 3), "ONE");
  maxw = 30;
  GREM73(name, nwg, nullptr, 0, 25, back.data() + 24, maxw, status);
  // As with counted records, the continuation reports the whole length, 5 + 2 * 19 = 43, although
  // it delivers only the 19 words of the second line.
  EXPECT_EQ(nwg, 43);
  EXPECT_EQ(unpackAt(back, 25, 3), "TWO");
}

}  // namespace
}  // namespace pelmox
