// Tests of the task pool and its administration file, the hierarchy graph, the pool creation's
// estimates and the parallel checks' texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <limits>
#include <numeric>
#include <vector>

#include "common/split_pool_fixture.hpp"
#include "parallel/hierarchy_tree.hpp"
#include "parallel/parallel_checks.hpp"
#include "parallel/pool_creation.hpp"

namespace pelmox::testing {
namespace {

class TaskPool : public SplitPoolTest {};

TEST_F(TaskPool, WriteThenReadGivesTheSameWordsAndBadRequestsMoveNothing) {
  std::array<Int, 78> out{}, back{};
  std::iota(out.begin(), out.end(), Int(101));
  WRPO01("W", 5, 3, out.data());
  WRPO01("R", 5, 3, back.data());
  EXPECT_EQ(back, out) << "3 records of 26 words, record after record";
  EXPECT_EQ(shpool.word(6, 1), 127);
  struct Case {
    const char* what;
    const char* mode;
    Int irec, nrec;
    const char* line;
  } cases[] = {
      {"IREC 0", "W", 0, 1, "     INPUT IREC IS WRONG"},
      {"beyond record 11000", "W", 10999, 3, "     ATTEMPT TO READ/WRITE OUTSIDE /SHPOOL/"},
      {"mode other than R and W", "X", 5, 1, nullptr},
  };
  std::array<Int, 78> junk{};
  junk.fill(-5);
  for (const auto& c : cases) {
    WRPO01(c.mode, c.irec, c.nrec, junk.data());
    WRPO01("R", 5, 3, back.data());
    EXPECT_EQ(back, out) << c.what;
    EXPECT_EQ(shpool.word(10999, 1), 0) << c.what;
    if (c.line != nullptr) {
      EXPECT_TRUE(has(7, c.line)) << c.what;
    }
  }
  EXPECT_TRUE(has(7, "     IREC, NREC           0           1"));
}

// A pool as the creation lays it out: 2 task records, a process-table record, one list record.
void makePool(Int ipre, Int iprs) {
  std::array<Int, 26> h{};
  const Int first[] = {8, 26, 3, 5, 6, iprs, ipre, -1, -1, -1, 7, -1, -1, -2, -1};
  std::copy(std::begin(first), std::end(first), h.begin());
  h[24] = kPoolMarker;
  h[25] = 2;
  WRPO01("W", 1, 1, h.data());
  WRPO01("W", 2, 1, h.data());
  for (Int r = 3; r <= std::max<Int>(ipre, 7); ++r) {
    std::array<Int, 26> rec{};
    for (Int k = 0; k < 26; ++k) rec[std::size_t(k)] = 1000 * r + k;
    WRPO01("W", r, 1, rec.data());
  }
}

TEST_F(TaskPool, DumpThenReadGivesEveryRecordBack) {
  struct Case {
    const char* what;
    Int iprs, ipre, restartWord;
  } cases[] = {
      {"no retracking section", 8, -1, -1},
      {"one retracking record", 8, 8, -1},
      {"two retracking records", 8, 9, 1},
  };
  putNamedInteger("PARCOM+ADMNAM", 12);
  for (const auto& c : cases) {
    resetTaskPool();
    makePool(c.ipre, c.iprs);
    const auto saved = shpool.words;
    Int e = 9;
    SAVS85("OPEN+NEW", e);
    ASSERT_EQ(e, 0) << c.what;
    SAVS85("DUMP", e);
    ASSERT_EQ(e, 0) << c.what;
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "A12.ADM")) << c.what;
    resetTaskPool();
    SAVS85("READ", e);
    ASSERT_EQ(e, 0) << c.what;
    for (Int r = 2; r <= std::max<Int>(c.ipre, 7); ++r)
      for (Int k = 1; k <= 26; ++k)
        EXPECT_EQ(shpool.word(r, k), saved[std::size_t((r - 1) * 26 + k - 1)]) << c.what;
    EXPECT_EQ(shpool.word(1, 15), c.restartWord) << c.what;
    SAVS85("CLOSE", e);
  }
}

TEST_F(TaskPool, FileOfAnotherRecordWidthIsRefusedAndThePoolStays) {
  makePool(-1, 8);
  Int e = 0;
  SAVS85("OPEN+NEW", e);
  SAVS85("DUMP", e);
  ASSERT_EQ(e, 0);
  SAVS85("CLOSE", e);
  {
    std::fstream f(folder.path() / "A0.ADM", std::ios::in | std::ios::out | std::ios::binary);
    const Int wrong = 13;
    f.seekp(208 + 8);  // record 2, word 2
    f.write(reinterpret_cast<const char*>(&wrong), 8);
  }
  resetTaskPool();
  shpool.word(3, 1) = 77;
  SAVS85("OPEN+OLD", e);
  SAVS85("READ", e);
  EXPECT_EQ(e, -4);
  EXPECT_EQ(shpool.word(1, 2), 0) << "the header stays out of the pool";
  EXPECT_EQ(shpool.word(3, 1), 77);
  EXPECT_TRUE(has(7, "     From ITPR00, Incompatible record length"));
}

TEST_F(TaskPool, ReadBackTakesEverySectionOrLeavesThePoolAsItWas) {
  struct Case {
    const char* what;
    Int nwirec;      // words of a record
    Int cut;         // records cut off the file's end
    Int ipreInFile;  // header word 7 of record 1 as the file holds it (0: as written)
    Int status;
  } cases[] = {
      {"records of 26 words", 26, 0, 0, 0},
      {"records of 20 words", 20, 0, 0, 0},
      {"the file cut one record short", 26, 1, 0, -9},
      {"a retracking section beyond the pool", 26, 0, kPoolRecords + 1, -9},
  };
  constexpr Int kUntouched = -7, kRecords = 9;
  Int admnam = 30;
  for (const auto& c : cases) {
    putNamedInteger("PARCOM+ADMNAM", ++admnam);  // a file of its own
    resetTaskPool();
    putNamedInteger("MAILBX1+NWIREC", c.nwirec);
    makePool(kRecords, 8);
    shpool.word(1, 2) = shpool.word(2, 2) = c.nwirec;
    const auto saved = shpool.words;
    Int e = 0;
    SAVS85("OPEN+NEW", e);
    SAVS85("DUMP", e);
    SAVS85("CLOSE", e);
    ASSERT_EQ(e, 0) << c.what;
    const std::filesystem::path file = folder.path() / ("A" + std::to_string(admnam) + ".ADM");
    ASSERT_EQ(std::filesystem::file_size(file), std::uintmax_t(kRecords * c.nwirec * 8)) << c.what;
    if (c.cut > 0) std::filesystem::resize_file(file, std::uintmax_t((kRecords - c.cut) * c.nwirec * 8));
    if (c.ipreInFile != 0) {
      std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
      f.seekp(6 * 8);
      f.write(reinterpret_cast<const char*>(&c.ipreInFile), 8);
    }
    for (Int r = 1; r <= kRecords + 1; ++r)
      for (Int k = 1; k <= kPoolWords; ++k) shpool.word(r, k) = kUntouched;
    SAVS85("OPEN+OLD", e);
    SAVS85("READ", e);
    EXPECT_EQ(e, c.status) << c.what;
    for (Int r = 1; r <= kRecords + 1; ++r) {
      for (Int k = 1; k <= kPoolWords; ++k) {
        Int expected = kUntouched;
        if (c.status == 0 && r <= kRecords && k <= c.nwirec)
          expected = r == 1 && k == kHeadRestart ? 1 : saved[std::size_t((r - 1) * kPoolWords + k - 1)];
        EXPECT_EQ(shpool.word(r, k), expected) << c.what << ": record " << r << " word " << k;
      }
    }
    SAVS85("CLOSE", e);
  }
  EXPECT_TRUE(has(7, "     Unsuccesful read of \"ADM\" file"));
}

// Records written into the administration file by another process of the run while this one
// keeps the file open: file record n gets the words 1000 * n + k, k = 1..26.
void writeAsAnotherProcess(const std::filesystem::path& file, std::initializer_list<Int> records) {
  std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
  for (const Int at : records) {
    std::array<Int, kPoolWords> words{};
    for (Int k = 0; k < kPoolWords; ++k) words[std::size_t(k)] = 1000 * at + k + 1;
    f.seekp(std::streamoff((at - 1) * kPoolWords * 8));
    f.write(reinterpret_cast<const char*>(words.data()), kPoolWords * 8);
  }
}

TEST_F(TaskPool, ReadBackPlacesSectionsByTheSecondHeaderAndSeesWhatAnotherProcessWrote) {
  // Pool records 3-4 tasks, 5 the process table, 6-7 lists, 10-11 retracking; the second
  // header places them at file records 3-4, 10, 11-12 and 5-6, so that sections that follow
  // one another in the pool do not in the file, and pool records 8-9 belong to no section.
  struct Case {
    const char* what;
    Int ipre;  // last retracking record
  } cases[] = {
      {"sections apart in the file", 11},
      {"no retracking section", -1},
  };
  constexpr Int kUntouched = -7;
  Int admnam = 60;
  for (const auto& c : cases) {
    putNamedInteger("PARCOM+ADMNAM", ++admnam);
    resetTaskPool();
    std::array<Int, 2 * kPoolWords> head{};
    const Int pool[] = {12, 26, 3, 5, 6, 10, c.ipre, -1, -1, -1, 7, -1, -1, -2, -1};
    const Int file[] = {12, 26, 3, 10, 11, 5, 6, -1, -1, -1, 7, -1, -1, -2, -1};
    std::copy(std::begin(pool), std::end(pool), head.begin());
    std::copy(std::begin(file), std::end(file), head.begin() + kPoolWords);
    head[24] = head[kPoolWords + 24] = kPoolMarker;
    WRPO01("W", 1, 2, head.data());
    for (Int r = 3; r <= 11; ++r)
      for (Int k = 1; k <= kPoolWords; ++k) shpool.word(r, k) = 1000 * r + k;
    const auto saved = shpool.words;
    Int e = 0;
    SAVS85("OPEN+NEW", e);
    SAVS85("DUMP", e);
    ASSERT_EQ(e, 0) << c.what;
    resetTaskPool();
    for (Int k = 1; k <= kPoolWords; ++k) shpool.word(12, k) = kUntouched;
    SAVS85("READ", e);
    ASSERT_EQ(e, 0) << c.what;
    for (Int r = 1; r <= 12; ++r) {
      for (Int k = 1; k <= kPoolWords; ++k) {
        const bool read = r <= 7 || (c.ipre == 11 && (r == 10 || r == 11));
        Int expected = read ? saved[std::size_t((r - 1) * kPoolWords + k - 1)] : 0;
        if (r == 12) expected = kUntouched;
        if (r == 1 && k == kHeadRestart) expected = c.ipre == 11 ? 1 : -1;
        EXPECT_EQ(shpool.word(r, k), expected) << c.what << ": record " << r << " word " << k;
      }
    }
    // Another process changes task record 4 and lengthens the lists by pool record 8, file
    // record 13 behind the file's end: the next read-back sees both, not what it read before.
    const std::filesystem::path path = folder.path() / ("A" + std::to_string(admnam) + ".ADM");
    std::array<Int, 2 * kPoolWords> longer = head;
    longer[kHeadListEnd - 1] = longer[kPoolWords + kHeadListEnd - 1] = 8;
    {
      std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
      f.write(reinterpret_cast<const char*>(longer.data()), 2 * kPoolWords * 8);
    }
    writeAsAnotherProcess(path, {4, 13});
    SAVS85("READ", e);
    ASSERT_EQ(e, 0) << c.what << ": after the other process";
    EXPECT_EQ(shpool.word(1, kHeadListEnd), 8) << c.what;
    EXPECT_EQ(shpool.word(4, 1), 4001) << c.what << ": the changed task record";
    EXPECT_EQ(shpool.word(8, 1), 13001) << c.what << ": the list record behind the old end";
    EXPECT_EQ(shpool.word(8, kPoolWords), 13026) << c.what;
    EXPECT_EQ(shpool.word(12, 1), kUntouched) << c.what;
    SAVS85("CLOSE", e);
  }
}

TEST_F(TaskPool, TopValueGoesToBothHeaderRecordsWhateverTheRecordWidth) {
  for (const Int nwirec : {Int(26), Int(20)}) {
    resetTaskPool();
    putNamedInteger("MAILBX1+NWIREC", nwirec);
    makePool(9, 8);
    const auto saved = shpool.words;
    TOPS00(77);
    for (Int r = 1; r <= 3; ++r) {
      for (Int k = 1; k <= kPoolWords; ++k) {
        const Int expected = r <= 2 && k == kHeadTopValue
                                 ? 77
                                 : saved[std::size_t((r - 1) * kPoolWords + k - 1)];
        EXPECT_EQ(shpool.word(r, k), expected)
            << "width " << nwirec << ": record " << r << " word " << k;
      }
    }
  }
}

// A chain of types TOP, TOP-1, ..., 1 with levels falling by one: offsets P, entries E and
// the order (ascending level).
struct Chain {
  std::vector<Int> p, e, order;
  explicit Chain(Int top) {
    for (Int level = top; level >= 1; --level) {
      p.push_back(Int(e.size()) + 1);
      const Int nsub = level > 1 ? 1 : 0;
      std::vector<Int> entry = {level, level, nsub, 1000, 200, 50, 0, nsub};
      if (nsub) entry.push_back(level - 1);
      entry.insert(entry.end(), 3 + nsub, 0);
      e.insert(e.end(), entry.begin(), entry.end());
    }
    p.push_back(Int(e.size()) + 1);
    for (Int i = top; i >= 1; --i) order.push_back(i);  // type numbers in offset order
  }
};

class HierarchyTree : public SplitPoolTest {};

// Levels falling by one per step: the walks reach 13 steps below the top for a top of level
// 15; a top of level 16 needs step 14, whose member reports and fails.
TEST_F(HierarchyTree, FifteenLevelsFitAndSixteenAreRefused) {
  struct Case {
    Int levels;
    bool built;
  } cases[] = {{1, true}, {14, true}, {15, true}, {16, false}};
  for (const auto& c : cases) {
    Chain chain(c.levels);
    std::vector<Int> g(5000, 0);
    Int next = 0, ierr = 0;
    AGRAPH(c.levels, chain.p, chain.e, chain.order, g, next, ierr);
    EXPECT_EQ(ierr, c.built ? 0 : -1) << c.levels << " levels";
    if (c.built) {
      std::array<Int, 2> rec{0, 1};
      Int parent = -9, word3 = 0;
      EXPECT_TRUE(FIND(rec, 1, g, parent, word3, 1)) << c.levels;
      EXPECT_EQ(parent, c.levels > 1 ? 2 : 0) << c.levels;
      EXPECT_EQ(word3, kGraphReserved);
    }
  }
  EXPECT_TRUE(has(7, " Insert14 Not yet implemented"));
  EXPECT_TRUE(has(6, " Insert failed"));
  Chain single(1);
  std::vector<Int> g(100, 0);
  Int next = 0, ierr = 0;
  AGRAPH(1, single.p, single.e, single.order, g, next, ierr);
  EXPECT_EQ(next, 8) << "the top node alone";
}

TEST_F(HierarchyTree, TypeUsedTwiceUnderOneParentHasOneNodeAndAParentList) {
  // Type 2 (level 2) holds type 1 twice.
  const std::vector<Int> p = {1, 13, 27};
  std::vector<Int> e = {1, 1, 1, 1000, 200, 50, 0, 0, 0, 0, 0, 0,
                        2, 2, 2, 1000, 200, 50, 0, 2, 1, 1, 0, 0, 0, 0};
  const std::vector<Int> order = {1, 2};
  std::vector<Int> g(500, 0);
  Int next = 0, ierr = 0;
  AGRAPH(2, p, e, order, g, next, ierr);
  ASSERT_EQ(ierr, 0);
  std::array<Int, 2> rec{0, 1};
  Int parent = 0, word3 = 0;
  ASSERT_TRUE(FIND(rec, 1, g, parent, word3, 1));
  ASSERT_LT(parent, 0);
  EXPECT_EQ(g[std::size_t(-parent - 1)], 3) << "count word: two parents";
  EXPECT_EQ(g[std::size_t(-parent)], 2);
  EXPECT_EQ(g[std::size_t(-parent + 1)], 2);
}

// The type order is by ascending level, types of one level in table order, whether the levels
// are close together (counted) or far apart (compared).
TEST_F(HierarchyTree, TypeOrderIsByLevelAndKeepsTheTableOrderWithinALevel) {
  struct Case {
    std::vector<Int> levels, order;
  } cases[] = {{{3, 1, 2, 1, 3, 1}, {2, 4, 6, 3, 1, 5}},
               {{1000000, 1, 5, 1}, {2, 4, 3, 1}},
               {{0, 2, -4}, {1, 3, 2}}};  // levels below 1 count as 1
  for (const auto& c : cases) {
    std::vector<Int> p, e;
    for (Int level : c.levels) {
      p.push_back(Int(e.size()) + 1);
      const std::vector<Int> entry = {Int(p.size()), level, 0, 1000, 200, 50, 0, 0, 0, 0, 0, 0};
      e.insert(e.end(), entry.begin(), entry.end());
    }
    p.push_back(Int(e.size()) + 1);
    const Int n = Int(c.levels.size());
    std::vector<Int> order(std::size_t(n), 0);
    ORDL85(n, p, e, order, 1);
    EXPECT_EQ(order, c.order) << "first level " << c.levels[0];
  }
}

// Values keyed by type number: compact numbers get a slot each, numbers far apart (up to the
// whole range of 8-byte integers, as a damaged pool may hold) are searched; either way every
// given number finds its own value, numbers not given find none, and the bounds a caller
// passes give the same table as the bounds it works out.
TEST_F(HierarchyTree, TypeKeyedValuesFindTheirTypesWhereverTheNumbersLie) {
  constexpr Int kLow = std::numeric_limits<Int>::min(), kHigh = std::numeric_limits<Int>::max();
  struct Case {
    const char* name;
    std::vector<Int> types, absent;
  } cases[] = {{"compact", {5, 3, 4, 9}, {2, 6, 10, kLow, kHigh}},
               {"far apart", {1, 1000000, 7}, {0, 2, 999999, kHigh}},
               {"whole range", {kLow, kHigh, 0}, {kLow + 1, kHigh - 1, 1, -1}},
               {"negative", {-3, -1, -7}, {-2, 0, kLow}}};
  for (const auto& c : cases) {
    const auto [lo, hi] = std::minmax_element(c.types.begin(), c.types.end());
    TypeKeyedValues<Int> worked(c.types), given(c.types, *lo, *hi);
    for (TypeKeyedValues<Int>* table : {&worked, &given}) {
      for (std::size_t k = 0; k < c.types.size(); ++k) {
        Int* v = table->find(c.types[k]);
        ASSERT_NE(v, nullptr) << c.name << " type " << c.types[k];
        *v = Int(k) + 1;
      }
      for (std::size_t k = 0; k < c.types.size(); ++k)
        EXPECT_EQ(*table->find(c.types[k]), Int(k) + 1) << c.name << " type " << c.types[k];
      for (Int t : c.absent) EXPECT_EQ(table->find(t), nullptr) << c.name << " absent " << t;
      table->fill(0);
      for (Int t : c.types) EXPECT_EQ(*table->find(t), 0) << c.name << " filled " << t;
    }
  }
}

class ParallelChecks : public SplitPoolTest {};

TEST_F(ParallelChecks, FailedStepPrintsItsTextAndRangesAreChecked) {
  struct Case {
    Int istat, isub, ipar1, frest;
    std::vector<std::string> texts;
    Int istatOut, isubOut;
  } cases[] = {
      {-4, -1, 1, 0, {"Specified directory for the ADM-file does not", "exist. Cannot open"}, -4, -1},
      {-4, -2, 1, 0, {"No TEXT defined, check error values in Maint file"}, -4, -2},
      {-2, -5, 1, 0, {"Too many DNAM commands", " Maximum no. of DNAM commands (for each node) is:   15"}, -2, -5},
      {0, 0, 4, 0, {"Illegal value of IPAR in PARA command.  0-2 legal"}, -1, -5},
      {0, 0, 1, 10, {"RTOP is given but no REST command."}, -1, -9},
      {0, 0, 1, 11, {}, 0, 0},
  };
  for (const auto& c : cases) {
    putNamedInteger("PARCOM+IPAR1", c.ipar1);
    putNamedInteger("PARCOM+FREST", c.frest);
    Int istat = c.istat, isub = c.isub;
    std::array<Int, 2> list{};
    CHSP85(istat, isub, list, 1, 0);
    EXPECT_EQ(istat, c.istatOut) << c.istat << "/" << c.isub;
    EXPECT_EQ(isub, c.isubOut) << c.istat << "/" << c.isub;
    for (const auto& t : c.texts) EXPECT_TRUE(has(6, t) && has(7, t)) << t;
  }
}

}  // namespace
}  // namespace pelmox::testing
