// The second pass of buckling (LBUC80) and stress stiffening (SSCA81) on hand-built status
// arrays: the structure's MCTR in array 59, a superelement's KCTR (array 60, MPLCD slot 60) with
// its eleven segments in array 60, and its second status array KCTR2 (MPAR word 23).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "superelement/buckling_passes.hpp"
#include "superelement_test_support.hpp"

namespace pelmox::testing {
namespace {

// Drives LBUC80 and SSCA81 on status arrays laid out by hand and compares the words they leave,
// their flags and the lines they print. The fixture makes KCTR as eleven triples of array, first
// word and length, each pointing at its own words in array 60, and registers a copy of the triples
// in MPLCD slot 60. A test then changes a few status words, runs one routine and reads the
// segments back through the same triples. Since the segment words live outside the triples, they
// can be altered without storing KCTR again, while a changed triple reaches the stored copy only
// through storeKctr().
constexpr Int kSuper = 1;
// Lengths of the eleven KCTR segments as data generation makes them.
constexpr std::array<Int, 11> kSegmentLengths = {4, 11, 14, 7, 4, 10, 4, 4, 4, 2, 1};

// Kept at namespace scope because the release hook is a plain function pointer and recordRelease
// has no fixture to write to; SetUp empties it for each test.
std::vector<Int> g_released;  // entries handed to the retrack release
void recordRelease(Int ip38) { g_released.push_back(ip38); }

class PassesFixture : public ElementTypeFixture {
 protected:
  Int arrayCount() const override { return 100; }

  void SetUp() override {
    ElementTypeFixture::SetUp();
    g_released.clear();
    secondPassRetrackRelease = &recordRelease;
    createElementType(kSuper, 1, 1, 2);
    // Gives array 56 its 208 words, so that word 208, which the request cases set, exists.
    IACD03(56, 208);
    kctr = makeKctr(kSegmentLengths);
    // MPAR word 31 carries the length of KCTR: 11 triples of 3 words are 33.
    setMparWord(kSuper, 31, 33);
    storeKctr();
  }
  void TearDown() override {
    // The hook outlives the fixture, so it is cleared here; otherwise later tests would still call
    // recordRelease.
    secondPassRetrackRelease = nullptr;
    ElementTypeFixture::TearDown();
  }

  // A KCTR whose segments of LENGTHS (0: none) are new zero words of array 60.
  static std::array<Int, 33> makeKctr(const std::array<Int, 11>& lengths) {
    // A length of 0 leaves the triple at 0, 0, 0, which stands for an absent segment.
    std::array<Int, 33> k{};
    for (std::size_t s = 0; s < 11; ++s) {
      if (lengths[s] == 0) continue;
      k[3 * s] = 60;
      k[3 * s + 1] = IACD03(60, lengths[s]);
      k[3 * s + 2] = lengths[s];
      setSegment(k.data() + 3 * s, std::vector<Int>(static_cast<std::size_t>(lengths[s]), 0));
    }
    return k;
  }
  static void setSegment(const Int* t, const std::vector<Int>& words) {
    // The transfer takes its position as a variable, so a copy goes in and the triple keeps its
    // first word.
    Int ip = t[1];
    NCDW01(t[0], ip, static_cast<Int>(words.size()), words.data());
  }
  static std::vector<Int> segment(const Int* t) {
    std::vector<Int> w(static_cast<std::size_t>(t[2]));
    Int ip = t[1];
    if (t[2] > 0) NCDR01(t[0], ip, t[2], w.data());
    return w;
  }
  // Segments are numbered from 1 here: segment 4 is the triple kctr[9] to kctr[11].
  std::vector<Int> segmentOf(int s) const { return segment(kctr.data() + 3 * (s - 1)); }
  // KCTR into array 60, named by MPLCD slot 60.
  void storeKctr() {
    const Int at = IACD03(60, 33);
    Int ip = at;
    NCDW01(60, ip, 33, kctr.data());
    setSlot(kSuper, 60, at);
  }

  std::array<Int, 33> kctr{};
};

// ---------------------------------------------------------------------------------------------

class BucklingPasses : public PassesFixture {};

TEST_F(BucklingPasses, RestoringModeInstallsTheSecondPassStatus) {
  struct Case {
    const char* what;
    bool buckling;
    Int ICALL, flag;
  };
  const Case cases[] = {{"LBUC80 restores", true, 1, 0},
                        {"SSCA81 restores", false, 4, 0},
                        {"LBUC80 with an unknown call", true, 3, -1},
                        {"SSCA81 with an unknown call", false, 1, -1}};
  for (const Case& c : cases) {
    g_released.clear();
    std::vector<Int> words(78);
    // Words 1 to 39 become -1 to -39 and words 40 to 78 become 139 to 177, so every word tells
    // which half it came from and a restore shows as 139 + k in word k + 1.
    for (Int k = 0; k < 78; ++k) words[static_cast<std::size_t>(k)] = k < 39 ? -(k + 1) : 100 + k;
    // Extends array 59 only by what it lacks to hold words 1 to 78; once the first case has done
    // so, the later ones reuse the same words.
    if (IACD03(59, 0) < 79) IACD03(59, 79 - IACD03(59, 0));
    Int ip = 1;
    NCDW01(59, ip, 78, words.data());
    Int ierr = 7;
    std::array<Int, 39> mctr{};
    if (c.buckling) LBUC80(kSuper, c.ICALL, kctr.data(), ierr);
    else SSCA81(kSuper, c.ICALL, 39, mctr.data(), 33, kctr.data(), ierr);
    EXPECT_EQ(ierr, c.flag) << c.what;
    std::vector<Int> now(39);
    ip = 1;
    NCDR01(59, ip, 39, now.data());
    const bool restored = c.flag == 0;
    for (Int k = 0; k < 39; ++k)
      EXPECT_EQ(now[static_cast<std::size_t>(k)], restored ? 139 + k : -(k + 1)) << c.what << " word " << k + 1;
    // A restoring call hands over exactly one entry, 1, and a refused call hands over none.
    EXPECT_EQ(g_released, restored ? std::vector<Int>{1} : std::vector<Int>{}) << c.what;
  }
  EXPECT_TRUE(anyEquals(iwLines(), " *** ERROR RETURN FROM SSCA81"));
}

TEST_F(BucklingPasses, SecondPassRequestsTheGeometricStiffness) {
  struct Case {
    const char* what;
    // entryWord1 goes to MPCD word 1, NIGRD to MPAR word 3 and word208 to array 56; together they
    // decide which requests are made, the last two fields serving the refusals.
    Int entryWord1, NIGRD, word208;
    Int allocationLength, kctrWords;
    Int flag;
    Int allocation7, merge10, reduction7;  // the status words afterwards
  };
  const Case cases[] = {
      {"a transformed superelement", -3, 2, 0, 7, 33, 0, 0, 0, 0},
      {"no parent, word 208 positive", 2, 0, 1, 7, 33, 0, 0, 0, 0},
      {"no parent", 2, 0, 0, 7, 33, 0, -1, -1, 0},
      {"reduced onto a parent", 2, 2, 1, 7, 33, 0, -1, -1, -1},
      {"an allocation segment of 6 words", 2, 2, 0, 6, 33, -3, 0, 0, 0},
      {"a KCTR that ends inside triple 4", 2, 2, 0, 7, 9, -3, 0, 0, 0},
  };
  for (const Case& c : cases) {
    // Each case gets fresh zero segments, so requests of the case before cannot be mistaken for
    // its own.
    auto lengths = kSegmentLengths;
    lengths[1] = c.allocationLength;
    kctr = makeKctr(lengths);
    setMpcdWord(kSuper, 1, c.entryWord1);
    setMparWord(kSuper, 3, c.NIGRD);
    setMparWord(kSuper, 31, c.kctrWords);
    putWord(56, 208, c.word208);
    // Print lines add up over the cases, so only those after this count are searched for the error
    // box.
    const auto before = iwLines().size();
    Int ierr = 0;
    LBUC80(kSuper, 2, kctr.data(), ierr);
    EXPECT_EQ(ierr, c.flag) << c.what;
    const auto alloc = segmentOf(2), merge = segmentOf(3), red = segmentOf(4);
    // The case with 6 allocation words has no seventh to read, and counts as 0.
    EXPECT_EQ(alloc.size() > 6 ? alloc[6] : 0, c.allocation7) << c.what;
    EXPECT_EQ(merge[9], c.merge10) << c.what;
    EXPECT_EQ(red[6], c.reduction7) << c.what;
    // Equal counts mean that each nonzero word is a -1, as the segments started out as zeros.
    for (const auto* seg : {&alloc, &merge, &red})
      EXPECT_EQ(std::count_if(seg->begin(), seg->end(), [](Int w) { return w != 0; }),
                std::count(seg->begin(), seg->end(), -1))
          << c.what << ": nothing but the requests is written";
    const auto lines = iwLines();
    const bool box = std::find(lines.begin() + static_cast<std::ptrdiff_t>(before), lines.end(),
                               " *** ERROR RETURN FROM LBUC80") != lines.end();
    EXPECT_EQ(box, c.flag < 0) << c.what;
  }
}

// ---------------------------------------------------------------------------------------------

class StressStiffeningPasses : public PassesFixture {
 protected:
  void SetUp() override {
    PassesFixture::SetUp();
    IACD03(59, 200);
    structureWord = 150;
    // Triple 12 of MCTR (words 34 to 36) names two words of array 59 starting at word 150; the
    // first of them tells the passes apart, 1 for the second and -1 for the first.
    mctr[33] = 59, mctr[34] = structureWord, mctr[35] = 2;
    setStructureWord(1);
    // Segment 10 starts with -1, the request for stress stiffening, which a completed second pass
    // turns into 1.
    setSegment(kctr.data() + 27, {-1, 0});
  }
  void setStructureWord(Int v) { putWord(59, structureWord, v); }
  // KCTR2 with segments of LENGTHS and the given words; its first word in MPAR word 23.
  std::array<Int, 33> storeKctr2(const std::array<Int, 11>& lengths,
                                 const std::vector<std::pair<int, std::vector<Int>>>& words) {
    auto k2 = makeKctr(lengths);
    // The words go into the segments of KCTR2 and leave those of KCTR alone, even where the
    // segment number is the same.
    for (const auto& [s, w] : words) setSegment(k2.data() + 3 * (s - 1), w);
    const Int at = IACD03(60, 33);
    Int ip = at;
    NCDW01(60, ip, 33, k2.data());
    setMparWord(kSuper, 23, at);
    return k2;
  }
  Int run() {
    Int ierr = 0;
    SSCA81(kSuper, 2, 39, mctr.data(), 33, kctr.data(), ierr);
    return ierr;
  }

  std::array<Int, 39> mctr{};
  Int structureWord = 0;
};

TEST_F(StressStiffeningPasses, FirstPassChangesNothing) {
  // KCTR2 does hold requests here, so the unchanged segment 4 shows that the pass, not a lack of
  // requests, stops the copying.
  storeKctr2(kSegmentLengths, {{4, {-1, -1, 0, -1, 0, 0, 0}}});
  setStructureWord(-1);
  const auto before = kctr;
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(kctr, before);
  EXPECT_EQ(segmentOf(10), (std::vector<Int>{-1, 0}));
  EXPECT_EQ(segmentOf(4), std::vector<Int>(7, 0));
}

TEST_F(StressStiffeningPasses, SecondPassCopiesTheRequestsOfKctr2) {
  auto lengths = kSegmentLengths;
  lengths[10] = 0;  // no hydrodynamic-mass segment in KCTR ...
  kctr = makeKctr(lengths);
  // The new KCTR has new segments, so the request made in SetUp has to be written again.
  setSegment(kctr.data() + 27, {-1, 0});
  setSegment(kctr.data() + 9, {1, 2, 3, 4, 5, 6, 7});
  // Slot 60 still names the triples from SetUp; storing again makes it name the ones with the
  // empty triple 11.
  storeKctr();
  // Word 4 of segment 4 is 9 in KCTR2 but stays 4 in KCTR, as only negative words are taken over;
  // word 1 goes from 1 to -1.
  storeKctr2(kSegmentLengths, {{4, {-1, 0, -1, 9, 0, 0, -1}}, {11, {-1}}});  // ... KCTR2 has one
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(segmentOf(10), (std::vector<Int>{1, 0})) << "the pre-stress is marked applied";
  EXPECT_EQ(segmentOf(4), (std::vector<Int>{-1, 2, -1, 4, 5, 6, -1}))
      << "negative words copied, positive words kept";
  EXPECT_EQ(kctr[30], 62);
  EXPECT_EQ(kctr[32], 1);
  EXPECT_EQ(segmentOf(11), (std::vector<Int>{-1})) << "the new segment in array 62";
  std::vector<Int> stored(33);
  Int ip = slotOf(kSuper, 60);
  NCDR01(60, ip, 33, stored.data());
  EXPECT_TRUE(std::equal(stored.begin(), stored.end(), kctr.begin())) << "KCTR written back";
}

TEST_F(StressStiffeningPasses, SegmentsOfDifferentLengthsAreRefused) {
  auto lengths = kSegmentLengths;
  // Segment 4 has 6 words in KCTR2 against 7 in KCTR.
  lengths[3] = 6;
  storeKctr2(lengths, {});
  EXPECT_EQ(run(), -5);
  EXPECT_TRUE(anyEquals(iwLines(), " *** ERROR RETURN FROM SSCA81"));
}

TEST_F(StressStiffeningPasses, FirstPassMatricesAreReleasedExceptThoseStillRead) {
  struct Case {
    Int slot;
    bool keptAlways, keptForStatics;
  };
  // Slot 104, for example, is released when mctr[5] is 0 and kept when it is 3, whereas 103 is
  // kept and 105 released in both rounds.
  const Case slots[] = {{103, true, true},   {104, false, true},  {105, false, false},
                        {127, true, true},   {136, false, false}, {162, false, true},
                        {170, true, true},   {220, true, true},   {225, true, true},
                        {226, false, true},  {230, false, false}};
  for (const Int statics : {0, 3}) {
    SCOPED_TRACE(statics ? "a static solution follows" : "no static solution follows");
    mctr[5] = statics;
    // The round before has marked the request as applied, so it is made anew.
    setSegment(kctr.data() + 27, {-1, 0});
    storeKctr2(kSegmentLengths, {});
    for (const Case& c : slots) setSlot(kSuper, c.slot, writeSupermatrix(4, {1, 3}, {}, spdMatrix(2, 1)));
    setMpcdWord(kSuper, 6, writeSupermatrix(4, {1, 3}, {}, spdMatrix(2, 2)));
    setMpcdWord(kSuper, 7, IACD03(kMdi, 0) + 50);  // names no matrix: its release fails
    setMpcdWord(kSuper, 12, writeSupermatrix(4, {1, 3}, {}, spdMatrix(2, 3)));
    const auto before = iwLines().size();
    EXPECT_EQ(run(), 0);
    const auto all = iwLines();
    const std::vector<std::string> lines(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
    // Word 7 is cleared as well, although its release fails; the failure is only printed and the
    // run still returns 0.
    for (Int w : {6, 7, 12}) EXPECT_EQ(mpcdWordOf(kSuper, w), 0) << "entry word " << w;
    EXPECT_TRUE(anyEquals(lines, "     Release of matrix no.        7 in MPCD failed."));
    EXPECT_TRUE(anyEquals(lines, " STRESS STIFFENING ACCOUNTED FOR"));
    for (const Case& c : slots) {
      const bool kept = c.keptAlways || (statics > 0 && c.keptForStatics);
      EXPECT_EQ(slotOf(kSuper, c.slot) != 0, kept) << "slot " << c.slot;
      const std::string line =
          "     MATRIX " + std::to_string(c.slot) + " IN MPLCD HAS BEEN RELEASED BY SSCA81";
      EXPECT_EQ(anyEquals(lines, line), !kept) << "slot " << c.slot;
      // Empties the slots that were kept, so that the next round starts from none.
      setSlot(kSuper, c.slot, 0);
    }
  }
}

TEST_F(StressStiffeningPasses, NoStressStiffeningSegmentIsAnError) {
  // Word 30 is the length in triple 10; with 0 there the stress-stiffening segment counts as
  // absent, though its array and first word remain.
  kctr[29] = 0;
  EXPECT_EQ(run(), -3);
  EXPECT_TRUE(anyEquals(iwLines(), " *** ERROR RETURN FROM SSCA81"));
}

}  // namespace
}  // namespace pelmox::testing
