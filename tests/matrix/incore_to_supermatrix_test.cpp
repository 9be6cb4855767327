// Tests of writing an in-core matrix as a new supermatrix: the MDI and MA written for each
// type, every block (zero blocks too) on the file, the values read back through the transfers,
// the print of the pointers and the refusals.
#include "matrix/incore_to_supermatrix.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "supermatrix_algebra_support.hpp"

namespace pelmox {
namespace {

using testing::Dense;
using testing::kMaArray;
using testing::kMdiArray;

class IncoreToSupermatrixTest : public testing::SupermatrixAlgebraFixture {
 protected:
  void TearDown() override {
    storeInBatchRuns = true;
    SupermatrixAlgebraFixture::TearDown();
  }
  // Stores A with MRIT82 and checks the flag; returns the MDI pointer.
  Int write(Int type, Int nrp, Int& ncp, const std::vector<Int>& part, const Real* a,
            Int iprint = 1) {
    Int ip41 = 0, ip42 = 0, ierr = 9;
    std::vector<Int> iwk(200);
    std::vector<Real> work(2000);
    MRIT82(type, nrp, ncp, part.data(), 1, kMdiArray, kMaArray, ip41, ip42, a, iwk.data(),
           work.data(), iprint, ierr);
    EXPECT_EQ(ierr, 0);
    written = iwk[0];
    lastIp42 = ip42;
    return ip41;
  }
  // Every word taken so far of control-data array IA (up to its allocation pointer).
  static std::vector<Int> takenWords(Int IA) {
    const Int n = IACD03(IA, 0) - 1;
    std::vector<Int> words(static_cast<std::size_t>(n), 0);
    Int ip = 1;
    NCDR01(IA, ip, n, words.data());
    return words;
  }
  Int written = 0;
  Int lastIp42 = 0;  // the MA pointer of the last matrix written
};

TEST_F(IncoreToSupermatrixTest, RectangularTwoByThreeBlocks) {
  // 5 x 7 with rows 3 + 2 and columns 2 + 2 + 3.
  const Dense a = testing::randomDense(5, 7, 3);
  Int ncp = 3;
  const Int ip = write(5, 2, ncp, {1, 4, 6, 1, 3, 5, 8}, a.v.data());
  EXPECT_EQ(ncp, 3);
  EXPECT_EQ(mdi(ip), (std::vector<Int>{0, 0, 5, kMaArray, mdi(ip)[4], 2, 3, 1, 4, 6, 1, 3, 5, 8}));
  const auto m = ma(ip);
  ASSERT_EQ(m.size(), 8u);
  EXPECT_EQ(m[0], 1);
  EXPECT_EQ(m[1], 0);
  for (int k = 2; k < 8; ++k) EXPECT_GT(m[k], 0) << "block " << k - 1;
  // Column order: (1,1) (2,1) (1,2) ... at rising addresses with the block sizes.
  const Int sizes[6] = {6, 4, 6, 4, 9, 6};
  for (int k = 3; k < 8; ++k) EXPECT_EQ(m[k] - m[k - 1], sizes[k - 3]) << k;
  EXPECT_EQ(written, 35);
  EXPECT_EQ(load(ip).v, a.v);
}

// Blocks that span every row are whole columns of A: each is written from its own columns.
TEST_F(IncoreToSupermatrixTest, BlocksOfWholeColumns) {
  const Dense a = testing::randomDense(4, 6, 11);
  Int ncp = 3;
  const Int ip = write(5, 1, ncp, {1, 5, 1, 2, 4, 7}, a.v.data());
  EXPECT_EQ(written, 24);
  EXPECT_EQ(load(ip).v, a.v) << "one row partition, columns 1 | 2-3 | 4-6";
  const Dense s = testing::randomSpd(5, 4);
  const Int is = write(4, 1, ncp, {1, 6}, s.v.data());
  EXPECT_EQ(load(is).v, s.v) << "a symmetric matrix in one block";
}

TEST_F(IncoreToSupermatrixTest, SymmetricReadsOnlyTheUpperBlocks) {
  Dense a = testing::randomSpd(9, 5);
  Dense garbage = a;
  // Below the diagonal blocks (rows 4..9 of columns 1..3, rows 7..9 of 4..6): noise.
  for (int j = 1; j <= 6; ++j)
    for (int i = (j <= 3 ? 4 : 7); i <= 9; ++i) garbage(i, j) = 1e30;
  Int ncp = 77;
  const Int ip = write(4, 3, ncp, {1, 4, 7, 10}, garbage.v.data());
  EXPECT_EQ(ncp, -1);
  EXPECT_EQ(ma(ip).size(), 8u) << "six blocks";
  EXPECT_EQ(written, 54);
  EXPECT_EQ(load(ip).v, a.v);
}

TEST_F(IncoreToSupermatrixTest, DiagonalAndBlockDiagonal) {
  const std::vector<Real> diag = {1, 2, 3, 4};
  Int ncp = 5;
  const Int ip2 = write(2, 1, ncp, {1, 5}, diag.data());
  EXPECT_EQ(ncp, -1);
  const Dense d = load(ip2);
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(d(i, i), diag[i - 1]);

  // Block diagonal: blocks 2 x 2 and 1 x 1 one after another; a zero block still gets space.
  const std::vector<Real> blocks = {1, 2, 3, 4, 0};
  const Int ip3 = write(3, 2, ncp, {1, 3, 4}, blocks.data());
  const auto m = ma(ip3);
  EXPECT_GT(m[2], 0);
  EXPECT_GT(m[3], 0) << "a zero block is written too";
  const Dense b = load(ip3);
  EXPECT_EQ(b(1, 1), 1);
  EXPECT_EQ(b(2, 1), 2);
  EXPECT_EQ(b(1, 2), 3);
  EXPECT_EQ(b(2, 2), 4);
  EXPECT_EQ(b(3, 3), 0);
}

TEST_F(IncoreToSupermatrixTest, PrintOfThePointers) {
  const std::vector<Real> a(6, 1.0);
  Int ncp = 2;
  const Int ip = write(5, 1, ncp, {1, 4, 1, 2, 3}, a.data(), 2);
  const auto lines = iwText();
  ASSERT_EQ(lines.size(), 2u);
  char expected[120];
  std::snprintf(expected, sizeof expected,
                " MDI,MA  ALLOCATED AND STORED - POINTERS ARE IP41=%8lld,IP42=%8lld",
                static_cast<long long>(ip), static_cast<long long>(mdi(ip)[4]));
  EXPECT_EQ(lines[0], expected);
  EXPECT_EQ(lines[1], "          6 WORDS OF MATRIX DATA WRITTEN TO FILE   1");
}

TEST_F(IncoreToSupermatrixTest, RefusedTypesAndPartitions) {
  struct Case {
    const char* name;
    Int type, nrp, ncp;
    std::vector<Int> part;
    Int expected;
  };
  const std::vector<Real> a(100, 1.0);
  const std::vector<Case> cases = {{"type 1", 1, 1, 1, {1, 3}, -1},
                                   {"type 6", 6, 1, 1, {1, 3, 1, 3}, -1},
                                   {"first boundary not 1", 5, 1, 1, {2, 3, 1, 3}, -1},
                                   {"empty partition", 4, 2, 1, {1, 3, 3}, -1},
                                   {"no column partitions", 5, 1, 0, {1, 3, 1}, -1}};
  for (const auto& c : cases) {
    Int ncp = c.ncp, ip41 = 0, ip42 = 0, ierr = 0;
    std::vector<Int> iwk(50);
    std::vector<Real> work(50);
    MRIT82(c.type, c.nrp, ncp, c.part.data(), 1, kMdiArray, kMaArray, ip41, ip42, a.data(),
           iwk.data(), work.data(), 1, ierr);
    EXPECT_EQ(ierr, c.expected) << c.name;
  }
  EXPECT_TRUE(iwHasLine(" *** ERROR RETURN FROM MRIT82 ***"));
  EXPECT_TRUE(iwHasLine("     ERROR FLAG = -1"));
}

// storeOneBlockMatrix against MRIT82 with one partition each way, alone and under a batch: each
// shape stored both ways in turn gives the same description (but for its MA pointer), the same
// address words but for the block's address, the same steps of the descriptions, address words
// and blocks, and the same values read back. Sizes 0 are refused as MRIT82 refuses them.
TEST_F(IncoreToSupermatrixTest, OneBlockMatrixAsMrit82StoresIt) {
  const struct Case {
    const char* name;
    int rows, cols;
    bool batched;
  } cases[] = {{"1 x 1", 1, 1, false}, {"6 x 4", 6, 4, false}, {"36 x 36", 36, 36, false},
               {"6 x 4 batched", 6, 4, true}, {"24 x 3 batched", 24, 3, true}};
  for (const Case& c : cases) {
    const Dense a = testing::randomDense(c.rows, c.cols, 7);
    Int ip[3] = {}, ip42[3] = {}, block[3] = {};
    {
      std::optional<InCoreWriteBatchScope> batch;
      if (c.batched) batch.emplace();
      for (int k = 0; k < 3; ++k) {
        Int ierr = 9;
        if (k == 1) {
          storeOneBlockMatrix(c.rows, c.cols, 1, kMdiArray, kMaArray, ip[k], ip42[k], a.v.data(), ierr);
        } else {
          Int ncp = 1;
          ip[k] = write(5, 1, ncp, {1, c.rows + 1, 1, c.cols + 1}, a.v.data(), 0);
          ip42[k] = lastIp42;
          ierr = 0;
        }
        ASSERT_EQ(ierr, 0) << c.name;
      }
      ASSERT_TRUE(flushInCoreWrites()) << c.name;
    }
    for (int k = 0; k < 3; ++k) {
      std::vector<Int> expected = {0, 0, 5, kMaArray, ip42[k], 1, 1, 1, c.rows + 1, 1, c.cols + 1};
      EXPECT_EQ(mdi(ip[k]), expected) << c.name << ", matrix " << k;
      const auto m = ma(ip[k]);
      ASSERT_EQ(m.size(), 3u) << c.name;
      EXPECT_EQ(m[0], 1) << c.name;
      EXPECT_EQ(m[1], 0) << c.name;
      block[k] = m[2];
      EXPECT_EQ(load(ip[k]).v, a.v) << c.name << ", matrix " << k;
    }
    for (int k = 1; k < 3; ++k) {
      EXPECT_EQ(ip[k] - ip[k - 1], 11) << c.name << ": descriptions one after the other";
      EXPECT_EQ(ip42[k] - ip42[k - 1], 3) << c.name << ": address words one after the other";
      EXPECT_EQ(block[k] - block[k - 1], c.rows * c.cols) << c.name << ": blocks one after the other";
    }
  }
  for (const auto& [rows, cols] : {std::pair<Int, Int>{0, 3}, {3, 0}}) {
    Int ip41 = 0, ip42 = 0, ierr = 0;
    const Real a[9] = {};
    storeOneBlockMatrix(rows, cols, 1, kMdiArray, kMaArray, ip41, ip42, a, ierr);
    EXPECT_EQ(ierr, -1) << rows << " x " << cols;
  }
  EXPECT_TRUE(iwHasLine(" *** ERROR RETURN FROM MRIT82 ***"));
  EXPECT_EQ(safe.IERR(), 0);
}

// Whole histories of stores run twice on a fresh system, once through storeOneBlockMatrix and
// MRIT82 as they are (under a batch most matrices' words go straight into the kept runs) and
// once through MRIT82's general path alone (storeInBatchRuns off), one partition each way for
// the one-block matrices: every word of the description and address arrays, every item of the
// data files, the allocation pointers, the accounts and every line printed (transfer traces and
// counts) agree. The histories cross reserved pieces and full runs (500 matrices of 11
// description words) and a full run of data items, mix sizes and files, mix matrices of two and
// three row partitions (blocks of whole columns and blocks that are not) with one-block ones,
// break the runs with a flush and a release, and run alone, traced and counted. A third run
// makes every one-block matrix in the room the batch offers (batchRunRoom) where it offers one:
// kept where it lies when its space continues the run, copied out where it does not (a block
// filling a released hole, the next one behind the file's end), with the same outcome.
TEST_F(IncoreToSupermatrixTest, OneBlockStoresMatchMrit82OverWholeHistories) {
  struct Step {
    char kind;  // 's' store COUNT matrices ROWS x COLS on FILE, 'm' COUNT (at least one)
                // partitioned matrices of shape ROWS (an index of kShapes) on FILE, 'f' flush
                // the batch, 'r' release the first matrix stored
    int rows = 0, cols = 0, count = 0;
    Int file = 1;
  };
  const struct Case {
    const char* name;
    bool batched;
    Int print;  // IPSWCD and IPSWMD
    std::vector<Step> steps;
  } cases[] = {
      {"6 x 4, 500 times under a batch", true, -1, {{'s', 6, 4, 500}}},
      {"past a full data run", true, -1, {{'s', 24, 6, 1900}, {'s', 6, 4, 20, 2}, {'s', 6, 4, 20}}},
      {"sizes, files, breaks", true, -1,
       {{'s', 6, 2, 40}, {'s', 24, 6, 30, 2}, {'m', 0, 0, 0, 2}, {'s', 12, 1, 50}, {'f'},
        {'s', 3, 3, 60}, {'r'}, {'s', 1, 1, 5, 2}}},
      {"partitioned among one-block, past reserves and full runs", true, -1,
       {{'s', 24, 4, 1}, {'m', 1, 0, 300}, {'s', 24, 4, 20}, {'m', 2, 0, 40}, {'s', 6, 4, 20, 2},
        {'m', 1, 0, 30, 2}, {'f'}, {'m', 2, 0, 10}, {'r'}, {'m', 1, 0, 10}}},
      {"partitioned past a full data run", true, -1,
       {{'s', 24, 4, 1}, {'m', 1, 0, 700}, {'s', 24, 4, 1}, {'m', 1, 0, 700}, {'m', 0, 0, 1}}},
      {"a hole, then the file's end", true, -1,
       {{'s', 6, 2, 40}, {'r'}, {'s', 5, 2, 4}, {'s', 6, 4, 10}, {'s', 2, 2, 5, 2}, {'s', 3, 1, 5}}},
      {"alone", false, -1,
       {{'s', 6, 4, 20}, {'s', 5, 7, 10, 2}, {'m'}, {'m', 2, 0, 3}, {'s', 2, 2, 3}}},
      {"traced", true, 1, {{'s', 6, 4, 30}, {'m', 1, 0, 5}, {'f'}, {'s', 2, 3, 10, 2}, {'m', 2, 0, 3}}},
      {"counted", true, 0, {{'s', 6, 4, 30}, {'m'}, {'m', 2, 0, 12, 2}, {'s', 2, 3, 10, 2}}},
  };
  // The partitioned shapes: rows, columns, NRP, NCP, boundaries, the last block's words.
  const struct Shape {
    int rows, cols;
    Int nrp, ncp;
    std::vector<Int> part;
    Int lastBlockWords;
  } kShapes[] = {{50, 3, 2, 1, {1, 43, 51, 1, 4}, 24},
                 {48, 4, 2, 1, {1, 43, 49, 1, 5}, 24},
                 {100, 5, 3, 2, {1, 43, 85, 101, 1, 4, 6}, 32}};
  struct Outcome {
    std::vector<Int> control[2];
    std::vector<Real> data[2];
    std::vector<std::string> printed;
    Int ierr = 0;
  };
  Int roomKept = 0;  // blocks of the third run made in a run's room
  auto run = [&](const Case& c, bool general, bool inRoom = false) -> Outcome {
    TearDown();
    SetUp();
    std::vector<Int> starts(3, Int{1} << 40), ends(3, 0);
    bool released = false;
    struct Stored {
      Int ip41, file, lastBlockWords;
    };
    std::vector<Stored> stored;
    storeInBatchRuns = !general;
    {
      std::optional<InCoreWriteBatchScope> batch;
      if (c.batched) batch.emplace();
      safe.IPSWCD() = c.print;
      safe.IPSWMD() = c.print;
      unsigned seed = 1;
      for (const Step& s : c.steps) {
        if (s.kind == 'f') {
          EXPECT_TRUE(flushInCoreWrites());
        }
        if (s.kind == 'r') {
          RESM03(kMdiArray, stored.at(0).ip41);
          released = true;
        }
        const int count = s.kind == 'm' ? std::max(s.count, 1) : s.kind == 's' ? s.count : 0;
        for (int k = 0; k < count; ++k) {
          const Shape* shape = s.kind == 'm' ? &kShapes[s.rows] : nullptr;
          const Dense a = shape != nullptr ? testing::randomDense(shape->rows, shape->cols, seed++)
                                           : testing::randomDense(s.rows, s.cols, seed++);
          Int ip41 = 0, ip42 = 0, ierr = 9;
          Int ncp = shape != nullptr ? shape->ncp : 1;
          Int iwk[32] = {};
          std::vector<Real> work(400);
          const std::vector<Int> part = shape != nullptr
                                            ? shape->part
                                            : std::vector<Int>{1, a.rows + 1, 1, a.cols + 1};
          if (shape == nullptr && !general) {
            const Real* from = a.v.data();
            if (Real* room = inRoom ? batchRunRoom(s.file, a.rows * a.cols) : nullptr) {
              std::copy(a.v.begin(), a.v.end(), room);
              from = room;
              ++roomKept;
            }
            storeOneBlockMatrix(a.rows, a.cols, s.file, kMdiArray, kMaArray, ip41, ip42, from,
                                ierr);
          } else {
            MRIT82(5, shape != nullptr ? shape->nrp : 1, ncp, part.data(), s.file, kMdiArray,
                   kMaArray, ip41, ip42, a.v.data(), iwk, work.data(), 0, ierr);
            EXPECT_EQ(iwk[0], a.rows * a.cols) << "words written";
          }
          EXPECT_EQ(ierr, 0) << "step " << s.kind << ", matrix " << k;
          stored.push_back({ip41, s.file, shape != nullptr ? shape->lastBlockWords : a.rows * a.cols});
        }
      }
    }
    // Read once the batch has written everything: per file, the first block's address and the
    // last block's end (the released matrix left out).
    for (std::size_t k = released ? 1 : 0; k < stored.size(); ++k) {
      const auto m = ma(stored[k].ip41);
      const Int file = stored[k].file;
      starts[file] = std::min(starts[file], m[2]);
      ends[file] = std::max(ends[file], m.back() + stored[k].lastBlockWords);
    }
    Outcome o;
    o.ierr = safe.IERR();
    DMPA03(1);
    DMPA03(2);
    o.printed = iwText();
    safe.IPSWCD() = -1;
    safe.IPSWMD() = -1;
    const Int arrays[2] = {kMdiArray, kMaArray};
    for (int a = 0; a < 2; ++a) {
      o.control[a] = takenWords(arrays[a]);
      const Int items = ends[a + 1] - starts[a + 1];
      o.data[a].assign(static_cast<std::size_t>(std::max<Int>(items, 0)), 0.0);
      Int ip = starts[a + 1];
      if (items > 0) MARD02(a + 1, ip, items, o.data[a].data());
      o.data[a].push_back(static_cast<Real>(starts[a + 1]));
    }
    EXPECT_EQ(safe.IERR(), 0);
    storeInBatchRuns = true;
    return o;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome general = run(c, true);
    const Int before = roomKept;
    for (const bool inRoom : {false, true}) {
      SCOPED_TRACE(inRoom ? "blocks made in the room" : "blocks made apart");
      const Outcome fast = run(c, false, inRoom);
      EXPECT_EQ(fast.ierr, general.ierr);
      EXPECT_EQ(fast.control[0], general.control[0]) << "description words";
      EXPECT_EQ(fast.control[1], general.control[1]) << "address words";
      EXPECT_EQ(fast.data[0], general.data[0]) << "items of file 1";
      EXPECT_EQ(fast.data[1], general.data[1]) << "items of file 2";
      EXPECT_EQ(fast.printed, general.printed) << "printed lines";
      EXPECT_GT(fast.control[0].size(), 10u);
    }
    if (c.batched && c.print < 0) {
      EXPECT_GT(roomKept, before) << "no block made in a run's room";
    }
  }
}

// storeTwoBlockMatrix (MRIT82 where it declines) against MRIT82's general path (storeInBatchRuns
// off), each history run on a fresh system: every word of the description and address arrays,
// every item of the data files, the allocation pointers, the accounts, every line printed
// (transfer traces and counts) and the flags agree. The shapes: 43..84 rows by 1..42 columns,
// 42 rows by 43..84 columns, the MAXSUB edges (42, 84, 85, 43 x 43) and shapes of one or more
// than two blocks, which it declines, among one-block matrices; under a batch (past reserved
// pieces and full data runs, a flush, a release), traced, counted, and with no batch, where it
// declines every shape.
TEST_F(IncoreToSupermatrixTest, TwoBlockMatrixAsMrit82StoresIt) {
  constexpr Int kMaxsub = 42;
  struct Shape {
    int rows, cols;
    char step = 's';  // 's' store, 'f' flush the batch, 'r' release the first matrix stored
  };
  std::vector<Shape> tall, wide;
  for (int r = 43; r <= 84; ++r)
    for (int c = 1; c <= 42; ++c) tall.push_back({r, c});
  for (int c = 43; c <= 84; ++c) wide.push_back({42, c});
  const std::vector<Shape> edges = {{42, 42}, {84, 42}, {42, 84}, {85, 3}, {3, 85},   {43, 43},
                                    {1, 43},  {43, 1},  {24, 4},  {48, 4}, {84, 84}, {48, 4}};
  const std::vector<Shape> broken = {{48, 4}, {24, 4}, {48, 4}, {0, 0, 'f'}, {48, 4}, {50, 3},
                                     {0, 0, 'r'}, {48, 4}, {6, 70}, {48, 4}};
  const struct Case {
    const char* name;
    bool batched;
    Int print;  // IPSWCD and IPSWMD
    const std::vector<Shape>& shapes;
    int served;  // the fewest shapes storeTwoBlockMatrix stores itself (a matrix whose words
                 // do not continue the runs, the first one, one past a reserved piece or a
                 // flush, goes to MRIT82)
  } cases[] = {
      {"43..84 rows by 1..42 columns", true, -1, tall, 42 * 42 - 10},
      {"42 rows by 43..84 columns", true, -1, wide, 41},
      {"the edges", true, -1, edges, 6},
      {"flushed and released", true, -1, broken, 3},
      {"counted", true, 0, edges, 6},
      {"traced", true, 1, broken, 3},
      {"no batch", false, -1, edges, 0},
  };
  struct Outcome {
    std::vector<Int> control[2];
    std::vector<Real> data;
    std::vector<std::string> printed;
    Int ierr = 0;
  };
  auto run = [&](const Case& c, bool general) -> Outcome {
    TearDown();
    SetUp();
    storeInBatchRuns = !general;
    std::vector<Int> stored;
    Int start = Int{1} << 40, end = 0;  // the first block's address, the last block's end
    int served = 0;
    unsigned seed = 3;
    {
      std::optional<InCoreWriteBatchScope> batch;
      if (c.batched) batch.emplace();
      safe.IPSWCD() = c.print;
      safe.IPSWMD() = c.print;
      for (const Shape& s : c.shapes) {
        if (s.step == 'f') {
          EXPECT_TRUE(flushInCoreWrites());
          continue;
        }
        if (s.step == 'r') {
          RESM03(kMdiArray, stored.at(0));
          stored.erase(stored.begin());
          continue;
        }
        SCOPED_TRACE(std::to_string(s.rows) + " x " + std::to_string(s.cols));
        const Dense a = testing::randomDense(s.rows, s.cols, seed++);
        Int ip41 = 0, ip42 = 0, ierr = 9;
        if (!general && storeTwoBlockMatrix(s.rows, s.cols, kMaxsub, 1, kMdiArray, kMaArray, ip41,
                                            ip42, a.v.data(), ierr)) {
          ++served;
        } else {
          std::vector<Int> part;
          for (const int n : {s.rows, s.cols}) {
            for (Int b = 1; b <= n; b += kMaxsub) part.push_back(b);
            part.push_back(n + 1);
          }
          const Int nrp = (s.rows + kMaxsub - 1) / kMaxsub;
          Int ncp = (s.cols + kMaxsub - 1) / kMaxsub;
          std::vector<Int> iwk(static_cast<std::size_t>(nrp * ncp + nrp + ncp + 16));
          std::vector<Real> work(static_cast<std::size_t>(nrp * ncp + 2 + kMaxsub * kMaxsub));
          MRIT82(5, nrp, ncp, part.data(), 1, kMdiArray, kMaArray, ip41, ip42, a.v.data(),
                 iwk.data(), work.data(), 0, ierr);
        }
        EXPECT_EQ(ierr, 0);
        stored.push_back(ip41);
      }
    }
    // Every block's end, the blocks in column order (boundaries from the description).
    for (const Int ip : stored) {
      const auto d = mdi(ip), m = ma(ip);
      const Int nrp = d[5], ncp = d[6];
      for (Int i = 0; i < ncp; ++i)
        for (Int j = 0; j < nrp; ++j) {
          const Int rows = d[8 + j] - d[7 + j], cols = d[9 + nrp + i] - d[8 + nrp + i];
          start = std::min(start, m[2 + i * nrp + j]);
          end = std::max(end, m[2 + i * nrp + j] + rows * cols);
        }
    }
    Outcome o;
    o.ierr = safe.IERR();
    DMPA03(1);
    o.printed = iwText();
    safe.IPSWCD() = -1;
    safe.IPSWMD() = -1;
    o.control[0] = takenWords(kMdiArray);
    o.control[1] = takenWords(kMaArray);
    // The file's items from the first block to the last block's end.
    const Int items = end - start;
    o.data.assign(static_cast<std::size_t>(std::max<Int>(items, 0)), 0.0);
    Int ip = start;
    if (items > 0) MARD02(1, ip, items, o.data.data());
    EXPECT_EQ(safe.IERR(), 0);
    if (general || !c.batched) {
      EXPECT_EQ(served, 0);
    } else {
      EXPECT_GE(served, c.served) << "shapes stored by storeTwoBlockMatrix";
    }
    storeInBatchRuns = true;
    return o;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome general = run(c, true);
    const Outcome fast = run(c, false);
    EXPECT_EQ(fast.ierr, general.ierr);
    EXPECT_EQ(fast.control[0], general.control[0]) << "description words";
    EXPECT_EQ(fast.control[1], general.control[1]) << "address words";
    EXPECT_EQ(fast.data, general.data) << "matrix-data items";
    EXPECT_EQ(fast.printed, general.printed) << "printed lines";
    EXPECT_GT(fast.data.size(), 100u);
  }
}

// Rectangular matrices of several row partitions (blocks that are not whole columns of A),
// stored alone and under a batch, which keeps each block straight from A's columns: both read
// back as A, their blocks lie one after the other with the block sizes in column order, and the
// same words are written.
TEST_F(IncoreToSupermatrixTest, RowPartitionedBlocksUnderABatchAsAlone) {
  const struct Case {
    const char* name;
    int rows, cols;
    Int nrp, ncp;
    std::vector<Int> part;
    std::vector<Int> sizes;  // the blocks' words in column order
  } cases[] = {
      {"48 x 4, rows 42 + 6", 48, 4, 2, 1, {1, 43, 49, 1, 5}, {168, 24}},
      {"10 x 7, rows 3 + 4 + 3, columns 2 + 5", 10, 7, 3, 2, {1, 4, 8, 11, 1, 3, 8}, {6, 8, 6, 15, 20, 15}},
  };
  for (const Case& c : cases) {
    const Dense a = testing::randomDense(c.rows, c.cols, 17);
    for (const bool batched : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (batched ? ", batched" : ", alone"));
      Int ip = 0, ncp = c.ncp;
      {
        std::optional<InCoreWriteBatchScope> batch;
        if (batched) batch.emplace();
        ip = write(5, c.nrp, ncp, c.part, a.v.data());
        EXPECT_EQ(written, c.rows * c.cols);
      }
      const auto m = ma(ip);
      ASSERT_EQ(m.size(), c.sizes.size() + 2);
      for (std::size_t k = 1; k < c.sizes.size(); ++k)
        EXPECT_EQ(m[k + 2] - m[k + 1], c.sizes[k - 1]) << "block " << k + 1;
      EXPECT_EQ(load(ip).v, a.v);
    }
  }
  EXPECT_EQ(safe.IERR(), 0);
}

// With a batch open, 500 symmetric 6 x 6 matrices (more description words than one reserved
// piece holds, more data words than one run) and a rectangular one among them: descriptions and
// address words follow each other as single takes give them, every matrix reads back as
// written once the batch is flushed, and the arrays' allocation pointers end where single
// takes leave them.
TEST_F(IncoreToSupermatrixTest, BatchedWritesLandWhereSingleWritesDo) {
  std::vector<Dense> stored;
  std::vector<Int> ip41;
  Int ip42first = 0;
  {
    const InCoreWriteBatchScope batch;
    for (int k = 0; k < 501; ++k) {
      Int ncp = 2;
      if (k == 75) {
        stored.push_back(testing::randomDense(4, 5, 11));
        ip41.push_back(write(5, 1, ncp, {1, 5, 1, 3, 6}, stored.back().v.data()));
      } else {
        stored.push_back(testing::randomSpd(6, static_cast<unsigned>(k + 1)));
        ip41.push_back(write(4, 1, ncp, {1, 7}, stored.back().v.data()));
      }
      if (k == 0) ip42first = lastIp42;
    }
    ASSERT_TRUE(flushInCoreWrites());
  }
  for (std::size_t k = 1; k < ip41.size(); ++k)
    EXPECT_EQ(ip41[k] - ip41[k - 1], k == 76 ? 12 : 9) << "description " << k;
  EXPECT_EQ(IACD03(kMdiArray, 0), ip41.back() + 9) << "description pointer";
  EXPECT_GT(ip41.back() - ip41.front(), 4096) << "the descriptions cross a reserved piece";
  EXPECT_EQ(IACD03(kMaArray, 0), ip42first + 500 * 3 + 4) << "address pointer";
  for (std::size_t k = 0; k < ip41.size(); ++k) EXPECT_EQ(load(ip41[k]).v, stored[k].v) << "matrix " << k;
  EXPECT_EQ(safe.IERR(), 0);
}

// Inside a batch: MAMA82 rewrites the blocks of a matrix the batch still keeps (it reads that
// description, which is written first), and words taken in a stored array by another caller
// overlap none of the batch's.
TEST_F(IncoreToSupermatrixTest, BatchKeepsNothingFromItsReaders) {
  const Dense a = testing::randomSpd(6, 3), b = testing::randomSpd(6, 4), c = testing::randomSpd(6, 5);
  Int ip = 0, ipc = 0, foreign = 0;
  {
    const InCoreWriteBatchScope batch;
    Int ncp = 2;
    ip = write(4, 1, ncp, {1, 7}, a.v.data());
    const Int ip42 = lastIp42;
    std::vector<Int> iwk(200);
    std::vector<Real> work(2000);
    Int ierr = 9;
    MAMA82(4, 1, kMdiArray, kMaArray, ip, ip42, b.v.data(), iwk.data(), work.data(), ierr);
    EXPECT_EQ(ierr, 0);
    ipc = write(4, 1, ncp, {1, 7}, c.v.data());
    foreign = IACD03(kMdiArray, 9);
    const std::vector<Int> marks(9, -5);
    Int p = foreign;
    NCDW01(kMdiArray, p, 9, marks.data());
    write(4, 1, ncp, {1, 7}, c.v.data());
  }
  EXPECT_EQ(load(ip).v, b.v);
  EXPECT_EQ(load(ipc).v, c.v);
  std::vector<Int> marks(9, 0);
  Int p = foreign;
  NCDR01(kMdiArray, p, 9, marks.data());
  EXPECT_EQ(marks, std::vector<Int>(9, -5));
  EXPECT_EQ(safe.IERR(), 0);
}

// MAMA82 with the boundaries of the description in hand (as MRIT82 hands them over) writes the
// same blocks as when it reads the description back: a rectangular matrix of 2 x 3 blocks, a
// symmetric one of 2 x 2 and a block-diagonal one, each rewritten with other values outside a
// batch and under one, where the batch keeps the words; every matrix reads back with the new
// values, and IWK word 1 counts the words written.
TEST_F(IncoreToSupermatrixTest, BlocksFromBoundariesInHandAsFromTheDescription) {
  struct Case {
    const char* name;
    Int type, nrp, ncp;
    std::vector<Int> part;
    Dense first, second;
    Int words;
  };
  const Case cases[] = {
      {"rectangular", 5, 2, 3, {1, 4, 6, 1, 3, 5, 8}, testing::randomDense(5, 7, 3), testing::randomDense(5, 7, 4), 35},
      {"symmetric", 4, 2, 2, {1, 4, 7}, testing::randomSpd(6, 5), testing::randomSpd(6, 6), 27},
      {"block diagonal", 3, 2, 2, {1, 3, 6}, testing::randomSpd(5, 7), testing::randomSpd(5, 8), 13},
  };
  for (const bool underBatch : {false, true})
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << c.name << (underBatch ? " under a batch" : ""));
      Int ncp = c.ncp;
      const Int ip = write(c.type, c.nrp, ncp, c.part, c.first.v.data());
      const Int ip42 = lastIp42;
      // Type 3 stores the diagonal blocks one after the other: the second matrix's blocks.
      std::vector<Real> values = c.second.v;
      if (c.type == 3) {
        values.clear();
        for (Int b = 0; b < c.nrp; ++b)
          for (Int j = c.part[std::size_t(b)]; j < c.part[std::size_t(b + 1)]; ++j)
            for (Int i = c.part[std::size_t(b)]; i < c.part[std::size_t(b + 1)]; ++i)
              values.push_back(c.second.v[std::size_t((j - 1) * 5 + (i - 1))]);
      }
      std::vector<Int> iwk(200, -1), iwkBack(200, -1);
      std::vector<Real> work(2000);
      const HeldBoundaries held{c.nrp, c.type == 5 ? c.ncp : c.nrp, c.part.data(),
                                c.type == 5 ? c.part.data() + c.nrp + 1 : c.part.data()};
      Int ierr = 9;
      {
        std::optional<InCoreWriteBatchScope> batch;
        if (underBatch) batch.emplace();
        MAMA82(c.type, 1, kMdiArray, kMaArray, ip, ip42, values.data(), iwk.data(), work.data(), ierr, &held);
        EXPECT_EQ(ierr, 0);
      }
      EXPECT_EQ(iwk[0], c.words);
      const std::vector<Real> held1 = load(ip).v;
      ierr = 9;
      MAMA82(c.type, 1, kMdiArray, kMaArray, ip, ip42, values.data(), iwkBack.data(), work.data(), ierr);
      EXPECT_EQ(ierr, 0);
      EXPECT_EQ(iwkBack[0], c.words);
      EXPECT_EQ(held1, load(ip).v) << "the same matrix as from the description read back";
      if (c.type != 3) {
        EXPECT_EQ(held1, c.second.v);
      }
      const Dense back = load(ip);
      for (Int b = 0; c.type == 3 && b < c.nrp; ++b)
        for (Int j = c.part[std::size_t(b)]; j < c.part[std::size_t(b + 1)]; ++j)
          for (Int i = c.part[std::size_t(b)]; i < c.part[std::size_t(b + 1)]; ++i)
            EXPECT_EQ(back(int(i), int(j)), c.second(int(i), int(j))) << i << ", " << j;
      EXPECT_EQ(safe.IERR(), 0);
    }
}

// A matrix released while a batch is open (RESM03) gives back exactly its own space, whether it
// was stored before the batch or under it, first, among others or last; the others read back.
TEST_F(IncoreToSupermatrixTest, ReleaseUnderABatchGivesBackTheMatrixItNames) {
  const struct Case {
    const char* name;
    int released;  // -1 the matrix stored before the batch, else the k-th stored under it
  } cases[] = {{"stored before the batch", -1}, {"first under the batch", 0},
               {"among those under the batch", 2}, {"last under the batch", 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Dense> values;
    std::vector<Int> ip41, block;
    auto store = [&](unsigned seed) {
      values.push_back(testing::randomSpd(6, seed));
      Int ncp = 2, p41 = 0, p42 = 0, ierr = 9;
      const Int part[2] = {1, 7};
      std::vector<Int> iwk(200);
      std::vector<Real> work(2000);
      MRIT82(4, 1, ncp, part, 1, kMdiArray, kMaArray, p41, p42, values.back().v.data(), iwk.data(),
             work.data(), 1, ierr);
      ASSERT_EQ(ierr, 0);
      ip41.push_back(p41);
      block.push_back(iwk[2]);  // the address of its one block of 36 words
    };
    store(40);
    {
      const InCoreWriteBatchScope batch;
      for (unsigned k = 0; k < 5; ++k) store(41 + k);
      const std::size_t r = static_cast<std::size_t>(c.released + 1);
      RESM03(kMdiArray, ip41[r]);
      ASSERT_GE(safe.IERR(), 0);
      safe.IERR() = 0;
      ASSERT_TRUE(flushInCoreWrites());
      Int file = 1;
      EXPECT_EQ(IAMD03(file, 36), block[r]) << "the released block is the first free space";
      REMD03(1, block[r], 36);
      for (std::size_t k = 0; k < ip41.size(); ++k) {
        if (k != r) {
          EXPECT_EQ(load(ip41[k]).v, values[k].v) << "matrix " << k;
        }
      }
    }
    for (std::size_t k = 0; k < ip41.size(); ++k)
      if (k != static_cast<std::size_t>(c.released + 1)) RESM03(kMdiArray, ip41[k]);
    ASSERT_GE(safe.IERR(), 0);
    safe.IERR() = 0;
  }
}

// Element matrices of 12 x 12 stored under one batch, more data words than two runs hold (a
// full run writes its whole blocks and carries the rest into the next; 3,700 x 144 words against
// runs of 262,144 before the second release), and releases inside the batch: a release of a matrix the batch stored writes
// what it keeps first (the release reads its description), also when a matrix stored before the
// batch was released in between. Every matrix not released reads back as written.
TEST_F(IncoreToSupermatrixTest, BatchedElementMatricesAndReleasesInside) {
  const Dense before = testing::randomSpd(12, 1);
  Int ncp = 2;
  const Int ipBefore = write(4, 1, ncp, {1, 13}, before.v.data());
  std::vector<Dense> stored;
  std::vector<Int> ip41;
  Int released = 0;
  {
    const InCoreWriteBatchScope batch;
    for (int k = 0; k < 4000; ++k) {
      stored.push_back(testing::randomSpd(12, static_cast<unsigned>(k + 2)));
      ip41.push_back(write(4, 1, ncp, {1, 13}, stored.back().v.data()));
      if (k == 3) {
        // Not one of the batch's.
        RESM03(kMdiArray, ipBefore);
        EXPECT_EQ(safe.IERR(), 0);
      }
      if (k == 3700) {
        released = ip41[1800];
        RESM03(kMdiArray, released);
        EXPECT_EQ(safe.IERR(), 0);
        EXPECT_EQ(mdi(ip41.back())[2], 4) << "description kept past a release of the batch's";
      }
    }
  }
  for (std::size_t k = 0; k < ip41.size(); ++k) {
    if (ip41[k] != released) {
      EXPECT_EQ(load(ip41[k]).v, stored[k].v) << "matrix " << k;
    }
  }
  EXPECT_EQ(safe.IERR(), 0);
}

}  // namespace
}  // namespace pelmox
