// Storage layout of a front in 64-column blocks and the statistics of an assembly tree:
// sizes, block tables, diagonal positions and partitions against hand counts, and the
// operation counts against their closed forms.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "solver/factorisation/front_layout.hpp"
#include "solver/factorisation/tree_statistics.hpp"

namespace pelmox {
namespace {

TEST(FactorStorage, SizesOfFactorAndUpdateBlocks) {
  // Hand counts: (150, 100) has a 36-column block of 150 rows and a 64-column block of 114.
  struct Case {
    Int N, NCOL, factor, update;
  } cases[] = {
      {150, 100, 36 * 150 + 64 * 114, 50 * 50},
      {128, 128, 64 * 128 + 64 * 64, 0},  // two full pivot blocks
      {130, 0, 0, 64 * 130 + 64 * 66 + 2 * 2},  // update of order 130: 64, 64 and a 2 x 2 square
      {64, 64, 64 * 64, 0},
      {65, 65, 65 + 64 * 64, 0},          // a one-column block, then 64
      {200, 72, 8 * 200 + 64 * 192, 128 * 64 + 64 * 64},  // NUPD 128: no empty third block
      {5, 7, 7 * 5, 0},                   // more columns than rows: no update
  };
  for (const Case& c : cases) {
    EXPECT_EQ(QFX_FACTOR_SIZE(c.N, c.NCOL), c.factor) << c.N << " " << c.NCOL;
    EXPECT_EQ(QFX_UPDATE_SIZE(c.N, c.NCOL), c.update) << c.N << " " << c.NCOL;
  }
  EXPECT_EQ(QFX_FACTOR_SIZE(150, 100), 12696);
  EXPECT_EQ(QFX_UPDATE_SIZE(150, 100), 2500);
  EXPECT_EQ(QFX_FACTOR_SIZE(128, 128), 12288);
  EXPECT_EQ(QFX_UPDATE_SIZE(130, 0), 12548);
}

TEST(FactorStorage, StoragePointersOfTheSupernodes) {
  // Three supernodes (hand counts as above): (150 rows, 100 columns) 12696 + 2500 words,
  // (128, 128) 12288 + 0, (3, 1) 3 + a 2 x 2 square; the largest front is the first, 15196.
  const std::vector<Int4> xsuper{1, 101, 229, 230}, xlindx{1, 151, 279, 282};
  std::vector<Int> xlnz(4, -1), xupd(4, -1);
  EXPECT_EQ(QFX_STORAGE_POINTERS(3, xsuper.data(), xlindx.data(), xlnz.data(), xupd.data()), 15196);
  EXPECT_EQ(xlnz, (std::vector<Int>{1, 12697, 24985, 24988}));
  EXPECT_EQ(xupd, (std::vector<Int>{1, 2501, 2501, 2505}));
  // No supernodes: the first pointers only, and no front.
  std::fill(xlnz.begin(), xlnz.end(), -1);
  std::fill(xupd.begin(), xupd.end(), -1);
  EXPECT_EQ(QFX_STORAGE_POINTERS(0, xsuper.data(), xlindx.data(), xlnz.data(), xupd.data()), 0);
  EXPECT_EQ(xlnz, (std::vector<Int>{1, -1, -1, -1}));
  EXPECT_EQ(xupd, (std::vector<Int>{1, -1, -1, -1}));
}

TEST(FactorStorage, BlockTablesAndPositionsOfAFront) {
  std::vector<Int> dpos(101);
  std::vector<Int4> blk(8);
  Int facsize = 0;
  Int4 npb = 0;
  QFX_BLOCK_OFFSETS(150, 100, dpos.data(), facsize, npb, blk.data());
  EXPECT_EQ(npb, 2);
  EXPECT_EQ(std::vector<Int4>(blk.begin(), blk.begin() + 4), (std::vector<Int4>{1, 37, 101, 151}));
  EXPECT_EQ(facsize, 12696);
  EXPECT_EQ(dpos[0], 1);
  EXPECT_EQ(dpos[1], 152);
  EXPECT_EQ(dpos[36], 5401);
  EXPECT_EQ(dpos[37], 5516);
  EXPECT_EQ(dpos[100], 12697);
  std::vector<Int> xcol(151);
  xcol[0] = 1;
  QFX_COLUMN_OFFSETS(150, 3, blk.data(), xcol.data());
  EXPECT_EQ(xcol[1], 151);
  EXPECT_EQ(xcol[36], 5401);
  EXPECT_EQ(xcol[37], 5515);
  EXPECT_EQ(xcol[100], 12697);
  EXPECT_EQ(xcol[150], 12696 + 2500 + 1);
  // Diagonal of every pivot column: behind the previous column plus its offset in the block.
  for (Int j = 1; j <= 100; ++j) {
    const Int first = j <= 36 ? 1 : 37;
    EXPECT_EQ(dpos[std::size_t(j - 1)], xcol[std::size_t(j - 1)] + (j - first)) << j;
  }
  // Edge cases: no pivot columns; no update; exactly 64 and 65 columns.
  struct Case {
    Int4 N, NCOL;
    std::vector<Int4> blk;
    Int4 npb;
  } cases[] = {{70, 0, {1, 65, 71}, 0},
               {70, 70, {1, 7, 71}, 2},
               {64, 64, {1, 65}, 1},
               {65, 65, {1, 2, 66}, 2},
               {140, 10, {1, 11, 75, 139, 141}, 1}};
  for (const Case& c : cases) {
    std::vector<Int> d(std::size_t(c.NCOL) + 1);
    std::vector<Int4> b(8, -1);
    QFX_BLOCK_OFFSETS(c.N, c.NCOL, d.data(), facsize, npb, b.data());
    EXPECT_EQ(npb, c.npb) << c.N << " " << c.NCOL;
    EXPECT_EQ(std::vector<Int4>(b.begin(), b.begin() + Int(c.blk.size())), c.blk)
        << c.N << " " << c.NCOL;
    EXPECT_EQ(d[std::size_t(c.NCOL)], QFX_FACTOR_SIZE(c.N, c.NCOL) + 1);
  }
}

TEST(FactorStorage, PartitionsOfTheBlocksUnderALimit) {
  // Front (150, 100): blocks of 5400, 7296 and 2500 entries.
  const std::vector<Int4> blk{1, 37, 101, 151};
  std::vector<Int> xcol(151);
  xcol[0] = 1;
  QFX_COLUMN_OFFSETS(150, 3, blk.data(), xcol.data());
  struct Case {
    Int limit;
    Int4 nforce;
    std::vector<Int4> part;
    Int4 npfirst;
  } cases[] = {
      {20000, 3, {1, 4}, 1},        // everything fits
      {20000, 2, {1, 3, 4}, 1},     // pivot and update blocks apart
      {6000, 2, {1, 2, 3, 4}, 2},   // each pivot block alone
      {1000, 2, {1, 2, 3, 4}, 2},   // every block larger than the limit: none empty
      {1000, 3, {1, 2, 3, 4}, 3},
  };
  for (const Case& c : cases) {
    std::vector<Int4> part(6, -1);
    Int4 npfirst = 0, npart = 0;
    QFX_PARTITION_BLOCKS(c.limit, c.nforce, 3, blk.data(), xcol.data(), npfirst, npart,
                         part.data());
    EXPECT_EQ(std::vector<Int4>(part.begin(), part.begin() + npart + 1), c.part) << c.limit;
    EXPECT_EQ(npfirst, c.npfirst) << c.limit << " " << c.nforce;
  }
}

TEST(FactorStorage, TreeStatisticsOfOneSupernode) {
  // One supernode of front order 150 and 100 pivots over one element of 150 equations.
  std::vector<Int4> xsuper{1, 2}, perm{1}, xnodel{1, 2}, nodel{1}, xelnod{1, 2}, elnod{1},
      xnodes{1, 101}, xelndh{1, 2}, elndh{1}, xdofh{1, 151}, xchild{1, 1}, child{-1, 1},
      supcol{100}, forder{150}, retsup{0};
  QfxTreeInput T;
  T.NSUPER = 1, T.NEQ = 100, T.NELEM = 1, T.XSUPER = xsuper.data(), T.PERM = perm.data();
  T.XNODEL = xnodel.data(), T.NODEL = nodel.data(), T.XELNOD = xelnod.data();
  T.ELNOD = elnod.data(), T.XNODES = xnodes.data(), T.XELNDH = xelndh.data();
  T.ELNDH = elndh.data(), T.XDOFH = xdofh.data(), T.XCHILD = xchild.data();
  T.CHILD = child.data(), T.SUPCOL = supcol.data(), T.FORDER = forder.data();
  T.RETSUP = retsup.data();
  std::vector<Int4> elseq(1), xstep(2), stpsup(2), mark(1);
  QfxInfo info;
  std::array<Real, 4> stat{};
  QFX_TREE_STATISTICS(T, elseq.data(), xstep.data(), stpsup.data(), mark.data(), info, stat);
  // (N² + 2N)K - (N+1)(K+1)K + (K+1)K(2K+1)/6 with N = 150, K = 100.
  EXPECT_EQ(stat[2], 1093250.0);
  EXPECT_EQ(stat[0], 100.0 * 101.0 / 2.0);
  EXPECT_EQ(stat[3], 100.0 + 2.0 * (100.0 * 150.0 - 100.0 * 99.0 / 2.0 - 100.0));
  EXPECT_EQ(info(16), 12696);
  EXPECT_EQ(info(28), (150 + 150 * 150) / 2);
  EXPECT_EQ(info(27), 150);
  EXPECT_EQ(info(25), 100);
  EXPECT_EQ(xsuper, (std::vector<Int4>{1, 101}));
  // As a retained supernode it is sized but not counted in the operations.
  retsup[0] = 1;
  xsuper = {1, 2};
  QFX_TREE_STATISTICS(T, elseq.data(), xstep.data(), stpsup.data(), mark.data(), info, stat);
  EXPECT_EQ(stat[2], 0.0);
  EXPECT_EQ(info(16), 12696);
  EXPECT_EQ(info(54), 100);
  EXPECT_EQ(info(55), 150 * 100 - (100 * 100 - 100) / 2);
  EXPECT_EQ(info(56), 150);
}

}  // namespace
}  // namespace pelmox
