// The processing steps around the condensation: the status print (PKCT80), the restart
// recovery (FCHK91), the record reader (GSCD80), the allocation (ALLM91, ALDI80), the merge
// (MERM91) with the lumping of subelement masses (MLUM52) and the release of subelement storage
// (RMER80), the release of the assembly matrices (RELL80) and the transformation of
// trans-elements (TRAN91), on small control-data fixtures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reduction_step_support.hpp"
#include "superelement/assembly_allocation.hpp"
#include "superelement/computation_status.hpp"
#include "superelement/merge_release.hpp"
#include "superelement/merge_step.hpp"
#include "superelement/transformed_superelements.hpp"

namespace pelmox::testing {
namespace {

// Builds small element types and status segments by hand, runs one processing step on them and
// compares what the step leaves in the data arrays and on the print files. Status words carry the
// control flow: 0 means not asked for, a negative word is a request and a positive one is
// completed, so a test sets the words, calls the step and reads the same segment back. Segments
// live in the shared data arrays and are passed around as three-word descriptors. Printed lines
// accumulate within a test, so a later search also sees the output of earlier calls.
class ReductionStep : public ReductionFixture {
 protected:
  // A KCTR of 33 words whose segment S (1..11) is WORDS (stored in array 60).
  static std::vector<Int> kctr(const std::vector<std::pair<Int, std::vector<Int>>>& segs) {
    // Eleven segments of three descriptor words make the 33 words. Segment 4, for example, takes
    // k[9] to k[11]. A segment that is not listed keeps a zero descriptor, which the steps take as
    // absent.
    std::vector<Int> k(33, 0);
    for (const auto& [s, words] : segs) {
      const auto t = segment(words);
      for (int i = 0; i < 3; ++i) k[static_cast<std::size_t>(3 * (s - 1) + i)] = t[i];
    }
    return k;
  }
  // Follows the descriptor back into the data array. A step can therefore change the words seen
  // here although the KCTR itself is const and its descriptors stay the same.
  static std::vector<Int> words(const std::vector<Int>& k, Int s) {
    return segmentWords({k[3 * (s - 1)], k[3 * (s - 1) + 1], k[3 * (s - 1) + 2]});
  }
  // MCTR whose saving segment has word 2 (catalogued save) CATALOGUED.
  static void mctr(Int catalogued) {
    const auto save = segment({0, catalogued});
    std::vector<Int> m(27, 0);
    for (int i = 0; i < 3; ++i) m[static_cast<std::size_t>(i)] = save[i];
    // IACD03 reserves the 27 words in array 59 and returns their first position, which NCDW01 then
    // needs for the write.
    Int ip = IACD03(59, 27);
    NCDW01(59, ip, 27, m.data());
  }
};

TEST_F(ReductionStep, StatusPrintShowsTheSegmentsThatExist) {
  createElementType(1, 7, 1, 1);
  createElementType(2, -7, 1, -1);  // a trans-element of element 1
  safe.lastElementNumber() = 2;
  // Segment 3 is left out on purpose: its heading "Merge:" must then be missing from the print.
  // Segment 6 has just two words, so its line must stop after two values.
  const auto k = kctr({{2, {1, -1, 0, 0, 0, -1, 0}}, {4, {-1, 2, 0, 0, -1, 0, 1}}, {6, {1, 1}}});
  // The error argument starts at 9, a value no check expects, so a step that forgets to set it
  // cannot pass as successful.
  Int e = 9;
  PKCT80(1, k.data(), 33, e);
  EXPECT_EQ(e, 0);
  auto iw = iwLines();
  EXPECT_TRUE(anyEquals(iw, " KCTR  status of computation for IELT =       1"));
  EXPECT_TRUE(anyEquals(iw, "       (neg. = requested, pos. = completed)"));
  EXPECT_TRUE(anyEquals(iw, "     Reduction:"));
  EXPECT_TRUE(anyEquals(
      iw, "        stiffness      mass   damping      load      nons pres.disp geom.stif"));
  EXPECT_TRUE(anyEquals(iw, "             -1         2         0         0        -1         0         1"));
  EXPECT_TRUE(anyEquals(iw, "              1        -1         0         0         0        -1         0"));
  EXPECT_FALSE(anyContains(iw, "gen.stif")) << "a 7-word allocation segment has no second line";
  EXPECT_FALSE(anyContains(iw, "Merge:"));
  EXPECT_TRUE(anyEquals(iw, "              1         1")) << "only the N values of a short segment";
  // The trans-element names its parent and shows no saving values.
  PKCT80(2, k.data(), 33, e);
  // The lines must be fetched again because iw is a copy taken before the second print.
  iw = iwLines();
  EXPECT_TRUE(anyEquals(iw, " KCTR  status of computation for parent element IELTP =       1"));
  EXPECT_TRUE(anyEquals(iw, "        control data is updated in TRAN91 and TRAG91"));
  // A segment longer than 14 words.
  auto bad = k;
  // Index 3 * 3 + 2 = 11 is the third descriptor word of segment 4, its length. With 15 the print
  // must refuse the segment by its length.
  bad[3 * 3 + 2] = 15;
  PKCT80(1, bad.data(), 33, e);
  EXPECT_EQ(e, -4);
  EXPECT_TRUE(anyEquals(iwLines(), " *** ERROR RETURN FROM PKCT80"));
}

// The -1 in word 2 of segment 9 is the mark of a working file save that was under way. Finding it,
// FCHK91 turns completed words back into requests and returns 1, a warning and not an error.
TEST_F(ReductionStep, RestartRecoveryRequestsCompletedStepsAgain) {
  createElementType(1, 7, 1, 1);
  mctr(1);
  const auto k = kctr({{2, {1, 1, 0, 0, 0, 1, 0}},
                       {3, {1, 0, -1, 1}},
                       {4, {1, 0, 0, 2, -1, 0, 0}},
                       {9, {0, -1, 0, 0}}});
  Int e = 9;
  FCHK91(1, k.data(), e);
  EXPECT_EQ(e, 1);
  EXPECT_EQ(words(k, 2), (std::vector<Int>{-1, -1, 0, 0, 0, -1, 0}));
  EXPECT_EQ(words(k, 3), (std::vector<Int>{-1, 0, -1, -1}));
  // A completed word becomes exactly -1 whatever its positive value was: the 2 in word 4 does not
  // turn into -2. Zeros and words already negative stay as they are.
  EXPECT_EQ(words(k, 4), (std::vector<Int>{-1, 0, 0, -1, -1, 0, 0}));
  const auto iw = iwLines();
  EXPECT_TRUE(anyEquals(iw, " *** WARNING FROM FCHK91     FLAG=   1"));
  EXPECT_TRUE(anyEquals(iw, "     RESTART RECOVERY OF SUPERELEMENT        1"));
}

// The counterpart of the recovery: segment 9 starts without a mark, and the open requests in
// segments 3 and 4 make FCHK91 set it. Completed words must stay completed here, since no earlier
// mark was found.
TEST_F(ReductionStep, AnOpenRequestMarksTheWorkingFileSave) {
  createElementType(1, 7, 1, 1);
  mctr(1);
  const auto k = kctr({{2, {1, 1}}, {3, {1, -1}}, {4, {-1}}, {9, {0, 0, 0, 0}}});
  Int e = 9;
  FCHK91(1, k.data(), e);
  EXPECT_EQ(e, 0);
  EXPECT_EQ(words(k, 9), (std::vector<Int>{0, -1, 0, 0}));
  EXPECT_EQ(words(k, 2), (std::vector<Int>{1, 1})) << "nothing is requested again";
}

TEST_F(ReductionStep, RecordReaderChecksTheRoomOfItsArray) {
  createElementType(1, 7, 1, 1);
  // The reader places three records one after another: the MPCD words, the created part of the
  // MPLCD and the MPAR words. The array needs room for their sum, and the MPAR starts at offset
  // NMPCD + kMplcdCreated.
  const Int need = safe.NMPCD() + kMplcdCreated + safe.NMPAR();
  // The filler -5 shows whether a refused call has touched the array.
  std::vector<Int> iwa(static_cast<std::size_t>(need), -5);
  GSCD80(1, iwa.data(), need - 1);
  EXPECT_EQ(safe.IERR(), -2);
  EXPECT_EQ(iwa[0], -5) << "nothing read";
  // The error word is shared state, so it is cleared to make the next check speak for the second
  // call alone.
  safe.IERR() = 0;
  GSCD80(1, iwa.data(), need);
  ASSERT_EQ(safe.IERR(), 0);
  // The word names count from 1 while the vector counts from 0, hence the - 1.
  EXPECT_EQ(iwa[mpcdWord::NSE - 1], 1);
  EXPECT_EQ(iwa[static_cast<std::size_t>(safe.NMPCD() + kMplcdCreated + mparWord::SELTYP - 1)], 7);
}

TEST_F(ReductionStep, AllocationFromTheSaveFileAndLoadReset) {
  createElementType(1, 0, 0);
  createElementType(2, 7, 1, 1);
  setMparWord(2, mparWord::NRF, 2);
  // A column of two loads, 4 and 5, which the load reset must overwrite with zeros while keeping
  // the matrix in slot 113.
  setSlot(2, 113, writeSupermatrix(5, {1, 3}, {1, 2}, {4, 5}));
  struct Case {
    const char* what;
    std::vector<Int> words;
    bool solm;
    const char* line;  // on IW, or null
    std::vector<Int> after;
  };
  // Word 6 is the load. Its -2 asks for a reset of the existing load matrix and ends as 1, whereas
  // -1 would ask for an allocation.
  const std::vector<Case> cases = {
      {"all done", {1, 1, 1, 1, 1, 1, 1}, false,
       "    ALL DATA TAKEN FROM SAVE-FILE, NO ALLOCATION PERFORMED", {1, 1, 1, 1, 1, 1, 1}},
      {"all done with SOLM", {1, 1, 1, 1, 1, 1, 1}, true, nullptr, {1, 1, 1, 1, 1, 1, 1}},
      {"load reset", {1, 1, 1, 1, 1, -2, 1}, false, " ALLOCATION PERFORMED    FOR IELT =       2",
       {1, 1, 1, 1, 1, 1, 1}},
  };
  for (const auto& c : cases) {
    // The loop does not withdraw the command, so the order of the cases matters: the plain "all
    // done" case has to run before SOLM is stored.
    if (c.solm) storeCommand("SOLM", {1});
    const auto t = segment(c.words);
    Int e = 9;
    ALLM91(2, t.data(), 0, e);
    EXPECT_EQ(e, 0) << c.what;
    EXPECT_EQ(segmentWords(t), c.after) << c.what;
    if (c.line) { EXPECT_TRUE(anyContains(iwLines(), c.line)) << c.what; }
  }
  // The lines of all three calls are still there, so a count of 1 means that only the first case
  // wrote the message.
  int saveLines = 0;
  for (const auto& l : iwLines()) saveLines += l.find("NO ALLOCATION") != std::string::npos;
  EXPECT_EQ(saveLines, 1) << "with SOLM the line is not written";
  EXPECT_EQ(readSupermatrix(slotOf(2, 113)), (std::vector<Real>{0, 0})) << "loads reset to zero";
  EXPECT_FALSE(anyContains(printLines(), "LOAD MATRICES ALLOCATED")) << "a reset has no status line";
}

TEST_F(ReductionStep, PrescribedMotionWithoutLoadsGetsATemporaryQ) {
  createElementType(1, 0, 0);
  createElementType(2, 7, 1, 1);
  setMparWord(2, mparWord::NIG, 2);
  setMpcdWord(2, mpcdWord::NLOAD, 3);
  // Start positions of the two input groups with the end behind them: freedoms 1 to 3 and 4 to 6.
  // The 7 - 1 = 6 freedoms give the row count of the temporary Q, and NLOAD = 3 its columns.
  setControlArray(2, 15, {1, 4, 7});
  setSlot(2, 223, writeSupermatrix(5, {1, 3, 5, 7}, {1, 3, 4}, std::vector<Real>(18, 1.0)));
  Int newq = 9, e = 9;
  ALDI80(2, newq, e);
  ASSERT_EQ(e, 0);
  EXPECT_EQ(newq, 1);
  Int rows = 0, cols = 0;
  readSupermatrix(slotOf(2, 103), rows, cols);
  EXPECT_EQ(rows, 6) << "the freedoms of the input groups";
  EXPECT_EQ(cols, 3) << "the load cases";
  // The first call left its Q in slot 103, so the second finds a load matrix and reports that no
  // new one was made.
  ALDI80(2, newq, e);
  EXPECT_EQ(newq, 0) << "Q present";
  // Through the allocation: this superelement has no freedom partitions, so the load blocks
  // are refused (RALL51 -7), ALLM91 fails and the segment stays requested.
  setSlot(2, 103, 0);
  auto t = segment({0, 0, 0, 0, 0, -1, 0});
  ALLM91(2, t.data(), 0, e);
  EXPECT_EQ(e, -1);
  EXPECT_EQ(segmentWords(t)[5], -1);
  EXPECT_TRUE(anyContains(iwLines(), " *** ERROR RETURN FROM RALL51 ***"));
  EXPECT_FALSE(anyContains(printLines(), "- LOAD MATRICES ALLOCATED"));
}

TEST_F(ReductionStep, ReleaseAfterTheReduction) {
  createElementType(1, 0, 0);
  createElementType(2, 7, 1, 1);
  auto m = [] { return writeSupermatrix(5, {1, 3}, {1, 2}, {1, 2}); };
  // These two matrices are entered in two slots each, 112 with 115 and 113 with 116. RELL80 must
  // release each one once and still clear both slots, otherwise the second release would raise an
  // error.
  const Int ri = m(), rr = m();
  for (Int s : {107, 109, 110, 117, 118, 120}) setSlot(2, s, m());
  setSlot(2, 112, ri);
  setSlot(2, 113, rr);
  setSlot(2, 115, ri);
  setSlot(2, 116, rr);
  const Int u = slotOf(2, 117);
  Int e = 9;
  RELL80(2, e);
  ASSERT_EQ(e, 0);
  EXPECT_EQ(safe.IERR(), 0) << "no second release of a shared matrix";
  for (Int s : {107, 109, 110, 112, 113, 115, 116, 120}) EXPECT_EQ(slotOf(2, s), 0) << s;
  EXPECT_EQ(slotOf(2, 117), u) << "U stays for the retracking";
  const auto iw = iwLines();
  EXPECT_TRUE(anyEquals(iw, "     MATRIX 112 IN MPLCD HAS BEEN RELEASED BY RELL80"));
  EXPECT_TRUE(anyEquals(iw, "     MATRIX 116 IN MPLCD HAS BEEN RELEASED BY RELL80"));
  EXPECT_FALSE(anyContains(iw, "WARNING"));
  // ODIS option 9 negative keeps everything.
  storeCommand("ODIS", {0, 0, 0, 0, 0, 0, 0, 0, -1, 0});
  // The first call cleared slot 107, so a new matrix is entered to have something that could be
  // released.
  setSlot(2, 107, m());
  RELL80(2, e);
  EXPECT_EQ(e, 0);
  EXPECT_GT(slotOf(2, 107), 0);
}

// A quadratic bar (three nodes, one translation each) with consistent mass
// (m/30)[[4,2,-1],[2,16,2],[-1,2,4]] lumps to diag(m/6, 2m/3, m/6): the total m is kept and
// distributed in proportion to the diagonal (hand calculation: T = m, D = 24m/30).
TEST_F(ReductionStep, LumpedMassKeepsTheTotalOfEachDirection) {
  // With m = 3 the factor m/30 is 0.1, so the diagonal is 0.4, 1.6, 0.4 with sum 2.4. Scaling it
  // by 3/2.4 = 1.25 gives 0.5, 2.0, 0.5, which add up to 3 again.
  const Real m = 3.0;
  createElementType(1, 0, 0);
  createElementType(2, 0, 0);
  createElementType(3, 7, 1, 1);
  std::vector<Real> mc = {4, 2, -1, 2, 16, 2, -1, 2, 4};
  for (auto& v : mc) v *= m / 30;
  // The rows are split 2 + 1, so the sums have to run across a block border and not just within
  // one block.
  const Int s = writeSupermatrix(4, {1, 3, 4}, {}, mc);
  setMpcdWord(2, mpcdWord::IPMDIM, s);
  setControlArray(3, 14, {2});
  setControlArray(3, 15, {1, 2, 3, 4});
  setControlArray(3, 16, {1, 4});
  setControlArray(3, 17, {1, 2, 3});
  setControlArray(3, 55, {1, 1, 1});
  Int e = 9;
  MLUM52(3, e);
  ASSERT_EQ(e, 0);
  const Int d = mpcdWordOf(2, mpcdWord::IPMDIM);
  // The lumped mass is a new matrix, and the mass word of the subelement is switched to it. The
  // later call must leave that word alone.
  ASSERT_NE(d, s);
  EXPECT_EQ(getWord(kMdi, d + 2), 2) << "a diagonal vector";
  EXPECT_LT(relDiff(readSupermatrix(d), {m / 6, 2 * m / 3, m / 6}), 1e-14);
  MLUM52(3, e);
  EXPECT_EQ(e, 0);
  EXPECT_EQ(mpcdWordOf(2, mpcdWord::IPMDIM), d) << "a diagonal mass is left alone";
}

TEST_F(ReductionStep, MergeWithNothingRequested) {
  createElementType(1, 0, 0);
  createElementType(2, 7, 1, 1);
  struct Case {
    const char* what;
    bool saving, solm;
    const char* line;  // on IW
    bool rmer;         // RMER80 timed
  };
  const std::vector<Case> cases = {
      {"no saving segment", false, false, " MERGE PERFORMED         FOR IELT =       2", true},
      {"saving segment", true, false, " ALL DATA TAKEN FROM SAVE-FILE, NO MERGING PERFORMED", false},
      {"saving segment and SOLM", true, true, nullptr, false},
  };
  for (const auto& c : cases) {
    // A fresh fixture for each case removes the stored SOLM command and the lines printed so far.
    // Without it the checks for missing lines would see the output of the case before.
    TearDown();
    SetUp();
    createElementType(1, 0, 0);
    createElementType(2, 7, 1, 1);
    if (c.solm) storeCommand("SOLM", {1});
    // Word 10 holds -2 and must come back unchanged: it is negative, yet it does not count as
    // merge work to be done.
    const auto mt = segment({1, 1, 0, 0, 0, 0, 0, 1, 0, -2});
    // A descriptor of three zeros stands for no saving segment. In that case the merge counts as
    // performed and goes on to RMER80, while a saving segment ends it with the save-file message.
    const auto st = c.saving ? segment({0, 0, 1, 1, 0, 0, 0, 0, 0, 0}) : std::vector<Int>{0, 0, 0};
    Int e = 9;
    MERM91(2, mt.data(), st.data(), e);
    EXPECT_EQ(e, 0) << c.what;
    EXPECT_EQ(segmentWords(mt), (std::vector<Int>{1, 1, 0, 0, 0, 0, 0, 1, 0, -2})) << c.what;
    const auto iw = iwLines();
    if (c.line) { EXPECT_TRUE(anyContains(iw, c.line)) << c.what; }
    EXPECT_EQ(anyContains(iw, "RMER80 FOR IELT"), c.rmer) << c.what;
    EXPECT_EQ(anyContains(printLines(), "NO MERGING"), c.saving && !c.solm) << c.what;
    if (c.solm) { EXPECT_FALSE(anyContains(iw, "MERGE PERFORMED")) << c.what; }
  }
}

// Of three requests only word 7 is completed. Words 8 and 9 stay at -1 because their target
// matrices L and Q do not exist, and this is reported on IW without an error return.
TEST_F(ReductionStep, MergeWithoutLoadMatrixLeavesTheLoadRequested) {
  createElementType(1, 0, 0);
  createElementType(2, 7, 1, 1);
  const auto mt = segment({0, 0, 0, 0, 0, 0, -1, -1, -1});
  const std::vector<Int> none = {0, 0, 0};
  Int e = 9;
  MERM91(2, mt.data(), none.data(), e);
  EXPECT_EQ(e, 0);
  EXPECT_EQ(segmentWords(mt), (std::vector<Int>{0, 0, 0, 0, 0, 0, 1, -1, -1}));
  EXPECT_TRUE(anyEquals(iwLines(), " MERR53 NOT CALLED. L IS ZERO."));
  EXPECT_TRUE(anyEquals(iwLines(), " ADDQ54 NOT CALLED. Q IS ZERO."));
}

TEST_F(ReductionStep, ReleaseOfSubelementStorageFollowsTheElementTypes) {
  // ODIS word 7 = 1: first-level members lose their file space unless their element type is
  // one of 15, 16, 18, 40, 70.
  storeCommand("ODIS", {0, 0, 0, 0, 0, 0, 1, 0, 0, 0});
  createElementType(1, 0, 0);
  createElementType(2, 0, 0);
  createElementType(3, 7, 1, 2);
  setControlArray(3, 14, {1, 2});
  // One element type for each subelement, in the order of array 14: element 1 has type 15, which
  // is on the list of kept types, and element 2 has type 20, which is not.
  setControlArray(3, 54, {15, 20});
  // Rows split 2 + 1 in a symmetric matrix give three stored blocks, the two diagonal ones and the
  // one between them. Hence the three addresses read below.
  for (Int L : {1, 2}) setMpcdWord(L, mpcdWord::IPMDIK, writeSupermatrix(4, {1, 3, 4}, {}, std::vector<Real>(9, 1.0)));
  Int e = 9;
  RMER80(3, e);
  ASSERT_EQ(e, 0);
  // The descriptor is read afresh because the release acts on the block addresses. The matrix
  // stays known to its element, and an address of 0 means that the block has no file space.
  auto addresses = [](Int ielt) {
    std::vector<Int> mdi;
    readMdi(kMdi, mpcdWordOf(ielt, mpcdWord::IPMDIK), mdi);
    const MdiCopy m{mdi.data()};
    std::vector<Int> a;
    for (Int k = 1; k <= 3; ++k) a.push_back(getWord(m.IAMA(), m.IPMA() + 1 + k));
    return a;
  };
  for (Int a : addresses(1)) EXPECT_GT(a, 0) << "type 15 keeps its space";
  EXPECT_EQ(addresses(2), (std::vector<Int>{0, 0, 0})) << "type 20 gives it back (three blocks)";
}

TEST_F(ReductionStep, TransElementIsTransformedOnce) {
  const auto k = spdMatrix(5, 4);
  createElementType(1, 5, 1, 1);
  setMpcdWord(1, mpcdWord::IPMDIK, writeSupermatrix(4, {1, 3, 6}, {}, k));
  createElementType(2, -5, 1, -1);
  const Int unity = IACD03(kMdi, 3);
  // The third descriptor word gives the kind of the matrix, and 1 is the unity matrix, which needs
  // no stored blocks. The transformed stiffness must then equal the parent's exactly, so the
  // values can be compared without a tolerance.
  putWord(kMdi, unity + 2, 1);
  setSlot(2, 1, 1);
  // Slots 2 and 3, the counts t and u, are zero here, so the pointer to T lies in slot 0 + 3 * 0 +
  // 5 = 5.
  setSlot(2, 5, unity);
  safe.lastElementNumber() = 2;
  const auto red = segment({-1, 0, 0, -1, 0, 0, 0});  // the load is requested, not completed
  const std::vector<Int> none = {0, 0, 0};
  Int e = 9;
  TRAN91(2, red.data(), none.data(), none.data(), e);
  ASSERT_EQ(e, 0);
  EXPECT_EQ(readSupermatrix(mpcdWordOf(2, mpcdWord::IPMDIK)), k);
  // The -1 in slot 7 records that the stiffness has been transformed. A repeated call then finds
  // nothing to do and returns 1.
  EXPECT_EQ(slotOf(2, 7), -1);
  EXPECT_EQ(slotOf(2, 8), 0) << "a load not yet reduced is not transformed";
  EXPECT_TRUE(anyContains(printLines(), "- STIFFNESS TRANSFORMATION PERFORMED"));
  TRAN91(2, red.data(), none.data(), none.data(), e);
  EXPECT_EQ(e, 1);
  EXPECT_TRUE(anyEquals(iwLines(), "    ALL DATA TAKEN FROM SAVE-FILE, NO TRANSFORMATION PERFORMED"));
  // Element 1 has the positive type 5, so it is an ordinary superelement and must be refused.
  TRAN91(1, red.data(), none.data(), none.data(), e);
  EXPECT_EQ(e, -6);
  EXPECT_TRUE(anyEquals(iwLines(), "     KELDAT ELEMENT TYPE     1 IS NOT A TRANS-ELEMENT"));
}

// A trans element as the trans-element generation lays out its MPLCD: the kind 1, the counts
// t = 8 and u = 0, so that T's MDI pointer lies at slot t + 3u + 5 = 13, where an ordinary
// superelement keeps its MPAR. T's pointer lies beyond every word written in array 13 (as in
// any model whose matrices outnumber its superelements); TRAN91 reads no MPAR through it and
// transforms as with T anywhere else.
TEST_F(ReductionStep, TransElementWhoseTransformationTakesTheMparSlot) {
  const auto k = spdMatrix(5, 4);
  createElementType(1, 5, 1, 1);
  setMpcdWord(1, mpcdWord::IPMDIK, writeSupermatrix(4, {1, 3, 6}, {}, k));
  createElementType(2, -5, 1, -1);
  // A request for zero words returns the next free position, so one less is the last word written
  // in array 13.
  const Int written = IACD03(kMparArray, 0) - 1;
  // Reserving this many words pushes the next descriptor in array 41 past that position. Without
  // the gap, T's pointer could also be a valid position in array 13, and a mistaken MPAR read
  // would go unnoticed.
  IACD03(kMdi, written + 100);  // matrices of other superelements in array 41 below T
  const Int unity = IACD03(kMdi, 3);
  ASSERT_GT(unity, written + 36) << "T lies past array 13's words";
  putWord(kMdi, unity + 2, 1);
  setSlot(2, 1, 1);
  setSlot(2, 2, 8);
  setSlot(2, 3, 0);
  setSlot(2, mplcdSlot::IPMPAR, unity);
  safe.lastElementNumber() = 2;
  const auto red = segment({-1, 0, 0, 0, 0, 0, 0});
  const std::vector<Int> none = {0, 0, 0};
  Int e = 9;
  TRAN91(2, red.data(), none.data(), none.data(), e);
  ASSERT_EQ(e, 0);
  EXPECT_EQ(safe.IERR(), 0);
  EXPECT_EQ(readSupermatrix(mpcdWordOf(2, mpcdWord::IPMDIK)), k) << "T is the unity matrix";
  EXPECT_EQ(slotOf(2, 7), -1);
  // Slot 13 must still point to T after the call, because the completion mark belongs in slot 7
  // whatever the counts are.
  EXPECT_EQ(slotOf(2, mplcdSlot::IPMPAR), unity) << "the mark is written beside T, T stays";
  EXPECT_FALSE(anyContains(iwLines(), "Attempt to read outside written data"));
}

}  // namespace
}  // namespace pelmox::testing
