// Submatrix access (REWS50): held submatrices are read once, updates of zero submatrices get
// file space and zeros, the range and type checks print their lines; repartitioning (MOVE50)
// carries every stored value between two partitionings and back exactly.
#include <gtest/gtest.h>

#include <vector>

#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/work_arrays.hpp"
#include "superelement/submatrix_access.hpp"
#include "superelement_test_support.hpp"

namespace pelmox::testing {
namespace {

class SubmatrixAccess : public ElementTypeFixture {
 protected:
  void SetUp() override {
    ElementTypeFixture::SetUp();
    safe.MAXSUB() = 10;
  }
  // A copy of the MDI at IPMDI (array 41).
  static std::vector<Int> mdiOf(Int ipmdi) {
    std::vector<Int> m;
    readMdi(kMdi, ipmdi, m);
    return m;
  }
  static Int maEntry(const std::vector<Int>& mdi, Int index) {
    return ICDR00(mdi[3], mdi[4] + 1 + index);
  }
};

TEST_F(SubmatrixAccess, UpdateReadAndWriteBack) {
  // Symmetric 8 x 8 in partitions 1-3, 4-6, 7-8 with block (1,3) made a zero block.
  const auto k = spdMatrix(8, 3);
  const Int ip = writeSupermatrix(4, {1, 4, 7, 9}, {}, k);
  auto mdi = mdiOf(ip);
  Int w = mdi[4] + 1 + 4;  // entry (1,3)
  SCDW00(mdi[3], w, 0);
  std::vector<Real> a(100, 7.0);
  Int iaold = 0, nrow = 0, ncol = 0, ierr = 0;

  // Read-only access to the zero block: warning 1, A untouched.
  REWS50(0, 1, 3, mdi.data(), iaold, nrow, ncol, 0, a.data(), ierr);
  EXPECT_EQ(ierr, 1);
  EXPECT_EQ(iaold, 0);
  EXPECT_EQ(a[0], 7.0);

  // Update access: space reserved, zeros, MA entry recorded; a second access does nothing.
  REWS50(-1, 1, 3, mdi.data(), iaold, nrow, ncol, 0, a.data(), ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_GT(iaold, 0);
  EXPECT_EQ(maEntry(mdi, 4), iaold);
  EXPECT_EQ(nrow, 3);
  EXPECT_EQ(ncol, 2);
  EXPECT_EQ(std::vector<Real>(a.begin(), a.begin() + 6), std::vector<Real>(6, 0.0));
  a[0] = 5.0;
  const Int held = iaold;
  REWS50(-1, 1, 3, mdi.data(), iaold, nrow, ncol, 0, a.data(), ierr);
  EXPECT_EQ(iaold, held);
  EXPECT_EQ(a[0], 5.0) << "a held submatrix is not read again";

  // Moving on to (2,2) writes (1,3) back, then reads (2,2).
  REWS50(-1, 2, 2, mdi.data(), iaold, nrow, ncol, 0, a.data(), ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(a[0], k[3 + 8 * 3]);
  const auto dense = readSupermatrix(ip);
  EXPECT_EQ(dense[0 + 8 * 6], 5.0);
}

TEST_F(SubmatrixAccess, RangeTypeAndUnwrittenSubmatricesAreRefused) {
  const Int ip = writeSupermatrix(4, {1, 4, 7, 9}, {}, spdMatrix(8, 4));
  auto mdi = mdiOf(ip);
  std::vector<Real> a(100);
  Int iaold = 0, nrow = 0, ncol = 0, ierr = 0;
  REWS50(-1, 3, 2, mdi.data(), iaold, nrow, ncol, 0, a.data(), ierr);
  EXPECT_EQ(ierr, -1);
  EXPECT_TRUE(anyEquals(iwLines(), "     PARTITION       3,       2 IS OUT OF RANGE       3,       3"));
  EXPECT_TRUE(anyEquals(iwLines(), " *** ERROR RETURN FROM REWS50 ***"));

  Int w = mdi[4] + 1 + 3;  // entry (2,2) reserved but unwritten
  SCDW00(mdi[3], w, -5);
  REWS50(1, 2, 2, mdi.data(), iaold, nrow, ncol, 0, a.data(), ierr);
  EXPECT_EQ(ierr, -3);
  EXPECT_EQ(iaold, -5);

  mdi[2] = 3;
  REWS50(0, 1, 1, mdi.data(), iaold, nrow, ncol, 0, a.data(), ierr);
  EXPECT_EQ(ierr, -2);
  EXPECT_TRUE(anyEquals(iwLines(), "     SUPERMATRIX TYPE       3 CAN NOT BE TREATED"));
}

TEST_F(SubmatrixAccess, MoveBetweenPartitioningsAndBack) {
  // Symmetric order 25 in partitions of 10 against the starts 1, 4, 11, 21; and a
  // rectangular 25 x 7 against other row and column cuts.
  struct Case {
    Int type;
    std::vector<Int> rsA, csA, rsB, csB;
  };
  const Case cases[] = {
      {4, {1, 11, 21, 26}, {}, {1, 4, 11, 21, 26}, {}},
      {5, {1, 11, 21, 26}, {1, 4, 8}, {1, 4, 11, 21, 26}, {1, 2, 8}},
  };
  for (const Case& c : cases) {
    const Int cols = c.type == 4 ? 25 : 7;
    const auto a = c.type == 4 ? spdMatrix(25, 5) : randomMatrix(25, 7, 6);
    const Int ipa = writeSupermatrix(c.type, c.rsA, c.csA, a);
    const Int ipb = writeSupermatrix(c.type, c.rsB, c.csB, std::vector<Real>(25 * cols, 0.0));
    Int ierr = 0;
    MOVE50(kMdi, ipa, kMdi, ipb, 1, ierr);
    ASSERT_EQ(ierr, 0) << "type " << c.type;
    EXPECT_EQ(readSupermatrix(ipb), a) << "A into B, type " << c.type;
    // Overwrite A, then bring B's data back.
    const Int ipa2 = writeSupermatrix(c.type, c.rsA, c.csA, std::vector<Real>(25 * cols, 0.0));
    MOVE50(kMdi, ipa2, kMdi, ipb, 2, ierr);
    ASSERT_EQ(ierr, 0);
    EXPECT_EQ(readSupermatrix(ipa2), a) << "B back into A, type " << c.type;
    // The target's diagonal submatrices are complete (both triangles stored).
    if (c.type == 4) {
      std::vector<Int> m;
      readMdi(kMdi, ipb, m);
      const Int e = ICDR00(m[3], m[4] + 1 + 3);  // (2,2): rows 4-10
      std::vector<Real> blk(49);
      Int ipt = e;
      MARD02(1, ipt, 49, blk.data());
      for (Int j = 0; j < 7; ++j)
        for (Int i = 0; i < 7; ++i) EXPECT_EQ(blk[i + 7 * j], blk[j + 7 * i]);
    }
  }
  Int ierr = 0;
  const Int sym = writeSupermatrix(4, {1, 11, 26}, {}, spdMatrix(25, 1));
  const Int rect = writeSupermatrix(5, {1, 11, 26}, {1, 26}, randomMatrix(25, 25, 1));
  MOVE50(kMdi, sym, kMdi, rect, 1, ierr);
  EXPECT_EQ(ierr, -1) << "types differ";
}

}  // namespace
}  // namespace pelmox::testing
