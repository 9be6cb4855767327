// Tests of the pool creation from a top superelement's input interface file: the type table of
// OVER85 and its refusals, the pool that SCED85 writes (task records in level order, parent
// lists of a shared type, subelement lists, path estimates, tasks left out of the run) and the
// closure SUBL85.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "common/split_pool_fixture.hpp"
#include "parallel/pool_creation.hpp"
#include "parallel/pool_restart.hpp"

namespace pelmox::testing {
namespace {

class PoolCreation : public SplitPoolTest {
 protected:
  // A record NAME of WORDS (word 1, the count, is set here unless COUNTED is false) as A8,
  // 4E16.8 lines.
  static std::string record(const char* name, std::vector<double> words, bool counted = true) {
    if (counted) words.insert(words.begin(), double(words.size() + 1));
    while (words.size() % 4 != 0) words.push_back(0);
    std::string text;
    for (std::size_t i = 0; i < words.size(); i += 4) {
      char line[128];
      std::snprintf(line, sizeof line, "%-8s%16.8E%16.8E%16.8E%16.8E\n", i == 0 ? name : "",
                    words[i], words[i + 1], words[i + 2], words[i + 3]);
      text += line;
    }
    return text;
  }
  // HIERARCH: reference, type, level, transformation, parent reference, subelement references.
  static std::string hierarch(int ref, int type, int level, int tref, int parent,
                              std::vector<int> subs) {
    std::vector<double> w = {double(ref), double(type), 0, double(level), double(tref),
                             double(parent), double(subs.size())};
    for (int s : subs) w.push_back(s);
    return record("HIERARCH", w);
  }
  void writeTop(const std::string& name, const std::string& body) {
    std::ofstream(folder.path() / name) << body << "IEND\n";
  }
  std::array<Int, 26> rec(Int r) {
    std::array<Int, 26> w{};
    WRPO01("R", r, 1, w.data());
    return w;
  }
};

// Work estimates by hand from the formulas, statistics (B, E, A, T) = (e3, e4, e5, e6); a
// superelement of n = 1000 internal freedoms with m = 60 retained ones, and the other branches.
TEST_F(PoolCreation, WorkEstimatesFollowTheFormulas) {
  struct Case {
    std::array<Int, 4> s;
    Int mode, mflop;
    const char* calculation;
  } cases[] = {
      {{1000, 200, 60, 0}, 0, 58, "F0 2,592,000 + 2(200(86,666.7+52,200)+6,000) = 58.15 M"},
      {{1000, 600, 60, 0}, 0, 322, "F0 2,592,000 + 2(600*266,290 - 30,000) = 322.08 M"},
      {{1000, 1000, 60, 0}, 0, 1119, "F0 2,592,000 + 2000(560,000 - 1,800) = 1,118.99 M"},
      {{10000, 2000, 60, 0}, 2, 41, "2(20,000,000 + 598,200) = 41.2 M"},
      {{1000, 200, 60, 0}, 2, 1, "2(200,000 + 58,200) = 0.52 M, never below 1"},
      {{1250, 1000, 0, 0}, 2, 3, "2(1,250,000) = 2.5 M exactly: a half rounds up"},
      {{1249, 1000, 0, 0}, 2, 2, "2(1,249,000) = 2.498 M rounds down"},
      {{3250, 1000, 0, 0}, 2, 7, "2(3,250,000) = 6.5 M exactly: a half rounds up"},
      {{1000, 1000, 0, 1000}, 2, 6, "2(1,000,000) + 2,000(2,000) = 6 M exactly"},
      {{2000000, 2000000, 0, 0}, 2, 8000000, "2(4e12) = 8,000,000 M"},
  };
  for (const auto& c : cases) EXPECT_EQ(FLOP85(c.s, c.mode), c.mflop) << c.calculation;
}

// Type 5 (level 3) holds types 3 and 1; type 3 (level 2) holds 1 and 2: type 1 is shared.
// Every type has the statistics 1000, 200, 60 (58 MFLOP each, as worked out above) and
// first-level types 4 components (e2 = 5).
TEST_F(PoolCreation, SharedTypeGetsOneTaskWithAParentListAndTheRunsListLeavesOthersOut) {
  std::string body = record("IDENT", {3, 5, 1, 0}, false) + hierarch(1, 5, 3, 0, 0, {2, 3}) +
                     hierarch(2, 3, 2, 0, 1, {4, 5}) + hierarch(3, 1, 1, 0, 1, {}) +
                     hierarch(4, 1, 1, 0, 2, {}) + hierarch(5, 2, 1, 0, 2, {});
  for (int type : {5, 3, 1, 2}) body += record("HSUPSTAT", {double(type), 1000, 200, 60, 4});
  writeTop("T5.FEM", body);
  putNamedInteger("PARCOM+DDSTOP", 5);
  const std::array<Int, 1> list{3};
  Int e = 9;
  SCED85("", 1, 1, 1, list, e);
  ASSERT_EQ(e, 0);
  const auto h = rec(1);
  EXPECT_EQ(h[kHeadIphis - 1], 7) << "four task records from 3";
  EXPECT_EQ(h[kHeadIpbck - 1], 8);
  EXPECT_EQ(h[kHeadListEnd - 1], 11);
  EXPECT_EQ(h[kHeadNrec - 1], 12);
  EXPECT_EQ(h[kHeadNlev - 1], 3);
  EXPECT_EQ(rec(2)[kHeadIprs - 1], 14);
  struct Task {
    Int record, state, type, level, number, parent, nsub, list, path;
  } tasks[] = {
      {3, 0, 1, 1, 1, -8, 0, 0, 58 + 116},   // parents 3 and 5: the longer chain is through 3
      {4, 0, 2, 1, 11, 3, 0, 0, 58 + 116},
      {5, 0, 3, 2, 21, 5, 2, 9, 58 + 58},
      {6, -9, 5, 3, 25, 0, 2, 10, 58},       // not below type 3: left out of this run
  };
  for (const auto& t : tasks) {
    const auto w = rec(t.record);
    EXPECT_EQ(w[0], t.state) << "record " << t.record;
    EXPECT_EQ(w[1], t.type) << "record " << t.record;
    EXPECT_EQ(w[2], t.level) << "record " << t.record;
    EXPECT_EQ(w[3], t.number) << "record " << t.record;
    EXPECT_EQ(w[4], 58) << "record " << t.record;
    EXPECT_EQ(w[11], t.nsub) << "record " << t.record;
    EXPECT_EQ(w[12], t.parent) << "record " << t.record;
    EXPECT_EQ(w[19], t.path) << "record " << t.record;
    EXPECT_EQ(w[21], t.list) << "record " << t.record;
    EXPECT_EQ(w[22], t.nsub) << "record " << t.record;
  }
  EXPECT_EQ(rec(8)[0], 3) << "parent list: count word";
  EXPECT_EQ(rec(8)[1], 3);
  EXPECT_EQ(rec(8)[2], 5);
  EXPECT_EQ(rec(9)[0], 1);
  EXPECT_EQ(rec(9)[1], 2);
  EXPECT_EQ(rec(10)[0], 3);
  EXPECT_EQ(rec(10)[1], 1);

  // The closure of type 3 over the subelement lists, and a list longer than its room.
  std::array<Int, 10> out{};
  Int ncap = 10;
  const std::array<Int, 1> three{3};
  SUBL85(1, three, ncap, out, e);
  EXPECT_EQ(e, 0);
  EXPECT_EQ(std::vector<Int>(out.begin(), out.begin() + ncap), (std::vector<Int>{3, 1, 2}));
  out.fill(-1);
  ncap = 0;
  SUBL85(1, three, ncap, out, e);
  EXPECT_EQ(e, -71);
  EXPECT_EQ(out[0], -1) << "nothing written";
}

// The rebuild of a restarted pool for a changed hierarchy (NTOP85): top 5 held types 1, 2 and
// 3, of which 1 and 2 were reduced; now it holds 1, 6 and 3. Only the top's input interface
// file is there (the leaves were not generated again). The new pool takes the old one's place:
// type 1 keeps its reduction (state, running number, data set, process, directory), type 2 is
// gone, type 6 is new with a running number above every old one, and the top is to be reduced.
TEST_F(PoolCreation, RebuildOfAChangedHierarchyKeepsTheReductionsOfTheTypesNotGeneratedAgain) {
  auto top = [&](std::vector<int> leaves) {
    std::string body = record("IDENT", {2, 5, 1, 0}, false) + hierarch(1, 5, 2, 0, 0, {2, 3, 4});
    for (int k = 0; k < 3; ++k) body += hierarch(k + 2, leaves[std::size_t(k)], 1, 0, 1, {});
    for (int type : {5, leaves[0], leaves[1], leaves[2]}) body += record("HSUPSTAT", {double(type), 1000, 200, 60, 4});
    writeTop("T5.FEM", body);
  };
  putNamedInteger("PARCOM+DDSTOP", 5);
  top({1, 2, 3});
  const std::array<Int, 1> list{5};
  Int e = 9;
  SCED85("", 1, 1, 1, list, e);
  ASSERT_EQ(e, 0);
  ASSERT_EQ(rec(1)[kHeadIphis - 1], 7) << "types 1, 2, 3, 5 in records 3 to 6";
  const Int oldEnd = rec(1)[kHeadNrec - 1];
  Int highest = 0;
  for (Int r = 3; r <= 6; ++r) highest = std::max(highest, rec(r)[3]);
  for (Int r : {3, 4}) {  // types 1 and 2 reduced by process 1 of node 2 into directory 3
    auto w = rec(r);
    w[0] = 2;
    w[6] = 40 + r;
    w[7] = 2;
    w[8] = 1;
    w[9] = 3;
    w[10] = 2;
    WRPO01("W", r, 1, w.data());
  }
  const auto reducedOne = rec(3);
  top({1, 6, 3});
  NTOP85("", 1, 1, list, e);
  ASSERT_EQ(e, 0);
  const auto h = rec(1);
  EXPECT_EQ(h[kHeadIpsel - 1], 3);
  EXPECT_EQ(h[kHeadIphis - 1], 7);
  EXPECT_EQ(h[kHeadNrec - 1], oldEnd) << "the new pool of as many records, from record 1";
  std::vector<Int> types;
  for (Int r = 3; r <= 6; ++r) types.push_back(rec(r)[1]);
  EXPECT_EQ(types, (std::vector<Int>{1, 6, 3, 5}));
  const auto one = rec(3);
  for (const int k : {1, 4, 7, 8, 9, 10, 11}) EXPECT_EQ(one[k - 1], reducedOne[k - 1]) << "type 1, word " << k;
  EXPECT_EQ(rec(4)[0], 0) << "type 6 is to be reduced";
  EXPECT_GT(rec(4)[3], highest) << "type 6's running number follows every old one";
  EXPECT_EQ(rec(5)[0], 0) << "type 3 was not reduced";
  EXPECT_EQ(rec(6)[0], 0) << "the top, generated again, is to be reduced";
  EXPECT_EQ(rec(rec(6)[21])[0], 1) << "the top's subelement list as the new pool holds it";
  EXPECT_EQ(rec(rec(6)[21])[1], 6);
  for (Int r = oldEnd + 1; r <= 2 * oldEnd; ++r)
    for (Int w : rec(r)) ASSERT_EQ(w, 0) << "the new pool's image behind the pool is cleared: record " << r;
}

TEST_F(PoolCreation, TypeTableOfTheTopFileAndItsRefusals) {
  struct Case {
    const char* what;
    std::string body;  // "" writes no file
    Int ierr, ntyp;
    const char* line;
  } cases[] = {
      {"one superelement of level 1", record("IDENT", {1, 7, 1, 0}, false), 0, 1, nullptr},
      {"no HIERARCH at level 2", record("IDENT", {2, 7, 1, 0}, false), -3, 0,
       "     There exists no HIERARCH cards on the "},
      {"no file", "", -2, 0, "     There exists no TOP level superelement"},
      {"unknown transformation", hierarch(1, 7, 2, 0, 0, {2}) + hierarch(2, 3, 1, 4, 1, {}) +
                                     record("HSUPTRAN", {9, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}),
       -5, 0, " ERROR: No superelements with this TREF:      9"},
      {"unreadable number", "HIERARCH        x.0\n", -1, 0, "     Error from reading HIERARCH records"},
  };
  putNamedInteger("PARCOM+DDSTOP", 7);
  for (const auto& c : cases) {
    std::filesystem::remove(folder.path() / "T7.FEM");
    if (!c.body.empty()) writeTop("T7.FEM", c.body);
    std::vector<Int> q(1000, -1);
    Int ntyp = -1, ktyp = 0, kpos = 0, e = 9;
    OVER85("", 7, ntyp, ktyp, kpos, q, e);
    EXPECT_EQ(e, c.ierr) << c.what;
    EXPECT_EQ(ntyp, c.ntyp) << c.what;
    if (c.line != nullptr) {
      EXPECT_TRUE(has(7, c.line)) << c.what;
      EXPECT_TRUE(has(6, c.line)) << c.what << ": the reason on the print file too";
    }
    if (c.ierr == 0) {
      EXPECT_EQ(std::vector<Int>(q.begin(), q.begin() + 10),
                (std::vector<Int>{1, 13, 7, 1, 100, 1000, 200, 50, 0, 0}))
          << c.what << ": default statistics";
    }
  }
}

TEST_F(PoolCreation, MoreThan2000HierarchRecordsAreRefused) {
  for (int n : {2000, 2001}) {
    std::string body = hierarch(1, 7, 2, 0, 0, {});
    for (int i = 2; i <= n; ++i) body += hierarch(i, 8, 1, 0, 1, {});
    writeTop("T7.FEM", body);
    std::vector<Int> q(1000, 0);
    Int ntyp = 0, ktyp = 0, kpos = 0, e = 9;
    OVER85("", 7, ntyp, ktyp, kpos, q, e);
    EXPECT_EQ(e, n == 2000 ? 0 : -4) << n;
  }
  EXPECT_TRUE(has(7, " ERROR: MAX number of retracked superelements >   2000"));
}

// A rotation that is the identity gives code 0 unless the subelement's w7 is set; then -w4.
TEST_F(PoolCreation, TransformationCodesAndMemoryEstimate) {
  struct Case {
    double w7;
    std::vector<double> rotation;  // words 3 to 18 of HSUPTRAN
    Int code;
  } cases[] = {
      {0, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, 0},
      {3, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, -200},
      {0, {2, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, 200},
      {0, {0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, -200},
  };
  putNamedInteger("PARCOM+DDSTOP", 7);
  for (const auto& c : cases) {
    std::vector<double> tran = {4};
    tran.insert(tran.end(), c.rotation.begin(), c.rotation.end());
    writeTop("T7.FEM", hierarch(1, 7, 2, 0, 0, {2}) + hierarch(2, 3, 1, 4, 1, {}) +
                           record("HSUPSTAT", {7, 1000, 200, 50, 0}) +
                           record("HSUPSTAT", {3, 1000, 200, 50, 0, c.w7, 0, 0}) +
                           record("HSUPTRAN", tran));
    std::vector<Int> q(1000, 0);
    Int ntyp = 0, ktyp = 0, kpos = 0, e = 9;
    OVER85("", 7, ntyp, ktyp, kpos, q, e);
    ASSERT_EQ(e, 0);
    // Type 7's entry: 12 + 2 words, its one code last.
    EXPECT_EQ(q[std::size_t(kpos - 1 + 13)], c.code) << "w7 " << c.w7;
  }
  // MEMO85 by hand, MAXSUB 0: B = 200, C = 50, D = 1000: (150 + 50)1000 + 0.5(40,000 - 2,500)
  // + 1,000,000 = 1,218,750 words, 9.75 MB truncated to 9; a code of 1000 adds (1 + 1000)1000
  // words: 2,219,750 words, 17.758 MB, 17.
  const std::array<Int, 12> s{1000, 200, 50, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(MEMO85(s, {}, 0), 9);
  const std::array<Int, 1> code{1000};
  EXPECT_EQ(MEMO85(s, code, 1), 17);
  // MAXSUB 42 handed in, as the pool creation hands it: B = 242, C = 92, D = 1042:
  // (181.5 + 92)1042 + 0.5(58,564 - 8,464) + 1,000,000 = 1,310,037 words, 10.48 MB, 10.
  EXPECT_EQ(MEMO85(s, {}, 0, 42), 10);
}

// A top of level 2 (type 1) over types 2 and 3 of level 1, as OVER85 leaves the table; no
// processes named, so the lists start at record NTYP + 4 = 7.
TEST_F(PoolCreation, RecordsAreWrittenWholeAndARefusedCreationLeavesThePoolAsItWas) {
  const std::vector<Int> p = {1, 17, 29, 41};
  const std::vector<Int> e = {1, 2, 2, 1000, 200, 50, 0, 2, 2, 3, 0, 0, 0, 0, 0, 0,
                              2, 1, 1, 1000, 200, 50, 0, 0, 0, 0, 0, 0,
                              3, 1, 1, 1000, 200, 50, 0, 0, 0, 0, 0, 0};
  struct Case {
    const char* what;
    Int irec1, nwirec, workWords, status;
  } cases[] = {
      {"created at record 1", 1, 26, 1000, 0},
      {"records beyond the pool's end", kPoolRecords - 5, 26, 1000, -2},
      {"records narrower than a task record", 1, 20, 1000, -2},
      {"a work area too short for the task records", 1, 26, 40, -2},
  };
  constexpr Int kMark = -3;
  for (const auto& c : cases) {
    resetTaskPool();
    putNamedInteger("MAILBX1+NWIREC", c.nwirec);
    for (Int r : {Int(1), Int(5), Int(9), Int(10), kPoolRecords - 5, kPoolRecords})
      for (Int k = 1; k <= kPoolWords; ++k) shpool.word(r, k) = kMark;
    const auto before = shpool.words;
    std::vector<Int> work(std::size_t(c.workWords), 0);
    Int ierr = 9;
    CRPO85(c.irec1, 1, 3, p, e, work, ierr);
    EXPECT_EQ(ierr, c.status) << c.what;
    if (c.status != 0) {
      EXPECT_TRUE(shpool.words == before) << c.what << ": the pool changed";
      EXPECT_TRUE(has(7, "     Limitations on size of hierachy")) << c.what;
      continue;
    }
    // Records 3-5 the tasks in level order (2, 3, then the top), 6 the process table, 7 the
    // top's subelement list, 8 the empty record after the lists and 9 the one after it. The
    // estimates by hand for (B, E, A, T) = (1000, 200, 50, 0), B > 2E: F0 = 0.75 A^2 (B - 2A/3)
    // = 1,812,500, F = F0 + 2 (E (E (B/2 - E/3) + A (B - A/2) - AE/2) + AE/2) = 53,989,167,
    // so 54 MFLOP; the retracking 2 (BE + A (B - A/2)) = 497,500 is below 1 MFLOP: 1. Path
    // estimates: the top 54, each subelement 54 + 54.
    struct Expected {
      Int record;
      std::array<Int, 26> words;
    } expected[] = {
        {3, {0, 2, 1, 1, 54, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 108, 0, 0, 0, 1, 0, 0}},
        {4, {0, 3, 1, 3, 54, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 108, 0, 0, 0, 1, 0, 0}},
        {5, {0, 1, 2, 5, 54, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 54, 0, 7, 2, 1, 0, 0}},
        {6, {}},
        {7, {2, 3}},
        {8, {}},
        {9, {}},
    };
    for (const auto& x : expected) {
      std::array<Int, 26> got = rec(x.record);
      if (x.record >= 3 && x.record <= 5) got[5] = 0;  // the memory estimate: its own test
      EXPECT_EQ(got, x.words) << c.what << ": record " << x.record;
    }
    const std::array<Int, 15> head = {9, 26, 3, 6, 7, 9, -1, -1, -1, -1, 8, -1, -1, -2, -1};
    const std::array<Int, 26> first = rec(1);
    for (std::size_t k = 0; k < head.size(); ++k) EXPECT_EQ(first[k], head[k]) << "header word " << k + 1;
    for (std::size_t k = 15; k < 23; ++k) EXPECT_EQ(first[k], 0) << "header word " << k + 1;
    EXPECT_EQ(first[24], kPoolMarker);
    EXPECT_EQ(first[25], 2) << "the top's level";
    EXPECT_EQ(rec(10)[0], kMark) << "the record after the image stays";
  }
}

}  // namespace
}  // namespace pelmox::testing
