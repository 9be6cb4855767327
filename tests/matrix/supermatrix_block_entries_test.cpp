// Tests of the block length and superblock width of the block routines: the buffer length is
// MAXSUB² rounded up to whole sectors, and K is the largest width whose K² + K + 1 buffers fit.
#include "matrix/supermatrix_block_entries.hpp"

#include <gtest/gtest.h>

#include "iw_print_capture.hpp"

namespace pelmox {
namespace {

class SupermatrixBlockEntriesTest : public testing::IwCaptureFixture {};

TEST_F(SupermatrixBlockEntriesTest, BlockLengthAndSuperblockWidth) {
  struct Case {
    Int sector, words, lbuf, k;
  };
  // MAXSUB 42: 1,764 words a block. Sectors that divide 1,764 keep it; 64 and 1,024 round up.
  for (Case c : {Case{1, 1000000, 1764, 23}, Case{441, 1000000, 1764, 23},
                 Case{64, 1000000, 1792, 23}, Case{1024, 1000000, 2048, 21},
                 Case{0, 1000000, 1764, 23}, Case{-5, 1000000, 1764, 23},
                 Case{64, 3 * 1792, 1792, 1}, Case{64, 7 * 1792 - 1, 1792, 1},
                 Case{64, 7 * 1792, 1792, 2}, Case{64, 13 * 1792, 1792, 3},
                 Case{64, 2 * 1792, 1792, 0}}) {
    const Int lbuf = blockLength(c.sector);
    EXPECT_EQ(lbuf, c.lbuf) << "sector " << c.sector;
    const Int k = superblockWidth(c.words, lbuf);
    EXPECT_EQ(k, c.k) << "sector " << c.sector << " words " << c.words;
    if (k > 0) {
      EXPECT_LE((k * k + k + 1) * lbuf, c.words);
    }
    EXPECT_GT(((k + 1) * (k + 1) + k + 2) * lbuf, c.words) << "the largest width";
  }
  // Widths whose single-precision estimate is too large are lowered until the buffers fit.
  for (Int n = 3; n < 200000; n += 997) {
    const Int k = superblockWidth(n * 1764, 1764);
    EXPECT_LE(k * k + k + 1, n) << n;
    EXPECT_GT((k + 1) * (k + 1) + (k + 1) + 1, n) << n;
  }
}

}  // namespace
}  // namespace pelmox
