// Tests of the file space of supermatrices: ALSM03 gives every block its own space in block
// order, moves to the next file when allowed and otherwise returns -4 with the file's account
// as it was; ALSZ03, MALL03, RESM03 and REFM03 on their typical cases.
#include "matrix/supermatrix_file_space.hpp"

#include "datahandling/allocation_accounts.hpp"
#include "matrix/supermatrix_control.hpp"
#include "supermatrix_test_support.hpp"

namespace pelmox {
namespace {

using testing::kMaArray;
using testing::kMdiArray;

class SupermatrixFileSpaceTest : public testing::SupermatrixFixture {
 protected:
  void SetUp() override {
    SupermatrixFixture::SetUp();
    openSystem();
  }
  // A fresh rectangular supermatrix of 3 x 2 blocks of 2 x 2 values (4 words each).
  static Int smallRectangular() { return MCDE03(5, 6, 4, 2, 2, kMdiArray, kMaArray); }
};

// Six blocks on file 2 in block order, each reserved (negative) at consecutive addresses.
TEST_F(SupermatrixFileSpaceTest, Alsm03ReservesEveryBlockInBlockOrder) {
  const Int ip = MCDE03(5, 100, 50, 42, 42, kMdiArray, kMaArray);
  const Int start = handedOut(2);
  Int file = 2;
  ALSM03(kMdiArray, ip, file);
  ASSERT_EQ(safe.IERR(), 0);
  EXPECT_EQ(file, 2);
  const auto a = ma(ip);
  ASSERT_EQ(a.size(), 8u);
  EXPECT_EQ(a[0], 2);
  EXPECT_EQ(a[1], 0);
  // Block order (1,1) (2,1) (3,1) (1,2) (2,2) (3,2) with sizes 42x42, 42x42, 16x42, 42x8,
  // 42x8, 16x8.
  const Int sizes[6] = {1764, 1764, 672, 336, 336, 128};
  Int expect = start;
  for (int k = 0; k < 6; ++k) {
    EXPECT_EQ(a[2 + k], -expect) << "block " << k + 1;
    expect += sizes[k];
  }
  EXPECT_EQ(handedOut(2), expect);
}

// With IFILE -2 and file 2 full at the fourth block, all six blocks end on file 3 and file
// 2's space comes back; with IFILE 2 the call fails with -4 and file 2's account is as before.
TEST_F(SupermatrixFileSpaceTest, Alsm03MovesToTheNextFileOrFailsWithMinus4) {
  limitFile(2, 12);  // three blocks of 4 words
  {
    // The limit holds three blocks and not four.
    Int f = 2;
    const auto before = account(2);
    const Int a1 = IAMD03(f, 12);
    ASSERT_EQ(safe.IERR(), 0);
    REMD03(2, a1, 12);
    ASSERT_EQ(safe.IERR(), 0);
    const Int a2 = IAMD03(f, 16);
    EXPECT_EQ(safe.IERR(), -3);
    EXPECT_EQ(a2, 0);
    safe.IERR() = 0;
    EXPECT_EQ(before, account(2)) << "space given back at the end of the file";
  }
  const Int ip = smallRectangular();
  const auto before2 = account(2);
  const Int start3 = handedOut(3);
  Int file = -2;
  ALSM03(kMdiArray, ip, file);
  ASSERT_EQ(safe.IERR(), 0);
  EXPECT_EQ(file, 3);
  const auto a = ma(ip);
  EXPECT_EQ(a[0], 3);
  for (int k = 0; k < 6; ++k) EXPECT_EQ(a[2 + k], -(start3 + 4 * k)) << "block " << k + 1;
  // File 2 gives the same first address as before the call: its space came back.
  {
    Int f = 2;
    const Int again = IAMD03(f, 12);
    EXPECT_EQ(safe.IERR(), 0);
    REMD03(2, again, 12);
  }
  EXPECT_EQ(account(2), before2);

  // IFILE 2: -4, the account of file 2 unchanged, the MA as it was.
  clearIw();
  const Int ip2 = smallRectangular();
  const auto ma2 = ma(ip2);
  const auto acc = account(2);
  Int file2 = 2;
  ALSM03(kMdiArray, ip2, file2);
  EXPECT_EQ(safe.IERR(), -4);
  EXPECT_EQ(file2, 2);
  safe.IERR() = 0;
  EXPECT_EQ(account(2), acc);
  EXPECT_EQ(ma(ip2), ma2);
  EXPECT_TRUE(iwHasLine(" *** ERROR RETURN FROM ALSM03 ***"));
  EXPECT_TRUE(iwHasLine(" ERROR FLAG =    -4"));
  EXPECT_TRUE(iwHasLine(" DUMP OF MDI OF THE SUPERMATRIX IS ATTEMPTED"));
}

TEST_F(SupermatrixFileSpaceTest, Alsm03ArgumentsAndTypesZeroAndUnity) {
  const Int ip = smallRectangular();
  for (Int bad : {0, 5, -5}) {
    safe.IERR() = 0;
    clearIw();
    Int file = bad;
    ALSM03(kMdiArray, ip, file);
    EXPECT_EQ(safe.IERR(), -2) << "IFILE " << bad;
    EXPECT_EQ(file, bad);
    const auto lines = iwLines();
    int reports = 0;
    for (const auto& l : lines) reports += l == " *** ERROR RETURN FROM ALSM03 ***";
    EXPECT_EQ(reports, 1) << "IFILE " << bad;
    EXPECT_FALSE(iwHasLine(" DUMP OF MDI OF THE SUPERMATRIX IS ATTEMPTED")) << "IFILE " << bad;
  }
  safe.IERR() = 0;
  const Int ip1 = MCDE03(1, 0, 0, 0, 0, kMdiArray, 0);
  Int file = -3;
  const Int before = handedOut(3);
  ALSM03(kMdiArray, ip1, file);
  EXPECT_EQ(safe.IERR(), 0);
  EXPECT_EQ(file, 3);
  EXPECT_EQ(handedOut(3), before);
}

TEST_F(SupermatrixFileSpaceTest, Alsz03MakesZeroBlocksWithoutSpace) {
  const Int ip = smallRectangular();
  const Int before = handedOut(4);
  Int file = -4;
  ALSZ03(kMdiArray, ip, file);
  ASSERT_EQ(safe.IERR(), 0);
  EXPECT_EQ(file, 4);
  EXPECT_EQ(ma(ip), (std::vector<Int>{4, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(mdi(ip)[1], 4);
  EXPECT_EQ(handedOut(4), before);
}

// A supermatrix established as zero (file 0) is released without a walk; one on a file above
// NMDF is left alone; a released supermatrix gives its space back to the file.
TEST_F(SupermatrixFileSpaceTest, Resm03ReleasesOrLeavesAlone) {
  const Int start = handedOut(1);
  const Int ipa = smallRectangular();
  Int file = 1;
  ALSM03(kMdiArray, ipa, file);
  ASSERT_EQ(safe.IERR(), 0);
  EXPECT_EQ(handedOut(1), start + 24);
  // Zero result of an operation: MA all 0, no file.
  const Int ipz = MPAR03(kMdiArray, ipa, kMdiArray, ipa, kMdiArray, kMaArray, 5, -1);
  ASSERT_EQ(safe.IERR(), 0);
  const auto mz = mdi(ipz);
  RESM03(kMdiArray, ipz);
  EXPECT_EQ(safe.IERR(), 0);
  EXPECT_EQ(words(kMdiArray, ipz, static_cast<Int>(mz.size())),
            std::vector<Int>(mz.size(), 0));
  // The released control data are at the end of their arrays: they are taken again.
  EXPECT_EQ(MPAR03(kMdiArray, ipa, kMdiArray, ipa, kMdiArray, kMaArray, 5, -1), ipz);
  EXPECT_EQ(IACD03(kMaArray, 0), mz[4] + 6 + 2);

  // MA word 1 above NMDF: nothing released, IERR unchanged.
  const Int ipx = smallRectangular();
  Int w = mdi(ipx)[4];
  SCDW00(kMaArray, w, 9);
  RESM03(kMdiArray, ipx);
  EXPECT_EQ(safe.IERR(), 0);
  EXPECT_EQ(mdi(ipx)[2], 5);

  // The allocated one: its six blocks go back, the file's space with them.
  RESM03(kMdiArray, ipa);
  EXPECT_EQ(safe.IERR(), 0);
  Int f = 1;
  EXPECT_EQ(IAMD03(f, 24), start) << "the released space is handed out again";
}

// Type 4 with blocks (1,1) and (2,2) holding data and (1,2) temporarily zero: only (1,2)'s
// space is given back and its entry becomes 0. An entry -1 (never given space) becomes 0 with
// nothing given back.
TEST_F(SupermatrixFileSpaceTest, Refm03GivesBackTemporaryZeros) {
  const Int ip = MCDE03(4, 4, 0, 2, 0, kMdiArray, kMaArray);
  Int file = 2;
  ALSM03(kMdiArray, ip, file);
  ASSERT_EQ(safe.IERR(), 0);
  auto a = ma(ip);
  // (1,1) and (2,2) hold data: their entries positive.
  Int w = mdi(ip)[4] + 2;
  SCDW00(kMaArray, w, -a[2]);
  w = mdi(ip)[4] + 4;
  SCDW00(kMaArray, w, -a[4]);
  const Int end = handedOut(2);
  REFM03(kMdiArray, ip);
  EXPECT_EQ(safe.IERR(), 0);
  EXPECT_EQ(ma(ip), (std::vector<Int>{2, 0, -a[2], 0, -a[4]}));
  // The 4 words of (1,2) came back: the next 4-word request gets them.
  Int f = 2;
  EXPECT_EQ(IAMD03(f, 4), -a[3]);
  EXPECT_EQ(handedOut(2), end);

  // A -1 entry is made 0 without any space given back.
  const Int ip2 = MCDE03(4, 4, 0, 2, 0, kMdiArray, kMaArray);
  Int w2 = mdi(ip2)[4];
  SCDW00(kMaArray, w2, 2);
  REFM03(kMdiArray, ip2);
  EXPECT_EQ(safe.IERR(), 0);
  EXPECT_EQ(ma(ip2), (std::vector<Int>{2, 0, 0, 0, 0}));
}

TEST_F(SupermatrixFileSpaceTest, Mall03BuildsAndAllocatesTheProductShape) {
  const Int ipa = MCDE03(4, 50, 0, 30, 0, kMdiArray, kMaArray);   // rows 1, 31, 51
  const Int ipl = MCDE03(5, 50, 10, 42, 4, kMdiArray, kMaArray);  // columns 1, 5, 9, 11
  // No room in IWORK: -1 and nothing reserved.
  const Int mdiEnd = IACD03(kMdiArray, 0), maEnd = IACD03(kMaArray, 0);
  Int ipb = 0, file = 3, flag = 0;
  MALL03(kMdiArray, ipa, kMdiArray, ipl, kMdiArray, ipb, kMaArray, file, 100, 100 + 2 + 3 + 9 - 2,
         0, flag);
  EXPECT_EQ(flag, -1);
  EXPECT_EQ(IACD03(kMdiArray, 0), mdiEnd);
  EXPECT_EQ(IACD03(kMaArray, 0), maEnd);
  EXPECT_TRUE(iwHasLine(" *** ERROR RETURN FROM MALL03 ***"));
  // Enough room: B of 2 x 3 blocks on file 3, every block reserved.
  MALL03(kMdiArray, ipa, kMdiArray, ipl, kMdiArray, ipb, kMaArray, file, 100, safe.NIWORK(), 0,
         flag);
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(safe.IERR(), 0);
  const auto m = mdi(ipb);
  EXPECT_EQ(m, (std::vector<Int>{0, 0, 5, kMaArray, m[4], 2, 3, 1, 31, 51, 1, 5, 9, 11}));
  const auto a = ma(ipb);
  EXPECT_EQ(a[0], 3);
  EXPECT_EQ(a[1], -1);
  for (std::size_t k = 2; k < a.size(); ++k) EXPECT_LT(a[k], -1) << "block " << k - 1;
  // Types: L must be rectangular.
  MALL03(kMdiArray, ipl, kMdiArray, ipa, kMdiArray, ipb, kMaArray, file, 100, safe.NIWORK(), 0,
         flag);
  EXPECT_EQ(flag, -4);
  EXPECT_TRUE(iwHasLine("     MATRIX L IS NOT OF TYPE 5, TYPE     4"));
}

}  // namespace
}  // namespace pelmox
