// Tests of the supermatrix addition and scaling against dense sums: every type combination of
// A, B and C with the four codes, C as A itself, zero operands, blocks that become zero and
// get their space back, the refusals and their lines; SCAL21 on stored blocks only.
#include "matrix/supermatrix_additions.hpp"

#include <gtest/gtest.h>

#include "supermatrix_algebra_support.hpp"

namespace pelmox {
namespace {

using testing::Dense;
using testing::kMdiArray;

class SupermatrixAdditionsTest : public testing::SupermatrixAlgebraFixture {
 protected:
  static Dense operand(Int it, int n, int p, unsigned seed) {
    Dense d = it == 4 ? testing::randomSpd(n, seed) : testing::randomDense(n, n, seed);
    if (it == 1) {
      d = Dense(n, n);
      for (int i = 1; i <= n; ++i) d(i, i) = 1.0;
    }
    if (it == 0) d = Dense(n, n);
    return testing::keptByType(d, it, p);
  }
  static Int add(Int ipa, Int ipb, Int ipc, Int iop) {
    Int ierr = 99;
    ADDM21(kMdiArray, ipa, kMdiArray, ipb, kMdiArray, ipc, iop, ierr);
    return ierr;
  }
  // A + s op(B) restricted to what C of type TC keeps (symmetric C: upper blocks mirrored).
  static Dense sum(const Dense& a, const Dense& b, Int iop, Int tc, int p) {
    Dense r(a.rows, a.cols);
    const double s = iop > 0 ? 1.0 : -1.0;
    for (int j = 1; j <= a.cols; ++j)
      for (int i = 1; i <= a.rows; ++i)
        r(i, j) = a(i, j) + s * (std::abs(iop) == 2 ? b(j, i) : b(i, j));
    if (tc == 4)
      for (int j = 1; j <= r.cols; ++j)
        for (int i = 1; i <= r.rows; ++i)
          if ((i - 1) / p > (j - 1) / p) r(i, j) = r(j, i);
    return testing::keptByType(r, tc, p);
  }
};

TEST_F(SupermatrixAdditionsTest, EveryTypeCombinationAndCode) {
  const int n = 9, p = 4;
  for (Int ta : {0, 1, 2, 3, 4, 5})
    for (Int tb : {0, 1, 2, 3, 4, 5})
      for (Int tc : {2, 3, 4, 5}) {
        const Dense a = operand(ta, n, p, unsigned(ta * 100 + tb * 10 + tc));
        const Dense b = operand(tb, n, p, unsigned(1000 + ta * 100 + tb * 10 + tc));
        const Int ipa = establish(ta, n, n, p, p), ipb = establish(tb, n, n, p, p);
        if (ta >= 2) store(ipa, a);
        if (tb >= 2) store(ipb, b);
        const Int ipc = establish(tc, n, n, p, p);
        for (Int iop : {1, -1, 2, -2}) {
          store(ipc, operand(tc, n, p, 5));  // old contents, overwritten
          ASSERT_EQ(add(ipa, ipb, ipc, iop), 0) << ta << "+" << tb << "->" << tc << " " << iop;
          // With one operand zero the copy keeps only what C stores; a zero B copies A as is.
          const Dense want = sum(a, b, ta == 0 || tb == 0 ? (tb == 0 ? 1 : iop) : iop, tc, p);
          EXPECT_LT(testing::relDiff(load(ipc), want), 1e-15)
              << ta << "+" << tb << "->" << tc << " " << iop;
        }
      }
}

TEST_F(SupermatrixAdditionsTest, CIsA) {
  const Dense a = testing::randomDense(9, 9, 1), b = testing::randomDense(9, 9, 2);
  const Int ipa = establish(5, 9, 9, 4, 4), ipb = establish(5, 9, 9, 4, 4);
  store(ipa, a);
  store(ipb, b);
  ASSERT_EQ(add(ipa, ipb, ipa, -2), 0);
  EXPECT_EQ(load(ipa).v, sum(a, b, -2, 5, 4).v);
}

TEST_F(SupermatrixAdditionsTest, ZeroResultKeepsItsSpaceForTheNextResult) {
  // Block (2, 1) of A and B zero: C's block (2, 1) becomes a zero block with its space.
  const Int ipa = establish(5, 9, 9, 4, 4), ipb = establish(5, 9, 9, 4, 4);
  const Int ipc = establish(5, 9, 9, 4, 4);
  const Dense a = testing::randomDense(9, 9, 3), b = testing::randomDense(9, 9, 4);
  store(ipa, a);
  store(ipb, b);
  store(ipc, a);
  const Int address = entryOf(ipc, 2, 1);
  ASSERT_GT(address, 0);
  setEntry(ipa, 2, 1, 0);
  setEntry(ipb, 2, 1, -std::abs(entryOf(ipb, 2, 1)));
  ASSERT_EQ(add(ipa, ipb, ipc, 1), 0);
  EXPECT_EQ(entryOf(ipc, 2, 1), -address);
  store(ipa, a);  // block (2, 1) of A has data again
  ASSERT_EQ(add(ipa, ipb, ipc, 1), 0);
  EXPECT_EQ(entryOf(ipc, 2, 1), address) << "the same space again";
  // A block of C without space (entry 0 or -1) gets space for a non-zero result.
  for (Int e : {0, -1}) {
    setEntry(ipc, 3, 3, e);
    ASSERT_EQ(add(ipa, ipb, ipc, 1), 0);
    EXPECT_GT(entryOf(ipc, 3, 3), 1) << e;
  }
  Dense want = sum(a, b, 1, 5, 4);
  for (int j = 1; j <= 4; ++j)
    for (int i = 5; i <= 8; ++i) want(i, j) = a(i, j);  // B's block (2, 1) is zero
  EXPECT_LT(testing::relDiff(load(ipc), want), 1e-15);
}

TEST_F(SupermatrixAdditionsTest, RefusalsAndTheirLines) {
  const Int ipa = establish(5, 9, 9, 4, 4), odd = establish(5, 9, 9, 3, 3);
  const Int ipz = establish(0, 0, 0, 0, 0), rect = establish(5, 9, 6, 4, 3);
  // Only blocks with data are compared with C's blocks: B's blocks of 3 rows hold data.
  store(ipa, testing::randomDense(9, 9, 9));
  store(odd, testing::randomDense(9, 9, 10));
  struct Case {
    const char* name;
    Int ipa, ipb, ipc, iop, flag;
    const char* line;
  };
  const std::vector<Case> cases = {
      {"code 0", ipa, ipa, ipa, 0, -1, nullptr},
      {"code 3", ipa, ipa, ipa, 3, -1, nullptr},
      {"C zero", ipa, ipa, ipz, 1, -2, "     MATRIX C OF WRONG TYPE"},
      {"partitions", ipa, odd, ipa, 1, -2, "     INCOMPATIBLE MATRIX PARTITIONS OR SIZES"},
      {"transposed counts", ipa, rect, rect, 2, -2, "     INCOMPATIBLE MATRIX PARTITIONS OR SIZES"},
  };
  for (const auto& c : cases) {
    clearIw();
    EXPECT_EQ(add(c.ipa, c.ipb, c.ipc, c.iop), c.flag) << c.name;
    EXPECT_TRUE(iwHasLine(" *** ERROR RETURN FROM ADDM21 ***")) << c.name;
    char flagLine[40];
    std::snprintf(flagLine, sizeof flagLine, "     ERROR FLAG =%3lld",
                  static_cast<long long>(c.flag));
    EXPECT_TRUE(iwHasLine(flagLine)) << c.name;
    if (c.line) {
      EXPECT_TRUE(iwHasLine(c.line)) << c.name;
    }
  }
  char args[100];
  std::snprintf(
      args, sizeof args,
      "     IARA =  41  IPA =%6lld  IARB =  41  IPB =%6lld  IARC =  41  IPC =%6lld  IOP =  3",
      static_cast<long long>(ipa), static_cast<long long>(ipa), static_cast<long long>(ipa));
  clearIw();
  add(ipa, ipa, ipa, 3);
  EXPECT_TRUE(iwHasLine(args));
}

TEST_F(SupermatrixAdditionsTest, SymmetricResultFromRectangularOperandWarnsOnlyWithTrace) {
  const Dense a = testing::randomSpd(9, 6), b = testing::randomDense(9, 9, 7);
  const Int ipa = establish(4, 9, 9, 4, 4), ipb = establish(5, 9, 9, 4, 4);
  const Int ipc = establish(4, 9, 9, 4, 4);
  store(ipa, a);
  store(ipb, b);
  ASSERT_EQ(add(ipa, ipb, ipc, 1), 0);
  EXPECT_FALSE(iwHasLine(" *** WARNING FROM ADDM21 ***"));
  EXPECT_LT(testing::relDiff(load(ipc), sum(a, b, 1, 4, 4)), 1e-15);
  safe.IPSW02() = 1;
  ASSERT_EQ(add(ipa, ipb, ipc, 1), 0) << "the flag is 0 at the end";
  EXPECT_TRUE(iwHasLine(" *** WARNING FROM ADDM21 ***"));
  EXPECT_TRUE(iwHasLine(" ENTERING ADDM21"));
  EXPECT_TRUE(iwHasLine(" LEAVING ADDM21"));
}

TEST_F(SupermatrixAdditionsTest, ScalingTouchesOnlyStoredBlocks) {
  const Dense a = testing::randomSpd(9, 8);
  const Int ipa = establish(4, 9, 9, 4, 4);
  store(ipa, a);
  setEntry(ipa, 1, 3, -std::abs(entryOf(ipa, 1, 3)));  // a zero block with space
  Int ierr = 9;
  SCAL21(kMdiArray, ipa, -2.5, ierr);
  EXPECT_EQ(ierr, 0);
  Dense want = a;
  for (int i = 1; i <= 4; ++i) want(i, 9) = want(9, i) = 0.0;
  for (auto& x : want.v) x *= -2.5;
  EXPECT_EQ(load(ipa).v, want.v);
  EXPECT_LT(entryOf(ipa, 1, 3), -1);

  const Int zero = establish(0, 0, 0, 0, 0), unity = establish(1, 0, 0, 0, 0);
  SCAL21(kMdiArray, zero, 3.0, ierr);
  EXPECT_EQ(ierr, 0);
  SCAL21(kMdiArray, unity, 3.0, ierr);
  EXPECT_EQ(ierr, -2);
  SCAL21(0, ipa, 3.0, ierr);
  EXPECT_EQ(ierr, -1);
  EXPECT_TRUE(iwHasLine(" *** ERROR RETURN FROM SCAL21 ***"));
}

}  // namespace
}  // namespace pelmox
