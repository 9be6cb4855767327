// Tests of zeroing, windows and cuts: ZERO21 turns entries negative without moving data,
// ZERO20 writes zero blocks in block-row order (also with a work area of one block), PART21
// shares a band of L's blocks, TRSM20 cuts after a column at the first block with data.
#include "matrix/supermatrix_zeroing.hpp"

#include "matrix/supermatrix_control.hpp"
#include "matrix/supermatrix_file_space.hpp"
#include "matrix/supermatrix_transfers.hpp"
#include "supermatrix_test_support.hpp"

namespace pelmox {
namespace {

using testing::kMaArray;
using testing::kMdiArray;

class SupermatrixZeroingTest : public testing::SupermatrixFixture {
 protected:
  void SetUp() override {
    SupermatrixFixture::SetUp();
    openSystem();
  }
  static void setEntries(Int ip, const std::vector<Int>& entries) {
    Int w = mdi(ip)[4] + 2;
    NCDW01(kMaArray, w, static_cast<Int>(entries.size()), entries.data());
  }
  static std::vector<Int> entries(Int ip) {
    const auto a = ma(ip);
    return std::vector<Int>(a.begin() + 2, a.end());
  }
};

TEST_F(SupermatrixZeroingTest, Zero21NegatesEntriesWithData) {
  const Int ip = MCDE03(4, 9, 0, 3, 0, kMdiArray, kMaArray);
  setEntries(ip, {1000, -1, 0, 2000, 3000, -4000});
  Int flag = 5;
  ZERO21(kMdiArray, ip, flag);
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(entries(ip), (std::vector<Int>{-1000, -1, 0, -2000, -3000, -4000}));
  const Int ip1 = MCDE03(1, 0, 0, 0, 0, kMdiArray, 0);
  ZERO21(kMdiArray, ip1, flag);
  EXPECT_EQ(flag, -2);
  EXPECT_TRUE(iwHasLine("     MATRIX OF WRONG TYPE"));
  ZERO21(kMdiArray, 0, flag);
  EXPECT_EQ(flag, -1);
  EXPECT_TRUE(iwHasLine("     IARA =  41  IPA =         0"));
}

// Blocks written row by row: (1,1) (1,2) (1,3) (2,2) (2,3) (3,3) get space in that order; with a
// work area of exactly one block the result is the same.
TEST_F(SupermatrixZeroingTest, Zero20WritesZeroBlocksInBlockRowOrder) {
  for (Int nwork : {Int{1000000}, Int{42 * 42}}) {
    safe.NWORK() = nwork;
    const Int ip = MCDE03(4, 9, 0, 3, 0, kMdiArray, kMaArray);
    Int file = 2;
    ALSZ03(kMdiArray, ip, file);
    // Some garbage in WORK first: the zero block must really be zeros.
    std::fill_n(WORK(), nwork, 7.0);
    Int flag = 0;
    ZERO20(kMdiArray, ip, flag);
    ASSERT_EQ(flag, 0) << "NWORK " << nwork;
    const auto e = entries(ip);  // MA order (1,1) (1,2) (2,2) (1,3) (2,3) (3,3)
    EXPECT_LT(e[0], e[1]);
    EXPECT_LT(e[1], e[3]);
    EXPECT_LT(e[3], e[2]);
    EXPECT_LT(e[2], e[4]);
    EXPECT_LT(e[4], e[5]);
    std::vector<Real> all(81, 1.0), w(9);
    Int ierr = 0;
    TRAM82(all.data(), kMdiArray, ip, 1, 1, 9, 9, w, -1, ierr);
    EXPECT_EQ(all, std::vector<Real>(81, 0.0)) << "NWORK " << nwork;
  }
  // A diagonal vector of three partitions: three blocks.
  safe.NWORK() = 1000000;
  const Int ip2 = MCDE03(2, 9, 0, 3, 0, kMdiArray, kMaArray);
  Int file = 2, flag = 0;
  ALSZ03(kMdiArray, ip2, file);
  ZERO20(kMdiArray, ip2, flag);
  EXPECT_EQ(flag, 0);
  for (Int e : entries(ip2)) EXPECT_GT(e, 0);
  // A unity matrix is not supported.
  const Int ip1 = MCDE03(1, 0, 0, 0, 0, kMdiArray, 0);
  ZERO20(kMdiArray, ip1, flag);
  EXPECT_EQ(flag, -2050);
  EXPECT_TRUE(iwHasLine("     Supermatrix type     1 not supported."));
}

TEST_F(SupermatrixZeroingTest, Part21WindowOntoBlockRows) {
  const Int ipl = MCDE03(5, 199, 50, 42, 25, kMdiArray, kMaArray);  // rows 1 43 85 127 169 200
  Int file = 3;
  ALSM03(kMdiArray, ipl, file);
  const Int ipa = MCDE03(5, 10, 60, 10, 30, kMdiArray, kMaArray);  // NCP 2
  Int ipb = 0, flag = 0;
  PART21(kMdiArray, ipa, kMdiArray, ipl, kMdiArray, ipb, kMaArray, 3, flag);
  ASSERT_EQ(flag, 0);
  const auto m = mdi(ipb);
  EXPECT_EQ(m, (std::vector<Int>{0, 0, 5, kMaArray, m[4], 2, 2, 1, 43, 85, 1, 26, 51}));
  const auto l = entries(ipl);  // 5 block rows by 2 block columns
  EXPECT_EQ(ma(ipb), (std::vector<Int>{3, 0, l[2], l[3], l[7], l[8]}));
  // A band that runs past L's block rows is refused.
  PART21(kMdiArray, ipa, kMdiArray, ipl, kMdiArray, ipb, kMaArray, 5, flag);
  EXPECT_EQ(flag, -1);
  EXPECT_TRUE(iwHasLine(" *** ERROR RETURN FROM PART21 ***"));
}

TEST_F(SupermatrixZeroingTest, Trsm20CutsAtTheFirstBlockWithData) {
  struct Case {
    bool secondColumnZero;
    std::vector<Int> columnStarts;
    Int ncp;
  };
  for (const Case& cs : {Case{false, {1, 43, 51}, 2}, Case{true, {1, 43, 85, 127}, 3}}) {
    const Int ip = MCDE03(5, 50, 126, 25, 42, kMdiArray, kMaArray);  // 2 x 3 blocks
    Int file = 1;
    ALSM03(kMdiArray, ip, file);
    auto e = entries(ip);
    for (std::size_t k = 0; k < e.size(); ++k) {
      const bool inSecond = k == 2 || k == 3;
      e[k] = (cs.secondColumnZero && inSecond) ? 0 : -e[k];
    }
    setEntries(ip, e);
    TRSM20(kMdiArray, ip, 50, 3);
    EXPECT_EQ(safe.IERR(), 0);
    const auto m = words(kMdiArray, ip, 14);
    EXPECT_EQ(m[6], cs.ncp);
    const std::vector<Int> starts(m.begin() + 10, m.begin() + 10 + cs.columnStarts.size());
    EXPECT_EQ(starts, cs.columnStarts) << (cs.secondColumnZero ? "no cut" : "cut");
  }
  TRSM20(kMdiArray, 1, 50, 0);
  EXPECT_EQ(safe.IERR(), -1);
  EXPECT_TRUE(iwHasLine("     IARA =  41  IPA =     1  IOP =     0"));
}

}  // namespace
}  // namespace pelmox
