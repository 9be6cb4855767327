// Tests of the products with in-core operands and with a block-row range: MULV21 against dgemm
// on dense copies (symmetric, block-diagonal and rectangular A, both codes, accumulation, the
// default and the smallest accepted work area, the operand checks); MUPA21 against dgemm with
// the band of L (negated range, zero range, argument and range checks, control data given
// back).
#include "matrix/operand_products.hpp"

#include <gtest/gtest.h>

#include "datahandling/control_data.hpp"
#include "datahandling/timers_and_run_log.hpp"
#include "supermatrix_algebra_support.hpp"

namespace pelmox {
namespace {

using testing::Dense;
using testing::kMdiArray;

// Control data array for MUPA21's range of L, kept apart from kMdiArray so that a test can compare
// its IACD03 value before and after a call.
constexpr Int kRangeArray = 43;

// The range operands are members because mupa() reads them at call time; a test may replace ipl
// between two calls.
class OperandProducts : public testing::SupermatrixAlgebraFixture {
 protected:
  // Runs after a failed ASSERT too, so a split mode set through SPLT00 does not reach the next
  // test.
  void TearDown() override {
    resetSplitMode();
    SupermatrixAlgebraFixture::TearDown();
  }
  // C := op(A) B or C + op(A) B through MULV21; IERR returned.
  static Int mulv(Int ipa, const Dense& b, Dense& c, Int iop) {
    // Preset to a value no test expects, so a call that leaves IERR unset cannot pass as 0 or as a
    // refusal.
    Int ierr = 99;
    MULV21(kMdiArray, ipa, b.v.data(), b.rows, b.cols, c.data(), c.rows, c.cols, iop, ierr);
    return ierr;
  }
  // MUPA21's operands: A 6 x 6 in blocks of 3 (NCP 2), L 12 x 8 in blocks of 3 rows and 4
  // columns, B 6 x 8.
  void rangeOperands() {
    // The range has as many block rows as A has block columns, here 2 of L's 4, so 6 rows of L
    // meet A's 6 columns. B gets no values here.
    a = testing::randomDense(6, 6, 21);
    l = testing::randomDense(12, 8, 22);
    ipa = establish(5, 6, 6, 3, 3);
    ipl = establish(5, 12, 8, 3, 4);
    ipb = establish(5, 6, 8, 3, 4);
    store(ipa, a);
    store(ipl, l);
  }
  // |IPART| is the first block row of the range and a negative IPART negates the product. INZ
  // comes back 1 with a product and 0 when the range holds no data.
  Int mupa(Int ipart, Int iarmcd, Int& inz) {
    Int ires = 99;
    MUPA21(kMdiArray, ipa, kMdiArray, ipl, kMdiArray, ipb, ipart, iarmcd, inz, ires);
    return ires;
  }
  Dense a, l;
  Int ipa = 0, ipl = 0, ipb = 0;
};

TEST_F(OperandProducts, Mulv21MatchesDgemm) {
  struct Case {
    const char* name;
    Int type, rows, cols, prow, pcol, iop;
  };
  // The last digit of IOP picks A (1) or its transpose (2); a leading 1 adds to C. So 12 is C +
  // A^T B and 11 is C + A B.
  const Case cases[] = {
      {"symmetric, 3 block rows", 4, 10, 10, 4, 4, 1},
      {"symmetric, accumulating", 4, 10, 10, 4, 4, 11},
      {"symmetric, transposed", 4, 10, 10, 4, 4, 2},
      {"block diagonal", 3, 10, 10, 4, 4, 1},
      {"rectangular", 5, 10, 10, 4, 4, 12},
      {"rectangular, other columns", 5, 9, 7, 4, 3, 1},
      {"rectangular, other columns, transposed", 5, 9, 7, 4, 3, 12},
  };
  // The default area has to come first, since workBuffers() shrinks it for the cases that follow.
  for (Int buffers : {Int(0), Int(3)}) {  // the default and the smallest accepted work area
    if (buffers > 0) workBuffers(buffers);
    for (const Case& k : cases) {
      const std::string name = std::string(k.name) + (buffers ? ", 3 buffers" : ", default");
      Dense a = k.type == 4 ? testing::randomSpd(int(k.rows), 11)
                            : testing::randomDense(int(k.rows), int(k.cols), 12);
      a = testing::keptByType(a, k.type, int(k.prow));
      const Int ipa = establish(k.type, k.rows, k.cols, k.prow, k.pcol);
      store(ipa, a);
      const bool t = k.iop % 10 == 2;
      // B has as many rows as op(A) has columns: with A 9 x 7 transposed, B is 9 x 5 and C is 7 x
      // 5.
      const Dense b = testing::randomDense(t ? int(k.rows) : int(k.cols), 5, 13);
      // C starts with random values, so codes 1 and 2 must overwrite them and codes 11 and 12 must
      // keep them in the sum.
      Dense c = testing::randomDense(t ? int(k.cols) : int(k.rows), 5, 14);
      const Dense c0 = c;
      ASSERT_EQ(mulv(ipa, b, c, k.iop), 0) << name;
      Dense want = testing::denseProduct(load(ipa), b, t ? 2 : 1);
      if (k.iop > 10)
        for (std::size_t i = 0; i < want.v.size(); ++i) want.v[i] += c0.v[i];
      EXPECT_LT(testing::relDiff(c, want), 1e-12) << name;
    }
  }
}

TEST_F(OperandProducts, Mulv21ComputesInSplitModeMatrix) {
  SPLT00("PUT", "MATRIX", 3);
  const Dense a = testing::randomSpd(10, 16);
  const Int ipa = establish(4, 10, 10, 4, 4);
  store(ipa, a);
  const Dense b = testing::randomDense(10, 2, 17);
  Dense c(10, 2);
  ASSERT_EQ(mulv(ipa, b, c, 1), 0);
  EXPECT_LT(testing::relDiff(c, testing::denseProduct(a, b, 1)), 1e-12);
}

TEST_F(OperandProducts, Mulv21RefusesOperandsThatDoNotFit) {
  const Int ipa = establish(4, 10, 10, 4, 4);
  store(ipa, testing::randomSpd(10, 15));
  const Int ipd = establish(2, 10, 10, 4, 4);
  struct Case {
    const char* name;
    Int ip;
    int nrb, ncb, nrc, ncc;
    Int iop, flag;
  };
  // Each case departs in one point from a valid call: B and C both 10 x 3, code 1, symmetric A.
  for (Case k : {Case{"rows of B", ipa, 9, 3, 10, 3, 1, -3},
                 Case{"rows of C", ipa, 10, 3, 11, 3, 1, -3},
                 Case{"columns", ipa, 10, 3, 10, 4, 1, -3},
                 Case{"code 3", ipa, 10, 3, 10, 3, 3, -4},
                 Case{"diagonal vector", ipd, 10, 3, 10, 3, 1, -1}}) {
    Dense b(k.nrb, k.ncb), c(k.nrc, k.ncc);
    for (double& x : c.v) x = 5.0;
    EXPECT_EQ(mulv(k.ip, b, c, k.iop), k.flag) << k.name;
    EXPECT_EQ(c.v[0], 5.0) << k.name << ": C untouched";
  }
  // One buffer fewer than the smallest accepted area. The operands fit, so -6 comes from the work
  // area alone.
  workBuffers(2);
  Dense b(10, 3), c(10, 3);
  EXPECT_EQ(mulv(ipa, b, c, 1), -6);
  EXPECT_TRUE(iwHasLine("       Common WORK must be increased"));
}

TEST_F(OperandProducts, Mupa21NegatedRangeOfBlockRows) {
  rangeOperands();
  const Int free = IACD03(kRangeArray, 0);
  Int inz = 9;
  // Block rows 2 and 3, that is rows 3 * (2 - 1) + 1 = 4 to 9, with the sign of the product
  // changed.
  ASSERT_EQ(mupa(-2, kRangeArray, inz), 0);
  EXPECT_EQ(inz, 1);
  Dense band(6, 8);  // rows 4..9 of L: block rows 2 and 3
  for (int i = 1; i <= 6; ++i)
    for (int j = 1; j <= 8; ++j) band(i, j) = l(i + 3, j);
  Dense want = testing::denseProduct(a, band, 1);
  for (double& x : want.v) x = -x;
  EXPECT_LT(testing::relDiff(load(ipb), want), 1e-12);
  EXPECT_EQ(IACD03(kRangeArray, 0), free) << "the range's control data is given back";
  // The same B is used again: the new product from rows 1 to 6 must replace the negated one.
  ASSERT_EQ(mupa(1, kRangeArray, inz), 0);
  EXPECT_LT(testing::relDiff(load(ipb), testing::denseProduct(a, [&] {
                               Dense top(6, 8);
                               for (int i = 1; i <= 6; ++i)
                                 for (int j = 1; j <= 8; ++j) top(i, j) = l(i, j);
                               return top;
                             }(), 1)),
            1e-12);
}

TEST_F(OperandProducts, Mupa21ZeroRangeLeavesBUntouched) {
  rangeOperands();
  const Dense b0 = testing::randomDense(6, 8, 23);
  store(ipb, b0);
  // Both forms of a zero block occur: entry 0 in block row 3, a negated entry that keeps its space
  // in block row 4.
  for (Int r : {3, 4})
    for (Int c : {1, 2}) setEntry(ipl, r, c, r == 3 ? 0 : -entryOf(ipl, r, c));
  Int inz = 9;
  ASSERT_EQ(mupa(3, kRangeArray, inz), 0);
  EXPECT_EQ(inz, 0);
  EXPECT_EQ(load(ipb).v, b0.v);
}

TEST_F(OperandProducts, Mupa21ChecksOfTheArguments) {
  rangeOperands();
  Int inz = 0;
  EXPECT_EQ(mupa(1, 0, inz), -1);
  EXPECT_TRUE(iwHasLine(" *** ERROR RETURN FROM MUPA21 ***"));
  bool argumentLine = false;
  // Only the start of the line is compared, as the pointers after it depend on the earlier
  // establish() calls.
  for (const auto& line : iwText()) argumentLine |= line.rfind("     IARA =", 0) == 0;
  EXPECT_TRUE(argumentLine);
  EXPECT_EQ(mupa(4, kRangeArray, inz), -1) << "block rows 4 and 5 of 4";
  const Int sym = establish(4, 12, 12, 3, 3);
  ipl = sym;
  EXPECT_EQ(mupa(1, kRangeArray, inz), -1) << "L not rectangular";
  // Range rows of 4 against A's columns of 3: the product refuses the partitions.
  ipl = establish(5, 12, 8, 4, 4);
  // L needs data here: a range of zero blocks would end with 0 and INZ 0 instead of reaching the
  // product's check.
  store(ipl, testing::randomDense(12, 8, 24));
  EXPECT_EQ(mupa(1, kRangeArray, inz), -3);
  Int none = 0;
  // IPART 0 returns 0 even with the L that was just refused for IPART 1.
  EXPECT_EQ(mupa(0, kRangeArray, none), 0);
}

}  // namespace
}  // namespace pelmox
