// The partition store on real matrix-data files: matrix numbers handed out by group, paging at
// a limit of 0 and reading back, save and restore of the headers, chunks written in one piece
// and read back partition by partition (also after a slice in the middle shrank), the
// warnings and errors of the calling contract, and memory accounting that never drifts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include <cstdlib>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/datahandling_test_support.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "platform/large_memory.hpp"
#include "solver/calls/partition_store.hpp"
// The column access of the out-of-core elimination stands on the store.
#include "solver/calls/out_of_core_columns.hpp"

namespace pelmox::testing {
namespace {

constexpr Int kSaveArray = 12;

class PartitionStore : public MatrixDataFixture {
 protected:
  void SetUp() override {
    // The data handling fixture points TMPDIR at its folder; the other suites need it back.
    const char* tmp = std::getenv("TMPDIR");
    hadTmpdir_ = tmp != nullptr;
    if (tmp) oldTmpdir_ = tmp;
    MatrixDataFixture::SetUp();
    openSystem(400000, 64);
    for (Int i = 1; i <= kFiles; ++i) ASSERT_EQ(openFile(i, "NEW"), "EMPTY");
    resetPartitionStore();
  }
  void TearDown() override {
    resetPartitionStore();
    MatrixDataFixture::TearDown();
    if (hadTmpdir_)
      setenv("TMPDIR", oldTmpdir_.c_str(), 1);
    else
      unsetenv("TMPDIR");
  }
  bool hadTmpdir_ = false;
  std::string oldTmpdir_;
  // Creates partition IDX of KEY with NROW x NCOL values base + k (k from 0), hands it back.
  void make(const MmfKey& key, Int4 idx, Int4 nrow, Int4 ncol, Real base) {
    MmfBlock b;
    Int4 ierr = -1;
    MMFNEW(key, idx, nrow, ncol, b, ierr);
    ASSERT_EQ(ierr, 0) << "MMFNEW " << idx;
    for (Int k = 0; k < Int(nrow) * ncol; ++k) b.data[k] = base + Real(k);
    ierr = 0;
    MMFPUT(key, idx, nrow, ncol, b, ierr);
    ASSERT_EQ(ierr, 0) << "MMFPUT " << idx;
  }
  // Borrows partition IDX and checks NROW x NCOL values base + k, then hands it back unchanged.
  void expectValues(const MmfKey& key, Int4 idx, Int4 nrow, Int4 ncol, Real base) {
    MmfBlock b;
    Int4 r = 0, c = 0, ierr = 0;
    MMFGET(key, idx, r, c, b, ierr);
    ASSERT_EQ(ierr, 0) << "MMFGET " << idx;
    ASSERT_EQ(r, nrow) << "partition " << idx;
    ASSERT_EQ(c, ncol) << "partition " << idx;
    for (Int k = 0; k < Int(nrow) * ncol; ++k)
      ASSERT_EQ(b.data[k], base + Real(k)) << "partition " << idx << " word " << k;
    MMFREL(key, idx, nrow, ncol, b, ierr);
    ASSERT_EQ(ierr, 0);
  }
  // Borrows partition IDX of KEY, writes values base + k and hands it back changed.
  void change(const MmfKey& key, Int4 idx, Real base) {
    MmfBlock b;
    Int4 r = 0, c = 0, ierr = 0;
    MMFGET(key, idx, r, c, b, ierr);
    ASSERT_EQ(ierr, 0) << "MMFGET " << idx;
    for (Int k = 0; k < Int(r) * c; ++k) b.data[k] = base + Real(k);
    MMFPUT(key, idx, r, c, b, ierr);
    ASSERT_EQ(ierr, 0) << "MMFPUT " << idx;
  }
};

TEST_F(PartitionStore, MatrixNumbersComeByGroupUntilExhausted) {
  MmfKey key{0, 0};
  Int4 ierr = 0;
  for (Int4 expected = 29; expected >= 20; --expected) {
    MMFCRE(2, key, ierr);
    ASSERT_EQ(ierr, 0);
    EXPECT_EQ(key, (MmfKey{expected, 2}));
  }
  MMFCRE(2, key, ierr);
  EXPECT_EQ(ierr, -892);
  EXPECT_EQ(key, (MmfKey{20, 2}));  // unchanged
  EXPECT_TRUE(anyContains(iwLines(), " *** ERROR MMFCRE Allocation table exhausted."));
  // A number of group 3 in direct use stops the search there.
  MmfBlock b;
  MMFNEW({39, 3}, 1, 1, 1, b, ierr);
  ierr = 0;
  MMFCRE(3, key, ierr);
  EXPECT_EQ(ierr, -892);
  // Groups outside 1..9 would name matrices outside the tables: refused.
  for (Int4 f : {0, 10, -1}) {
    ierr = 0;
    MMFCRE(f, key, ierr);
    EXPECT_EQ(ierr, -892) << "group " << f;
  }
}

TEST_F(PartitionStore, LimitZeroPagesOutAndGetReadsTheSameValues) {
  MMFLIM(0, 0);
  const MmfKey key{20, 2}, low{5, 0};
  for (Int4 i = 1; i <= 5; ++i) make(key, i, 3, i, 100.0 * i);
  EXPECT_EQ(mmfStore.memUsed, 0);  // every hand-back paged everything out
  // A matrix numbered 10 or less never starts paging.
  make(low, 1, 2, 2, 7.0);
  EXPECT_EQ(mmfStore.memUsed, 4);
  for (Int4 i = 5; i >= 1; --i) expectValues(key, i, 3, i, 100.0 * i);
  // A partition borrowed and handed back unchanged keeps its file copy; changed ones are
  // rewritten.
  MmfBlock b;
  Int4 r = 0, c = 0, ierr = 0;
  MMFGET(key, 2, r, c, b, ierr);
  b.data[0] = -1.0;
  MMFPUT(key, 2, r, c, b, ierr);
  ASSERT_EQ(ierr, 0);
  MMFGET(key, 2, r, c, b, ierr);
  EXPECT_EQ(b.data[0], -1.0);
  EXPECT_EQ(b.data[1], 201.0);
  MMFREL(key, 2, r, c, b, ierr);
  EXPECT_TRUE(anyContains(iwLines(), "   * MMF Memory limit exceeded."));  // matrix 5 stays
}

TEST_F(PartitionStore, SaveAndRestoreBringsBackEveryChain) {
  const MmfKey a{21, 2}, b{33, 3}, low{4, 0};
  for (Int4 i = 1; i <= 4; ++i) make(a, 10 * i, 2, 3, 10.0 * i);
  make(b, 7, 5, 1, 0.5);
  make(low, 1, 1, 1, 9.0);
  MmfBlock held;
  Int4 ierr = 0;
  MMFNEW(b, 8, 2, 2, held, ierr);  // still handed out at the save
  held.data[0] = 1, held.data[1] = 2, held.data[2] = 3, held.data[3] = 4;
  Int4 info = 77;
  MmfBlock other;
  MMFNEW(b, 9, 1, 1, other, ierr, &info);
  MMFPUT(b, 9, 1, 1, other, ierr);

  std::vector<Int> buffer;
  Int ip = IACD03(kSaveArray, 0), err = 0;
  const Int start = ip;
  MMFSAV(buffer, kSaveArray, ip, err);
  ASSERT_EQ(err, 0);
  EXPECT_EQ(ip - start, 1 + (2 + 4 * 5) + (2 + 3 * 5));
  EXPECT_TRUE(anyContains(iwLines(), " *** WARNING MMF A partition of matrix  33 has not been returned to MMF."));
  Int4 r = 0, c = 0;
  ierr = 0;
  MMFINF(a, 10, r, c, ierr);
  EXPECT_EQ(ierr, -800);  // chains of 11..100 are empty now
  ierr = 0;
  MMFINF(low, 1, r, c, ierr);
  EXPECT_EQ(ierr, 0);  // matrices 1..10 are left alone

  ip = start;
  MMFRST(buffer, kSaveArray, ip, err);
  ASSERT_EQ(err, 0);
  for (Int4 i = 1; i <= 4; ++i) expectValues(a, 10 * i, 2, 3, 10.0 * i);
  expectValues(b, 7, 5, 1, 0.5);
  expectValues(b, 8, 2, 2, 1.0);
  Int4 infoBack = 0;
  MMFINF(b, 9, r, c, ierr, &infoBack);
  EXPECT_EQ(infoBack, 77);
}

// Partitions borrowed in an order of their own (as a breadth-first sweep borrows them), after
// some were deleted and after a save and restore: each lookup finds its own partition and a
// deleted one is not found, however far from the last one found it lies.
TEST_F(PartitionStore, LookupsInAnyOrderFindEachPartition) {
  const MmfKey key{22, 2};
  auto deleted = [](Int4 i) { return i % 3 == 0; };
  // A prefetch of an index slot changes nothing: not for matrix numbers outside 1..100, nor for
  // a matrix without an index table yet, nor ahead of each lookup below.
  for (const MmfKey none : {MmfKey{0, 0}, MmfKey{101, 10}, MmfKey{-5, 0}, key}) mmfPrefetchIndex(none, 5);
  for (Int4 i = 1; i <= 40; ++i) make(key, 5 * i, 2, 1, 100.0 * i);
  for (Int4 i = 3; i <= 40; i += 3) {
    MmfBlock b;
    Int4 r = 0, c = 0, ierr = 0;
    MMFDEL(key, 5 * i, r, c, b, ierr);
    ASSERT_EQ(ierr, 0);
  }
  // New partitions between the old ones.
  for (Int4 i = 1; i <= 40; i += 7) make(key, 5 * i + 2, 1, 1, -Real(i));
  auto lookups = [&](const char* when) {
    SCOPED_TRACE(when);
    for (Int4 k = 0; k < 40; ++k) {
      const Int4 i = 1 + (k * 17) % 40;  // every index once, far apart
      mmfPrefetchIndex(key, 5 * i);
      if (deleted(i)) {
        Int4 r = 0, c = 0, ierr = 0;
        MMFINF(key, 5 * i, r, c, ierr);
        EXPECT_EQ(ierr, -800) << "deleted partition " << 5 * i;
      } else {
        expectValues(key, 5 * i, 2, 1, 100.0 * i);
      }
      if (i % 7 == 1) expectValues(key, 5 * i + 2, 1, 1, -Real(i));
    }
  };
  lookups("in the chain made");
  std::vector<Int> buffer;
  Int ip = IACD03(kSaveArray, 0), err = 0;
  const Int start = ip;
  MMFSAV(buffer, kSaveArray, ip, err);
  ASSERT_EQ(err, 0);
  ip = start;
  MMFRST(buffer, kSaveArray, ip, err);
  ASSERT_EQ(err, 0);
  lookups("in the chain restored");
}

// A saved record can be restored any number of times: what a restored instance does to its
// partitions (change one in memory, change one that is then paged out, delete one, clear the
// store with its writes) reaches new file blocks only, and the blocks that later partitions
// take never overlap the record's.
TEST_F(PartitionStore, ARestoredRecordStaysAsSavedWhateverItsInstanceDoes) {
  const MmfKey key{21, 2};
  for (Int4 i = 1; i <= 3; ++i) make(key, i, 2, 2, 10.0 * i);
  std::vector<Int> buffer;
  Int ip = IACD03(kSaveArray, 0), err = 0;
  const Int start = ip;
  MMFSAV(buffer, kSaveArray, ip, err);
  ASSERT_EQ(err, 0);
  for (int pass = 1; pass <= 2; ++pass) {
    SCOPED_TRACE(pass);
    MMFLIM(1000000, 0);
    ip = start;
    MMFRST(buffer, kSaveArray, ip, err);
    ASSERT_EQ(err, 0);
    change(key, 1, -5.0);  // changed in memory
    expectValues(key, 1, 2, 2, -5.0);
    MMFLIM(0, 0);
    change(key, 2, -7.0);  // changed and paged out at once
    expectValues(key, 2, 2, 2, -7.0);
    MmfBlock b;
    Int4 r = 0, c = 0, ierr = 0;
    MMFDEL(key, 3, r, c, b, ierr);
    ASSERT_EQ(ierr, 0);
    for (Int4 i = 1; i <= 3; ++i) make({32, 3}, i, 2, 2, -100.0);  // new blocks, paged out
    make({22, 2}, 1, 2, 2, -200.0);  // the size of the deleted one
    MmfKey all{0, 0};
    MMFCLR(all, 0, ierr);
    ASSERT_EQ(ierr, 0);
  }
  ip = start;
  MMFRST(buffer, kSaveArray, ip, err);
  ASSERT_EQ(err, 0);
  for (Int4 i = 1; i <= 3; ++i) expectValues(key, i, 2, 2, 10.0 * i);
}

// Restoring a record, changing its partitions and making new ones at a limit that pages them
// all out, then clearing (one matrix, then the whole store) hands the new file blocks back:
// the twentieth round takes no more file space than the first.
TEST_F(PartitionStore, ClearingARestoredRecordsNewBlocksGivesTheirFileSpaceBack) {
  const MmfKey key{21, 2};
  for (Int4 i = 1; i <= 3; ++i) make(key, i, 8, 4, 10.0 * i);
  std::vector<Int> buffer;
  Int ip = IACD03(kSaveArray, 0), err = 0;
  const Int start = ip;
  MMFSAV(buffer, kSaveArray, ip, err);
  ASSERT_EQ(err, 0);
  auto spaceHandedOut = [] {
    std::vector<Int> ends;
    for (Int f = 1; f <= kFiles; ++f) ends.push_back(account(f, kAccIPL1));
    return ends;
  };
  std::vector<Int> afterFirst;
  for (int round = 1; round <= 20; ++round) {
    SCOPED_TRACE(round);
    MMFLIM(0, 0);
    ip = start;
    MMFRST(buffer, kSaveArray, ip, err);
    ASSERT_EQ(err, 0);
    for (Int4 i = 1; i <= 2; ++i) change(key, i, -1.0);  // paged out to a block of its own
    for (Int4 i = 1; i <= 3; ++i) make({32, 3}, i, 8, 4, -100.0);
    MmfKey one = key, all{0, 0};
    Int4 ierr = 0;
    MMFCLR(one, 1, ierr);
    ASSERT_EQ(ierr, 0);
    MMFCLR(all, 0, ierr);
    ASSERT_EQ(ierr, 0);
    ASSERT_EQ(safe.IERR(), 0);
    if (round == 1) afterFirst = spaceHandedOut();
  }
  EXPECT_EQ(spaceHandedOut(), afterFirst);
  ip = start;
  MMFRST(buffer, kSaveArray, ip, err);
  ASSERT_EQ(err, 0);
  for (Int4 i = 1; i <= 3; ++i) expectValues(key, i, 8, 4, 10.0 * i);
}

TEST_F(PartitionStore, RestoreRefusesDamagedRecordsAndNeverStoredPartitions) {
  struct Case {
    const char* what;
    std::vector<Int> words;
    Int4 expected;
  };
  const Case cases[] = {
      {"partition without file copy", {8, 21, 6, 1, 2, 2, 0, 2}, -820},
      {"group length not 1 + 5n", {7, 21, 5, 1, 2, 2, 0}, -825},
      {"matrix number out of range", {8, 101, 6, 1, 2, 2, 0, 2}, -825},
      {"indices not descending", {13, 22, 11, 1, 1, 1, -5, 1, 2, 1, 1, -6, 1}, -825},
      {"record longer than its total", {3, 22, 6}, -825},
  };
  for (const Case& c : cases) {
    resetPartitionStore();
    Int ip = IACD03(kSaveArray, 0);
    const Int start = ip;
    NCDW01(kSaveArray, ip, Int(c.words.size()), c.words.data());
    ip = start;
    std::vector<Int> buffer;
    Int err = 0;
    MMFRST(buffer, kSaveArray, ip, err);
    if (c.expected == -825) {
      EXPECT_EQ(err, -825) << c.what;
      continue;
    }
    ASSERT_EQ(err, 0) << c.what;
    MmfBlock b;
    Int4 r = 0, col = 0, ierr = 0;
    MMFGET({21, 2}, 1, r, col, b, ierr);
    EXPECT_EQ(ierr, -820) << c.what;
    EXPECT_FALSE(b.associated());
    Real scratch[2] = {0.0, 0.0};
    ierr = 0;
    EXPECT_EQ(mmfPartitionWords({21, 2}, 1, 1, 2, scratch, ierr), nullptr) << c.what;
    EXPECT_EQ(ierr, -820) << c.what;
  }
  EXPECT_TRUE(anyContains(iwLines(), " *** ERROR MMFGET Partition has not been stored."));
}

TEST_F(PartitionStore, ChunkIsWrittenOnceAndEachPartitionReadsBackAlone) {
  const MmfKey key{31, 3};
  Int4 ierr = 0;
  MMFCNK(key, 1, 3 * 12, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(mmfStore.memUsed, 36);
  for (Int4 i = 1; i <= 3; ++i) make(key, i, 4, 3, 1000.0 * i);
  // The middle slice shrinks to 2 columns: its own words stay where they are in the chunk.
  MmfBlock b;
  Int4 r = 0, c = 0;
  MMFGET(key, 2, r, c, b, ierr);
  MMFPUT(key, 2, 4, 2, b, ierr);
  ASSERT_EQ(ierr, 0);
  MMFWRI(key, 1, 0, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(mmfStore.memUsed, 0);
  expectValues(key, 3, 4, 3, 3000.0);
  expectValues(key, 1, 4, 3, 1000.0);
  expectValues(key, 2, 4, 2, 2000.0);
  // A changed copy in memory goes back to the area before the area comes back as a chunk.
  MmfBlock c3;
  MMFGET(key, 3, r, c, c3, ierr);
  c3.data[0] = -3.0;
  MMFPUT(key, 3, 4, 3, c3, ierr);
  const Int before = mmfStore.memUsed;
  MMFREA(key, 1, 36, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(mmfStore.memUsed, before - 4 * 3 - 4 * 3 - 4 * 2 + 36);
  MMFGET(key, 3, r, c, c3, ierr);
  EXPECT_EQ(c3.data[0], -3.0);
  EXPECT_EQ(c3.data[1], 3001.0);
  MMFREL(key, 3, 4, 3, c3, ierr);
  expectValues(key, 2, 4, 2, 2000.0);
  MmfKey owned = key;
  MMFCLR(owned, -1, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(mmfStore.memUsed, 0);
}

// A large partition read back from the middle of a chunk's area is read from the block
// boundaries around it, into a block that starts there: its values, its neighbours', the
// memory count (the partition's words only) and the block's reuse after paging out must not
// notice. The small neighbours keep the large one off the boundaries.
TEST_F(PartitionStore, ALargePartitionReadFromBlockBoundariesKeepsItsValues) {
  const MmfKey key{31, 3};
  const Int4 big = 220;  // 220 x 220 words: past the least span of a whole-block read
  const Int words = 5 + Int(big) * big + 7;
  Int4 ierr = 0;
  MMFCNK(key, 1, words, ierr);
  ASSERT_EQ(ierr, 0);
  make(key, 1, 5, 1, 10.0);
  make(key, 2, big, big, 1.0e6);
  make(key, 3, 7, 1, 20.0);
  MMFWRI(key, 1, 0, ierr);
  ASSERT_EQ(ierr, 0);
  MMFLIM(0, 0);
  auto shiftOf = [&](Int4 idx) {
    MmfMatrix& m = mmfStore.matrices[std::size_t(key[0] - 1)];
    for (MmfLink* p = m.head.next; p != &m.tail; p = p->next)
      if (p->index == idx) return p->blockShift;
    return Int(-1);
  };
  for (int round = 0; round < 2; ++round) {
    MmfBlock b;
    Int4 r = 0, c = 0;
    MMFGET(key, 2, r, c, b, ierr);
    ASSERT_EQ(ierr, 0);
    EXPECT_GT(shiftOf(2), 0) << "round " << round;
    EXPECT_EQ(mmfStore.memUsed, Int(big) * big) << "round " << round;
    for (Int k = 0; k < Int(big) * big; ++k) ASSERT_EQ(b.data[k], 1.0e6 + Real(k)) << "word " << k;
    // Changed and paged out: only the partition's words go back to its place in the area.
    b.data[0] = -1.0;
    MMFPUT(key, 2, big, big, b, ierr);
    ASSERT_EQ(ierr, 0);
    EXPECT_EQ(mmfStore.memUsed, 0) << "round " << round;
    expectValues(key, 1, 5, 1, 10.0);
    expectValues(key, 3, 7, 1, 20.0);
    b.clear();
    MMFGET(key, 2, r, c, b, ierr);
    ASSERT_EQ(ierr, 0);
    EXPECT_EQ(b.data[0], -1.0);
    b.data[0] = 1.0e6;
    MMFPUT(key, 2, big, big, b, ierr);
  }
  expectValues(key, 2, big, big, 1.0e6);
  MmfKey owned = key;
  MMFCLR(owned, -1, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(mmfStore.memUsed, 0);
}

// Which partitions of KEY hold memory, by index.
std::vector<Int4> heldInMemory(const MmfKey& key) {
  std::vector<Int4> held;
  MmfMatrix& m = mmfStore.matrices[std::size_t(key[0] - 1)];
  for (MmfLink* p = m.head.next; p != &m.tail; p = p->next)
    if (p->block) held.push_back(p->index);
  return held;
}

TEST_F(PartitionStore, APartitionReadBackForOneUseIsTheFirstToGo) {
  // Four partitions of 10 words on file; room for two.
  const MmfKey key{20, 2};
  MMFLIM(0, 0);
  for (Int4 i = 1; i <= 4; ++i) make(key, i, 2, 5, 10.0 * i);
  ASSERT_EQ(mmfStore.memUsed, 0);
  MMFLIM(20, 0);
  // A sweep over more than the limit: what it has read and used goes first, so that the two
  // partitions read first stay for the next sweep (oldest first would keep the last two).
  for (Int4 i = 1; i <= 4; ++i) expectValues(key, i, 2, 5, 10.0 * i);
  EXPECT_EQ(heldInMemory(key), (std::vector<Int4>{1, 2}));
  EXPECT_EQ(mmfStore.memUsed, 20);
  // One found in memory goes to the new end (1 is now newer than 2); one read back again for
  // one use goes at once.
  expectValues(key, 1, 2, 5, 10.0);
  expectValues(key, 3, 2, 5, 30.0);
  EXPECT_EQ(heldInMemory(key), (std::vector<Int4>{1, 2}));
  // One read back and handed back changed goes to the new end: the oldest, 2, makes room.
  MmfBlock b;
  Int4 r = 0, c = 0, ierr = 0;
  MMFGET(key, 4, r, c, b, ierr);
  ASSERT_EQ(ierr, 0);
  b.data[0] = -4.0;
  MMFPUT(key, 4, r, c, b, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(heldInMemory(key), (std::vector<Int4>{1, 4}));
  // The changed one is written when it goes, and reads back changed.
  MMFLIM(0, 0);
  make(key, 5, 1, 1, 0.0);
  EXPECT_EQ(mmfStore.memUsed, 0);
  MMFGET(key, 4, r, c, b, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(b.data[0], -4.0);
  EXPECT_EQ(b.data[1], 41.0);
  MMFREL(key, 4, r, c, b, ierr);
}

// Partitions read back from file go into large areas that the store divides up itself, taken
// first from those the large-area allocator keeps (memory touched before, not faulted in
// afresh): blocks held at once never overlap, and blocks given back merge again, so that a
// later read as large as all of them together finds room in the same area.
TEST_F(PartitionStore, ReadBackBlocksShareAKeptAreaWithoutOverlap) {
  const MmfKey key{23, 2};
  constexpr Int4 kRows = 1000, kParts = 4;
  constexpr Int kAreaWords = Int(kLargeAreaBytes / sizeof(Real));
  const Int4 cols[kParts] = {64, 3, 60, 61};  // 188 000 words of the area's 262 144
  MMFLIM(0, 0);
  for (Int4 i = 1; i <= kParts; ++i) make(key, i, kRows, cols[i - 1], 1.0e6 * i);
  make(key, 9, kRows, 200, -1.0);  // larger than any free range left between the four
  ASSERT_EQ(mmfStore.memUsed, 0);
  releaseKeptReals();
  Real* touched = allocateReals(std::size_t(kAreaWords));
  ASSERT_NE(touched, nullptr);
  releaseReals(touched);
  ASSERT_EQ(keptRealsBytes(), kLargeAreaBytes);

  MMFLIM(100000000, 0);
  MmfBlock held[kParts];
  for (Int4 i = 1; i <= kParts; ++i) {
    Int4 r = 0, c = 0, ierr = 0;
    MMFGET(key, i, r, c, held[i - 1], ierr);
    ASSERT_EQ(ierr, 0) << "MMFGET " << i;
  }
  EXPECT_EQ(mmfStore.arena.areas, std::vector<Real*>{touched}) << "the kept area is divided up";
  for (Int4 i = 0; i < kParts; ++i)
    for (Int4 j = 0; j < kParts; ++j) {
      const Real *a = held[i].data, *b = held[j].data;
      if (i != j) {
        EXPECT_TRUE(a + Int(kRows) * cols[i] <= b || b + Int(kRows) * cols[j] <= a)
            << "partitions " << i + 1 << " and " << j + 1 << " overlap";
      }
    }
  for (Int4 i = 1; i <= kParts; ++i) {
    Int4 ierr = 0;
    MMFREL(key, i, kRows, cols[i - 1], held[i - 1], ierr);
    ASSERT_EQ(ierr, 0);
  }
  // All four held at once still hold their own values.
  for (Int4 i = 1; i <= kParts; ++i) expectValues(key, i, kRows, cols[i - 1], 1.0e6 * i);
  // Paged out (unchanged: no write), they leave the area whole for the large one.
  MMFLIM(0, 0);
  make(key, 10, 1, 1, 0.0);
  ASSERT_EQ(mmfStore.memUsed, 0);
  expectValues(key, 9, kRows, 200, -1.0);
  EXPECT_EQ(mmfStore.arena.areas, std::vector<Real*>{touched}) << "no new area for the large one";
  EXPECT_EQ(mmfStore.memUsed, 0);
}

// A slice of a partition's words: read from file into the caller's scratch while the partition
// is paged out (it stays out and takes no memory), pointed at in memory while it is held there.
TEST_F(PartitionStore, WordsOfAPartitionAreReadWithoutBringingItIn) {
  const MmfKey key{20, 2};
  MMFLIM(0, 0);
  make(key, 1, 6, 5, 100.0);  // 30 words 100 .. 129, on file only
  make(key, 2, 4, 4, 500.0);
  ASSERT_EQ(mmfStore.memUsed, 0);
  std::vector<Real> scratch(12, -1.0);
  Int4 ierr = 0;
  const Real* w = mmfPartitionWords(key, 1, 7, 10, scratch.data(), ierr);
  ASSERT_EQ(ierr, 0);
  ASSERT_EQ(w, scratch.data());
  for (Int k = 0; k < 10; ++k) EXPECT_EQ(w[k], 106.0 + Real(k)) << "word " << 7 + k;
  EXPECT_EQ(scratch[10], -1.0);  // nothing past the N words
  EXPECT_EQ(mmfStore.memUsed, 0);
  EXPECT_TRUE(heldInMemory(key).empty());
  // The last words of the partition and an empty slice.
  w = mmfPartitionWords(key, 1, 28, 3, scratch.data(), ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(std::vector<Real>(w, w + 3), (std::vector<Real>{127.0, 128.0, 129.0}));
  EXPECT_NE(mmfStore.matrices[19].byIndex.at(1)->fileAddr, 0);
  // Held in memory: the words are the partition's own, the scratch is not touched.
  MMFLIM(1000, 0);
  expectValues(key, 1, 6, 5, 100.0);
  ASSERT_EQ(heldInMemory(key), (std::vector<Int4>{1}));
  std::fill(scratch.begin(), scratch.end(), -1.0);
  w = mmfPartitionWords(key, 1, 2, 3, scratch.data(), ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_NE(w, scratch.data());
  EXPECT_EQ(std::vector<Real>(w, w + 3), (std::vector<Real>{101.0, 102.0, 103.0}));
  EXPECT_EQ(scratch[0], -1.0);
  // Errors: no such partition, words outside it, a failed read.
  struct Case {
    const char* what;
    Int4 idx;
    Int first, n;
    Int4 expected;
  };
  const Case cases[] = {
      {"no partition 3", 3, 1, 1, -800},
      {"first word 0", 2, 0, 2, -803},
      {"past the last word", 2, 10, 8, -803},
      {"negative count", 2, 1, -1, -803},
  };
  for (const Case& c : cases) {
    ierr = 0;
    EXPECT_EQ(mmfPartitionWords(key, c.idx, c.first, c.n, scratch.data(), ierr), nullptr) << c.what;
    EXPECT_EQ(ierr, c.expected) << c.what;
  }
  EXPECT_TRUE(anyContains(iwLines(), " *** ERROR MMF Error in block dimensions."));
  safe.IERR() = -1;  // the data handling system has failed: its reads do nothing
  ierr = 0;
  EXPECT_EQ(mmfPartitionWords(key, 2, 1, 4, scratch.data(), ierr), nullptr);
  EXPECT_EQ(ierr, -824);
  safe.IERR() = 0;
  EXPECT_TRUE(anyContains(iwLines(), " *** ERROR MMFGET Error when reading from file."));
}

TEST_F(PartitionStore, AWrittenChunkStaysInMemoryWhileItFitsAndTheFileHoldsItsWords) {
  mmfStore.keepWrittenChunks = true;
  const MmfKey key{31, 3}, other{32, 3}, pager{41, 4};
  Int4 ierr = 0;
  make(pager, 2, 2, 2, 7.0);  // changed, in memory only
  MMFCNK(key, 1, 3 * 12, ierr);
  for (Int4 i = 1; i <= 3; ++i) make(key, i, 4, 3, 1000.0 * i);
  MMFWRI(key, 1, 0, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(mmfStore.memUsed, 4 + 36);  // kept: read from memory
  // When memory is needed, kept partitions go first (no write), before older changed ones.
  MMFLIM(4 + 12, 0);
  expectValues(key, 1, 4, 3, 1000.0);
  EXPECT_EQ(mmfStore.memUsed, 4 + 12);
  for (Int4 i = 1; i <= 3; ++i) expectValues(key, i, 4, 3, 1000.0 * i);
  MMFLIM(1000000, 0);
  // A kept partition changed in memory is written when memory is needed; the others go
  // without a write, and all read back the same from the file.
  MmfBlock b;
  Int4 r = 0, c = 0;
  MMFGET(key, 2, r, c, b, ierr);
  b.data[0] = -2.0;
  MMFPUT(key, 2, 4, 3, b, ierr);
  MMFLIM(0, 0);
  make(pager, 1, 1, 1, 5.0);
  EXPECT_EQ(mmfStore.memUsed, 0);
  expectValues(key, 1, 4, 3, 1000.0);
  expectValues(key, 3, 4, 3, 3000.0);
  MMFGET(key, 2, r, c, b, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(b.data[0], -2.0);
  EXPECT_EQ(b.data[1], 2001.0);
  MMFREL(key, 2, 4, 3, b, ierr);
  EXPECT_EQ(mmfStore.memUsed, 0);
  // Over the limit when written, a chunk is freed as without keeping.
  MMFLIM(10, 0);
  MMFCNK(other, 1, 24, ierr);
  for (Int4 i = 1; i <= 2; ++i) make(other, i, 4, 3, 10.0 * i);
  MMFWRI(other, 1, 0, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(mmfStore.memUsed, 0);
  expectValues(other, 2, 4, 3, 20.0);
  // Deleting the matrices gives every kept area back.
  MMFLIM(1000000, 0);
  MMFCNK(other, 3, 12, ierr);
  make(other, 3, 4, 3, 30.0);
  MMFWRI(other, 3, 0, ierr);
  EXPECT_EQ(mmfStore.memUsed, 12);
  for (MmfKey k : {key, other, pager}) {
    MMFCLR(k, -1, ierr);
    ASSERT_EQ(ierr, 0);
  }
  EXPECT_EQ(mmfStore.memUsed, 0);
  for (const MmfArea& a : mmfStore.areas) EXPECT_EQ(a.memory, nullptr);
}

TEST_F(PartitionStore, OutOfCoreColumnsFollowTheirInfoWords) {
  const MmfKey a{27, 2}, b{28, 2};
  MmfBlock blk;
  Int4 ierr = 0, two = 2;
  MMFNEW(a, 5, 3, 1, blk, ierr, &two);  // column 1 of A at partition 5, next after 2
  blk.data[0] = 1, blk.data[1] = 2, blk.data[2] = 3;
  MMFPUT(a, 5, 3, 1, blk, ierr);
  QFX_OOC_SET_MATRICES(5, a, 1, b);
  Int4 next = 0, rows = 0, status = 0;
  QFX_OOC_GET_A(1, next, rows, blk, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(next, 3);
  EXPECT_EQ(rows, 3);
  blk.data[2] = 30;
  QFX_OOC_PUT_A(1, 3, blk, status);
  EXPECT_EQ(status, 0);
  QFX_OOC_GET_B(1, next, rows, blk, status);
  EXPECT_EQ(status, -800);
  Int4 r = 0, c = 0;
  MMFGET(a, 5, r, c, blk, ierr);
  EXPECT_EQ(blk.data[2], 30.0);  // the change handed back through the column access
  MMFREL(a, 5, r, c, blk, ierr);
}

TEST_F(PartitionStore, ClearingKeepsOrGivesBackTheMatrixNumber) {
  MmfKey key{0, 0};
  Int4 ierr = 0;
  MMFCRE(3, key, ierr);
  ASSERT_EQ(key, (MmfKey{39, 3}));
  MMFLIM(0, 0);
  make(key, 1, 2, 2, 5.0);  // paged out: a file block
  make({12, 1}, 1, 1, 1, 1.0);
  MMFLIM(1000000, 0);
  make({12, 1}, 2, 1, 1, 2.0);  // in memory only
  MmfKey all{0, 0};
  MMFCLR(all, 0, ierr);
  ASSERT_EQ(ierr, 0);
  Int4 r = 0, c = 0;
  MMFINF({12, 1}, 1, r, c, ierr);
  EXPECT_EQ(ierr, -800);
  EXPECT_EQ(mmfStore.memUsed, 0);
  // Deleting the matrix gives its number back to the group.
  ierr = 0;
  MMFCLR(key, -1, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(key[0], 0);
  MMFCRE(3, key, ierr);
  EXPECT_EQ(key, (MmfKey{39, 3}));
}

// A cleared matrix forgets every partition, its index table too: looked up in any order after
// the clear, only the partitions made since are found (with their own values), each one made
// before answers -800, and a sweep up and down the new chain finds each neighbour.
TEST_F(PartitionStore, AClearedMatrixFindsOnlyThePartitionsMadeSince) {
  const MmfKey key{23, 2};
  for (Int4 i = 1; i <= 60; ++i) make(key, 3 * i, 2, 1, 10.0 * i);
  Int4 ierr = 0;
  MmfKey clear = key;
  MMFCLR(clear, 1, ierr);
  ASSERT_EQ(ierr, 0);
  const auto remade = [](Int4 i) { return i % 4 == 1; };
  for (Int4 i = 1; i <= 60; ++i)
    if (remade(i)) make(key, 3 * i, 1, 2, -Real(i));
  for (Int4 k = 0; k < 60; ++k) {
    const Int4 i = 1 + (k * 23) % 60;  // every index once, far apart
    if (remade(i)) {
      expectValues(key, 3 * i, 1, 2, -Real(i));
    } else {
      Int4 r = 0, c = 0, st = 0;
      MMFINF(key, 3 * i, r, c, st);
      EXPECT_EQ(st, -800) << "partition " << 3 * i << " outlived the clear";
    }
  }
  for (Int4 i = 1; i <= 60; ++i)
    if (remade(i)) expectValues(key, 3 * i, 1, 2, -Real(i));
  for (Int4 i = 60; i >= 1; --i)
    if (remade(i)) expectValues(key, 3 * i, 1, 2, -Real(i));
}

TEST_F(PartitionStore, CallingContractWarningsAndErrors) {
  const MmfKey key{22, 2};
  MmfBlock b;
  Int4 ierr = 0;
  MMFNEW(key, 4, 3, 3, b, ierr);
  ASSERT_EQ(ierr, 0);
  MmfBlock again;
  MMFNEW(key, 4, 3, 3, again, ierr);
  EXPECT_EQ(ierr, 801);
  EXPECT_EQ(again.data, b.data);
  MMFNEW(key, 4, 2, 3, again, ierr);
  EXPECT_EQ(ierr, 803);
  ierr = 0;
  MMFPUT(key, 4, 3, 5, b, ierr);  // more columns: reported, still handed back
  EXPECT_EQ(ierr, 803);
  EXPECT_FALSE(b.associated());
  Int4 r = 0, c = 0;
  ierr = 0;
  MMFGET(key, 4, r, c, b, ierr);
  MMFGET(key, 4, r, c, b, ierr);  // the caller's view is still associated
  EXPECT_EQ(ierr, 802);
  ierr = 0;
  MMFREL(key, 4, 3, 2, b, ierr);
  EXPECT_EQ(ierr, 803);
  ierr = 0;
  MMFGET(key, 99, r, c, b, ierr);
  EXPECT_EQ(ierr, -800);
  const auto lines = iwLines();
  for (const char* text : {" *** WARNING MMFNEW partition already exists.",
                           " *** ERROR MMFNEW Error in block dimensions.",
                           " *** ERROR MMF Error in block dimensions.",
                           "   * WARNING MMFGET Memory block is already associated.",
                           "                    Matrix  22 file   2",
                           " *** ERROR MMFREL Error in block dimensions.",
                           " *** ERROR MMFINF Requested partition does not exist."})
    EXPECT_TRUE(anyContains(lines, text)) << text;
}

TEST_F(PartitionStore, AutomaticNumberingAndDeletionFromTheLastDown) {
  const MmfKey key{23, 2};
  MmfBlock b;
  Int4 ierr = 0;
  for (int k = 0; k < 4; ++k) {
    MMFNEW(key, 0, 2, 2, b, ierr);  // hands the previous one back by itself
    ASSERT_EQ(ierr, 0);
  }
  MMFPUT(key, 0, 2, 2, b, ierr);
  Int4 r = 0, c = 0;
  for (Int4 idx = 1; idx <= 4; ++idx) {
    MMFINF(key, idx, r, c, ierr, nullptr, true);
    EXPECT_EQ(ierr, 0) << idx;
  }
  MMFINF(key, 4, r, c, ierr);
  for (int k = 0; k < 4; ++k) {
    MMFDEL(key, 0, r, c, b, ierr);
    ASSERT_EQ(ierr, 0);
  }
  ierr = 0;
  MMFINF(key, 1, r, c, ierr);
  EXPECT_EQ(ierr, -800);
  EXPECT_EQ(mmfStore.memUsed, 0);
}

TEST_F(PartitionStore, MemoryCountStaysExactAndShortChunksGiveOwnBlocks) {
  const MmfKey key{24, 2};
  MmfBlock b;
  Int4 ierr = 0;
  // A shrunk own block keeps its allocated size counted until it goes.
  MMFNEW(key, 1, 10, 10, b, ierr);
  MMFPUT(key, 1, 10, 4, b, ierr);
  EXPECT_EQ(mmfStore.memUsed, 100);
  MMFLIM(0, 0);
  make(key, 2, 1, 1, 0.0);
  EXPECT_EQ(mmfStore.memUsed, 0);
  Int4 r = 0, c = 0;
  MMFGET(key, 1, r, c, b, ierr);  // read back at its present size
  EXPECT_EQ(c, 4);
  EXPECT_EQ(mmfStore.memUsed, 40);
  MMFREL(key, 1, r, c, b, ierr);
  EXPECT_EQ(mmfStore.memUsed, 0);
}

// Deleted blocks are kept for reuse by a partition of at least half their size; the count and
// the file transfers follow the partition's own size, never the block's.
TEST_F(PartitionStore, DeletedBlocksAreReusedAndCountedAtThePartitionSize) {
  const MmfKey key{27, 2};
  MmfBlock b;
  Int4 ierr = 0, r = 0, c = 0;
  MMFNEW(key, 1, 10, 10, b, ierr);
  Real* const first = b.data;
  MMFPUT(key, 1, 10, 10, b, ierr);
  MMFDEL(key, 1, r, c, b, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(mmfStore.memUsed, 0);
  struct Case { Int4 idx, nrow; bool reused; };
  // 60 words take the 100-word block; 40 words would waste more than half of it.
  for (const Case& k : {Case{2, 6, true}, Case{3, 4, false}}) {
    make(key, k.idx, k.nrow, 10, 10.0 * k.idx);
    MMFGET(key, k.idx, r, c, b, ierr);
    EXPECT_EQ(b.data == first, k.reused) << "partition " << k.idx;
    MMFREL(key, k.idx, r, c, b, ierr);
  }
  EXPECT_EQ(mmfStore.memUsed, 60 + 40);
  // Paged out and read back at the partition's size.
  MMFLIM(0, 0);
  make(key, 4, 1, 1, 0.0);
  EXPECT_EQ(mmfStore.memUsed, 0);
  expectValues(key, 2, 6, 10, 20.0);
  expectValues(key, 3, 4, 10, 30.0);
  EXPECT_EQ(mmfStore.memUsed, 0);
}

// A chunk fresh from the operating system hands out zero words marked as such, so that the
// factorisation need not zero them again; words handed out before (a deleted last slice), own
// blocks and a reused chunk are never marked.
TEST_F(PartitionStore, OnlyNeverUsedChunkWordsAreMarkedZero) {
  const MmfKey key{32, 3};
  Int4 ierr = 0, r = 0, c = 0;
  MMFCNK(key, 1, 30, ierr);
  ASSERT_EQ(ierr, 0);
  auto allZero = [](const MmfBlock& b) {
    for (Int4 k = 0; k < b.rows * b.cols; ++k)
      if (b.data[k] != 0.0) return false;
    return true;
  };
  MmfBlock one, two, again, own;
  MMFNEW(key, 1, 4, 3, one, ierr);
  MMFNEW(key, 2, 4, 3, two, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_TRUE(one.zeroed && two.zeroed);
  EXPECT_TRUE(allZero(one) && allZero(two));
  std::fill(two.data, two.data + 12, 5.0);
  MMFDEL(key, 2, r, c, two, ierr);  // the last slice: its words go back to the chunk
  ASSERT_EQ(ierr, 0);
  MMFNEW(key, 2, 4, 3, again, ierr);
  EXPECT_FALSE(again.zeroed);
  EXPECT_EQ(again.data[0], 5.0);
  MMFNEW(key, 3, 4, 4, own, ierr);  // 16 words: more than the chunk has left
  EXPECT_FALSE(own.zeroed);
  MMFWRI(key, 1, 0, ierr);
  ASSERT_EQ(ierr, 0);
  // The next chunk reuses the written one's memory.
  const MmfKey next{33, 3};
  MmfBlock reused;
  MMFCNK(next, 1, 20, ierr);
  MMFNEW(next, 1, 4, 3, reused, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_FALSE(reused.zeroed);
}

// Matrix KEY with a chunk of six 2 MiB pages and two slices of half-page columns: LOW of 7
// columns (1.0), HIGH of COLS columns (2.0) behind it; false when the store refused.
bool twoSlicesOfSixPages(const MmfKey& key, Int4 cols, MmfBlock& low, MmfBlock& high) {
  constexpr Int page = Int(kLargeAreaBytes / sizeof(Real));
  Int4 ierr = 0;
  MMFCNK(key, 1, 6 * page, ierr);
  if (ierr != 0) return false;
  MMFNEW(key, 1, Int4(page / 2), 7, low, ierr);
  if (ierr != 0) return false;
  MMFNEW(key, 2, Int4(page / 2), cols, high, ierr);
  if (ierr != 0) return false;
  std::fill(low.data, low.data + 7 * page / 2, 1.0);
  std::fill(high.data, high.data + cols * page / 2, 2.0);
  return true;
}

TEST_F(PartitionStore, AChunkIsResidentWholeOnlyInMemoryUsedBefore) {
  // Fresh memory is not resident; the next chunk, in the written one's memory, is.
  const MmfKey key{35, 3}, next{36, 3};
  Int4 ierr = 0;
  releaseKeptReals();
  MMFCNK(key, 1, 30, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_FALSE(mmfChunkResident(key)) << "fresh memory";
  MmfBlock first;
  MMFNEW(key, 1, 4, 3, first, ierr);
  MMFWRI(key, 1, 0, ierr);
  ASSERT_EQ(ierr, 0);
  MMFCNK(next, 1, 20, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_TRUE(mmfChunkResident(next)) << "memory used before";
}

TEST_F(PartitionStore, StackPagesAboveTheLastSliceGoBackAndComeBackZero) {
  // A chunk of six 2 MiB pages used as a stack: slices of 3.5 and 2 pages, the upper deleted.
  // Within the bound nothing moves; past it the whole pages from the first 2 MiB boundary above
  // the live top go back (the words below it stay), and the slices made there next come zeroed.
  constexpr Int page = Int(kLargeAreaBytes / sizeof(Real));
  const MmfKey key{34, 3};
  Int4 ierr = 0, r = 0, c = 0;
  MmfBlock low, high;
  ASSERT_TRUE(twoSlicesOfSixPages(key, 4, low, high));
  Real* const memory = low.data;
  MMFPUT(key, 1, Int4(page / 2), 7, low, ierr);
  MMFDEL(key, 2, r, c, high, ierr);
  ASSERT_EQ(ierr, 0);
  const Int top = 7 * page / 2, touched = top + 2 * page;
  EXPECT_EQ(mmfTrimChunks(&key, 1, touched), touched) << "within the bound";
  EXPECT_EQ(memory[touched - 1], 2.0);
  // The first word at a 2 MiB boundary from the live top on (the chunk need not start on one).
  const auto at = reinterpret_cast<std::uintptr_t>(memory + top);
  const Int boundary =
      top + Int((at + kLargeAreaBytes - 1) / kLargeAreaBytes * kLargeAreaBytes - at) / Int(sizeof(Real));
  // One word past the bound: the last page alone goes; no bound left: all above the boundary.
  const auto lastAt = reinterpret_cast<std::uintptr_t>(memory + (touched - 1));
  const Int lastPage =
      touched - 1 - Int(lastAt - lastAt / kLargeAreaBytes * kLargeAreaBytes) / Int(sizeof(Real));
  EXPECT_EQ(mmfTrimChunks(&key, 1, touched - 1), std::max(lastPage, boundary)) << "past the bound";
  EXPECT_EQ(std::count(memory + boundary, memory + std::max(lastPage, boundary), 2.0),
            std::max(lastPage, boundary) - boundary)
      << "pages below the last stay";
  EXPECT_EQ(mmfTrimChunks(&key, 1, 0), boundary) << "no bound";
  EXPECT_EQ(std::count(memory, memory + top, 1.0), top) << "the live slice keeps its words";
  EXPECT_EQ(std::count(memory + top, memory + boundary, 2.0), boundary - top)
      << "words below the boundary stay";
  EXPECT_EQ(std::count(memory + boundary, memory + touched, 0.0), touched - boundary);
  // Slices made again: one below the boundary is not known zero, one from it is.
  MmfBlock below, above;
  if (boundary > top) {
    MMFNEW(key, 2, Int4(boundary - top), 1, below, ierr);
    ASSERT_EQ(ierr, 0);
    EXPECT_FALSE(below.zeroed);
  }
  MMFNEW(key, 3, Int4(page), 1, above, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(above.data, memory + boundary);
  EXPECT_TRUE(above.zeroed);
  // Population ahead: only with populateFreshChunks, in whole 2 MiB pages past the last slice,
  // never asked twice; the words stay as they are.
  const Int end = boundary + page;  // the last slice ends on a 2 MiB boundary
  EXPECT_EQ(mmfPopulateChunk(key, 3 * page), 0) << "not asked for";
  mmfStore.populateFreshChunks = true;
  const Int limit = std::min(6 * page, end + page + page / 2);
  const auto limitAt = reinterpret_cast<std::uintptr_t>(memory + limit);
  const Int asked = limit == 6 * page ? limit - end
                                      : Int(limitAt / kLargeAreaBytes * kLargeAreaBytes -
                                            reinterpret_cast<std::uintptr_t>(memory + end)) /
                                            Int(sizeof(Real));
  EXPECT_EQ(mmfPopulateChunk(key, page + page / 2), asked);
  EXPECT_EQ(mmfPopulateChunk(key, page / 2), asked) << "asked before";
  EXPECT_EQ(mmfTrimChunks(&key, 1, 6 * page), end + asked) << "populated words count as resident";
  awaitPopulation();
  EXPECT_EQ(std::count(memory + end, memory + 6 * page, 0.0), 6 * page - end);
  mmfStore.populateFreshChunks = false;
}

TEST_F(PartitionStore, ReadWordsOfASliceGoBackAndASliceAcrossTheZeroMarkSaysWhereZeroStarts) {
  // A chunk of six 2 MiB pages: slices of 3.5 pages (1.0) and 1 page (2.0). Giving back the
  // first 3 pages' words of the lower slice frees the whole pages inside them (none of the
  // upper slice's); an own block gives nothing back. Then the upper slice is deleted and the
  // pages above the live top go back: a slice made across the zero mark tells where zero
  // starts, and every word from there reads zero.
  const MmfKey key{35, 3};
  MmfBlock low, high;
  ASSERT_TRUE(twoSlicesOfSixPages(key, 2, low, high));
  Real* const memory = low.data;
  constexpr Int page = Int(kLargeAreaBytes / sizeof(Real)), top = 7 * page / 2;
  Int4 ierr = 0, r = 0, c = 0;
  // Whole pages from the first 2 MiB boundary of the slice up to the last one below 3 pages.
  const auto at = reinterpret_cast<std::uintptr_t>(memory);
  const Int head = Int((at + kLargeAreaBytes - 1) / kLargeAreaBytes * kLargeAreaBytes - at) / Int(sizeof(Real));
  const Int pages = (3 * page - head) / page;
  // In two calls, the second from where the first stopped (inside a page): the page across
  // the first call's end is not left behind.
  Int from = 0;
  const Int once = mmfReleaseConsumed(key, 1, from, 5 * page / 2);
  EXPECT_EQ(once, (5 * page / 2 - head) / page * page);
  EXPECT_EQ(from, once > 0 ? head + once : 0);
  EXPECT_EQ(once + mmfReleaseConsumed(key, 1, from, 3 * page), pages * page);
  EXPECT_EQ(std::count(memory + head, memory + head + pages * page, 0.0), pages * page);
  EXPECT_EQ(std::count(memory, memory + top, 1.0), top - pages * page) << "the rest keeps its words";
  EXPECT_EQ(std::count(high.data, high.data + page, 2.0), page) << "the next slice is untouched";
  from = 0;
  EXPECT_EQ(mmfReleaseConsumed(key, 7, from, page), 0) << "no such partition";
  const MmfKey own{36, 3};
  MmfBlock block;
  MMFNEW(own, 1, Int4(page), 3, block, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(mmfReleaseConsumed(own, 1, from, 3 * page), 0) << "an own block";
  MMFPUT(key, 1, Int4(page / 2), 7, low, ierr);
  MMFDEL(key, 2, r, c, high, ierr);
  ASSERT_EQ(ierr, 0);
  const Int boundary = mmfTrimChunks(&key, 1, 0);
  ASSERT_GE(boundary, top);
  MmfBlock across;
  MMFNEW(key, 2, Int4(page), 1, across, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(across.zeroed, boundary == top);
  EXPECT_EQ(across.zeroFrom, boundary > top ? boundary - top + 1 : 1);
  EXPECT_EQ(std::count(across.data + (across.zeroFrom - 1), across.data + page, 0.0), page - across.zeroFrom + 1);
}

TEST_F(PartitionStore, LargeChunkWrittenBehindReadsBackWithoutAWait) {
  // A chunk of a large area is written by the writer thread while the caller goes on: its
  // partitions read back at once (from file, or from the kept memory), the whole area reads
  // back as a chunk, and the wait finds every write made.
  for (const bool keep : {false, true}) {
    SCOPED_TRACE(keep ? "kept in memory" : "released");
    resetPartitionStore();
    MMFLIM(Int{1} << 30, 0);
    mmfStore.keepWrittenChunks = keep;
    const MmfKey key{34, 3};
    const Int4 rows = 400, cols = 300;
    const Int size = 3 * Int(rows) * cols;  // 2.7 MiB
    Int4 ierr = 0;
    MMFCNK(key, 1, size, ierr);
    ASSERT_EQ(ierr, 0);
    for (Int4 i = 1; i <= 3; ++i) make(key, i, rows, cols, 1.0e6 * i);
    MMFWRI(key, 1, 0, ierr);
    ASSERT_EQ(ierr, 0);
    for (Int4 i : {3, 1, 2}) expectValues(key, i, rows, cols, 1.0e6 * i);
    MMFREA(key, 1, size, ierr);
    ASSERT_EQ(ierr, 0);
    for (Int4 i = 1; i <= 3; ++i) expectValues(key, i, rows, cols, 1.0e6 * i);
    awaitStoreWrites(ierr);
    EXPECT_EQ(ierr, 0);
  }
}

TEST_F(PartitionStore, LargeChunkKeptInMemoryLiesPageForPageWithItsFileArea) {
  // Where kept chunks stay in memory (as a factorisation whose limit holds its whole factor
  // says), a chunk written behind whose words stay in memory is placed on file so that they lie in
  // their 4 KiB pages as in memory (the writer then moves them past the page cache without a
  // copy); the file words around the place are given back, and the partitions read back from
  // their addresses. A chunk that leaves memory is placed at the next free word as always; so is
  // a merged chunk kept in memory (the mass an eigenvalue run merges), which goes past the page
  // cache through the writer's bounce buffer and takes its words and no more, so that the run's
  // file sizes stay what they were. Every case leaves the chunk's words on file.
  struct Case {
    const char* name;
    bool keep, factorisation, merged;  // keepWrittenChunks, keptChunksPassCache, mergedChunksPassCache
    MmfKey key;                        // a file of its own each
  };
  const Case cases[] = {{"factor chunk kept in memory", true, true, false, {34, 3}},
                        {"factor chunk released", false, true, false, {44, 4}},
                        {"merged chunk kept in memory", true, false, true, {24, 2}}};
  for (const Case& c : cases) {
  SCOPED_TRACE(c.name);
  resetPartitionStore();
  MMFLIM(Int{1} << 30, 0);
  mmfStore.keepWrittenChunks = c.keep;
  mmfStore.keptChunksPassCache = c.factorisation;
  mmfStore.mergedChunksPassCache = c.merged;
  const MmfKey key = c.key;
  const bool pageForPage = c.keep && c.factorisation;
  Int f = key[1];
  const Int before = IAMD03(f, 5);  // the next free word is no page start
  ASSERT_GT(before, 0);
  const Int4 rows = 400, cols = 300;
  const Int size = 3 * Int(rows) * cols;  // 2.7 MiB
  Int4 ierr = 0;
  MMFCNK(key, 1, size, ierr);
  ASSERT_EQ(ierr, 0);
  MmfBlock first;
  MMFNEW(key, 1, rows, cols, first, ierr);
  ASSERT_EQ(ierr, 0);
  const auto memoryWord = Int(reinterpret_cast<std::uintptr_t>(first.data) / sizeof(Real));
  for (Int k = 0; k < Int(rows) * cols; ++k) first.data[k] = 1.0e6 + Real(k);
  MMFPUT(key, 1, rows, cols, first, ierr);
  for (Int4 i = 2; i <= 3; ++i) make(key, i, rows, cols, 1.0e6 * i);
  MMFWRI(key, 1, 0, ierr);
  ASSERT_EQ(ierr, 0);
  // File addresses from the saved headers: groups (index, nrow, ncol, file_addr, info) from
  // the highest index down, behind T, the matrix number and L.
  std::vector<Int> buffer;
  Int ip = IACD03(kSaveArray, 0), err = 0;
  const Int start = ip;
  MMFSAV(buffer, kSaveArray, ip, err);
  ASSERT_EQ(err, 0);
  std::vector<Int> record(std::size_t(ip - start));
  Int rp = start;
  NCDR01(kSaveArray, rp, Int(record.size()), record.data());
  ASSERT_EQ(record.size(), 3u + 3 * 5);
  const Int addr = -record[3 + 2 * 5 + 3];  // partition 1
  ASSERT_EQ(record[3 + 2 * 5], 1);
  EXPECT_GE(addr, before + 5);
  if (pageForPage) {
    EXPECT_EQ(((addr - 1 - memoryWord) % 512 + 512) % 512, 0) << "file word " << addr;
  } else {
    EXPECT_EQ(addr, before + 5);
  }
  for (Int4 i = 2; i <= 3; ++i)
    EXPECT_EQ(-record[3 + (3 - i) * 5 + 3], addr + Int(i - 1) * rows * cols) << "partition " << i;
  // The slack went back: a word taken now lies in front of the chunk or behind it within the
  // area taken (a page longer than the chunk, from the next free word on), not behind that;
  // without slack, right behind the chunk.
  const Int next = IAMD03(f, 1);
  EXPECT_LT(next, before + 5 + size + 511);
  if (!pageForPage) {
    EXPECT_EQ(next, before + 5 + size);
  }
  ip = start;
  MMFRST(buffer, kSaveArray, ip, err);
  ASSERT_EQ(err, 0);
  for (Int4 i = 1; i <= 3; ++i) expectValues(key, i, rows, cols, 1.0e6 * i);
  awaitStoreWrites(ierr);
  EXPECT_EQ(ierr, 0);
  std::vector<Real> words(std::size_t(size), -1.0);
  Int at = addr;
  MARD02(f, at, size, words.data());
  for (Int4 i = 1; i <= 3; ++i)
    for (Int k = 0; k < Int(rows) * cols; ++k)
      ASSERT_EQ(words[std::size_t(Int(i - 1) * rows * cols + k)], 1.0e6 * i + Real(k))
          << "file word of partition " << i << ", " << k;
  }
}

TEST_F(PartitionStore, ChunkTooSmallGivesAnOwnBlock) {
  const MmfKey key{25, 2};
  Int4 ierr = 0;
  MMFCNK(key, 1, 10, ierr);
  MmfBlock b;
  MMFNEW(key, 1, 4, 4, b, ierr);
  EXPECT_EQ(ierr, 0);
  ASSERT_TRUE(b.associated());
  EXPECT_EQ(mmfStore.memUsed, 10 + 16);
  EXPECT_TRUE(anyContains(iwLines(), "   *  MMFNEW Preallocated Area size not sufficient."));
  // A memory request that cannot be had is an error, and the chunk warning a warning.
  mmfStore.allocationCeiling = 8;
  MmfBlock big;
  MMFNEW(key, 2, 3, 4, big, ierr);  // 12 words: neither the chunk nor memory
  EXPECT_EQ(ierr, -812);
  ierr = 0;
  MMFCNK({26, 2}, 1, 9, ierr);
  EXPECT_EQ(ierr, 812);
  EXPECT_TRUE(anyContains(iwLines(), "  ** Warning MMFCNK Allocation of memory block failed."));
}

// A chunk fits a matrix that holds nothing yet, within the limit as it stands.
TEST_F(PartitionStore, AChunkFitsOnlyAnEmptyMatrixWithinTheLimit) {
  MmfKey key{27, 2};
  const MmfKey other{28, 2};
  MMFLIM(100, 0);
  Int4 ierr = 0;
  EXPECT_TRUE(mmfChunkFits(key, 100));
  EXPECT_FALSE(mmfChunkFits(key, 101));
  EXPECT_FALSE(mmfChunkFits(key, 0));
  MmfBlock b;
  MMFNEW(other, 1, 5, 6, b, ierr);  // 30 words used elsewhere
  MMFPUT(other, 1, 5, 6, b, ierr);
  EXPECT_TRUE(mmfChunkFits(key, 70));
  EXPECT_FALSE(mmfChunkFits(key, 71));
  EXPECT_FALSE(mmfChunkFits(other, 10));  // holds a partition
  MMFCNK(key, 1, 20, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_FALSE(mmfChunkFits(key, 10));  // has a chunk
  MMFCLR(key, -1, ierr);
  EXPECT_TRUE(mmfChunkFits(key, 70));  // the chunk went with the matrix
  EXPECT_FALSE(anyContains(iwLines(), "MMFCNK"));
}

// The index table against an ordered map of the same entries (the independent truth): indices
// entered in runs of several strides (runs of neighbouring slots and growth past many
// doublings), every third or so removed, some replaced, others entered again; after each
// phase every index of the range answers as the map does.
// What a save keeps in memory serves the restore of its record: the restored partitions are
// held in memory (no read of their file blocks), with the words saved, as long as nothing has
// written into their file blocks, the memory is not needed and the record restored is the one
// saved; a clear of the whole store after the restore keeps them for the next restore. Every
// other case reads the file, whose words are the truth: a write into a saved block between save
// and restore shows in the restored partition.
TEST_F(PartitionStore, ARestoreTakesWhatItsSaveKeptWhileTheFileStaysAsSaved) {
  enum class Between { Nothing, WriteIntoABlock, MemoryNeeded, KeepingOff, AnotherRecord, ClearAndRestoreAgain };
  struct Case {
    const char* name;
    Between between;
    bool resident;  // the restored partitions are held in memory
  };
  const Case cases[] = {
      {"nothing between save and restore", Between::Nothing, true},
      {"a write into a saved block", Between::WriteIntoABlock, false},
      {"memory over the limit", Between::MemoryNeeded, false},
      {"keeping switched off", Between::KeepingOff, false},
      {"another record saved since", Between::AnotherRecord, false},
      {"a clear of every matrix, then a second restore", Between::ClearAndRestoreAgain, true},
  };
  const MmfKey key{21, 2};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    resetPartitionStore();
    MMFLIM(1000000, 0);
    for (Int4 i = 1; i <= 3; ++i) make(key, i, 4, 3, 10.0 * i);
    const Int held = mmfStore.memUsed;
    mmfKeepSavedCopies = c.between != Between::KeepingOff;
    std::vector<Int> buffer;
    Int ip = IACD03(kSaveArray, 0), err = 0;
    const Int start = ip;
    MMFSAV(buffer, kSaveArray, ip, err);
    ASSERT_EQ(err, 0);
    IACD03(kSaveArray, ip - start);  // the record's words taken, as the solver's save takes them
    EXPECT_EQ(mmfStore.memUsed, c.between == Between::KeepingOff ? 0 : held) << "the copies are counted";
    // The record: count word, matrix number, group length, then (index, rows, columns, file
    // block, info) from the highest index down; a block on file is stored negative.
    std::vector<Int> record(std::size_t(ip - start), 0);
    Int at = start;
    NCDR01(kSaveArray, at, Int(record.size()), record.data());
    const Int firstBlock = -record[3 + 5 * 2 + 3];  // partition 1, the last group
    ASSERT_GT(firstBlock, 0);
    Real expected1 = 10.0;
    if (c.between == Between::WriteIntoABlock) {
      std::vector<Real> other(12);
      for (Int k = 0; k < 12; ++k) other[std::size_t(k)] = -50.0 + Real(k);
      Int w = firstBlock;
      MAWT02(2, w, 12, other.data());
      ASSERT_EQ(safe.IERR(), 0);
      expected1 = -50.0;
    } else if (c.between == Between::MemoryNeeded) {
      MMFLIM(0, 0);
      make({32, 3}, 1, 2, 2, -1.0);  // handed back over the limit: everything goes
      EXPECT_EQ(mmfStore.memUsed, 0);
      MMFLIM(1000000, 0);
    } else if (c.between == Between::AnotherRecord) {
      make({32, 3}, 1, 2, 2, -1.0);
      Int other = IACD03(kSaveArray, 0);
      MMFSAV(buffer, kSaveArray, other, err);
      ASSERT_EQ(err, 0);
    }
    ip = start;
    MMFRST(buffer, kSaveArray, ip, err);
    ASSERT_EQ(err, 0);
    if (c.between == Between::ClearAndRestoreAgain) {
      expectValues(key, 2, 4, 3, 20.0);
      MmfKey all{0, 0};
      Int4 ierr = 0;
      MMFCLR(all, 0, ierr);
      ASSERT_EQ(ierr, 0);
      EXPECT_EQ(mmfStore.memUsed, held) << "kept through the clear";
      ip = start;
      MMFRST(buffer, kSaveArray, ip, err);
      ASSERT_EQ(err, 0);
    }
    for (Int4 i = 1; i <= 3; ++i) {
      MmfResident r;
      Int4 ierr = 0;
      mmfLookResident(key, i, r, ierr);
      ASSERT_EQ(ierr, 0);
      EXPECT_EQ(r.link != nullptr, c.resident) << "partition " << i;
    }
    expectValues(key, 1, 4, 3, expected1);
    for (Int4 i = 2; i <= 3; ++i) expectValues(key, i, 4, 3, 10.0 * i);
    // A restored partition changed goes to a block of its own; the record keeps its words.
    change(key, 3, -9.0);
    MmfKey all{0, 0};
    Int4 ierr = 0;
    MMFCLR(all, 0, ierr);
    ASSERT_EQ(ierr, 0);
    ip = start;
    MMFRST(buffer, kSaveArray, ip, err);
    ASSERT_EQ(err, 0);
    expectValues(key, 3, 4, 3, 30.0);
    mmfKeepSavedCopies = true;
  }
}

TEST(PartitionIndexTable, AnswersAsAnOrderedMapThroughGrowthAndRemovals) {
  struct Case {
    const char* name;
    Int4 first, stride, count, eraseEvery;
  };
  const Case cases[] = {
      {"consecutive", 1, 1, 500, 3},
      {"stride 64", 7, 64, 300, 2},
      {"negative and large", -40000, 4099, 200, 5},
      {"one entry", 11, 1, 1, 1},
  };
  std::vector<MmfLink> links(600);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MmfIndexTable table;
    std::map<Int4, MmfLink*> truth;
    auto check = [&](const char* phase) {
      ASSERT_EQ(table.size(), truth.size()) << phase;
      for (Int4 k = -1; k <= c.count; ++k) {
        const Int4 idx = c.first + k * c.stride;
        const auto it = truth.find(idx);
        EXPECT_EQ(table.find(idx), it == truth.end() ? nullptr : it->second) << phase << " index " << idx;
      }
    };
    for (Int4 k = 0; k < c.count; ++k) {
      const Int4 idx = c.first + k * c.stride;
      ASSERT_TRUE(table.insert(idx, &links[std::size_t(k)]));
      truth[idx] = &links[std::size_t(k)];
    }
    check("entered");
    for (Int4 k = 0; k < c.count; k += c.eraseEvery) {
      table.erase(c.first + k * c.stride);
      truth.erase(c.first + k * c.stride);
    }
    table.erase(c.first - c.stride);  // never entered
    check("removed");
    for (Int4 k = 0; k < c.count; k += 2) {
      const Int4 idx = c.first + k * c.stride;
      ASSERT_TRUE(table.insert(idx, &links[std::size_t(599 - k % 97)]));
      truth[idx] = &links[std::size_t(599 - k % 97)];
    }
    check("replaced and entered again");
    EXPECT_THROW(table.at(c.first - c.stride), std::out_of_range);
    table.clear();
    truth.clear();
    check("cleared");
  }
}

}  // namespace
}  // namespace pelmox::testing
