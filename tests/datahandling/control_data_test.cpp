// Tests of the control-data arrays: words written far into an empty array come back after the
// pool has replaced every page and after a close and reopen; the pages and index records on
// the files; lengths and the errors past them; calls while IERR is negative; the use counter;
// allocation pointers; filling and searching; random use of several arrays against plain
// arrays.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <random>
#include <vector>

#include "common/datahandling_test_support.hpp"
#include "datahandling/control_data.hpp"

namespace pelmox::testing {
namespace {

std::vector<Int> rawWords(const std::string& p) {
  std::ifstream in(p, std::ios::binary);
  std::vector<char> b((std::istreambuf_iterator<char>(in)), {});
  std::vector<Int> w(b.size() / 8);
  std::memcpy(w.data(), b.data(), w.size() * 8);
  return w;
}

class ControlData : public ControlDataFixture {
 protected:
  // A pool of four frames of 256 words for 12 arrays: word 5000 lies in page 19 (253 words a
  // page), so writing it needs 20 pages.
  void openSmall(const std::string& status = "NEW") { openSystem(1400, 256, 12, status); }
};

TEST_F(ControlData, WordFarIntoAnEmptyArraySurvivesEvictionAndReopen) {
  openSmall();
  ASSERT_EQ(storageControl.bufferCount(), 4) << "a pool of four frames";
  Int ip = 5000;
  SCDW00(3, ip, 123456789);
  EXPECT_EQ(ip, 5001);
  EXPECT_EQ(length(3), 5000);
  EXPECT_EQ(controlData.NXTPAG, 20) << "pages 0 to 19 were created";
  // Use every frame for other pages so that the page of word 5000 leaves the pool.
  std::vector<Int> other(2000);
  std::iota(other.begin(), other.end(), 1);
  ip = 1;
  NCDW01(5, ip, 2000, other.data());
  ASSERT_EQ(safe.IERR(), 0);
  EXPECT_EQ(ICDR00(3, 5000), 123456789) << "after every page was replaced";
  EXPECT_EQ(ICDR00(3, 4999), 0) << "words never written in a created page";
  writeAllocationTable({0, 0, 5000, 0, 2000, 0, 0, 0, 0, 0, 0, 0});
  closeSystem();

  openSmall("RESTART");
  EXPECT_EQ(length(3), 5000) << "lengths from the allocation pointers";
  EXPECT_EQ(length(5), 2000);
  EXPECT_EQ(ICDR00(3, 5000), 123456789) << "after close and reopen";
  std::vector<Int> back(2000);
  ip = 1;
  NCDR01(5, ip, 2000, back.data());
  EXPECT_EQ(back, other);
  EXPECT_EQ(safe.IERR(), 0);
}

TEST_F(ControlData, ReadPastTheLengthGivesMinus3AndLaterCallsReturnAtOnce) {
  openSmall();
  Int ip = 1;
  const Int w[3] = {7, 8, 9};
  NCDW01(2, ip, 3, w);
  ASSERT_EQ(length(2), 3);
  EXPECT_EQ(ICDR00(2, 3), 9);
  EXPECT_EQ(ICDR00(2, 4), 0);
  EXPECT_EQ(safe.IERR(), -3);
  EXPECT_TRUE(anyEquals(iwLines(), " *** ERROR RETURN FROM ICDR00 ***"));
  EXPECT_TRUE(anyEquals(iwLines(), "     ERROR FLAG = -3"));

  const auto linesBefore = iwLines().size();
  const Int clock = transferState.LRUCLK;
  EXPECT_EQ(ICDR00(2, 1), 0) << "returns 0 at once";
  Int r[3] = {-1, -1, -1};
  ip = 1;
  NCDR01(2, ip, 3, r);
  EXPECT_EQ(ip, 1);
  EXPECT_EQ(r[0], -1);
  ip = 10;
  SCDW00(2, ip, 55);
  EXPECT_EQ(ip, 11) << "SCDW00 only moves IP on";
  ip = 1;
  NCDW01(2, ip, 3, w);
  EXPECT_EQ(ip, 1);
  EXPECT_EQ(IACD03(2, 5), 0);
  EXPECT_EQ(length(2), 3) << "nothing was written";
  EXPECT_EQ(transferState.LRUCLK, clock);
  EXPECT_EQ(iwLines().size(), linesBefore) << "nothing printed";
  EXPECT_EQ(safe.IERR(), -3);
}

TEST_F(ControlData, ArgumentsAndLengthsTable) {
  openSmall();
  Int ip = 1;
  const Int w[4] = {1, 2, 3, 4};
  NCDW01(1, ip, 4, w);
  struct Case {
    const char* what;
    Int ia, ip, nw;
    bool write;
    Int ierr;
    const char* line;
  } cases[] = {
      {"array 0", 0, 1, 1, false, -2, " *** Input argument in error."},
      {"array beyond NCDA", 13, 1, 1, false, -2, " *** Input argument in error."},
      {"word 0", 1, 0, 1, false, -2, " *** Input argument in error."},
      {"negative count", 1, 1, -1, false, -2, " *** Input argument in error."},
      {"read past the length", 1, 3, 3, false, -3, " *** Attempt to read outside written data."},
      {"read to the length", 1, 2, 3, false, 0, nullptr},
      {"write past the length", 1, 5, 2, true, 0, nullptr},
      {"zero words", 1, 9, 0, false, 0, nullptr},
  };
  for (const Case& c : cases) {
    safe.IERR() = 0;
    Int p = c.ip;
    Int buf[4] = {};
    if (c.write) NCDW01(c.ia, p, c.nw, buf);
    else NCDR01(c.ia, p, c.nw, buf);
    EXPECT_EQ(safe.IERR(), c.ierr) << c.what;
    EXPECT_EQ(p, c.ierr == 0 ? c.ip + c.nw : c.ip) << c.what;
    if (c.line) {
      EXPECT_TRUE(anyEquals(iwLines(), "     " + std::string(c.line))) << c.what;
    }
    EXPECT_EQ(controlData.MODECD, 2) << c.what;
  }
  EXPECT_EQ(length(1), 6) << "writing past the length extends the array";
  EXPECT_TRUE(anyEquals(iwLines(), " *** ERROR RETURN FROM NCDR01 ***"));
  // SCDW00 has no length check.
  safe.IERR() = 0;
  ip = 7;
  SCDW00(1, ip, 70);
  EXPECT_EQ(length(1), 7);
  EXPECT_EQ(ICDR00(1, 7), 70);
}

TEST_F(ControlData, PagesAndIndexRecordsOnTheFiles) {
  openSystem(20000, 1024, 3);
  Int ip = 5000;
  SCDW00(1, ip, 42);
  ASSERT_EQ(safe.IERR(), 0);
  closeSystem();
  const auto d = rawWords(path("d.dhs"));
  const auto c = rawWords(path("c.dhs"));
  ASSERT_GE(d.size(), 5u * 1024);
  // Page n at word 1024 n + 1: first word number, previous page, next page.
  const Int expected[5][3] = {
      {1, 0, 1025}, {1022, 1, 2049}, {2043, 1025, 3073}, {3064, 2049, 4097}, {4085, 3073, 0}};
  for (int n = 0; n < 5; ++n)
    for (int k = 0; k < 3; ++k)
      EXPECT_EQ(d[1024 * n + k], expected[n][k]) << "page " << n << " word " << k + 1;
  EXPECT_EQ(d[4 * 1024 + 3 + (5000 - 4085)], 42);
  // The primary index record of array 1 lists the five pages.
  ASSERT_GE(c.size(), 3u * 1024);
  EXPECT_EQ(c[0], 0);
  EXPECT_EQ(c[1], 0);
  EXPECT_EQ(c[2], 0);
  for (int n = 0; n < 5; ++n) EXPECT_EQ(c[3 + n], 1024 * n + 1) << "pointer " << n;
  EXPECT_EQ(c[8], 0);
}

TEST_F(ControlData, ContinuationIndexRecordPointsBackToThePrimary) {
  // NWR 16: 13 words a page and 13 page addresses a record; word 200 lies in page 15.
  openSystem(2000, 16, 3);
  Int ip = 200;
  SCDW00(2, ip, 5);
  ASSERT_EQ(safe.IERR(), 0);
  EXPECT_EQ(controlData.NXTIXR, 4);
  EXPECT_EQ(ICDR00(2, 200), 5);
  closeSystem();
  const auto c = rawWords(path("c.dhs"));
  ASSERT_GE(c.size(), 4u * 16);
  const Int primary = 16 * 1 + 1, continuation = 16 * 3 + 1;
  EXPECT_EQ(c[primary - 1 + 2], continuation) << "word 3 of the primary record";
  EXPECT_EQ(c[continuation - 1 + 0], 0);
  EXPECT_EQ(c[continuation - 1 + 1], primary) << "word 2 points back";
  EXPECT_GT(c[continuation - 1 + 3], 0) << "page 13";
  EXPECT_GT(c[continuation - 1 + 4], 0) << "page 14";
  EXPECT_GT(c[continuation - 1 + 5], 0) << "page 15, which holds word 200";
  EXPECT_EQ(c[continuation - 1 + 6], 0);
}

TEST_F(ControlData, RepeatedReadOfTheMostRecentFrameLeavesTheCounter) {
  openSmall();
  Int ip = 1;
  SCDW00(4, ip, 11);
  SCDW00(4, ip, 12);
  EXPECT_EQ(ICDR00(4, 1), 11);
  const Int clock = transferState.LRUCLK;
  EXPECT_EQ(ICDR00(4, 2), 12);
  EXPECT_EQ(ICDR00(4, 1), 11);
  EXPECT_EQ(transferState.LRUCLK, clock);
}

TEST_F(ControlData, AllocationPointers) {
  openSmall();
  writeAllocationTable({0, 100, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  EXPECT_EQ(IACD03(2, 0), 101) << "NW 0 returns the pointer";
  EXPECT_EQ(IACD03(2, 0), 101) << "without changing it";
  EXPECT_EQ(IACD03(2, 10), 101);
  EXPECT_EQ(IACD03(2, 0), 111);
  RECD03(2, 101, 5);  // does not end at the pointer: nothing happens
  EXPECT_EQ(safe.IERR(), 0);
  EXPECT_EQ(IACD03(2, 0), 111);
  RECD03(2, 106, 5);  // ends at the pointer: given back
  EXPECT_EQ(IACD03(2, 0), 106);
  RECD03(2, 106, 10);
  EXPECT_EQ(safe.IERR(), -3);
  EXPECT_TRUE(anyContains(iwLines(), "FIRST FREE ELEMENT IN CD-ARRAY:     106"));
  safe.IERR() = 0;
  // A pointer of 0 warns and hands out word 1.
  Int pw = 11 + 3 - 1;
  SCDW00(10, pw, 0);
  EXPECT_EQ(IACD03(3, 4), 1);
  EXPECT_EQ(safe.IERR(), 0);
  EXPECT_TRUE(anyContains(iwLines(), " *** WARNING FROM IACD03 ***"));
  EXPECT_EQ(IACD03(3, 0), 5);
  // More than the CD file can hold.
  EXPECT_EQ(IACD03(3, Int(1) << 60), 0);
  EXPECT_EQ(safe.IERR(), -3);
}

TEST_F(ControlData, FillingAndSearching) {
  openSmall();
  Int ip = 3;
  CDAC01(6, ip, 700, 9);  // three pieces: 300, 300, 100
  EXPECT_EQ(ip, 703);
  EXPECT_EQ(length(6), 702);
  ip = 650;
  SCDW00(6, ip, 4);
  Int buffer[64], hit = -5, err = 0;
  ICDS01(6, 3, 700, 4, buffer, 64, hit, err);
  EXPECT_EQ(hit, 650);
  EXPECT_EQ(err, 0);
  ICDS01(6, 3, 600, 4, buffer, 64, hit, err);
  EXPECT_EQ(hit, 0) << "no match in the range";
  EXPECT_EQ(ICDR00(6, 1), 0);
  EXPECT_EQ(ICDR00(6, 3), 9);
  EXPECT_EQ(ICDR00(6, 702), 9);
  // While IERR is negative the read fails: the argument becomes -1 and IPHIT stays.
  safe.IERR() = -1;
  hit = 77;
  ICDS01(6, 3, 700, 4, buffer, 64, hit, err);
  EXPECT_EQ(err, -1);
  EXPECT_EQ(hit, 77);
  EXPECT_TRUE(anyContains(iwLines(), "ERROR WHEN READING CD INTO BUFFER"));
  // A buffer of no words is refused instead of searching for ever.
  safe.IERR() = 0;
  err = 0;
  ICDS01(6, 3, 700, 4, buffer, 0, hit, err);
  EXPECT_EQ(err, -1);
}

TEST_F(ControlData, CopyMovesWordsInAscendingOrder) {
  Int a[6] = {1, 2, 3, 4, 5, 6};
  CPYW00(a, a + 1, 0);
  EXPECT_EQ(a[1], 2);
  Int b[3];
  CPYW00(a, b, 3);
  EXPECT_EQ(b[2], 3);
}

// Random use of several arrays through a four-frame pool agrees with plain arrays, also after
// the system is closed and restarted; new pages after the restart do not overwrite old ones.
TEST_F(ControlData, RandomUseAgreesWithPlainArraysAcrossARestart) {
  openSmall();
  std::mt19937_64 rng(99);
  std::vector<std::vector<Int>> model(13);
  auto randomOps = [&](int steps, int arrays) {
    for (int s = 0; s < steps; ++s) {
      const Int ia = 1 + Int(rng() % arrays);
      if (ia == 10) continue;  // the allocation table lives there
      auto& m = model[static_cast<std::size_t>(ia)];
      const int kind = int(rng() % 4);
      if (kind == 0 || m.empty()) {
        const Int nw = 1 + Int(rng() % 400);
        const Int ip = 1 + Int(rng() % (m.size() + 300));
        std::vector<Int> w(static_cast<std::size_t>(nw));
        for (auto& x : w) x = Int(rng());
        Int p = ip;
        NCDW01(ia, p, nw, w.data());
        ASSERT_EQ(safe.IERR(), 0) << "step " << s;
        if (Int(m.size()) < ip + nw - 1) m.resize(static_cast<std::size_t>(ip + nw - 1), 0);
        std::copy(w.begin(), w.end(), m.begin() + (ip - 1));
      } else if (kind == 1) {
        Int ip = 1 + Int(rng() % (m.size() + 50));
        const Int v = Int(rng());
        const Int ip0 = ip;
        SCDW00(ia, ip, v);
        if (Int(m.size()) < ip0) m.resize(static_cast<std::size_t>(ip0), 0);
        m[static_cast<std::size_t>(ip0 - 1)] = v;
      } else if (kind == 2) {
        const Int ip = 1 + Int(rng() % m.size());
        ASSERT_EQ(ICDR00(ia, ip), m[static_cast<std::size_t>(ip - 1)]) << "array " << ia << " word " << ip;
      } else {
        const Int ip = 1 + Int(rng() % m.size());
        const Int nw = 1 + Int(rng() % (Int(m.size()) - ip + 1));
        std::vector<Int> r(static_cast<std::size_t>(nw));
        Int p = ip;
        NCDR01(ia, p, nw, r.data());
        ASSERT_EQ(safe.IERR(), 0);
        ASSERT_TRUE(std::equal(r.begin(), r.end(), m.begin() + (ip - 1))) << "array " << ia;
      }
      ASSERT_EQ(length(ia), Int(m.size()));
    }
  };
  randomOps(1500, 12);
  std::vector<Int> lengths(12);
  for (Int ia = 1; ia <= 12; ++ia) lengths[ia - 1] = Int(model[ia].size());
  writeAllocationTable(lengths);
  model[10].resize(std::max<std::size_t>(model[10].size(), 22));
  closeSystem();

  openSmall("RESTART");
  const Int pagesBefore = controlData.NXTPAG;
  EXPECT_GT(pagesBefore, 0);
  for (Int ia = 1; ia <= 12; ++ia) {
    if (ia == 10 || model[ia].empty()) continue;
    ASSERT_EQ(length(ia), Int(model[ia].size())) << "array " << ia;
    std::vector<Int> r(model[ia].size());
    Int p = 1;
    NCDR01(ia, p, Int(r.size()), r.data());
    ASSERT_EQ(r, model[ia]) << "array " << ia << " after the restart";
  }
  // Grow the arrays further after the restart; the old contents stay intact.
  randomOps(800, 12);
  for (Int ia = 1; ia <= 12; ++ia) {
    if (ia == 10 || model[ia].empty()) continue;
    std::vector<Int> r(model[ia].size());
    Int p = 1;
    NCDR01(ia, p, Int(r.size()), r.data());
    ASSERT_EQ(r, model[ia]) << "array " << ia << " after growing past the restart";
  }
}

// Words used in place in their page: where a page in memory holds them all they are the words
// NCDR01 gives, a word set there survives the page's eviction and a reopen (the page is marked
// as written), the length grows; in every other case (page out of the pool, across a page end,
// past the length, IERR set, a trace asked) nothing is given and nothing changes.
TEST_F(ControlData, WordsInPlaceAreTheArraysWords) {
  openSmall();
  std::vector<Int> w(300);
  std::iota(w.begin(), w.end(), 1000);
  Int ip = 1;
  NCDW01(6, ip, 300, w.data());  // pages of 253 words: words 1-253 and 254-300
  ASSERT_EQ(safe.IERR(), 0);
  const Int* r = controlWordsInPage(6, 250, 4, false);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(std::vector<Int>(r, r + 4), std::vector<Int>(w.begin() + 249, w.begin() + 253));
  Int* u = controlWordsInPage(6, 299, 4, true);  // grows the array to 302 words
  ASSERT_NE(u, nullptr);
  std::fill_n(u, 4, -7);
  EXPECT_EQ(length(6), 302);
  // Every frame used for other pages, then the words are read back through the pool.
  std::vector<Int> other(1500, 3);
  ip = 1;
  NCDW01(5, ip, 1500, other.data());
  ASSERT_EQ(safe.IERR(), 0);
  EXPECT_EQ(controlWordsInPage(6, 299, 4, false), nullptr) << "page left the pool";
  std::vector<Int> back(4);
  ip = 299;
  NCDR01(6, ip, 4, back.data());
  EXPECT_EQ(back, std::vector<Int>(4, -7)) << "written in place, evicted, read again";
  writeAllocationTable({0, 0, 0, 0, 1500, 302, 0, 0, 0, 0, 0, 0});
  closeSystem();
  openSmall("RESTART");
  EXPECT_EQ(ICDR00(6, 302), -7) << "after close and reopen";
  EXPECT_EQ(ICDR00(6, 253), 1252);
  // A page read from the file and not yet written: set in place, it is written back too. (With
  // the print switch set, NCDW01 would count the page turning modified: nothing is given.)
  ASSERT_EQ(safe.IPSWCD(), -1);
  EXPECT_EQ(controlWordsInPage(6, 290, 2, true), nullptr);
  safe.IPSWCD() = 0;
  u = controlWordsInPage(6, 290, 2, true);
  ASSERT_NE(u, nullptr);
  u[0] = u[1] = -9;
  ip = 1;
  NCDW01(5, ip, 1500, other.data());
  EXPECT_EQ(ICDR00(6, 291), -9) << "a clean page written in place and evicted";

  struct Case {
    const char* name;
    Int ia, ip, nw;
    bool write;
    Int ierr, ipswcd;
  };
  const Case refused[] = {
      {"across the end of a page", 6, 252, 3, false, 0, 0},
      {"past the length", 6, 301, 3, false, 0, 0},
      {"no words", 6, 1, 0, false, 0, 0},
      {"word 0", 6, 0, 1, true, 0, 0},
      {"array 0", 0, 1, 1, false, 0, 0},
      {"a warning in IERR", 6, 1, 1, false, 2, 0},
      {"an error in IERR", 6, 1, 1, true, -1, 0},
      {"control-data trace", 6, 1, 1, false, 0, 2},
  };
  for (const Case& c : refused) {
    ICDR00(6, 1);  // the first page in the pool
    ASSERT_EQ(safe.IERR(), 0);
    safe.IERR() = c.ierr;
    safe.IPSWCD() = c.ipswcd;
    const Int clock = transferState.LRUCLK;
    EXPECT_EQ(controlWordsInPage(c.ia, c.ip, c.nw, c.write), nullptr) << c.name;
    EXPECT_EQ(transferState.LRUCLK, clock) << c.name;
    EXPECT_EQ(length(6), 302) << c.name;
    safe.IERR() = 0;
    safe.IPSWCD() = 0;
  }
}

// NCDR01 and NCDW01 of words that one resident page holds take them from the page directly;
// the same history of transfers, once so and once page by page throughout, must give the same
// words, pointers, flags, stamps, current frame and every word of the pool after each step
// (pages used, their order in the chains, the pages marked modified, the arrays' lengths).
// Reads while MODECD is 1 are writes, and traced, failing or page-crossing transfers go page by
// page either way; some writes append to their array, raising its length.
TEST_F(ControlData, InPageTransfersLeaveWhatPageTransfersLeave) {
  struct Outcome {
    std::vector<Int> values;              // per step: words read, IP, flags, stamps, counts
    std::vector<std::vector<Int>> pools;  // every pool word after the opening and each step
  };
  auto history = [&](bool inPage) {
    openSmall();
    controlData.inPageTransfersOff = !inPage;
    auto poolWords = [] {
      std::vector<Int> pool(static_cast<std::size_t>(cdPagePool.length()));
      for (Int k = 1; k <= cdPagePool.length(); ++k) pool[std::size_t(k - 1)] = cdPagePool.word(k);
      return pool;
    };
    std::mt19937_64 rng(5);
    std::vector<Int> lengths(13, 0);
    Outcome o;
    o.pools.push_back(poolWords());
    const auto calls0 = transferStatistics.calls;  // counted since the opening
    for (int step = 0; step < 700; ++step) {
      const Int ia = 1 + Int(rng() % 5);
      const int kind = int(rng() % 8);
      // Writes of kind 4 append one to three words right behind the array's length, as arrays
      // grow in a run.
      const Int most = kind == 4 ? 3 : kind < 5 ? 12 : 300;
      const Int nw = kind == 7 ? Int(rng() % 3) : 1 + Int(rng() % most);
      const Int grown = lengths[std::size_t(ia)];
      const Int ip = kind == 4 ? grown + 1 : 1 + Int(rng() % (grown + 40));
      std::vector<Int> w(static_cast<std::size_t>(std::max<Int>(nw, 1)));
      for (auto& x : w) x = Int(rng() % 100000);
      Int p = ip;
      // Transfers counted (-1, the fixture's), not counted, traced (page by page either way).
      safe.IPSWCD() = kind == 6 ? 2 : kind == 5 ? 0 : -1;
      if (kind % 2 == 0) {
        NCDW01(ia, p, nw, w.data());
      } else {
        if (kind == 3) controlData.MODECD = 1;  // a read that writes
        NCDR01(ia, p, nw, w.data());
      }
      safe.IPSWCD() = -1;
      if (safe.IERR() == 0) lengths[std::size_t(ia)] = std::max(lengths[std::size_t(ia)], p - 1);
      o.values.insert(o.values.end(), w.begin(), w.end());
      o.values.insert(o.values.end(), {p, safe.IERR(), controlData.MODECD, transferState.LRUCLK,
                                       transferState.ICURBF, length(ia), transferState.kind,
                                       transferState.N, transferState.IP});
      for (std::size_t c = 0; c < calls0.size(); ++c) o.values.push_back(transferStatistics.calls[c] - calls0[c]);
      safe.IERR() = 0;
      o.pools.push_back(poolWords());
    }
    controlData.inPageTransfersOff = false;
    closeSystem();
    return o;
  };
  const Outcome pages = history(false);
  const Outcome inPage = history(true);
  EXPECT_EQ(inPage.values, pages.values);
  // The words in which the two openings differ (the low-level unit numbers of the files) are
  // left out of the comparison.
  ASSERT_EQ(inPage.pools.size(), pages.pools.size());
  std::vector<std::size_t> words;
  for (std::size_t i = 0; i < pages.pools[0].size(); ++i)
    if (inPage.pools[0][i] == pages.pools[0][i]) words.push_back(i);
  EXPECT_GE(words.size() + 8, pages.pools[0].size()) << "words that differ after the openings";
  for (std::size_t k = 1; k < pages.pools.size(); ++k) {
    std::size_t differ = 0;
    for (const std::size_t i : words) differ += inPage.pools[k][i] != pages.pools[k][i];
    ASSERT_EQ(differ, 0u) << "pool words after step " << k - 1;
  }
}

TEST_F(ControlData, RestartTakesTheNextFreePageAndIndexRecordFromTheFiles) {
  openSystem(2000, 16, 12);
  // Array 12 gets 20 pages and a continuation index record (beyond the primary records).
  std::vector<Int> w(13 * 20);
  std::iota(w.begin(), w.end(), 1000);
  Int ip = 1;
  NCDW01(12, ip, Int(w.size()), w.data());
  writeAllocationTable({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, Int(w.size())});
  const Int pages = controlData.NXTPAG, records = controlData.NXTIXR;
  EXPECT_EQ(records, 13);
  closeSystem();

  openSystem(2000, 16, 12, "RESTART");
  EXPECT_GE(controlData.NXTPAG, pages);
  EXPECT_GE(controlData.NXTIXR, records);
  // A new array of the same size must not take any page or record of array 12.
  ip = 1;
  std::vector<Int> v(13 * 20, -3);
  NCDW01(11, ip, Int(v.size()), v.data());
  ASSERT_EQ(safe.IERR(), 0);
  std::vector<Int> r(w.size());
  ip = 1;
  NCDR01(12, ip, Int(r.size()), r.data());
  EXPECT_EQ(r, w);
}

}  // namespace
}  // namespace pelmox::testing
