// Tests of the conversion between column and block storage: P (100 x 5, one row partition,
// one column to a partition) and S (rows 42, 42, 16, one column partition of 5) there and back
// bit for bit; several row partitions of P; a temporarily zero block of S read as zeros with
// its entry kept; and the refusals before anything is written.
#include "matrix/storage_conversion.hpp"

#include <gtest/gtest.h>

#include "supermatrix_algebra_support.hpp"

namespace pelmox {
namespace {

using testing::Dense;
using testing::kMdiArray;

class StorageConversion : public testing::SupermatrixAlgebraFixture {
 protected:
  static Int conv(Int ipp, Int ips, Int iop) {
    Int ierr = 99;
    CONV20(kMdiArray, ipp, kMdiArray, ips, iop, ierr);
    return ierr;
  }
};

TEST_F(StorageConversion, ThereAndBackBitExact) {
  struct Case {
    const char* name;
    Int rows, cols, sc, maxsub, pRows;
  };
  for (Case c : {Case{"100 x 5 in 42, 42, 16", 100, 5, 5, 42, 100},
                 Case{"two row partitions of P", 20, 7, 3, 4, 16}}) {
    safe.MAXSUB() = c.maxsub;
    wsub.assign(100 * 100, 0.0);
    const Dense s0 = testing::randomDense(int(c.rows), int(c.cols), 71);
    const Int ips = establish(5, c.rows, c.cols, c.maxsub, c.sc);
    const Int ipp = establish(5, c.rows, c.cols, c.pRows, 1);
    store(ips, s0);
    ASSERT_EQ(conv(ipp, ips, 1), 0) << c.name;
    EXPECT_EQ(load(ipp).v, s0.v) << c.name;
    const Int ips2 = establish(5, c.rows, c.cols, c.maxsub, c.sc);
    ASSERT_EQ(conv(ipp, ips2, 0), 0) << c.name;
    EXPECT_EQ(load(ips2).v, s0.v) << c.name;
    EXPECT_GT(entryOf(ips2, 1, 1), 0) << c.name;
  }
}

TEST_F(StorageConversion, TemporarilyZeroSourceBlock) {
  const Dense s0 = testing::randomDense(100, 5, 72);
  const Int ips = establish(5, 100, 5, 42, 5), ipp = establish(5, 100, 5, 100, 1);
  store(ips, s0);
  const Int e = entryOf(ips, 2, 1);
  setEntry(ips, 2, 1, -e);
  ASSERT_EQ(conv(ipp, ips, 1), 0);
  const Dense p = load(ipp);
  for (int i = 1; i <= 100; ++i)
    for (int j = 1; j <= 5; ++j)
      ASSERT_EQ(p(i, j), (i > 42 && i <= 84) ? 0.0 : s0(i, j)) << i << "," << j;
  EXPECT_EQ(entryOf(ips, 2, 1), -e) << "the source entry stays as it was";
}

TEST_F(StorageConversion, RefusalsBeforeAnyWrite) {
  const Dense s0 = testing::randomDense(100, 6, 73);
  const Int ips6 = establish(5, 100, 6, 42, 6), ipp = establish(5, 100, 5, 100, 1);
  store(ips6, s0);
  const Dense p0 = testing::randomDense(100, 5, 74);
  store(ipp, p0);
  EXPECT_EQ(conv(ipp, ips6, 1), -3) << "6 columns against 5";
  EXPECT_TRUE(iwHasLine("    MATRICES ARE NOT COMPATIBLE"));
  const Int ips = establish(5, 100, 5, 42, 5);
  store(ips, testing::randomDense(100, 5, 75));
  EXPECT_EQ(conv(ipp, ips, 2), -4);
  const Int ipWide = establish(5, 100, 5, 100, 5);  // P's columns not one to a partition
  EXPECT_EQ(conv(ipWide, ips, 1), -3);
  setEntry(ips, 3, 1, 0);
  EXPECT_EQ(conv(ipp, ips, 1), -3) << "a block of S without space";
  EXPECT_EQ(load(ipp).v, p0.v);
}

}  // namespace
}  // namespace pelmox
