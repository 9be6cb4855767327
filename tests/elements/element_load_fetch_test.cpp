// ElementLoadFetch: LPRE80 and FILI80 on a hand-made element-load copy table. Element 2 of a
// superelement of 3 elements has two BELLO2 records (the second complex) and one BEISTE record
// on matrix-data file 1; the load-case column table has NR 2, column 3 the imaginary part of
// case 2.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "common/datahandling_test_support.hpp"
#include "control/line_helpers.hpp"
#include "datahandling/allocation_accounts.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "elements/element_load_fetch.hpp"
#include "elements/element_load_fixture.hpp"
#include "elements/kept_record_reader.hpp"
#include "elements/loop_lookup_caches.hpp"
#include "elements/element_test_support.hpp"

namespace pelmox::testing {
namespace {

class ElementLoadFetch : public ElementDataFixture {
 protected:
  static constexpr Int kIplcop = 101, kIpload = 11, kIp57 = 1, kNse = 3;
  std::vector<Real> lineReal, lineComplex, temperature;

  void SetUp() override {
    ElementDataFixture::SetUp();
    openWithMatrixFile();
    // Records: LLC, LOTYP, COMPLX, word 4, ISE, then payload.
    lineReal = {1, 1, 0, 0, 2, 3, 0, 1, 0, 10, 20, 30};
    lineComplex = {2, 1, 1, 0, 2, 3, 0, 1, 0, 1, 2, 3, 4, 5, 6};
    temperature = {1, 1, 5, 1, 2, 0, 0, 100};
    const Int a1 = record(lineReal), a2 = record(lineComplex), a3 = record(temperature);
    // LCOP: six group pointers; BELLO2 (position 4) at word 111, BEISTE (position 6) at 121.
    words(68, kIplcop, {0, 0, 0, 111, 0, 121});
    words(68, 111, {1, 0, 131, 0});    // file, element lists
    words(68, 121, {1, 0, 135, 0});
    words(68, 131, {2, a1, a2});
    words(68, 135, {1, a3});
    words(61, kIpload, {2, 0, 3});     // NR 2; case 2's imaginary part in column 3
    words(57, kIp57, std::vector<Int>(400, 0));
    words(58, 31, {1});
    ASSERT_EQ(safe.IERR(), 0);
  }
  // Writes COUNT + WORDS at the end of file 1; returns the address of the count word.
  static Int record(const std::vector<Real>& w) { return loadRecordOnFileOne(w); }
  static void words(Int ia, Int ip, const std::vector<Int>& w) {
    NCDW01(ia, ip, static_cast<Int>(w.size()), w.data());
  }
  // Gives element 3 the one BELLO2 record R, stored behind element 2's records, under the
  // untraced transfers of a run (with which the element loop keeps words).
  void thirdElementLine(const std::vector<Real>& r) {
    safe.IPSWMD() = 0;
    safe.IPSWCD() = 0;
    words(68, 139, {1, record(r)});
    words(68, 114, {139});
  }
  struct Fetch {
    Int ilt1 = -9, ilt2 = -9, nlise = -9, ierr = -9;
    std::vector<Real> buffer = std::vector<Real>(40, -7.0);
  };
  static Fetch fetch(Int ise, Int group, Int ilise, Int nout) {
    Fetch f;
    FILI80(ise, group, ilise, kIplcop, kIpload, nout, f.ilt1, f.ilt2, f.nlise, f.buffer.data(), 0,
           f.ierr);
    return f;
  }
};

TEST_F(ElementLoadFetch, CountsAndDeliversRecordsWithTheirColumns) {
  struct Case {
    const char* name;
    Int ise, group, ilise, nout;
    Int ierr, nlise, ilt1, ilt2;
    const std::vector<Real>* record;  // null: the buffer stays untouched
  };
  const Case cases[] = {
      {"count of element 2's line loads", 2, 46, 0, 1, 0, 2, 0, 0, nullptr},
      {"element without a list", 1, 46, 0, 1, 0, 0, 0, 0, nullptr},
      {"kind without a group", 2, 43, 0, 1, 0, 0, 0, 0, nullptr},
      {"real record, exactly NOUT words", 2, 46, 1, 12, 0, 2, 1, 0, &lineReal},
      {"complex record: imaginary column from the table", 2, 46, 2, 40, 0, 2, 2, 3, &lineComplex},
      {"temperature record with word 3 set", 2, 63, 1, 40, 0, 1, 1, 0, &temperature},
      {"one word too long for NOUT", 2, 46, 1, 11, -4, 2, 0, 0, nullptr},
      {"ILISE beyond the count", 2, 46, 3, 40, -2, 2, 0, 0, nullptr},
  };
  for (const Case& c : cases) {
    const Fetch f = fetch(c.ise, c.group, c.ilise, c.nout);
    EXPECT_EQ(f.ierr, c.ierr) << c.name;
    EXPECT_EQ(f.nlise, c.nlise) << c.name;
    EXPECT_EQ(f.ilt1, c.ilt1) << c.name;
    EXPECT_EQ(f.ilt2, c.ilt2) << c.name;
    if (c.record) {
      for (std::size_t k = 0; k < c.record->size(); ++k) EXPECT_EQ(f.buffer[k], (*c.record)[k]) << c.name;
    } else {
      for (Real v : f.buffer) EXPECT_EQ(v, -7.0) << c.name;
    }
  }
  EXPECT_TRUE(anyContains(iwLines(), "     NOUT =    11 IS LESS THAN THE NO. OF WORDS TO BE READ =    12"));
  EXPECT_TRUE(anyContains(iwLines(), " *** ERROR RETURN FROM FILI80"));
}

// A record is delivered whole wherever its count word lies against the buffer frames of the
// file: the count and record come in one read where both lie in one frame, in two otherwise.
TEST_F(ElementLoadFetch, RecordDeliveredWhereverItLiesAgainstTheFrames) {
  const Int nwr = storageControl.NWR();
  ASSERT_GT(nwr, 12);
  struct Case {
    const char* name;
    Int offset;  // of the count word in its frame
    Int ipswmd;
  };
  const Case cases[] = {{"count and record inside one frame", 0, 0},
                        {"count word last in its frame", nwr - 1, 0},
                        {"record running over the frame's end", nwr - 4, 0},
                        {"record's last word first in the next frame", nwr - 8, 0},
                        {"transfers traced", nwr - 4, 2}};
  Real temperatureRise = 100.0;
  for (const Case& c : cases) {
    // Each case's record differs from the one before, so that no word of an earlier read passes.
    std::vector<Real> heat = temperature;
    heat.back() = (temperatureRise += 10.0);
    Int file = 1;
    const Int probe = IAMD03(file, 1);
    REMD03(1, probe, 1);
    const Int pad = ((c.offset - (probe - 1)) % nwr + nwr) % nwr;
    if (pad > 0) IAMD03(file, pad);
    const Int at = record(heat);
    ASSERT_EQ((at - 1) % nwr, c.offset) << c.name;
    words(68, 135, {1, at});
    safe.IPSWMD() = c.ipswmd;
    safe.IPSWCD() = 0;
    const Fetch f = fetch(2, 63, 1, 40);
    safe.IPSWMD() = 0;
    EXPECT_EQ(f.ierr, 0) << c.name;
    EXPECT_EQ(f.ilt1, 1) << c.name;
    EXPECT_EQ(std::vector<Real>(f.buffer.begin(), f.buffer.begin() + 8), heat) << c.name;
    EXPECT_EQ(f.buffer[8], -7.0) << c.name << ": nothing behind the record";
  }
}

// While the element loop keeps words, a list whose records run over the end of a buffer frame is
// delivered as with nothing kept, word for word, and the record that runs over the frame's end is
// read with the list's earlier records into one window that goes on into the next frame: after
// it every record of the list, before and after the frame's end, is handed back in place. Cases:
// where in the list the record over the frame's end lies.
TEST_F(ElementLoadFetch, ListOverAFrameEndReadInOneWindow) {
  const Int nwr = storageControl.NWR();
  ASSERT_GT(nwr, 40);
  struct Case {
    const char* name;
    Int over;  // the record (1..4) whose words run over the frame's end
  };
  const Case cases[] = {{"second record over the frame's end", 2},
                        {"third record over the frame's end", 3},
                        {"last record over the frame's end", 4}};
  Real rise = 100.0;
  for (const Case& c : cases) {
    // Four real temperature records of 8 words (9 with the count word), cases 1 and 2 in turn;
    // the record OVER starts 4 words before the frame's end.
    std::vector<std::vector<Real>> heat;
    for (int k = 0; k < 4; ++k) heat.push_back({Real(k % 2 + 1), 1, 0, 1, 2, 0, 0, rise += 7.5});
    Int file = 1;
    const Int probe = IAMD03(file, 1);
    REMD03(1, probe, 1);
    const Int offset = nwr - 4 - 9 * (c.over - 1);
    const Int pad = ((offset - (probe - 1)) % nwr + nwr) % nwr;
    if (pad > 0) IAMD03(file, pad);
    std::vector<Int> list{4};
    for (const auto& h : heat) list.push_back(record(h));
    // The record OVER's count word 4 words before its frame's end, the list's first in that frame.
    const Int over = list[static_cast<std::size_t>(c.over)];
    ASSERT_EQ((over - 1) % nwr, nwr - 4) << c.name;
    ASSERT_EQ((list[1] - 1) / nwr, (over - 1) / nwr) << c.name;
    words(68, 135, list);
    safe.IPSWMD() = 0;
    safe.IPSWCD() = 0;
    std::vector<Fetch> fresh;
    for (Int i = 1; i <= 4; ++i) fresh.push_back(fetch(2, 63, i, 40));
    const LoopLookupCacheScope loop;
    const ElementLoadRecordScope scope;
    EXPECT_EQ(fetch(2, 63, 0, 1).nlise, 4) << c.name;
    for (Int i = 1; i <= 4; ++i) {
      const Fetch f = fetch(2, 63, i, 40);
      const Fetch& a = fresh[static_cast<std::size_t>(i - 1)];
      EXPECT_EQ(f.ierr, 0) << c.name << " " << i;
      EXPECT_EQ(f.ierr, a.ierr) << c.name << " " << i;
      EXPECT_EQ(f.ilt1, a.ilt1) << c.name << " " << i;
      EXPECT_EQ(f.nlise, a.nlise) << c.name << " " << i;
      EXPECT_EQ(f.buffer, a.buffer) << c.name << " " << i;
      EXPECT_EQ(std::vector<Real>(f.buffer.begin(), f.buffer.begin() + 8), heat[static_cast<std::size_t>(i - 1)])
          << c.name << " " << i;
    }
    KeptRecordRun run;
    EXPECT_EQ(keptRecords(2, 63, 1, kIplcop, kIpload, 40, 0, run), 4) << c.name;
    for (Int i = 0; i < run.count; ++i) {
      const auto k = static_cast<std::size_t>(i);
      EXPECT_EQ(std::vector<Real>(run.words[k], run.words[k] + run.lengths[k]), heat[k]) << c.name << " " << i;
      EXPECT_EQ(run.columns[k], i % 2 + 1) << c.name << " " << i;
    }
  }
}

// While an element's scope is open its records, which lie one behind the other on file 1,
// come from the words read behind an earlier record's count word wherever they lie wholly
// among them, read afresh where they do not, and never from words read in an earlier scope.
TEST_F(ElementLoadFetch, RecordsOfOneElementFromWordsReadForAnother) {
  struct Fetched {
    const char* name;
    // NOUT + 1 words are read behind a count word, or on to NOUT + 1 words behind the last
    // record of the list fetched from (at most 512 words)
    Int group, ilise, nout;
    Int ilt2;
    const std::vector<Real>* record;
  };
  // The records lie at a1, a1 + 13 and a1 + 29; transfers untraced and uncounted, as in a run.
  safe.IPSWMD() = 0;
  safe.IPSWCD() = 0;
  const std::vector<std::vector<Fetched>> orders = {
      {{"first line load, 41 words read", 46, 1, 40, 0, &lineReal},
       {"second line load among them", 46, 2, 40, 3, &lineComplex},
       {"temperature among them", 63, 1, 40, 0, &temperature}},
      {{"first line load, read on to 15 words behind the second (28 words)", 46, 1, 14, 0, &lineReal},
       {"second line load among them", 46, 2, 40, 3, &lineComplex},
       {"temperature beyond them", 63, 1, 40, 0, &temperature}},
      {{"second line load first: the list's last, 41 words read", 46, 2, 40, 3, &lineComplex},
       {"first line load before them", 46, 1, 40, 0, &lineReal},
       {"temperature among the words read for the first (54 words)", 63, 1, 40, 0, &temperature}},
      {{"temperature first", 63, 1, 40, 0, &temperature},
       {"complex line load before it", 46, 2, 40, 3, &lineComplex},
       {"real line load before it", 46, 1, 12, 0, &lineReal}},
  };
  for (const auto& order : orders) {
    const ElementLoadRecordScope scope;
    for (const Fetched& c : order) {
      const Fetch f = fetch(2, c.group, c.ilise, c.nout);
      const auto n = static_cast<std::ptrdiff_t>(c.record->size());
      EXPECT_EQ(f.ierr, 0) << c.name;
      EXPECT_EQ(f.ilt1, nearestInt((*c.record)[0])) << c.name;
      EXPECT_EQ(f.ilt2, c.ilt2) << c.name;
      EXPECT_EQ(std::vector<Real>(f.buffer.begin(), f.buffer.begin() + n), *c.record) << c.name;
      EXPECT_EQ(f.buffer[static_cast<std::size_t>(n)], -7.0) << c.name << ": nothing behind the record";
    }
  }
  // The temperature record rewritten after a scope that read its words is read as it now stands.
  {
    const ElementLoadRecordScope scope;
    EXPECT_EQ(fetch(2, 46, 1, 40).ierr, 0);
  }
  std::vector<Real> heat = temperature;
  heat.back() = 250.0;
  Int at = ICDR00(68, 136) + 1;
  MAWT02(1, at, static_cast<Int>(heat.size()), heat.data());
  const ElementLoadRecordScope scope;
  EXPECT_EQ(fetch(2, 63, 1, 40).buffer[7], 250.0);
}

// While the element loop's caches are on, the copy-table and record words read for one element
// serve the next ones (neither changes while the loop runs): every record is delivered whole
// and as stored, element after element; a new loop reads afresh what was rewritten since.
TEST_F(ElementLoadFetch, WordsKeptFromElementToElementWhileTheLoopRuns) {
  const std::vector<Real> third = {2, 1, 0, 0, 3, 3, 0, 2, 0, 7, 8, 9};
  thirdElementLine(third);
  struct Fetched {
    Int ise, group, ilise;
    const std::vector<Real>* record;
  };
  const Fetched order[] = {{2, 46, 1, &lineReal}, {2, 63, 1, &temperature}, {3, 46, 1, &third},
                           {2, 46, 2, &lineComplex}, {3, 46, 1, &third}, {2, 63, 1, &temperature}};
  {
    const LoopLookupCacheScope loop;
    for (const Fetched& c : order) {
      const ElementLoadRecordScope scope;
      const Fetch counted = fetch(c.ise, c.group, 0, 1);
      EXPECT_EQ(counted.nlise, c.ise == 2 && c.group == 46 ? 2 : 1) << c.ise << " " << c.group;
      const Fetch f = fetch(c.ise, c.group, c.ilise, 40);
      const auto n = static_cast<std::ptrdiff_t>(c.record->size());
      EXPECT_EQ(f.ierr, 0) << c.ise << " " << c.group << " " << c.ilise;
      EXPECT_EQ(std::vector<Real>(f.buffer.begin(), f.buffer.begin() + n), *c.record) << c.ise << " " << c.group;
      EXPECT_EQ(f.buffer[static_cast<std::size_t>(n)], -7.0) << "nothing behind the record";
    }
  }
  std::vector<Real> heat = temperature;
  heat.back() = 250.0;
  Int at = ICDR00(68, 136) + 1;
  MAWT02(1, at, static_cast<Int>(heat.size()), heat.data());
  const LoopLookupCacheScope loop;
  {
    const ElementLoadRecordScope scope;
    EXPECT_EQ(fetch(2, 63, 1, 40).buffer[7], 250.0);
  }
  // With the matrix-data trace asked nothing passes from one element to the next: every read
  // is made, and prints, again.
  heat.back() = 300.0;
  at = ICDR00(68, 136) + 1;
  MAWT02(1, at, static_cast<Int>(heat.size()), heat.data());
  safe.IPSWMD() = 1;
  {
    const ElementLoadRecordScope scope;
    EXPECT_EQ(fetch(2, 63, 1, 40).buffer[7], 300.0);
  }
  safe.IPSWMD() = 0;
}

// keptRecords hands back in place the records FILI80 would deliver from the kept words: the same
// words, column and count as FILI80's copy, a run ending before a record with a part word (which
// FILI80 answers with its imaginary column), and nothing outside the loop, with a trace asked, for
// a record beyond the list or longer than NOUT, or for a kind without a group.
TEST_F(ElementLoadFetch, RecordsHandedBackInPlaceAsFili80CopiesThem) {
  // The untraced transfers of a run, with which the element loop keeps words.
  safe.IPSWMD() = 0;
  safe.IPSWCD() = 0;
  KeptRecordRun run;
  EXPECT_EQ(keptRecords(2, 46, 1, kIplcop, kIpload, 40, 0, run), 0) << "no loop";
  const LoopLookupCacheScope loop;
  const ElementLoadRecordScope scope;
  struct Case {
    Int ise, group, first, nout, ipsw, count;
    const std::vector<Real>* record;
  };
  const Case cases[] = {
      // The temperature record's word 3 is 5: FILI80 looks its column up the whole way.
      {2, 46, 1, 40, 0, 1, &lineReal}, {2, 63, 1, 40, 0, 0, nullptr}, {2, 46, 2, 40, 0, 0, nullptr},
      {2, 46, 3, 40, 0, 0, nullptr},   {2, 46, 1, 11, 0, 0, nullptr},       {2, 46, 1, 40, 4, 0, nullptr},
      {2, 43, 1, 40, 0, 0, nullptr},
  };
  for (const Case& c : cases) {
    const std::string what = std::to_string(c.group) + " " + std::to_string(c.first) + " " +
                             std::to_string(c.nout) + " " + std::to_string(c.ipsw);
    // FILI80 first, so that the element's list and record words are kept.
    const Fetch copied = fetch(c.ise, c.group, c.first, 40);
    EXPECT_EQ(keptRecords(c.ise, c.group, c.first, kIplcop, kIpload, c.nout, c.ipsw, run), c.count) << what;
    EXPECT_EQ(run.first, c.first) << what;
    EXPECT_EQ(run.count, c.count) << what;
    if (c.count == 0 || run.count == 0) continue;
    const auto n = static_cast<std::ptrdiff_t>(c.record->size());
    EXPECT_EQ(copied.ierr, 0) << what;
    EXPECT_EQ(run.lengths[0], n) << what;
    EXPECT_EQ(std::vector<Real>(run.words[0], run.words[0] + n), *c.record) << what;
    EXPECT_EQ(std::vector<Real>(copied.buffer.begin(), copied.buffer.begin() + n), *c.record) << what;
    EXPECT_EQ(run.columns[0], copied.ilt1) << what;
    EXPECT_EQ(copied.ilt2, 0) << what;
    EXPECT_EQ(run.NLISE, copied.nlise) << what;
  }
}

// Every call answers inside the element loop, where its words come from those kept (the calls
// repeat, so that the second of each finds the element's list and record kept), as it answers
// with nothing kept: counts, real and complex records, and each refusal with its flag and lines.
TEST_F(ElementLoadFetch, KeptWordsAnswerAsFreshReads) {
  // Element 3's line load names element 2 in its word 5; its temperature list pointer leads to
  // a count of 0 (word 137, never written): the copy table is inconsistent there (-3).
  thirdElementLine({1, 1, 0, 0, 2, 3, 0, 1, 0, 4, 5, 6});
  words(68, 124, {137});
  struct Call {
    Int ise, group, ilise, nout;
  };
  // Counts follow calls for other elements and kinds, so that in the loop they are answered from
  // the group's head and windows: an element with a list, one without (1 of kind 63), one whose
  // list counts 0 (3 of kind 63), and a kind without a group (43).
  const Call calls[] = {{2, 46, 0, 1},  {2, 46, 1, 40}, {2, 46, 2, 40}, {2, 46, 3, 40},
                        {2, 46, 2, 12}, {2, 63, 1, 40}, {1, 46, 0, 1},  {1, 46, 1, 40},
                        {3, 46, 1, 40}, {2, 43, 1, 40}, {2, 46, 1, 40}, {3, 46, 0, 1},
                        {3, 63, 0, 1},  {2, 63, 0, 1},  {1, 63, 0, 1},  {3, 43, 0, 1},
                        {2, 46, 0, 1},  {2, 63, 1, 40}};
  auto answers = [&](bool loop) {
    std::vector<Fetch> out;
    std::vector<std::string> lines;
    const Int before = static_cast<Int>(iwLines().size());
    auto run = [&] {
      for (const Call& c : calls)
        for (int again = 0; again < 2; ++again) out.push_back(fetch(c.ise, c.group, c.ilise, c.nout));
    };
    if (loop) {
      const LoopLookupCacheScope caches;
      run();
    } else {
      run();
    }
    const std::vector<std::string> all = iwLines();
    lines.assign(all.begin() + before, all.end());
    return std::make_pair(out, lines);
  };
  const auto fresh = answers(false);
  const auto kept = answers(true);
  ASSERT_EQ(fresh.first.size(), kept.first.size());
  for (std::size_t k = 0; k < fresh.first.size(); ++k) {
    const Fetch &a = fresh.first[k], &b = kept.first[k];
    const Call& c = calls[k / 2];
    const std::string what = std::to_string(c.ise) + " " + std::to_string(c.group) + " " +
                             std::to_string(c.ilise) + " " + std::to_string(c.nout);
    EXPECT_EQ(a.ierr, b.ierr) << what;
    EXPECT_EQ(a.ilt1, b.ilt1) << what;
    EXPECT_EQ(a.ilt2, b.ilt2) << what;
    EXPECT_EQ(a.nlise, b.nlise) << what;
    EXPECT_EQ(a.buffer, b.buffer) << what;
  }
  EXPECT_EQ(fresh.second, kept.second);
  // The table reaches every answer: records of both parts, and flags -2, -4 and -5.
  std::vector<Int> flags;
  for (const Fetch& f : kept.first) flags.push_back(f.ierr);
  for (Int flag : {0, -2, -3, -4, -5}) EXPECT_NE(std::find(flags.begin(), flags.end(), flag), flags.end()) << flag;
  EXPECT_EQ(kept.first[4].ilt2, 3);
}

// Records whose load-case, part and element words are not whole numbers are answered inside the
// element loop as with nothing kept: the words round to the nearest integer (1.4 is case 1, 0.3
// a real record, 2.6 element 3, 0.6 a complex one), where the kept way, which compares the part
// and the element word as they are, leaves such a record to the whole way.
TEST_F(ElementLoadFetch, RecordWordsThatRoundAnswerAsFreshReads) {
  safe.IPSWMD() = 0;
  safe.IPSWCD() = 0;
  const std::vector<std::vector<Real>> records = {{1.4, 1, 0.3, 0, 3.2, 4}, {2, 1, -0.0, 0, 2.6, 7},
                                                  {2, 1, 0.6, 0, 3, 1}, {1, 1, 0, 0, 3.5, 1},
                                                  {1, 1, 0, 0, 3, 2}};
  // The records one behind the other from the start of a buffer frame (64 words), so that the
  // first read of them keeps them all.
  Int file = 1;
  while (IAMD03(file, 1) % 64 != 0) {
  }
  std::vector<Int> list{static_cast<Int>(records.size())};
  for (const auto& r : records) list.push_back(record(r));
  words(68, 139, list);
  words(68, 114, {139});
  auto answers = [&](bool loop) {
    std::vector<Fetch> out;
    auto run = [&] {
      for (Int again = 0; again < 2; ++again)
        for (Int k = 0; k <= static_cast<Int>(records.size()); ++k) out.push_back(fetch(3, 46, k, 40));
    };
    if (loop) {
      const LoopLookupCacheScope caches;
      run();
    } else {
      run();
    }
    return out;
  };
  const auto fresh = answers(false);
  const auto kept = answers(true);
  ASSERT_EQ(fresh.size(), kept.size());
  for (std::size_t k = 0; k < fresh.size(); ++k) {
    const Fetch &a = fresh[k], &b = kept[k];
    const std::string what = "record " + std::to_string(k % (records.size() + 1));
    EXPECT_EQ(a.ierr, b.ierr) << what;
    EXPECT_EQ(a.ilt1, b.ilt1) << what;
    EXPECT_EQ(a.ilt2, b.ilt2) << what;
    EXPECT_EQ(a.nlise, b.nlise) << what;
    EXPECT_EQ(a.buffer, b.buffer) << what;
  }
  // Hand values: record 1 is case 1, real; record 2 case 2, real; record 3 case 2 with its
  // imaginary part in column 3; record 4 names element 4 (-5); record 5 is whole.
  const Int flags[] = {0, 0, 0, 0, -5, 0};
  const Int ilt1[] = {0, 1, 2, 2, 0, 1};
  const Int ilt2[] = {0, 0, 0, 3, 0, 0};
  for (std::size_t k = 0; k < std::size(flags); ++k) {
    EXPECT_EQ(kept[k].ierr, flags[k]) << "record " << k;
    EXPECT_EQ(kept[k].ilt1, ilt1[k]) << "record " << k;
    EXPECT_EQ(kept[k].ilt2, ilt2[k]) << "record " << k;
  }
}

// A group that the copy table moves to another head between two runs of the loop is found at
// its new head: nothing of the group is kept from one run to the next.
TEST_F(ElementLoadFetch, GroupMovedBetweenLoopsIsFoundAtItsNewHead) {
  safe.IPSWMD() = 0;
  safe.IPSWCD() = 0;
  {
    const LoopLookupCacheScope loop;
    const ElementLoadRecordScope scope;
    EXPECT_EQ(fetch(2, 63, 1, 40).buffer[7], 100.0);
  }
  const std::vector<Real> moved = {1, 1, 5, 1, 2, 0, 0, 400};
  words(68, 151, {1, 0, 155, 0});
  words(68, 155, {1, record(moved)});
  words(68, kIplcop + 5, {151});
  const LoopLookupCacheScope loop;
  const ElementLoadRecordScope scope;
  const Fetch f = fetch(2, 63, 1, 40);
  EXPECT_EQ(f.ierr, 0);
  EXPECT_EQ(f.nlise, 1);
  EXPECT_EQ(f.buffer[7], 400.0);
}

// Words held in memory within the reach of a wide read: the read stops short of them (only the
// words behind the count word that NOUT asks for) or the record comes through the held words,
// which are newer than the file's; every record is delivered as it now stands.
TEST_F(ElementLoadFetch, RecordsDeliveredAroundAHeldArea) {
  safe.IPSWMD() = 0;
  safe.IPSWCD() = 0;
  const Int a1 = ICDR00(68, 132);
  // Five words inside the second line load, which begins 13 words behind the first: its
  // words 7 to 11, the last two of them (its first intensities) changed in memory only.
  ASSERT_TRUE(holdMatrixDataArea(1, a1 + 20, 5));
  Real* held = heldItems(1, a1 + 20, 5);
  ASSERT_NE(held, nullptr);
  held[3] = 11.0, held[4] = 12.0;
  std::vector<Real> changed = lineComplex;
  changed[9] = 11.0, changed[10] = 12.0;
  {
    const ElementLoadRecordScope scope;
    const std::vector<Real>* records[2] = {&lineReal, &changed};
    for (Int ilise = 1; ilise <= 2; ++ilise) {
      const Fetch f = fetch(2, 46, ilise, 12 + 3 * (ilise - 1));
      const std::vector<Real>& r = *records[ilise - 1];
      EXPECT_EQ(f.ierr, 0) << ilise;
      EXPECT_EQ(std::vector<Real>(f.buffer.begin(), f.buffer.begin() + static_cast<std::ptrdiff_t>(r.size())), r) << ilise;
    }
  }
  EXPECT_TRUE(releaseHeldArea());
}

TEST_F(ElementLoadFetch, BeamSpanLoadKindIsAWarning) {
  const Fetch f = fetch(2, 47, 0, 1);
  EXPECT_EQ(f.ierr, 1);
  EXPECT_EQ(f.nlise, 0);
  EXPECT_TRUE(anyContains(iwLines(), " *** WARNING FROM FILI80"));
  EXPECT_TRUE(anyContains(iwLines(), "     IGROUP =   47 CANNOT BE FOUND BY THIS ROUTINE"));
}

// A load case beyond the column table, or an imaginary column outside NR+1..NLC, would put the
// vector into another element's words: both are refused with the record printed.
TEST_F(ElementLoadFetch, LoadCaseOutsideTheColumnTableIsRefused) {
  struct Case {
    const char* name;
    std::vector<Int> table;
  };
  const Case cases[] = {
      {"LLC 2 above NR 1", {1, 0}},
      {"imaginary column 2 not after the real ones", {2, 0, 2}},
      {"imaginary column 9 beyond NLC 3", {2, 0, 9}},
  };
  for (const Case& c : cases) {
    words(61, kIpload, c.table);
    const Fetch f = fetch(2, 46, 2, 40);
    EXPECT_EQ(f.ierr, -5) << c.name;
    EXPECT_EQ(f.ilt1, 0) << c.name;
    EXPECT_EQ(f.ilt2, 0) << c.name;
  }
  EXPECT_TRUE(anyContains(iwLines(), "INPU"));
}

TEST_F(ElementLoadFetch, PreCheckReservesAndClearsTheScratchArea) {
  struct Case {
    const char* name;
    Int ise;
    std::vector<Int> kinds;
    bool gravity;
    Int ieloa, inacc, words;  // words reserved, NEDOF 12, NBSV 6, NLC 3
    bool strains, accelerations;
    std::vector<Int> counts;  // records of each kind: element 2 has two line loads, one temperature
  };
  const Case cases[] = {
      {"line loads only", 2, {46}, false, 1, 0, 36, false, false, {2}},
      {"line and temperature", 2, {46, 63}, false, 1, 0, 54, true, false, {2, 1}},
      {"temperature and gravity", 2, {63}, true, 1, 1, 90, true, true, {1}},
      {"gravity, element without records", 1, {46, 63}, true, 0, 1, 72, false, true, {0, 0}},
      {"nothing", 1, {46, 63}, false, 0, 0, 0, false, false, {0, 0}},
      {"volume loads only asked, none there", 2, {45}, false, 0, 0, 0, false, false, {0}},
  };
  for (const Case& c : cases) {
    words(57, kIp57 + 3 * 61 - 1, {c.gravity ? 5 : 0});
    // Dirty words where the area will lie: given back so that the reservation takes them.
    Int file = 1;
    const Int dirty = IAMD03(file, 200);
    std::vector<Real> ones(200, 1.0);
    Int ip = dirty;
    MAWT02(1, ip, 200, ones.data());
    REMD03(1, dirty, 200);
    Int ieloa = -1, inacc = -1, ifm = -1, ipm = -1, ipr = -1, ipa = -1, ierr = -1;
    std::vector<Real> buffer(1);
    // The counts the element load drivers take instead of asking FILI80 again.
    std::vector<Int> counts(c.kinds.size(), -9);
    LPRE80(c.ise, 12, 6, 3, kIp57, kIpload, kIplcop, c.kinds.data(),
           static_cast<Int>(c.kinds.size()), buffer.data(), ieloa, inacc, ifm, ipm, ipr, ipa, ierr,
           counts.data());
    ASSERT_EQ(ierr, 0) << c.name;
    EXPECT_EQ(counts, c.counts) << c.name;
    EXPECT_EQ(ieloa, c.ieloa) << c.name;
    EXPECT_EQ(inacc, c.inacc) << c.name;
    if (c.words == 0) {
      EXPECT_EQ(ifm + ipm + ipr + ipa, 0) << c.name;
      continue;
    }
    EXPECT_EQ(ifm, 1) << c.name;
    EXPECT_EQ(ipm, dirty) << c.name << ": the area lies over the dirty words";
    EXPECT_EQ(ipr, c.strains ? ipm + 36 : 0) << c.name;
    EXPECT_EQ(ipa, c.accelerations ? ipm + 36 + (c.strains ? 18 : 0) : 0) << c.name;
    // Exactly WORDS are taken: the next request starts right after them.
    Int f1 = 1;
    const Int next = IAMD03(f1, 1);
    EXPECT_EQ(next, ipm + c.words) << c.name;
    std::vector<Real> area(static_cast<std::size_t>(c.words), 9.0);
    ip = ipm;
    MARD02(1, ip, c.words, area.data());
    for (Real v : area) EXPECT_EQ(v, 0.0) << c.name;
    REMD03(1, next, 1);
    REMD03(1, ipm, c.words);
    ASSERT_EQ(safe.IERR(), 0) << c.name;
  }
}

// LPRE80's lines: with the element trace above 2 its entry, inputs and leaving lines with the
// outputs; a FILI80 count that fails (a list of no records, -3) ends it with -2 and its error
// return, the flag and the inputs, with or without the trace. Expected lines composed from the
// fields of the format (labels, right-justified values).
TEST_F(ElementLoadFetch, PreCheckLinesNameItsInputsAndOutputs) {
  const std::vector<Int> kinds = {46, 63};
  const std::string inputs = "     ISE =" + intField(2, 8) + " NEDOF =" + intField(12, 5) + " NBSV =" +
                             intField(6, 5) + " NLC =" + intField(3, 6);
  struct Case {
    const char* name;
    Int trace;
    bool refused;  // the BELLO2 list of element 2 holds no records
  };
  const Case cases[] = {{"traced", 3, false}, {"refused, traced", 3, true}, {"refused, quiet", 0, true}};
  for (const Case& c : cases) {
    words(68, 131, {c.refused ? 0 : 2});
    safe.IPSW08() = c.trace;
    const auto before = static_cast<std::ptrdiff_t>(iwLines().size());
    Int ieloa = -1, inacc = -1, ifm = -1, ipm = -1, ipr = -1, ipa = -1, ierr = -1;
    std::vector<Real> buffer(1);
    std::vector<Int> counts(2, -9);
    LPRE80(2, 12, 6, 3, kIp57, kIpload, kIplcop, kinds.data(), 2, buffer.data(), ieloa, inacc, ifm, ipm, ipr,
           ipa, ierr, counts.data());
    safe.IPSW08() = 0;
    const std::vector<std::string> all = iwLines();
    const std::vector<std::string> lines(all.begin() + before, all.end());
    auto at = [&](const std::string& line) {
      return std::find(lines.begin(), lines.end(), line) - lines.begin();
    };
    const auto n = static_cast<std::ptrdiff_t>(lines.size());
    EXPECT_EQ(at(" ENTERING LPRE80") < n, c.trace > 2) << c.name;
    if (c.trace > 2) {
      EXPECT_EQ(at("     WITH INPUT PARAMETERS:"), at(" ENTERING LPRE80") + 1) << c.name;
      EXPECT_EQ(at(inputs), at(" ENTERING LPRE80") + 2) << c.name;
    }
    if (c.refused) {
      EXPECT_EQ(ierr, -2) << c.name;
      EXPECT_EQ(counts, (std::vector<Int>{-1, -1})) << c.name << ": no count from the failed kind on";
      EXPECT_EQ(at(" LEAVING LPRE80"), n) << c.name;
      const auto e = at(" *** ERROR RETURN FROM LPRE80");
      ASSERT_LT(e + 3, n) << c.name;
      EXPECT_EQ(lines[static_cast<std::size_t>(e + 1)], "     ERROR FLAG =" + intField(-2, 5)) << c.name;
      EXPECT_EQ(lines[static_cast<std::size_t>(e + 2)], "     WITH INPUT PARAMETERS:") << c.name;
      EXPECT_EQ(lines[static_cast<std::size_t>(e + 3)], inputs) << c.name;
      continue;
    }
    ASSERT_EQ(ierr, 0) << c.name;
    EXPECT_EQ(at(" *** ERROR RETURN FROM LPRE80"), n) << c.name;
    const auto l = at(" LEAVING LPRE80");
    ASSERT_EQ(l + 3, n) << c.name << ": the leaving lines last";
    EXPECT_EQ(lines[static_cast<std::size_t>(l + 1)], "     WITH OUTPUT PARAMETERS:") << c.name;
    EXPECT_EQ(lines[static_cast<std::size_t>(l + 2)],
              "     IELOA =" + intField(1, 3) + " INACC =" + intField(0, 3) + " IFMDSR =" + intField(1, 4) +
                  " IPMDSR =" + intField(ipm, 10) + " IPMSRE =" + intField(ipm + 36, 10) +
                  " IPMSAC =" + intField(0, 10))
        << c.name;
    REMD03(1, ipm, 54);
    ASSERT_EQ(safe.IERR(), 0) << c.name;
  }
}

// ElementLoadFetchWideFrames: matrix-data file 1 in buffer frames of 4096 words, as a run has it,
// and the load-case column table of ElementLoadFetch; each test lays out its own records.
class ElementLoadFetchWideFrames : public ElementLoadFetch {
 protected:
  void SetUp() override {
    ElementDataFixture::SetUp();
    openWithMatrixFile(4096);
    words(61, kIpload, {2, 0, 3});
    ASSERT_EQ(safe.IERR(), 0);
  }
};

// While the element loop runs over elements whose records lie one behind the other, the words
// read for one element serve the next ones: a read that goes on from the words kept takes up to
// 2048 words, so that 120 elements of four temperature records each (4320 words) are read in
// few windows, not in one of 512 words every 14 elements. Every record reaches the routines'
// reader as FILI80 delivers it with nothing kept: its words, column and count.
TEST_F(ElementLoadFetchWideFrames, ElementsOneBehindTheOtherReadInWideWindows) {
  constexpr Int kElements = 120, kHead = 1001, kLists = 2001;
  safe.IPSWMD() = 0;
  safe.IPSWCD() = 0;
  std::vector<Int> pointers{1};
  for (Int e = 1; e <= kElements; ++e) {
    std::vector<Int> list{4};
    for (Int c = 1; c <= 4; ++c) list.push_back(record({Real(c % 2 + 1), 1, 0, 1, Real(e), 0, 0, 10.0 * Real(e) + Real(c)}));
    const Int L = kLists + 5 * (e - 1);
    words(68, L, list);
    pointers.push_back(L);
  }
  words(68, kHead, pointers);
  words(68, kIplcop + 5, {kHead});
  ASSERT_EQ(safe.IERR(), 0);
  std::vector<std::vector<Fetch>> fresh(kElements);
  for (Int e = 1; e <= kElements; ++e)
    for (Int i = 1; i <= 4; ++i) fresh[static_cast<std::size_t>(e - 1)].push_back(fetch(e, 63, i, 40));
  const LoopLookupCacheScope loop;
  Int read = 0;  // records FILI80 read anew, not handed back in place
  for (Int e = 1; e <= kElements; ++e) {
    const ElementLoadRecordScope scope;
    ASSERT_EQ(fetch(e, 63, 0, 1).nlise, 4) << e;
    elements::KeptRecordReader<16, 40> reader{e, 63, kIplcop, kIpload, 0};
    for (Int i = 1; i <= 4; ++i) {
      Int ilt1 = -9, ilt2 = -9, nlise = -9, ierr = -9;
      reader.fetch(i, ilt1, ilt2, nlise, ierr);
      if (reader.run.count == 0) ++read;
      const Fetch& a = fresh[static_cast<std::size_t>(e - 1)][static_cast<std::size_t>(i - 1)];
      EXPECT_EQ(ierr, a.ierr) << e << " " << i;
      EXPECT_EQ(ilt1, a.ilt1) << e << " " << i;
      EXPECT_EQ(ilt2, a.ilt2) << e << " " << i;
      EXPECT_EQ(nlise, a.nlise) << e << " " << i;
      const Real* w = reader.with(16);
      EXPECT_EQ(std::vector<Real>(w, w + 8), std::vector<Real>(a.buffer.begin(), a.buffer.begin() + 8)) << e << " " << i;
    }
  }
  // Windows of 512 words read anew 14 times here (at each frame's end too).
  EXPECT_GE(read, 1);
  EXPECT_LE(read, 9) << "records read anew";
}

}  // namespace
}  // namespace pelmox::testing
