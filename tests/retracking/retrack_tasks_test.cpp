// The retracking records of a split run: one 26-word record per entry of the subtree list of
// the top, linked to its parent, with the words of the superelement's reduction task and of its
// hierarchy references. The expected records are worked out by hand from the tree below.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <map>
#include <string>
#include <vector>

#include "parallel/named_variables.hpp"
#include "parallel/task_pool.hpp"
#include "retracking/global_sum_tables.hpp"
#include "retracking/retracking_pool_records.hpp"
#include "retracking/retracking_results_fixture.hpp"

namespace pelmox::testing {
namespace {

constexpr Int kTop = 1, kIpl = 77;

class RetrackTasks : public RetrackingResultsFixture {
 protected:
  // The task pool of the global tables, empty, with 26-word records.
  void SetUp() override {
    RetrackingResultsFixture::SetUp();
    resetTaskPool();
    Int st = 0;
    PARVAR("PUT", "MAILBX1+NWIREC", t1, t2, nwirec, st);
    PARVAR("PUT", "PARCOM+IUPRINT", t1, t2, iu, st);
  }
  void TearDown() override {
    resetTaskPool();
    RetrackingResultsFixture::TearDown();
  }
  // Sum record R: the six sums V and the case's INDEX, ICPLX, ICASE as reals.
  static void sums(Int r, std::array<Real, 6> v, Int index, Int icplx, Int icase) {
    for (int k = 0; k < 6; ++k) shpool.word(r, k + 1) = std::bit_cast<Int>(v[std::size_t(k)]);
    shpool.word(r, 10) = std::bit_cast<Int>(Real(index));
    shpool.word(r, 11) = std::bit_cast<Int>(Real(icplx));
    shpool.word(r, 12) = std::bit_cast<Int>(Real(icase));
  }
  // Two result cases (load sums in records 20, 21, reaction sums in 23, 24, an all-zero case 3
  // in 19 and 22) and the retracking records 30 to 33, two with their reactions summed (record
  // 33 not retracked here unless ALLHERE).
  void pool(bool allHere) {
    shpool.word(1, kHeadIprs) = 30;
    shpool.word(1, kHeadIpre) = 33;
    shpool.word(1, kHeadLoadSums) = 19;
    shpool.word(1, kHeadGrfFirst) = 22;
    shpool.word(1, kHeadGrfLast) = 24;
    sums(19, {0, 0, 0, 0, 0, 0}, 0, 0, 3);
    sums(20, {0, 0, 600, 0, -4800, 0}, 1, 0, 1);
    sums(21, {0, 0, 400, 0, -3200, 0}, 2, 0, 2);
    sums(22, {0, 0, 0, 0, 0, 0}, 0, 0, 3);
    sums(23, {0, 0, -600, 0, 4800, 0}, 1, 0, 1);
    sums(24, {0, 0, -395, 0, 3200.25, 0}, 2, 0, 2);
    // Records 30 (the top) to 33: types 5, 1, 2 and 12, index 1; 31 and 33 summed.
    const Int types[4] = {5, 1, 2, 12};
    for (Int k = 0; k < 4; ++k) {
      shpool.word(30 + k, 1) = 3;
      shpool.word(30 + k, 13) = types[k];
      shpool.word(30 + k, 14) = 1;
    }
    shpool.word(31, 23) = 10;
    shpool.word(33, 23) = 10;
    if (!allHere) shpool.word(33, 1) = 0;
  }
  std::string t1, t2;
  Int nwirec = kPoolWords, iu = 7;
  struct Entry {
    Int elt, count, firstChild, parent;  // arrays 32, 33, 34, 35
  };
  // Stores the subtree list ENTRIES of the top (hierarchy references 100 + m, 20 + m, 30 + m,
  // 40 + m for entry m) and its first retracking-list word LISTWORD; returns that word's place.
  Int subtree(const std::vector<Entry>& entries, Int listWord) {
    createElementType(kTop, 0, 2);
    const Int n = static_cast<Int>(entries.size());
    std::map<Int, std::vector<Int>> arrays;
    std::vector<Int> refs;
    for (Int m = 1; m <= n; ++m) {
      const Entry& e = entries[std::size_t(m - 1)];
      arrays[32].push_back(e.elt);
      arrays[33].push_back(e.count);
      arrays[34].push_back(e.firstChild);
      arrays[35].push_back(e.parent);
      refs.insert(refs.end(), {100 + m, 20 + m, 30 + m, 40 + m});
    }
    const Int p = setControlArray(kTop, 33, arrays[33]);
    for (Int a : {32, 34, 35}) {
      const Int at = IACD03(a, n);
      EXPECT_EQ(at, p) << "the parallel arrays share one pointer";
      Int ip = at;
      NCDW01(a, ip, n, arrays[a].data());
    }
    setControlArray(kTop, 49, refs);
    const Int ist = IACD03(39, 1);
    putWord(39, ist, listWord);
    EXPECT_EQ(safe.IERR(), 0);
    return ist;
  }
  // A reduction task record for superelement E with words 2, 3, 7, 10, 11.
  static void reductionTask(std::vector<Int>& list, Int e, Int w2, Int w3, Int w7, Int w10, Int w11) {
    std::vector<Int> r(kPoolWords, 0);
    r[1] = w2, r[2] = w3, r[3] = e - 1, r[6] = w7, r[9] = w10, r[10] = w11;
    list.insert(list.end(), r.begin(), r.end());
  }
};

// Record m as a map of its non-zero words.
std::map<Int, Int> recordWords(const std::vector<Int>& records, Int m) {
  std::map<Int, Int> out;
  for (Int k = 1; k <= kPoolWords; ++k)
    if (const Int v = records[std::size_t((m - 1) * kPoolWords + k - 1)]; v != 0) out[k] = v;
  return out;
}

// The top 1 with the superelement 4 (under it an entry without superelement), the entry -5 of
// three identical subelements (its child 8 below it), 6 standing for two subelements and not
// reduced, and the entry -7 of two subelements without a child.
TEST_F(RetrackTasks, RecordsFollowTheSubtreeAndLinkToTheirParents) {
  const Int ist = subtree({{kTop, 3, 2, 0},
                           {4, 1, 3, 1},
                           {0, 1, 0, 2},
                           {-5, -3, 7, 1},
                           {6, -2, 0, 1},
                           {-7, -2, 0, 1},
                           {8, 1, 0, 4}},
                          1);
  std::vector<Int> reduction;
  reductionTask(reduction, 4, 9, 9, 40, 9, 9);
  reductionTask(reduction, kTop, 55, 2, 110, 3, 1);
  reductionTask(reduction, 4, 1, 1, 41, 1, 1);  // a later record of 4 is not the match
  reductionTask(reduction, 5, 1, 1, 50, 1, 1);  // -5 takes its parent's data set instead
  const std::vector<Int> r = retrackingRecords(kTop, kIpl, ist, 7, reduction);
  ASSERT_EQ(r.size(), std::size_t(7 * kPoolWords));
  // The top: already retracked (its list entry is 1), the words of its reduction task.
  EXPECT_EQ(recordWords(r, 1), (std::map<Int, Int>{{1, 3}, {2, kTop}, {3, 1}, {5, 110}, {9, 3},
                                              {10, 2}, {12, 2}, {13, 55}, {14, 1}, {17, 3},
                                              {18, 1}, {26, kIpl}}));
  EXPECT_EQ(recordWords(r, 2), (std::map<Int, Int>{{2, 4}, {3, 2}, {4, 1}, {5, 40}, {6, kTop}, {7, 1},
                                              {8, 110}, {9, 1}, {10, 3}, {12, 22}, {13, 32},
                                              {14, 42}, {19, 102}}));
  // No superelement: the parent's hierarchy words, word 14 negated.
  EXPECT_EQ(recordWords(r, 3), (std::map<Int, Int>{{3, 3}, {4, 1}, {6, 4}, {7, 2}, {8, 40}, {9, 1},
                                              {12, 22}, {13, 32}, {14, -42}, {19, 102}}));
  // Several subelements: the parent's data set, the hierarchy words of the record below it,
  // the head of the chain of its parent's such records.
  EXPECT_EQ(recordWords(r, 4), (std::map<Int, Int>{{2, -5}, {3, 4}, {4, 3}, {5, 110}, {6, kTop}, {7, 1},
                                              {8, 110}, {9, -3}, {10, 7}, {11, 1}, {12, 27},
                                              {13, 37}, {14, 47}}));
  // Not reduced, two subelements: the parent's data set.
  EXPECT_EQ(recordWords(r, 5), (std::map<Int, Int>{{2, 6}, {3, 5}, {4, 6}, {5, 110}, {6, kTop}, {7, 1},
                                              {8, 110}, {9, -2}, {12, 25}, {13, 35}, {14, 45},
                                              {19, 105}}));
  // Counted after the three of -5 and the two of 6; linked to record 4 in the chain.
  EXPECT_EQ(recordWords(r, 6), (std::map<Int, Int>{{2, -7}, {3, 6}, {4, 8}, {5, 110}, {6, kTop}, {7, 1},
                                              {8, 110}, {9, -2}, {11, 4}}));
  // Missing from the reduction tasks: no data set of its own.
  EXPECT_EQ(recordWords(r, 7), (std::map<Int, Int>{{2, 8}, {3, 7}, {4, 1}, {6, -5}, {7, 4}, {8, 110},
                                              {9, 1}, {12, 27}, {13, 37}, {14, 47}, {19, 107}}));
}

// A subtree of the top alone: one record, retracked already or waiting by its list entry.
TEST_F(RetrackTasks, SingleSuperelementIsWaitingUnlessRetracked) {
  const struct {
    Int listWord, state;
  } cases[] = {{0, 0}, {-2, 0}, {1, 3}, {5, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.listWord);
    TearDown();
    SetUp();
    const Int ist = subtree({{kTop, 1, 0, 0}}, c.listWord);
    const std::vector<Int> r = retrackingRecords(kTop, kIpl, ist, 1, {});
    ASSERT_EQ(r.size(), std::size_t(kPoolWords));
    EXPECT_EQ(r[0], c.state);
    EXPECT_EQ(recordWords(r, 1).size(), c.state == 0 ? 5u : 6u) << "words 2, 3, 9, 14, 26 besides";
    EXPECT_EQ(r[13], 1);
    EXPECT_EQ(r[25], kIpl);
  }
}

// The global tables of the pool: case 1 is in equilibrium (the reactions are minus the loads),
// case 2 leaves FZ 5 and MY 0.25 over, and the all-zero case 3 is printed unless CPRI is
// negative.
TEST_F(RetrackTasks, GlobalLoadsReactionsAndTheirDifferencesOnce) {
  const struct {
    Int ipri;
    bool allHere;
  } cases[] = {{0, true}, {-1, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE("CPRI " + std::to_string(c.ipri));
    pool(c.allHere);
    const std::size_t before = printLines().size();
    Int e1 = -9, e2 = -9, e3 = -9;
    PGLO91(c.ipri, e1);
    PGRE91(c.ipri, e2);
    PGDI91(0.0, 0.0, e3);
    EXPECT_EQ(e1 + e2 + e3, 0);
    std::vector<std::string> lines = printLines();
    lines.erase(lines.begin(), lines.begin() + std::ptrdiff_t(before));
    auto count = [&](const std::string& text) {
      std::size_t n = 0;
      for (const auto& l : lines) n += l.find(text) != std::string::npos;
      return n;
    };
    EXPECT_EQ(count("SUM OF GLOBAL LOADS AND MOMENTS"), 1u);
    EXPECT_EQ(count(" 6.0000E+02"), 1u) << "case 1's FZ, in the load table only";
    EXPECT_EQ(count("-6.0000E+02"), 1u) << "case 1's reaction FZ";
    EXPECT_EQ(count("SUM OF REACTION FORCES AND MOMENTS"), 1u);
    // The summed superelements, type right-justified in five and index left-justified in five,
    // from column 25 and 50 of one line (print lines start with a carriage-control blank).
    EXPECT_EQ(count(std::string(24, ' ') + "    1.1    " + std::string(14, ' ') + "   12.1"), 1u);
    EXPECT_EQ(count("THAT NOT HAVE BEEN RETRACKED."), c.allHere ? 0u : 1u);
    // Case 1 balances; case 2 leaves 5 N and 0.25 Nm; the zero case 3 balances too.
    EXPECT_EQ(count("DIFFERENCES BETWEEN SUMMED LOADS AND REACTION FORCES"), 1u);
    EXPECT_EQ(count("5.0000E+00"), 1u);
    EXPECT_EQ(count("2.5000E-01"), 1u);
    std::size_t zeroLines = 0;
    for (const auto& l : lines)
      zeroLines += l.find(" 0.0000E+00    0.0000E+00    0.0000E+00    0.0000E+00    0.0000E+00") !=
                   std::string::npos;
    EXPECT_EQ(zeroLines, c.ipri < 0 ? 0u : 2u) << "the all-zero load and reaction records";
  }
}

TEST_F(RetrackTasks, GlobalTablesWithoutSummedSuperelementsOrEqualSectionsPrintNothing) {
  pool(true);
  shpool.word(31, 23) = 0;
  shpool.word(33, 23) = 0;
  shpool.word(1, kHeadGrfLast) = 23;  // two reaction records for three load records
  const std::size_t before = printLines().size();
  Int e = 0;
  PGRE91(0, e);
  PGDI91(0.0, 0.0, e);
  EXPECT_EQ(printLines().size(), before);
}

}  // namespace
}  // namespace pelmox::testing
