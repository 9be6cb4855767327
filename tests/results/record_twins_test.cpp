// Tests of the precision twins of the record routines (PRES73_R/_D, PREM73_R/_D, GREC73_R/_D,
// GREM73_R/_D, GRES73_R/_D) on direct-access, formatted and unformatted interface files:
// records stored in one precision and read in the other, fetches by reference, traversal
// orders, chains, the cards and frames the writers produce, precision switches, growth.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "direct_files_test_support.hpp"
#include "platform/format_engine.hpp"
#include "platform/units.hpp"
#include "results/data_group_table.hpp"
#include "results/direct_records.hpp"
#include "results/pointer_tables.hpp"
#include "results/record_access.hpp"
#include "results/record_layer_state.hpp"
#include "results/results_files.hpp"
#include "results/status_texts.hpp"

namespace pelmox {
namespace {

constexpr Int kFile = 1;
constexpr int kUnit = 21;

class RecordTwin : public testing::DirectFilesFixture {
 protected:
  // Makes Keldat file kFile (new) the output and the input file.
  void keldat() {
    openKeldat(kFile, "T1.ZUN", "NEW");
    Int in = kFile, out = kFile, st = -1;
    SRES73(in, "KELDAT", out, "KELDAT", 0, st);
    ASSERT_EQ(st, kNoResultDataBase) << "a new file";
  }
  // Opens NAME on kUnit for writing and selects it as the output file.
  void sequentialOutput(const std::string& name, bool formatted) {
    openFile(kUnit, name, formatted, true);
    ASSERT_EQ(selectOutput(kUnit, formatted ? "FORMATTED" : "UNFORMATTED"), 0);
  }
  // Closes kUnit and selects NAME again as the input file.
  void sequentialInput(const std::string& name, bool formatted) {
    closeUnit(kUnit);
    openFile(kUnit, name, formatted, false);
    ASSERT_EQ(selectInput(kUnit, formatted ? "FORMATTED" : "UNFORMATTED"), 0);
  }
  // Byte lengths of the records of unformatted file NAME.
  std::vector<std::size_t> frames(const std::string& name) {
    closeUnit(kUnit);
    openFile(kUnit, name, false, false);
    std::vector<std::size_t> out;
    std::vector<unsigned char> bytes;
    while (readRecord(kUnit, bytes) == 0) out.push_back(bytes.size());
    closeUnit(kUnit);
    return out;
  }
};

// A one-reference result record of N words: word 1 N, word 2 reference R, word k k/7.
std::vector<Real4> single(Int n, Int r) {
  std::vector<Real4> v(static_cast<std::size_t>(n));
  v[0] = static_cast<Real4>(n);
  v[1] = static_cast<Real4>(r);
  for (Int k = 3; k <= n; ++k) v[static_cast<std::size_t>(k - 1)] = static_cast<Real4>(k) / 7.0f;
  return v;
}

TEST_F(RecordTwin, SinglePrecisionRecordReadWidenedWholeOrInPieces) {
  keldat();
  std::vector<Real4> rec = single(1500, 1);
  Int nrec = 1500, st = -1;
  PRES73_R("XLONGREC", 1500, rec.data(), nrec, st);
  ASSERT_EQ(st, 0);
  // Whole: 1500 words through the 1028-word staging buffer in two pieces, each widened.
  SFIR73("XLONGREC", 0, st);
  std::string name = "XLONGREC";
  std::vector<Real> back(2000);
  Int nw = 0, maxw = 2000;
  GREC73_D(name, nw, back.data(), maxw, st);
  ASSERT_EQ(st, 0);
  ASSERT_EQ(nw, 1500);
  for (std::size_t k = 0; k < 1500; ++k) ASSERT_EQ(back[k], static_cast<Real>(rec[k])) << "word " << k + 1;
  GREC73_D(name, nw, back.data(), maxw, st);
  EXPECT_EQ(st, kEndOfDataGroup);
  // Cut at 1000 words: 7304, word 1 the full length; the rest from word 1001.
  maxw = 1000;
  GREC73_D(name, nw, back.data(), maxw, st);
  EXPECT_EQ(st, kLongerThanBuffer);
  EXPECT_EQ(nw, 1000);
  EXPECT_EQ(back[0], 1500.0);
  const Int ref[1] = {1};
  maxw = 1000;
  GREM73_D(name, nw, ref, 1, 1001, back.data(), maxw, st);
  EXPECT_EQ(st, 0);
  ASSERT_EQ(nw, 500);
  EXPECT_EQ(back[0], static_cast<Real>(rec[1000]));
  EXPECT_EQ(back[499], static_cast<Real>(rec[1499]));
}

// Records read by reference in either precision, each of a length around the places where a
// read from the buffer frame stops (its first read of 256 words, the staging room of 1028
// words), with room for the whole record, more room than it needs, and one word too
// little: the words and the length come back exactly, a cut record gives 7304 with the words
// that fit, and no word of the reader's buffer behind the words given is touched. Read with
// the transfers counted (through the transfer routines) and untraced, as a run reads once its
// files are open (straight from the buffer frames).
// widen, four values at a time, gives each value as a conversion of it alone would, to the bit:
// every length up to 11 (whole groups of four and the rest), signed zeros, infinities, a quiet
// NaN, the smallest subnormal and the extremes of single precision.
TEST(RecordWidening, EveryValueAsOneAtATime) {
  const std::vector<Real4> values = {1.5f, -0.0f, 0.0f, 3.0e38f, -1.0e-45f, std::numeric_limits<Real4>::infinity(),
                                     -std::numeric_limits<Real4>::infinity(), std::numeric_limits<Real4>::quiet_NaN(),
                                     1.17549435e-38f, -7.25f, 0.1f};
  for (std::size_t n = 0; n <= values.size(); ++n) {
    std::vector<Real> out(n + 1, -99.0);
    widen(values.data(), static_cast<Int>(n), out.data());
    for (std::size_t k = 0; k < n; ++k) {
      const Real one = values[k];
      EXPECT_EQ(std::memcmp(&out[k], &one, sizeof one), 0) << "length " << n << " value " << k;
    }
    EXPECT_EQ(out[n], -99.0) << "length " << n << ": nothing past it";
  }
}

TEST_F(RecordTwin, RecordsByReferenceComeBackWholeWhateverTheRoomGiven) {
  keldat();
  const std::vector<Int> lengths = {6, 255, 256, 257, 325, 1027, 1028, 1029, 1500};
  Int st = -1;
  for (std::size_t i = 0; i < lengths.size(); ++i) {
    std::vector<Real4> rec = single(lengths[i], static_cast<Int>(i) + 1);
    Int nrec = lengths[i];
    PRES73_R("XBYREFS", lengths[i], rec.data(), nrec, st);
    ASSERT_EQ(st, 0) << "record " << i + 1;
  }
  constexpr Real4 kUntouched = -77.0f;
  for (const Int switches : {-1, 0}) {
    safe.IPSWMD() = switches, safe.IPSWCD() = switches;
    for (std::size_t i = 0; i < lengths.size(); ++i) {
      const Int n = lengths[i];
      const std::vector<Real4> rec = single(n, static_cast<Int>(i) + 1);
      const Int ref[1] = {static_cast<Int>(i) + 1};
      for (const Int room : {n, n + 40, n - 1}) {
        const std::string c = "switches " + std::to_string(switches) + ", length " + std::to_string(n) + ", room " +
                              std::to_string(room);
        const Int given = std::min(n, room);
        const Int expected = room < n ? kLongerThanBuffer : 0;
        std::vector<Real4> f(static_cast<std::size_t>(n + 60), kUntouched);
        Int nw = 0;
        GRES73_R("XBYREFS", nw, ref, 1, f.data(), room, st);
        EXPECT_EQ(st, expected) << c;
        ASSERT_EQ(nw, given) << c;
        for (Int k = 0; k < n + 60; ++k) {
          const Real4 want = k < given ? rec[static_cast<std::size_t>(k)] : kUntouched;
          ASSERT_EQ(f[static_cast<std::size_t>(k)], want) << c << ", single word " << k + 1;
        }
        std::vector<Real> d(static_cast<std::size_t>(n + 60), kUntouched);
        GRES73_D("XBYREFS", nw, ref, 1, d.data(), room, st);
        EXPECT_EQ(st, expected) << c;
        ASSERT_EQ(nw, given) << c;
        for (Int k = 0; k < n + 60; ++k) {
          const Real want = k < given ? static_cast<Real>(rec[static_cast<std::size_t>(k)]) : kUntouched;
          ASSERT_EQ(d[static_cast<std::size_t>(k)], want) << c << ", double word " << k + 1;
        }
      }
    }
  }
}

TEST_F(RecordTwin, DoublePrecisionGroupKeepsDoublesAndIsNarrowedForTheSingleTwin) {
  keldat();
  const Int sizes[1] = {3};
  Int st = -1;
  PTAB73("XDOUBLES", sizes, 201, st);
  ASSERT_EQ(st, 0);
  std::vector<Real> rec = {5.0, 2.0, 1.0 / 3.0, std::sqrt(2.0), -1e-300};
  Int nrec = 5;
  PRES73_D("XDOUBLES", 5, rec.data(), nrec, st);
  ASSERT_EQ(st, 0);
  const Int ref[1] = {2};
  std::array<Real, 8> d{};
  std::array<Real4, 8> f{};
  Int nw = 0;
  GRES73_D("XDOUBLES", nw, ref, 1, d.data(), 8, st);
  ASSERT_EQ(st, 0);
  ASSERT_EQ(nw, 5);
  for (std::size_t k = 0; k < 5; ++k) EXPECT_EQ(d[k], rec[k]) << "exact double, word " << k + 1;
  GRES73_R("XDOUBLES", nw, ref, 1, f.data(), 8, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(f[2], static_cast<Real4>(1.0 / 3.0));
  EXPECT_EQ(f[4], -0.0f) << "narrowed to the nearest single (underflow to zero)";
}

TEST_F(RecordTwin, FetchByTwoReferencesReadsItsEntryAndChecksTheStoredReferences) {
  keldat();
  const Int sizes[2] = {10, 20};
  Int st = -1;
  PTAB73("XTWOREFS", sizes, 2, st);
  ASSERT_EQ(st, 0);
  std::vector<Real> rec = {6.0, 3.0, 5.0, 0.5, 0.25, 0.125};
  Int nrec = 6;
  PRES73_D("XTWOREFS", 6, rec.data(), nrec, st);
  ASSERT_EQ(st, 0);
  // Entry (3 - 1) * 20 + 5 = 45 of the table holds the record.
  Int idgr = 0, nref = 0, irec = 0, ist = 0;
  IDGR73("XTWOREFS", idgr, nref, irec, ist);
  Int p = 0;
  ASSERT_TRUE(readTableSlot(idgr, 45, p));
  EXPECT_GT(p, 0);
  const Int refs[2] = {3, 5};
  std::array<Real, 8> back{};
  Int nw = 0;
  GRES73_D("XTWOREFS", nw, refs, 2, back.data(), 8, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(nw, 6);
  EXPECT_EQ(back[5], 0.125);
  // A caller giving one reference for a two-reference table reads nothing past it.
  GRES73_D("XTWOREFS", nw, refs, 1, back.data(), 8, st);
  EXPECT_EQ(st, kReferenceOutside);
  // Word 2 overwritten: the stored references no longer match.
  Real nine = 9.0;
  Int one = 1;
  PREM73_D("XTWOREFS", 6, refs, 2, 2, &nine, one, st);
  ASSERT_EQ(st, kLongerThanBuffer) << "one word of the five from word 2 written";
  GRES73_D("XTWOREFS", nw, refs, 2, back.data(), 8, st);
  EXPECT_EQ(st, -7356);
  EXPECT_TRUE(maintenanceHas("     RECORD: 6.000000 9.000000 5.000000 0.500000 0.250000"));
}

TEST_F(RecordTwin, TraversalOrdersAndChains) {
  keldat();
  Int st = -1, nrec = 0;
  // Three one-reference records: three deliveries, 7303, then the first again.
  for (Int r = 1; r <= 3; ++r) {
    std::vector<Real4> rec = single(4, r);
    nrec = 4;
    PRES73_R("XONEREF", 4, rec.data(), nrec, st);
    ASSERT_EQ(st, 0);
  }
  SFIR73("XONEREF", 0, st);
  std::string name = "XONEREF";
  std::array<Real, 8> back{};
  Int nw = 0, maxw = 8;
  const std::array<Int, 5> want = {1, 2, 3, 0, 1};
  for (std::size_t call = 0; call < want.size(); ++call) {
    GREC73_D(name, nw, back.data(), maxw, st);
    if (want[call] == 0) {
      EXPECT_EQ(st, kEndOfDataGroup) << "call " << call + 1;
    } else {
      EXPECT_EQ(st, 0) << "call " << call + 1;
      EXPECT_EQ(back[1], want[call]) << "call " << call + 1;
    }
  }
  // Order 2 of a 2 x 2 table: the first reference runs fastest.
  const Int sizes[2] = {2, 2};
  PTAB73("XGRID", sizes, 2, st);
  for (Int a = 1; a <= 2; ++a)
    for (Int b = 1; b <= 2; ++b) {
      std::vector<Real> rec = {4.0, Real(a), Real(b), 10.0 * a + b};
      nrec = 4;
      PRES73_D("XGRID", 4, rec.data(), nrec, st);
      ASSERT_EQ(st, 0);
    }
  SFIR73("XGRID", 2, st);
  name = "XGRID";
  const std::array<Real, 4> order = {11.0, 21.0, 12.0, 22.0};
  for (std::size_t call = 0; call < 4; ++call) {
    std::array<Real4, 8> f{};
    GREC73_R(name, nw, f.data(), maxw, st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(f[3], order[call]) << "call " << call + 1;
  }
  // A kind-5 group with two records of node 3: 7351, then 7352.
  for (Real v : {1.5, 2.5}) {
    std::vector<Real> rec = {4.0, 3.0, v, 0.0};
    nrec = 4;
    PRES73_D("BNMASS", 4, rec.data(), nrec, st);
    ASSERT_EQ(st, 0);
  }
  SFIR73("BNMASS", 0, st);
  name = "BNMASS";
  GREC73_D(name, nw, back.data(), maxw, st);
  EXPECT_EQ(st, kMoreRecordsSameId);
  EXPECT_EQ(back[2], 1.5);
  GREC73_D(name, nw, back.data(), maxw, st);
  EXPECT_EQ(st, kLastRecordSameId);
  EXPECT_EQ(back[2], 2.5);
}

TEST_F(RecordTwin, PartialWritesGrowKeepAndRefuse) {
  keldat();
  std::vector<Real> rec = {10, 1, 3, 4, 5, 6, 7, 8, 9, 10};
  Int nrec = 10, st = -1;
  PRES73_D("XGROWING", 10, rec.data(), nrec, st);
  ASSERT_EQ(st, 0);
  const Int ref[1] = {1};
  // Growth to 14 words from word 6: word 1 says 14, words 2-10 stay, 6-14 are written.
  std::vector<Real> part = {60, 70, 80, 90, 100, 110, 120, 130, 140};
  nrec = 9;
  PREM73_D("XGROWING", 14, ref, 1, 6, part.data(), nrec, st);
  EXPECT_EQ(st, 0);
  std::array<Real, 16> back{};
  Int nw = 0;
  GRES73_D("XGROWING", nw, ref, 1, back.data(), 16, st);
  ASSERT_EQ(nw, 14);
  EXPECT_EQ(back[0], 14.0);
  for (std::size_t k = 1; k < 5; ++k) EXPECT_EQ(back[k], rec[k]) << "kept word " << k + 1;
  EXPECT_EQ(back[5], 60.0);
  EXPECT_EQ(back[13], 140.0);
  // A start word below 1 or beyond the record: 7332, nothing written.
  for (Int iprec : {0, -3, 15}) {
    nrec = 1;
    PREM73_D("XGROWING", 14, ref, 1, iprec, part.data(), nrec, st);
    EXPECT_EQ(st, 7332) << "IPREC " << iprec;
  }
  GRES73_D("XGROWING", nw, ref, 1, back.data(), 16, st);
  EXPECT_EQ(nw, 14);
  EXPECT_EQ(back[1], 1.0);
  // The single twin does not chain a record onto a double-precision kind-5 group.
  const Int one[1] = {5};
  PTAB73("BNMASS", one, 251, st);
  std::vector<Real4> mass = {4, 2, 1, 0};
  nrec = 4;
  PRES73_R("BNMASS", 4, mass.data(), nrec, st);
  EXPECT_EQ(st, kRecordExists);
}

TEST_F(RecordTwin, FormattedCardsOfTheDoubleTwinAndThePrecisionSwitch) {
  sequentialOutput("T1.ZUF", true);
  std::vector<Real> rec = {11, 1, 7, 6, 0, 1.5, 2.5, 3.5, 4.5, 5.5, 6.5};
  Int nrec = 11, st = -1;
  PRES73_D("RVNODDIS", 11, rec.data(), nrec, st);
  ASSERT_EQ(st, 0);
  flushUnit(kUnit);
  const std::vector<std::string> cards = lines("T1.ZUF");
  ASSERT_EQ(cards.size(), 3u);
  EXPECT_EQ(cards[0], "RVNODDIS  1.10000000E+01  1.00000000E+00  7.00000000E+00  6.00000000E+00");
  EXPECT_EQ(cards[1], "          0.00000000E+00  1.50000000E+00  2.50000000E+00  3.50000000E+00");
  EXPECT_EQ(cards[2], "          4.50000000E+00  5.50000000E+00  6.50000000E+00");
  closeUnit(kUnit);

  // A file switching to 24-column fields: the single twin stops, the double twin reads on.
  openFile(kUnit, "T2.ZUF", true, true);
  // Format items point at their values: every value is a named object that outlives them.
  const std::string wideName = "XWIDEREC";
  const double five = 5.0, one = 1.0, third = 1.0 / 3.0, minusThird = -third, tenth = 0.1;
  writeLine(kUnit, "FORMAT24            2.00           24.16");
  std::vector<FmtItem> items = {wideName, five, one, third, minusThird};
  writeUnit(kUnit, "(A8,1P,4E24.16)", items);
  std::vector<FmtItem> more = {tenth};
  writeUnit(kUnit, "(8X,1P,4E24.16)", more);
  closeUnit(kUnit);
  openFile(kUnit, "T2.ZUF", true, false);
  ASSERT_EQ(selectInput(kUnit, "FORMATTED"), 0);
  std::string name;
  std::array<Real4, 8> f{};
  Int nw = -1, maxw = 8;
  GREC73_R(name, nw, f.data(), maxw, st);
  EXPECT_EQ(st, kPrecisionChanged);
  EXPECT_EQ(nw, 0);
  std::array<Real, 8> d{};
  maxw = 8;
  GREC73_D(name, nw, d.data(), maxw, st);
  EXPECT_EQ(st, kUnknownDataGroup);
  EXPECT_EQ(name, "XWIDEREC");
  ASSERT_EQ(nw, 5);
  EXPECT_NEAR(d[2], third, 1e-16);
  EXPECT_NEAR(d[3], -third, 1e-16);
  EXPECT_EQ(d[4], 0.1);
}

TEST_F(RecordTwin, FormattedFieldsReadToTheirLastColumn) {
  // Cards written by hand, every field filled to its last column; the expected values are the
  // numbers as written (implied decimals for digits alone, blanks inside a number ignored).
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    std::vector<Real> words;
  } cases[] = {
      {"16-column fields",
       {"XWIDEREC              4.-1.23456789E+308  1.0000000E+3 01234567890123456"},
       {4, -1.23456789e308, 1e30, 12345678.90123456}},
      {"24-column fields after FORMAT24",
       {"FORMAT24            2.00           24.16",
        "XWIDEREC                      5.-1.0000000000000000E-300  1.000000000000000E+3 0"
        "1.2345678901234567890123",
        "                      2.5D+00001"},
       {5, -1e-300, 1e30, 1.2345678901234567890123, 25.0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    openFile(kUnit, "T3.ZUF", true, true);
    for (const std::string& l : c.lines) writeLine(kUnit, l);
    closeUnit(kUnit);
    openFile(kUnit, "T3.ZUF", true, false);
    ASSERT_EQ(selectInput(kUnit, "FORMATTED"), 0);
    std::string name;
    Int nw = -1, maxw = 8, st = -1;
    std::array<Real, 8> d{};
    if (c.lines.size() > 1) {
      std::array<Real4, 8> f{};
      GREC73_R(name, nw, f.data(), maxw, st);
      ASSERT_EQ(st, kPrecisionChanged);
      maxw = 8;
    }
    GREC73_D(name, nw, d.data(), maxw, st);
    EXPECT_EQ(st, kUnknownDataGroup);
    ASSERT_EQ(nw, static_cast<Int>(c.words.size()));
    for (std::size_t k = 0; k < c.words.size(); ++k) EXPECT_EQ(d[k], c.words[k]) << "word " << k + 1;
    closeUnit(kUnit);
  }
}

TEST_F(RecordTwin, UnformattedRecordSizeAndItsRefusalBelowOne) {
  sequentialOutput("T1.ZUU", false);
  std::vector<Real> size = {2, 100, 0, 0};
  Int nrec = 4, st = -1;
  PRES73_D("IRECSIZE", 4, size.data(), nrec, st);
  ASSERT_EQ(st, 0);
  std::vector<Real> rec(250);
  rec[0] = 250;
  for (std::size_t k = 1; k < rec.size(); ++k) rec[k] = 0.5 * static_cast<Real>(k);
  nrec = 250;
  PRES73_D("XRESULTS", 250, rec.data(), nrec, st);
  ASSERT_EQ(st, 0);
  // A record-size limit below 1 is refused and changes nothing.
  std::vector<Real> zero = {2, 0, 0, 0};
  nrec = 4;
  PRES73_D("IRECSIZE", 4, zero.data(), nrec, st);
  EXPECT_LT(st, 0);
  EXPECT_EQ(outputSlot()->recordSize, 100);
  const std::vector<std::size_t> expected = {8 + 16, 8 + 16, 400, 400, 184};
  EXPECT_EQ(frames("T1.ZUU"), expected) << "name record, then 100, 100 and 46 values";

  openFile(kUnit, "T1.ZUU", false, false);
  ASSERT_EQ(selectInput(kUnit, "UNFORMATTED"), 0);
  std::string name;
  std::vector<Real> back(300);
  Int nw = 0, maxw = 300;
  GREC73_D(name, nw, back.data(), maxw, st);
  EXPECT_EQ(name, "XRESULTS");
  ASSERT_EQ(nw, 250);
  for (std::size_t k = 0; k < 250; ++k) ASSERT_EQ(back[k], static_cast<Real>(static_cast<Real4>(rec[k])));
}

// A group read again under the same directory and input file is found the short way: every read
// (record there, slot empty, reference outside the table, short room) gives what the long way
// gives (a nine-character name, the same in its first eight, always goes the long way), and a
// change of the input file sends the next read to the other file's entry.
TEST_F(RecordTwin, RepeatedReadsOfAGroupMatchTheLongWayAndFollowTheInputFile) {
  const Int sizes[2] = {4, 3};
  auto fill = [&](Int file, Real scale) {
    openKeldat(file, "T" + std::to_string(file) + ".ZUN", "NEW");
    Int in = file, out = file, st = -1;
    SRES73(in, "KELDAT", out, "KELDAT", 0, st);
    PTAB73("XKNOWNRD", sizes, 2, st);
    ASSERT_EQ(st, 0);
    for (Int a = 1; a <= 4; ++a)
      for (Int b = 1; b <= 2; ++b) {
        std::vector<Real> rec = {7.0, Real(a), Real(b), scale * a, scale * b, 0.5 * scale, -scale};
        Int nrec = 7;
        PRES73_R("XKNOWNRD", 7, std::vector<Real4>(rec.begin(), rec.end()).data(), nrec, st);
        ASSERT_EQ(st, 0);
      }
  };
  fill(1, 1.5);
  fill(2, -4.0);
  const std::string longName = "XKNOWNRD ";
  for (Int file : {Int{1}, Int{2}, Int{1}}) {
    Int in = file, out = file, st = -1;
    SRES73(in, "KELDAT", out, "KELDAT", 0, st);
    const Real scale = file == 1 ? 1.5 : -4.0;
    for (int pass = 0; pass < 2; ++pass)
      for (Int a = 1; a <= 5; ++a)
        for (Int b = 1; b <= 3; ++b)
          for (Int room : {Int{8}, Int{5}}) {
            const Int refs[2] = {a, b};
            std::array<Real, 8> shortWay{}, longWay{};
            Int nwShort = -1, nwLong = -1, stShort = -1, stLong = -1;
            GRES73_D("XKNOWNRD", nwShort, refs, 2, shortWay.data(), room, stShort);
            GRES73_D(longName, nwLong, refs, 2, longWay.data(), room, stLong);
            SCOPED_TRACE("file " + std::to_string(file) + " refs " + std::to_string(a) + " " + std::to_string(b));
            EXPECT_EQ(stShort, stLong);
            EXPECT_EQ(nwShort, nwLong);
            EXPECT_EQ(shortWay, longWay);
            const Int expected = a > 4 ? kReferenceOutside : b > 2 ? kRecordNotEstablished : room < 7 ? kLongerThanBuffer : 0;
            EXPECT_EQ(stShort, expected);
            if (expected == 0) {
              EXPECT_EQ(shortWay[3], scale * Real(a));
            }
          }
  }
}

}  // namespace
}  // namespace pelmox
