// Time-domain case data: the getters against a hand-written block of two load histories (every
// keyword, unknown keywords, history numbers outside the table), the result arrays of ALLX67
// (row templates, retracking record), the load matrix of ALOA67 against a dense product, and the
// partitions of ALLA67's solution matrix.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "solution/dynamic_case_fixture.hpp"
#include "solution/dynamic/time_case_data.hpp"

namespace pelmox::testing {
namespace {

// Builds a small superelement and a block of load histories, then compares the words, pointers and
// partitions that the time-case routines return with values worked out by hand. Except in the
// partition test, timeCase stores the histories and yields the key that the getters and allocators
// take. Matrices reach the allocators through numbered MPLCD words filled with setSlot. Many
// outputs and flags start at values a correct call would not leave, such as 9 or -7, so an
// argument that was never written shows up. Refusals come back in ierr, and several tests check
// that the shared flag safe.IERR() stays 0.
class TimeCaseData : public DynamicCaseFixture {
 protected:
  // Two histories whose words are all different: history h has word t = 100 h + t.
  Int twoHistories() {
    std::vector<History> hs(2);
    for (Int h = 1; h <= 2; ++h) {
      History& r = hs[static_cast<std::size_t>(h - 1)];
      const Int b = 100 * h;
      // The list follows the member order of History: ten single words, then three triples. Word
      // 11 is skipped, so the triples start at 12, 15 and 18; for history 2 the TILO triple is
      // 212, 213, 214.
      r = {b + 1, b + 2, b + 3, b + 4, b + 5, b + 6, b + 7, b + 8, b + 9, b + 10,
           {b + 12, b + 13, b + 14}, {b + 15, b + 16, b + 17}, {b + 18, b + 19, b + 20}};
    }
    return timeCase(hs);
  }
};

TEST_F(TimeCaseData, GettersHandOutTheWordOfEachKeyword) {
  makeSuperelement({3}, 2);
  const Int key = twoHistories();
  Int KEY = 0, ierr = 9;
  GKEY67(IELT, KEY, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(KEY, key);
  struct Case {
    const char* keyword;
    Int word;  // record word of history 2 (GETA67: the first of three)
  };
  // Only the first entry spells out Case, because the element type of the braced list is deduced
  // from it. History 2 is queried so that a getter that ignored the history number would return
  // 100 + word instead of 200 + word.
  for (const Case c : {Case{"IDNR", 1}, {"INCO", 2}, {"IRES", 3}, {"NRES", 4}, {"PDVA", 5}}) {
    Int ipar = -1;
    GETH67(c.keyword, KEY, 2, ipar, ierr);
    EXPECT_EQ(ierr, 0) << c.keyword;
    EXPECT_EQ(ipar, 200 + c.word) << "GETH67 " << c.keyword;
  }
  // TILO and TOUT are keywords of both GETL67 and GETA67 but lead to different words: TILO gives
  // word 6 here and the triple from word 12 there.
  for (const Case c : {Case{"TILO", 6}, {"TOUT", 7}, {"RETR", 8}, {"LOHI", 9}, {"HELP", 10}}) {
    Int ip = -1;
    GETL67(c.keyword, KEY, 2, ip, ierr);
    EXPECT_EQ(ierr, 0) << c.keyword;
    EXPECT_EQ(ip, 200 + c.word) << "GETL67 " << c.keyword;
  }
  for (const Case c : {Case{"TILO", 12}, {"TOUT", 15}, {"SONO", 18}}) {
    Int f = -1, p = -1, n = -1;
    GETA67(c.keyword, KEY, 2, f, p, n, ierr);
    EXPECT_EQ(ierr, 0) << c.keyword;
    EXPECT_EQ((std::vector<Int>{f, p, n}), (std::vector<Int>{200 + c.word, 201 + c.word,
                                                              202 + c.word}))
        << "GETA67 " << c.keyword;
  }
  Int ipar = -1;
  GETM67("NRES", KEY, ipar, ierr);
  // Word 4 is NRES, so the histories hold 104 and 204 and the total is 308. GETM67 takes no
  // history number, as it answers for the whole table.
  EXPECT_EQ(ipar, 104 + 204) << "the sum of the histories' result cases";
  GETM67("NLOH", KEY, ipar, ierr);
  EXPECT_EQ(ipar, 2);
  EXPECT_EQ(ierr, 0);
}

TEST_F(TimeCaseData, KeywordsOfAnotherGetterAreRefusedWithAZeroResult) {
  makeSuperelement({3}, 2);
  const Int KEY = twoHistories();
  struct Case {
    const char* getter;
    const char* keyword;
  };
  // Besides the unknown XXXX, the list uses keywords that are valid elsewhere: IRES and IDNR
  // belong to GETH67, TILO to GETL67 and GETA67, SONO to GETA67, HELP to GETL67. Each getter must
  // therefore check against its own set.
  for (const Case c : {Case{"GETM67", "XXXX"}, {"GETM67", "IRES"}, {"GETH67", "XXXX"},
                       {"GETH67", "TILO"}, {"GETL67", "IDNR"}, {"GETL67", "SONO"},
                       {"GETA67", "HELP"}, {"GETA67", "XXXX"}}) {
    const std::string name = std::string(c.getter) + " " + c.keyword;
    Int out = -7, ierr = 0;
    const std::string g = c.getter;
    if (g == "GETM67") GETM67(c.keyword, KEY, out, ierr);
    if (g == "GETH67") GETH67(c.keyword, KEY, 1, out, ierr);
    if (g == "GETL67") GETL67(c.keyword, KEY, 1, out, ierr);
    // GETA67 has three outputs, and all of them must be zeroed on refusal; the first goes through
    // out and is checked with the other getters below.
    if (g == "GETA67") {
      Int p = -7, n = -7;
      GETA67(c.keyword, KEY, 1, out, p, n, ierr);
      EXPECT_EQ(p, 0) << name;
      EXPECT_EQ(n, 0) << name;
    }
    EXPECT_EQ(ierr, -4) << name;
    EXPECT_EQ(out, 0) << name;
    EXPECT_TRUE(messageHas(" *** ERROR RETURN FROM " + g)) << name;
  }
  EXPECT_TRUE(messageHas("     ERROR FLAG =   -4"));
  EXPECT_EQ(safe.IERR(), 0);
}

TEST_F(TimeCaseData, HistoryNumbersOutsideTheTableAreRefusedBeforeTheRecordIsRead) {
  makeSuperelement({3}, 2);
  // One history at the very end of array 78: the record of history 2 lies beyond the written
  // words, so reading it would be a data-handling failure rather than -3.
  History h;
  h.IDNR = 5;
  const Int KEY = timeCase({h});
  // With one history only 1 is valid, so 2 tests the upper bound and 0 and -1 the lower one.
  for (const Int ILOHI : {2, 0, -1}) {
    const std::string at = "ILOHI " + std::to_string(ILOHI);
    Int out = -7, ierr = 0, p = 0, n = 0;
    GETH67("IDNR", KEY, ILOHI, out, ierr);
    EXPECT_EQ(ierr, -3) << "GETH67 " << at;
    EXPECT_EQ(out, 0) << at;
    GETL67("TILO", KEY, ILOHI, out, ierr);
    EXPECT_EQ(ierr, -3) << "GETL67 " << at;
    GETA67("SONO", KEY, ILOHI, out, p, n, ierr);
    EXPECT_EQ(ierr, -3) << "GETA67 " << at;
    EXPECT_EQ(safe.IERR(), 0) << at << ": nothing beyond the header was read";
  }
  Int out = 0, ierr = 0;
  // The same key with a valid number still gives the stored 5, so the refusals above come from the
  // history number and not from a bad block.
  GETH67("IDNR", KEY, 1, out, ierr);
  EXPECT_EQ(out, 5);
}

TEST_F(TimeCaseData, ResultArraysTakeTheirRowsFromTheFirstTemplatePresent) {
  struct Case {
    const char* name;
    Int slot;  // the MPLCD word that holds the only template (0: none)
  };
  for (const Case c : {Case{"load matrix", 145}, {"eigenvectors", 136}, {"mass", 150},
                       {"none", 0}}) {
    // Every case needs a clean start: the case without a template must not find one that an
    // earlier case put in a slot.
    fresh();
    makeSuperelement({5}, 3);
    History h;
    h.NRES = 7;
    const Int KEY = timeCase({h});
    // The templates differ in their row partitions, so that the one used shows.
    const Int r145 = matrix(5, 3, std::vector<Real>(15, 1.0), 2);
    // Five rows split by at most 2, 3 or 4 start at {1,3,5,6}, {1,4,6} and {1,5,6}. All three
    // matrices exist in every case, but at most one is named by a slot.
    const Int r136 = matrix(5, 2, std::vector<Real>(10, 1.0), 3);
    const Int r150 = matrix(5, 5, std::vector<Real>(25, 1.0), 4);
    if (c.slot == 145) setSlot(145, r145);
    if (c.slot == 136) setSlot(136, r136);
    if (c.slot == 150) setSlot(150, r150);
    Int IPXRET[3] = {-1, -1, -1}, IPLSTA = -1, ierr = 9;
    ALLX67(IELT, KEY, IPXRET, IPLSTA, ierr);
    if (c.slot == 0) {
      EXPECT_EQ(ierr, -3) << c.name;
      EXPECT_TRUE(messageHas(" *** ERROR RETURN FROM ALLX67")) << c.name;
      continue;
    }
    ASSERT_EQ(ierr, 0) << c.name;
    const Int tmpl = c.slot == 145 ? r145 : c.slot == 136 ? r136 : r150;
    for (Int k = 0; k < 3; ++k) {
      const std::string at = std::string(c.name) + ", IPXRET(" + std::to_string(k + 1) + ")";
      ASSERT_GT(IPXRET[k], 0) << at;
      // The three result pointers are also stored in MPLCD words 142 to 144, in the order of
      // IPXRET.
      EXPECT_EQ(slot(142 + k), IPXRET[k]) << at << " in MPLCD word " << 142 + k;
      EXPECT_EQ(starts(IPXRET[k], false), starts(tmpl, false)) << at;
      EXPECT_EQ(starts(IPXRET[k], true), (std::vector<Int>{1, 8})) << at << ": NRES columns";
    }
    EXPECT_EQ(IPLSTA, 0) << c.name << ": no retracking record";
  }
}

TEST_F(TimeCaseData, RetrackingRecordHoldsTheLoadCombinationArray) {
  struct Case {
    const char* name;
    bool histories;
    bool realTemplate;  // a real matrix in MPLCD word 102
  };
  for (const Case c : {Case{"columns of the load matrix", true, false},
                       {"columns of word 102", true, true},
                       {"no load histories", false, false}}) {
    fresh();
    makeSuperelement({4}, 3);
    // The record must exist before ALLX67 runs, which writes the pointer of the load combination
    // array into its second word, or 0 when there are no histories.
    const Int W = retrackingRecord(5);
    History h;
    h.NRES = 3;
    const Int KEY = c.histories ? timeCase({h}) : timeCase({});
    setSlot(145, matrix(4, 3, std::vector<Real>(12, 1.0)));
    // Word 102 is preferred to the load matrix when both are present. Its 5 columns give 5 rows,
    // so the array has 5 x 3 = 15 zeros instead of 3 x 3 = 9.
    if (c.realTemplate) setSlot(102, matrix(2, 5, std::vector<Real>(10, 1.0)));
    Int IPXRET[3] = {0, 0, 0}, IPLSTA = -1, ierr = 9;
    ALLX67(IELT, KEY, IPXRET, IPLSTA, ierr);
    ASSERT_EQ(ierr, 0) << c.name;
    EXPECT_EQ(words(72, W, 4), (std::vector<Int>{-1, IPLSTA, 0, -1})) << c.name;
    if (!c.histories) {
      EXPECT_EQ(IPLSTA, 0) << c.name;
      continue;
    }
    ASSERT_GT(IPLSTA, 0) << c.name;
    Int rows = 0, cols = 0;
    // dense fills rows and cols, so the size checks have to follow this call.
    EXPECT_EQ(dense(IPLSTA, rows, cols), std::vector<Real>(c.realTemplate ? 15 : 9, 0.0))
        << c.name << ": allocated as zero";
    EXPECT_EQ(rows, c.realTemplate ? 5 : 3) << c.name << ": a row per template column";
    EXPECT_EQ(cols, 3) << c.name << ": NRES columns";
  }
}

TEST_F(TimeCaseData, LoadMatrixOfAHistoryIsTheProductWithItsTimeLoadMatrix) {
  makeSuperelement({4}, 3);
  History without, with;
  const std::vector<Real> R = randomMatrix(4, 3, 1), T = randomMatrix(3, 5, 2);
  with.TILO = matrix(3, 5, T);
  const Int KEY = timeCase({without, with});
  Int IPRC = -1, ierr = 9;
  // Slot 145 is still empty here, which is not an error: the result is pointer 0 with flag 0.
  ALOA67(IELT, KEY, 1, IPRC, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(IPRC, 0) << "no load matrix";
  const Int r = matrix(4, 3, R);
  setSlot(145, r);
  ALOA67(IELT, KEY, 1, IPRC, ierr);
  EXPECT_EQ(ierr, 0);
  // IPRC is then the very pointer held in word 145, not a copy, so changing or releasing it would
  // affect the load matrix too.
  EXPECT_EQ(IPRC, r) << "no TILO matrix: the load matrix itself";
  ALOA67(IELT, KEY, 2, IPRC, ierr);
  ASSERT_EQ(ierr, 0);
  ASSERT_GT(IPRC, 0);
  EXPECT_NE(IPRC, r);
  Int rows = 0, cols = 0;
  // R is 4 x 3 and T is 3 x 5, so the product has 4 rows and one column for each of the 5 columns
  // of T.
  EXPECT_LE(relDiff(dense(IPRC, rows, cols), product(R, T, 4, 3, 5)), 1e-15);
  EXPECT_EQ(cols, 5);
  ALOA67(IELT, KEY, 3, IPRC, ierr);
  // The table has two histories. GETL67 reports -3 for a number outside it, and ALOA67 passes this
  // on as its own flag -2.
  EXPECT_EQ(ierr, -2) << "GETL67 refuses history 3";
  EXPECT_EQ(IPRC, 0);
}

TEST_F(TimeCaseData, SolutionMatrixKeepsTheThreeValuesOfAnOutputTimeInOnePartition) {
  makeSuperelement({6}, 1);
  // 20 output times (60 values) and modes/freedoms partitioned 4 + 2.
  const Int phi = matrix(6, 6, std::vector<Real>(36, 1.0), 4);
  struct Case {
    Int MAXSUB, IOP;
    std::vector<Int> timeStarts;
  };
  // The time partition is the largest multiple of 3 within MAXSUB: 44 gives 42, the same as 42
  // itself, so 60 values split into 42 + 18. With 9 there are six partitions of 9 and a last one
  // of 6, which is two output times. IOP 1 puts time along the rows, IOP 2 along the columns.
  for (const Case& c : {Case{42, 1, {1, 43, 61}}, Case{44, 1, {1, 43, 61}},
                        Case{44, 2, {1, 43, 61}}, Case{9, 2, {1, 10, 19, 28, 37, 46, 55, 61}}}) {
    const std::string at = "MAXSUB " + std::to_string(c.MAXSUB) + " IOP " +
                           std::to_string(c.IOP);
    safe.MAXSUB() = c.MAXSUB;
    Int IPY = -1, ierr = 9;
    ALLA67(IELT, phi, 20, c.IOP, IPY, ierr);
    ASSERT_EQ(ierr, 0) << at;
    if (c.IOP == 1) {
      EXPECT_EQ(starts(IPY, false), c.timeStarts) << at << ": rows 3 NTIM";
      EXPECT_EQ(starts(IPY, true), (std::vector<Int>{1, 5, 7})) << at << ": the modes";
    } else {
      EXPECT_EQ(starts(IPY, false), (std::vector<Int>{1, 5, 7})) << at << ": the freedoms";
      EXPECT_EQ(starts(IPY, true), c.timeStarts) << at << ": columns 3 NTIM";
    }
  }
  // Below 3 not even one output time fits in a partition, so the call is refused and no matrix is
  // returned.
  for (const Int MAXSUB : {2, 1}) {
    safe.MAXSUB() = MAXSUB;
    Int IPY = -1, ierr = 0;
    ALLA67(IELT, phi, 20, 2, IPY, ierr);
    EXPECT_EQ(ierr, -1) << "MAXSUB " << MAXSUB;
    EXPECT_EQ(IPY, 0);
  }
  EXPECT_TRUE(messageHas("IS TOO SMALL: THE PARTITIONS OF THE TIME AXIS NEED 3"));
  EXPECT_EQ(safe.IERR(), 0);
}

}  // namespace
}  // namespace pelmox::testing
