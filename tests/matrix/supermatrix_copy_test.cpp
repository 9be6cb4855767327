// Tests of the supermatrix copy, conversion and unit matrix: TRAM21 for every pair of types
// and code against the dense conversion, the zero and unity sources, storage patterns of B,
// partition mismatches; COPY21 with its storage choices and kept work areas; UNIT21.
#include "matrix/supermatrix_copy.hpp"

#include <gtest/gtest.h>

#include "datahandling/work_arrays.hpp"
#include "supermatrix_algebra_support.hpp"

namespace pelmox {
namespace {

using testing::Dense;
using testing::kMaArray;
using testing::kMdiArray;

// Each test builds supermatrices with the inherited helpers, runs a copy routine and compares the
// loaded result with a dense model. The models use the same n = 9 and p = 4 as most of the tests,
// giving partitions of 4, 4 and 1 with starts 1, 5 and 9, so a short last partition is exercised
// too. The comparisons are exact, since copying, transposing and changing sign involve no
// rounding.
class SupermatrixCopyTest : public testing::SupermatrixAlgebraFixture {
 protected:
  static Dense operand(Int it, int n, int p, unsigned seed) {
    // Type 4 stores a symmetric matrix, so its operand has to be symmetric; otherwise loading it
    // would not give back what was stored.
    Dense d = it == 4 ? testing::randomSpd(n, seed) : testing::randomDense(n, n, seed);
    return testing::keptByType(d, it, p);
  }
  // What B of type TB holds after B := s op(A): the dense conversion, restricted to B's type
  // (a symmetric B keeps the upper blocks of the source and mirrors them).
  static Dense converted(const Dense& a, Int iop, Int tb, int p) {
    Dense t(a.cols, a.rows);
    for (int j = 1; j <= a.cols; ++j)
      for (int i = 1; i <= a.rows; ++i) t(j, i) = a(i, j);
    Dense r = std::abs(iop) == 2 ? t : a;
    if (iop < 0)
      for (auto& x : r.v) x = -x;
    // Each element in a block below the diagonal takes its mirror from above: with p = 4, (5,1)
    // becomes the value of (1,5). Working in place is sound because the upper blocks read here are
    // never written. Diagonal blocks stay as they are, even if unsymmetric.
    if (tb == 4)
      for (int j = 1; j <= r.cols; ++j)
        for (int i = 1; i <= r.rows; ++i)
          if ((i - 1) / p > (j - 1) / p) r(i, j) = r(j, i);
    return testing::keptByType(r, tb, p);
  }
};

TEST_F(SupermatrixCopyTest, EveryTypePairAndCode) {
  const int n = 9, p = 4;
  for (Int ta : {2, 3, 4, 5})
    for (Int tb : {2, 3, 4, 5})
      for (Int iop : {1, -1, 2, -2}) {
        const Dense a = operand(ta, n, p, unsigned(ta * 10 + tb));
        const Int ipa = establish(ta, n, n, p, p), ipb = establish(tb, n, n, p, p);
        store(ipa, a);
        // Starting from 99 shows that TRAM21 sets the flag itself, also when the result is 0.
        Int ierr = 99;
        TRAM21(kMdiArray, ipa, kMdiArray, ipb, iop, ierr);
        // Flag 1 is a warning, not a refusal: types 3 and 5 need not be symmetric, so a type-4 B
        // may lose part of them. B is still written, as the next check requires.
        EXPECT_EQ(ierr, tb == 4 && (ta == 3 || ta == 5) ? 1 : 0) << ta << "->" << tb << " " << iop;
        EXPECT_EQ(load(ipb).v, converted(a, iop, tb, p).v) << ta << "->" << tb << " " << iop;
      }
}

TEST_F(SupermatrixCopyTest, ZeroAndUnitySources) {
  const int n = 9, p = 4;
  // These types carry no partition data, so the sizes of the result can only come from B.
  const Int zero = establish(0, 0, 0, 0, 0), unity = establish(1, 0, 0, 0, 0);
  for (Int tb : {2, 3, 4, 5}) {
    const Int ipb = establish(tb, n, n, p, p);
    // B starts with nonzero content, so a call that wrote nothing would fail the zero check.
    store(ipb, operand(tb, n, p, 3));
    Int ierr = 0;
    TRAM21(kMdiArray, zero, kMdiArray, ipb, 1, ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(testing::maxAbs(load(ipb).v), 0.0) << "zero into type " << tb;
    // Block entries begin after two leading words. 0 means no storage and -1 no space given yet; a
    // value below -1 marks a zero block that still owns its space.
    for (Int k = 2; k < static_cast<Int>(ma(ipb).size()); ++k)
      EXPECT_LT(ma(ipb)[k], -1) << "space kept, type " << tb;

    // B now consists of zero blocks with space, so this also checks that such blocks can be filled
    // again.
    TRAM21(kMdiArray, unity, kMdiArray, ipb, -1, ierr);
    EXPECT_EQ(ierr, 0);
    Dense want(n, n);
    for (int i = 1; i <= n; ++i) want(i, i) = -1.0;
    EXPECT_EQ(load(ipb).v, want.v) << "-unity into type " << tb;
  }
}

TEST_F(SupermatrixCopyTest, OnlyBlocksWithStorageAreWritten) {
  const Dense a = testing::randomDense(9, 9, 4);
  const Int ipa = establish(5, 9, 9, 4, 4), ipb = establish(5, 9, 9, 4, 4);
  store(ipa, a);
  setEntry(ipb, 2, 3, 0);  // no storage there
  Int ierr = 0;
  TRAM21(kMdiArray, ipa, kMdiArray, ipb, 1, ierr);
  EXPECT_EQ(ierr, 0);
  Dense want = a;
  // Block (2,3) covers rows 5 to 8 and column 9, and loads as zeros.
  for (int j = 9; j <= 9; ++j)
    for (int i = 5; i <= 8; ++i) want(i, j) = 0.0;
  EXPECT_EQ(load(ipb).v, want.v);
  EXPECT_EQ(entryOf(ipb, 2, 3), 0);

  // An entry -1 (never given space) is not written either.
  const Int ipc = MCDE03(5, 9, 9, 4, 4, kMdiArray, kMaArray);
  Int file = 1;
  ALSZ03(kMdiArray, ipc, file);
  ASSERT_EQ(safe.IERR(), 0);
  // Only this entry is put back to -1; the other blocks keep their space.
  setEntry(ipc, 1, 1, -1);
  TRAM21(kMdiArray, ipa, kMdiArray, ipc, 1, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(entryOf(ipc, 1, 1), -1);
}

TEST_F(SupermatrixCopyTest, MismatchedPartitionsAreRefusedWithStructurePrints) {
  const Int ipa = establish(5, 9, 6, 4, 3), ipb = establish(5, 9, 6, 4, 3);
  Int ierr = 0;
  TRAM21(kMdiArray, ipa, kMdiArray, ipb, 2, ierr);  // B would need 2 x 3 partitions
  EXPECT_EQ(ierr, -2);
  EXPECT_TRUE(iwHasLine(" *** ERROR RETURN FROM TRAM21 ***"));
  EXPECT_TRUE(iwHasLine("     ERROR FLAG = -2"));
  EXPECT_TRUE(iwHasLine("     INCOMPATIBLE MATRIX PARTITIONS OR SIZES"));
  int structurePrints = 0;  // the storage statistics of A and B follow
  for (const auto& l : iwText())
    if (l.find("CD ARRAY CONTAINING MDI") != std::string::npos) ++structurePrints;
  EXPECT_EQ(structurePrints, 2);
  // Clearing the captured print keeps the next checks from matching lines of the first call.
  clearIw();
  TRAM21(kMdiArray, ipa, kMdiArray, ipb, 3, ierr);
  EXPECT_EQ(ierr, -1);
  // Addresses are right-justified in six columns, so a three-digit IPA is preceded by three
  // blanks.
  EXPECT_TRUE(iwHasLine("     IARA =  41  IPA =" +
                        std::string(6 - std::to_string(ipa).size(), ' ') + std::to_string(ipa) +
                        "  IARB =  41  IPB =" + std::string(6 - std::to_string(ipb).size(), ' ') +
                        std::to_string(ipb) + "  IOP =  3"));
}

TEST_F(SupermatrixCopyTest, Copy21StorageChoicesAndNegativeType) {
  const Dense a = testing::randomSpd(9, 5);
  const Int ipa = establish(4, 9, 9, 4, 4);
  store(ipa, a);
  // Block (1,3) of A a zero block without space, (2,2) a zero block with space.
  setEntry(ipa, 1, 3, 0);
  // The negative sign marks the block as zero while its magnitude keeps the address.
  setEntry(ipa, 2, 2, -std::abs(entryOf(ipa, 2, 2)));
  Dense kept = a;
  for (int i = 1; i <= 4; ++i)
    for (int j = 9; j <= 9; ++j) kept(i, j) = kept(j, i) = 0.0;
  for (int i = 5; i <= 8; ++i)
    for (int j = 5; j <= 8; ++j) kept(i, j) = 0.0;

  // The size of IOP picks the blocks that get storage: 1 all of them, 2 those with space in A, 3
  // only the nonzero ones. Block (2,2), zero but with space, is therefore stored under -2 and left
  // out under 3. A negative type changes the sign of the copy.
  struct Case {
    Int iop, type;
    std::vector<bool> stored;  // B's blocks in stored order
  };
  // Type 5 B from type 4 A: 9 blocks column by column.
  const std::vector<Case> cases = {
      {1, 5, {true, true, true, true, true, true, true, true, true}},
      {-2, 5, {true, true, false, true, true, true, false, true, true}},
      {3, -5, {true, true, false, true, false, true, false, true, true}},
  };
  for (const auto& c : cases) {
    // COPY21 creates B itself and returns its address here, unlike TRAM21, which needs an
    // established B.
    Int ipb = 0, ierr = 9;
    COPY21(kMdiArray, ipa, kMdiArray, ipb, kMaArray, 2, c.iop, c.type, 40, ierr);
    ASSERT_EQ(ierr, 0) << c.iop;
    const auto m = ma(ipb);
    EXPECT_EQ(m[0], 2) << "file";
    for (std::size_t k = 0; k < c.stored.size(); ++k)
      EXPECT_EQ(m[k + 2] != 0, c.stored[k]) << "IOP " << c.iop << " block " << k + 1;
    Dense want = kept;
    if (c.type < 0)
      for (auto& x : want.v) x = -x;
    EXPECT_EQ(load(ipb).v, want.v) << c.iop;
  }
  // Wrong types give -2, while an IOP outside the three storage choices gives -1.
  Int ipb = 0, ierr = 0;
  COPY21(kMdiArray, ipa, kMdiArray, ipb, kMaArray, 2, 1, 3, 40, ierr);
  EXPECT_EQ(ierr, -2) << "type 3 cannot hold a symmetric matrix";
  EXPECT_TRUE(iwHasLine("     MATRIX B OF WRONG TYPE"));
  COPY21(kMdiArray, ipa, kMdiArray, ipb, kMaArray, 2, 1, 0, 40, ierr);
  EXPECT_EQ(ierr, -2);
  COPY21(kMdiArray, ipa, kMdiArray, ipb, kMaArray, 2, 4, 5, 40, ierr);
  EXPECT_EQ(ierr, -1);
}

TEST_F(SupermatrixCopyTest, Copy21KeepsTheWorkAreasForPositiveCodes) {
  const Int ipa = establish(5, 9, 9, 4, 4);
  store(ipa, testing::randomDense(9, 9, 6));
  for (Int iop : {1, -1}) {
    Real* w = WORK();
    Int* iw = IWORK();
    // The markers sit at both ends of WORK and near the start of IWORK, so that use of either end
    // shows.
    w[0] = 123.0;
    w[safe.NWORK() - 1] = 456.0;
    iw[0] = 77;
    iw[10] = 78;
    Int ipb = 0, ierr = 0;
    COPY21(kMdiArray, ipa, kMdiArray, ipb, kMaArray, 1, iop, 5, 40, ierr);
    ASSERT_EQ(ierr, 0);
    const bool kept = WORK()[0] == 123.0 && WORK()[safe.NWORK() - 1] == 456.0 && IWORK()[0] == 77 &&
                      IWORK()[10] == 78;
    // The negative code must really disturb at least one marker; without that, the positive case
    // would prove nothing about restoring.
    EXPECT_EQ(kept, iop > 0) << iop;
  }
}

TEST_F(SupermatrixCopyTest, UnitMatrixInPlace) {
  const int n = 9, p = 4;
  for (Int t : {2, 3, 4, 5}) {
    const Int ip = establish(t, n, n, p, p);
    store(ip, operand(t, n, p, 7));
    Int ierr = 9;
    UNIT21(kMdiArray, ip, ierr);
    EXPECT_EQ(ierr, 0) << t;
    Dense want(n, n);
    for (int i = 1; i <= n; ++i) want(i, i) = 1.0;
    EXPECT_EQ(load(ip).v, want.v) << t;
    // Types 2 and 3 have no off-diagonal blocks, so there is no entry to look up for them.
    if (t >= 4) {
      EXPECT_LT(entryOf(ip, 1, 2), -1) << "off-diagonal space kept, type " << t;
    }
  }
  // A diagonal block without storage, and a type-5 matrix whose diagonal block is not square.
  const Int ip = establish(4, n, n, p, p);
  // UNIT21 works in the space the matrix already has, so a diagonal block without storage is
  // refused.
  setEntry(ip, 2, 2, 0);
  Int ierr = 0;
  UNIT21(kMdiArray, ip, ierr);
  EXPECT_EQ(ierr, -2);
  EXPECT_TRUE(iwHasLine("     ADDRESS OF SUBMATRIX NO.    2 ON THE DIAGONAL IS EQUAL TO ZERO"));
  // Row partitions of 4 against column partitions of 3 make the first diagonal block 4 x 3,
  // although the whole matrix is square.
  const Int rect = establish(5, 9, 9, 4, 3);
  UNIT21(kMdiArray, rect, ierr);
  EXPECT_EQ(ierr, -2);
  const Int zero = establish(0, 0, 0, 0, 0);
  UNIT21(kMdiArray, zero, ierr);
  EXPECT_EQ(ierr, -2);
  EXPECT_TRUE(iwHasLine("     MATRIX OF WRONG TYPE"));
}

}  // namespace
}  // namespace pelmox
