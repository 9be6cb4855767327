// The element loop's lookup caches: node records and command values served while the caches are
// on must be exactly what the data handling system and CARF80 give with them off (the same
// flags, words and printed lines), also for nodes whose cache lines collide, at the end of the
// group, outside it and after a failure. Constant control words are read once while the caches
// are on, and only clean untraced reads are kept.
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "control/command_lookups.hpp"
#include "datahandling/control_data.hpp"
#include "elements/control_words.hpp"
#include "elements/loop_constant_words.hpp"
#include "elements/loop_lookup_caches.hpp"
#include "loads/load_record_walk.hpp"
#include "loads/loads_fixture.hpp"

namespace pelmox::testing {
namespace {

class LoopLookupCaches : public LoadsTest {
 protected:
  void TearDown() override {
    resetLoopLookupCaches(false);
    LoadsTest::TearDown();
  }
  // Node K at (K, 2K + 0.5, -K/3).
  static std::array<Real, 3> point(Int k) { return {Real(k), 2.0 * k + 0.5, -Real(k) / 3.0}; }
};

TEST_F(LoopLookupCaches, NodeRecordsAreTheGroupsWords) {
  ASSERT_EQ(readCommands("Z\n"), 0);
  makeSuperelement({3}, 1);
  // Lines of 16 nodes, so the group ends in a part line; node 5 and node 5 + 16 * 1024 share a
  // line of the cache.
  const Int count = kNodesPerLine * kNodeLines + 21;
  std::vector<std::vector<Real>> records;
  for (Int k = 1; k <= count; ++k) {
    const auto p = point(k);
    records.push_back({Real(k), p[0], p[1], p[2]});
  }
  const GroupEntry g = addGroup(grp::GCOORD, records);
  const std::array<Int, 3> gcoord = {g.file, g.address, g.words};
  ASSERT_EQ(g.words, 5 * count);
  const Int far = 5 + kNodesPerLine * kNodeLines;
  const struct {
    Int node, result;
  } cases[] = {{1, 0},  {2, 0},   {16, 0},         {17, 0},       {5, 0},    {far, 0},
               {5, 0},  {far, 0}, {count - 21, 0}, {count, 0},    {count - 1, 0},
               {count + 1, 1},    {0, 1},          {-3, 1},       {1, 0}};
  const LoopLookupCacheScope on;
  for (const auto& c : cases) {
    std::array<Real, 5> cached{}, direct{};
    EXPECT_EQ(elementNodeRecord(gcoord, c.node, cached), c.result) << "node " << c.node;
    loopLookupCaches.on = false;
    EXPECT_EQ(elementNodeRecord(gcoord, c.node, direct), c.result) << "node " << c.node;
    loopLookupCaches.on = true;
    EXPECT_EQ(cached, direct) << "node " << c.node;
    if (c.result == 0) {
      const auto p = point(c.node);
      const std::array<Real, 5> truth = {4.0, Real(c.node), p[0], p[1], p[2]};
      EXPECT_EQ(cached, truth) << "node " << c.node;
    }
  }
  EXPECT_EQ(safe.IERR(), 0);
}

TEST_F(LoopLookupCaches, AnotherGroupAndAFailedReadAreNotServedFromKeptLines) {
  ASSERT_EQ(readCommands("Z\n"), 0);
  makeSuperelement({3}, 1);
  std::vector<std::vector<Real>> first, second;
  for (Int k = 1; k <= 40; ++k) {
    const auto p = point(k);
    first.push_back({Real(k), p[0], p[1], p[2]});
    second.push_back({Real(k), -p[0], p[2], 7.0});
  }
  const GroupEntry a = addGroup(grp::GCOORD, first), b = addGroup(grp::GCOORD, second);
  const std::array<Int, 3> ga = {a.file, a.address, a.words}, gb = {b.file, b.address, b.words};
  const LoopLookupCacheScope on;
  std::array<Real, 5> rec{};
  ASSERT_EQ(elementNodeRecord(ga, 3, rec), 0);
  EXPECT_EQ(rec[2], 3.0);
  ASSERT_EQ(elementNodeRecord(gb, 3, rec), 0);
  EXPECT_EQ(rec[2], -3.0);
  EXPECT_EQ(rec[4], 7.0);
  ASSERT_EQ(elementNodeRecord(ga, 4, rec), 0);
  EXPECT_EQ(rec[2], 4.0);
  // A data handling system that has failed reads nothing, kept lines or not.
  safe.IERR() = -1;
  std::array<Real, 5> cached{}, direct{};
  EXPECT_EQ(elementNodeRecord(ga, 4, cached), -1);
  EXPECT_EQ(nodeCoordinateRecord(ga, 4, direct), -1);
  EXPECT_EQ(cached, direct);
  safe.IERR() = 0;
}

TEST_F(LoopLookupCaches, SuperelementWordsAreTheControlDataWords) {
  ASSERT_EQ(readCommands("Z\n"), 0);
  makeSuperelement({3, 3}, 1);
  addCoordinates({{0, 0, 0}, {1, 0, 0}});
  bool failed = false;
  const Int ipmplc = elements::readControlWord(11, 14 * (IELT - 1) + 13, failed);
  const Int ip57 = elements::readControlWord(12, ipmplc + 56, failed);
  const std::array<Int, 3> gcoord = {elements::readControlWord(57, ip57 + 15, failed),
                                     elements::readControlWord(57, ip57 + 16, failed),
                                     elements::readControlWord(57, ip57 + 17, failed)};
  const Int ip14 = elements::readControlWord(12, ipmplc + 13, failed);
  ASSERT_FALSE(failed);
  ASSERT_GT(ipmplc, 0);
  ASSERT_GT(gcoord[1], 0);
  auto check = [&](const char* when) {
    bool f = false;
    const SuperelementWords w = superelementWords(IELT, f);
    EXPECT_FALSE(f) << when;
    EXPECT_EQ(w.ipmplc, ipmplc) << when;
    EXPECT_EQ(w.ip14, ip14) << when;
    EXPECT_EQ(w.ip57, ip57) << when;
    EXPECT_EQ(w.gcoord, gcoord) << when;
  };
  check("off");
  {
    const LoopLookupCacheScope on;
    check("first");
    check("kept");
    // A caller that failed before gets zeros, as every read after a failure gives.
    bool f = true;
    const SuperelementWords w = superelementWords(IELT, f);
    EXPECT_TRUE(f);
    EXPECT_EQ(w.ipmplc, 0);
    EXPECT_EQ(w.gcoord, (std::array<Int, 3>{0, 0, 0}));
  }
  EXPECT_EQ(loopLookupCaches.wordsOf, 0);
  check("off again");
}

// Element-table numbers read from windows of array 14 are the array's words: in order, across
// a window's end, backwards, at the array's last word; a word past the array fails as the
// direct read fails, and a caller that failed before gets 0.
TEST_F(LoopLookupCaches, ElementTableNumbersAreTheArraysWords) {
  ASSERT_EQ(readCommands("Z\n"), 0);
  makeSuperelement({3}, 1);
  constexpr Int kWords = 700;  // more than one window of 512
  const Int ip14 = IACD03(14, kWords);
  std::vector<Int> table(kWords);
  for (Int k = 0; k < kWords; ++k) table[static_cast<std::size_t>(k)] = 5000 + 3 * k;
  Int p = ip14;
  NCDW01(14, p, kWords, table.data());
  ASSERT_EQ(safe.IERR(), 0);
  const Int lastIse = controlDataLength(14) - ip14 + 1;
  ASSERT_GE(lastIse, kWords);
  const LoopLookupCacheScope on;
  for (const Int ise : {Int{1}, Int{2}, Int{512}, Int{513}, Int{600}, Int{3}, kWords}) {
    bool failed = false;
    EXPECT_EQ(elementTableNumber(ip14, ise, failed), 5000 + 3 * (ise - 1)) << "ISE " << ise;
    EXPECT_FALSE(failed) << "ISE " << ise;
  }
  bool failed = false;
  EXPECT_EQ(elementTableNumber(ip14, lastIse + 1, failed), 0);
  EXPECT_TRUE(failed);
  EXPECT_LT(safe.IERR(), 0);
  const Int kept = safe.IERR();
  safe.IERR() = 0;
  failed = false;
  elements::readControlWord(14, ip14 + lastIse, failed);
  EXPECT_TRUE(failed);
  EXPECT_EQ(safe.IERR(), kept) << "the direct read's flag";
  safe.IERR() = 0;
  failed = true;
  EXPECT_EQ(elementTableNumber(ip14, 2, failed), 0) << "after an earlier failure";
}

// Derived values are served only while the caches are on, for the value and superelement they
// were kept under, never with an element trace on, and a new scope starts without them.
TEST_F(LoopLookupCaches, DerivedValuesAreKeptPerSuperelementWhileOn) {
  Real v = -1.0;
  keepDerivedValue(DerivedValue::diagonalRatioLimit, 1, 6.5);
  EXPECT_FALSE(keptDerivedValue(DerivedValue::diagonalRatioLimit, 1, v)) << "caches off";
  {
    const LoopLookupCacheScope on;
    keepDerivedValue(DerivedValue::diagonalRatioLimit, 1, 6.5);
    keepDerivedValue(DerivedValue::jacobianRatioLimit, 2, 3.0);
    const struct {
      DerivedValue what;
      Int ielt;
      bool kept;
      Real value;
    } cases[] = {{DerivedValue::diagonalRatioLimit, 1, true, 6.5},
                 {DerivedValue::jacobianRatioLimit, 2, true, 3.0},
                 {DerivedValue::jacobianRatioLimit, 1, false, -1.0},
                 {DerivedValue::diagonalRatioLimit, 2, false, -1.0}};
    for (const auto& c : cases) {
      v = -1.0;
      EXPECT_EQ(keptDerivedValue(c.what, c.ielt, v), c.kept) << "superelement " << c.ielt;
      EXPECT_EQ(v, c.value) << "superelement " << c.ielt;
    }
    safe.IPSW08() = 1;
    EXPECT_FALSE(keptDerivedValue(DerivedValue::diagonalRatioLimit, 1, v)) << "element trace on";
    keepDerivedValue(DerivedValue::diagonalRatioLimit, 3, 9.0);
    safe.IPSW08() = 0;
    EXPECT_FALSE(keptDerivedValue(DerivedValue::diagonalRatioLimit, 3, v)) << "kept under a trace";
  }
  const LoopLookupCacheScope again;
  EXPECT_FALSE(keptDerivedValue(DerivedValue::diagonalRatioLimit, 1, v)) << "a new scope";
}

TEST_F(LoopLookupCaches, ConstantWordsAreReadOnceWhileOn) {
  ASSERT_EQ(readCommands("Z\n"), 0);
  makeSuperelement({3, 3}, 1);
  // All 250 words of the superelement's MPLCD block, more than share the kept slots evenly.
  constexpr Int kWords = 250;
  auto fill = [&](Int add) {
    for (Int k = 0; k < kWords; ++k) {
      Int at = E + k;
      SCDW00(12, at, 1000 + k + add);
    }
  };
  fill(0);
  ASSERT_EQ(safe.IERR(), 0);
  {
    const LoopLookupCacheScope on;
    // Words that share a slot each answer with their own value, read forwards and backwards.
    for (int pass = 0; pass < 2; ++pass)
      for (Int i = 0; i < kWords; ++i) {
        const Int k = pass == 0 ? i : kWords - 1 - i;
        EXPECT_EQ(loopConstantWord(12, E + k), 1000 + k) << "word " << k << " pass " << pass;
      }
  }
  {
    const LoopLookupCacheScope on;
    EXPECT_EQ(loopConstantWord(12, E + 13), 1013);
    EXPECT_EQ(loopConstantWord(12, E + 14), 1014);
    fill(50);
    // Kept: the words read before the change answer as before.
    EXPECT_EQ(loopConstantWord(12, E + 13), 1013);
    // With the control-data trace on every call reads.
    safe.IPSWCD() = 1;
    EXPECT_EQ(loopConstantWord(12, E + 14), 1064);
    safe.IPSWCD() = 0;
    EXPECT_EQ(loopConstantWord(12, E + 14), 1014);
    // A read past the array's words fails and keeps nothing; after a failure every call reads 0.
    EXPECT_EQ(loopConstantWord(12, E + kWords), 0);
    EXPECT_LT(safe.IERR(), 0);
    EXPECT_EQ(loopConstantWord(12, E + 13), 0);
    safe.IERR() = 0;
    Int w = E + kWords;
    SCDW00(12, w, 77);
    EXPECT_EQ(loopConstantWord(12, E + kWords), 77);
  }
  // Off: every call reads; a new scope starts empty.
  fill(90);
  EXPECT_EQ(loopConstantWord(12, E + 13), 1103);
  const LoopLookupCacheScope again;
  EXPECT_EQ(loopConstantWord(12, E + 13), 1103);
  EXPECT_EQ(safe.IERR(), 0);
}

TEST_F(LoopLookupCaches, CommandValuesAnswerAsTheLookupDoes) {
  // The same calls with the caches off and on: values, flags and the lines written agree; only
  // clean answers without a trace are kept.
  struct Call {
    Int ielt, field;
  };
  const std::vector<Call> calls = {{1, 2}, {1, 2}, {0, 3}, {1, 3}, {0, 3}, {1, 2}, {0, 2}, {1, 9}};
  const struct {
    const char* name;
    std::string input;
    Int trace;
    bool kept;
    Real ownField2;  // the answer to the first call
  } cases[] = {
      {"no ELCH", "Z\n", 0, true, 0.0},
      {"own and global", card("ELCH", {0, 0, 9.5}) + card("IDTY", {1}) + card("ELCH", {0, 6.0}) +
                             card("IDTY", {0}) + "Z\n",
       0, true, 6.0},
      {"short own card", card("IDTY", {1}) + card("ELCH", {0, 6.0}) + card("IDTY", {0}) + "Z\n", 0,
       true, 6.0},
      {"traced", card("ELCH", {0, 3.5, 9.5}) + "Z\n", 4, false, 0.0},
  };
  for (const auto& c : cases) {
    resetAll();
    SetUp();
    ASSERT_EQ(readCommands(c.input), 0) << c.name;
    makeSuperelement({3}, 1);
    Int f = 0;
    SCMP82(E, 1, f);
    ASSERT_EQ(f, 0) << c.name;
    safe.IPSW08() = c.trace;
    auto run = [&](bool on, std::vector<std::pair<Real, Int>>& answers) {
      const auto before = maintenanceLines().size();
      resetLoopLookupCaches(on);
      for (const Call& k : calls) {
        Real v = -1.0;
        Int e = 99;
        elementCommandValue("ELCH", k.ielt, k.field, v, e);
        answers.push_back({v, e});
      }
      const auto lines = maintenanceLines();
      return std::vector<std::string>(lines.begin() + static_cast<std::ptrdiff_t>(before), lines.end());
    };
    std::vector<std::pair<Real, Int>> off, on;
    const auto offLines = run(false, off);
    const auto onLines = run(true, on);
    EXPECT_EQ(on, off) << c.name;
    EXPECT_EQ(off.front().first, c.ownField2) << c.name;
    EXPECT_EQ(onLines, offLines) << c.name;
    EXPECT_EQ(!loopLookupCaches.values.empty(), c.kept) << c.name;
    for (const auto& v : loopLookupCaches.values) {
      Real direct = 0.0;
      Int e = 0;
      CARF80("ELCH", v.ielt, v.field, direct, e);
      EXPECT_EQ(e, 0) << c.name;
      EXPECT_EQ(v.value, direct) << c.name;
      // Another name with the same superelement and field is not served the kept value.
      Real other = -1.0, direct2 = -1.0;
      Int e1 = 99, e2 = 99;
      elementCommandValue("ELCX", v.ielt, v.field, other, e1);
      CARF80("ELCX", v.ielt, v.field, direct2, e2);
      EXPECT_EQ(std::make_pair(other, e1), std::make_pair(direct2, e2)) << c.name;
    }
    resetLoopLookupCaches(false);
    safe.IPSW08() = 0;
  }
}

}  // namespace
}  // namespace pelmox::testing
