// Tests of the congruence transformation C = T' A T against dgemm on dense copies: T block
// diagonal and diagonal vector, the default and the smallest accepted work area, identity
// blocks, a zero block of A, and the refusals (type of T, work area, block sizes) that leave C
// as it was.
#include "matrix/congruence_transform.hpp"

#include <gtest/gtest.h>

#include "supermatrix_algebra_support.hpp"

namespace pelmox {
namespace {

using testing::Dense;
using testing::kMdiArray;

class CongruenceTransform : public testing::SupermatrixAlgebraFixture {
 protected:
  static Int ctra(Int ipt, Int ipa, Int ipc) {
    Int ierr = 99;
    CTRA21(kMdiArray, ipt, kMdiArray, ipa, kMdiArray, ipc, 1, ierr);
    return ierr;
  }
  // T' A T by dgemm.
  static Dense congruence(const Dense& t, const Dense& a) {
    return testing::denseProduct(testing::denseProduct(t, a, 2), t, 1);
  }
};

TEST_F(CongruenceTransform, MatchesDgemmForBlockDiagonalAndDiagonalT) {
  const int n = 10, p = 4;
  for (Int buffers : {Int(0), Int(5)}) {
    if (buffers > 0) workBuffers(buffers);
    for (Int tt : {3, 2}) {
      const Dense a = testing::randomSpd(n, 31);
      const Dense t = testing::keptByType(testing::randomDense(n, n, 32), tt, p);
      const Int ipa = establish(4, n, n, p, p), ipt = establish(tt, n, n, p, p);
      const Int ipc = establish(4, n, n, p, p);
      store(ipa, a);
      store(ipt, t);
      store(ipc, testing::randomSpd(n, 33));
      ASSERT_EQ(ctra(ipt, ipa, ipc), 0) << "T type " << tt << " buffers " << buffers;
      EXPECT_LT(testing::relDiff(load(ipc), congruence(t, a)), 1e-12)
          << "T type " << tt << " buffers " << buffers;
    }
  }
}

TEST_F(CongruenceTransform, IdentityBlocksAndZeroBlocks) {
  const int n = 10, p = 4;
  Dense a = testing::randomSpd(n, 34);
  Dense unit(n, n);
  for (int i = 1; i <= n; ++i) unit(i, i) = 1.0;
  const Int ipa = establish(4, n, n, p, p), ipt = establish(3, n, n, p, p);
  const Int ipc = establish(4, n, n, p, p);
  store(ipa, a);
  store(ipt, unit);
  store(ipc, testing::randomSpd(n, 35));
  ASSERT_EQ(ctra(ipt, ipa, ipc), 0);
  EXPECT_LT(testing::relDiff(load(ipc), a), 1e-15) << "identity blocks give A";
  // Block (1, 3) of A zero: C's block (1, 3) ends as a zero block.
  setEntry(ipa, 1, 3, 0);
  for (int i = 1; i <= 4; ++i)
    for (int j = 9; j <= 10; ++j) a(i, j) = a(j, i) = 0.0;
  const Dense t = testing::keptByType(testing::randomDense(n, n, 36), 3, p);
  store(ipt, t);
  ASSERT_EQ(ctra(ipt, ipa, ipc), 0);
  EXPECT_LE(entryOf(ipc, 1, 3), 0);
  EXPECT_LT(testing::relDiff(load(ipc), congruence(t, a)), 1e-12);
}

TEST_F(CongruenceTransform, RefusalsLeaveCAsItWas) {
  const int n = 10, p = 4;
  const Int ipa = establish(4, n, n, p, p), ipc = establish(4, n, n, p, p);
  store(ipa, testing::randomSpd(n, 37));
  const Dense c0 = testing::randomSpd(n, 38);
  store(ipc, c0);
  const Int ipt4 = establish(4, n, n, p, p);
  store(ipt4, testing::randomSpd(n, 39));
  EXPECT_EQ(ctra(ipt4, ipa, ipc), -6);
  EXPECT_TRUE(iwHasLine(" ERROR, SUPERMATRIX TYPE   4 NOT ALLOWED."));
  EXPECT_EQ(load(ipc).v, c0.v);

  const Int ipt = establish(3, n, n, p, p);
  store(ipt, testing::keptByType(testing::randomDense(n, n, 40), 3, p));
  workBuffers(4);
  clearIw();
  EXPECT_EQ(ctra(ipt, ipa, ipc), -6);
  EXPECT_TRUE(iwHasLine(" COMMON WORK must be increased"));
  EXPECT_EQ(load(ipc).v, c0.v);
  workBuffers(5);

  // C partitioned 5 + 5 against T's 4 + 4 + 2.
  const Int ipc5 = establish(4, n, n, 5, 5);
  clearIw();
  EXPECT_EQ(ctra(ipt, ipa, ipc5), -6);
  EXPECT_TRUE(iwHasLine(" ERROR IN DIMENSIONS"));

  // C sharing A's storage would be cleared before A is read.
  clearIw();
  EXPECT_EQ(ctra(ipt, ipa, ipa), -6);
  EXPECT_TRUE(iwHasLine(" OUTPUT MATRIX OVERWRITING INPUT MATRIX"));

  // A zero diagonal block of T.
  setEntry(ipt, 2, 2, 0);
  EXPECT_EQ(ctra(ipt, ipa, ipc), -8);
}

}  // namespace
}  // namespace pelmox
