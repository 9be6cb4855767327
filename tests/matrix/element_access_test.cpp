// Tests of element access and partition transfer: TRAW21 runs (one read and one write per
// submatrix, reuse of reserved space, allocation on adding, fetches that change nothing, the
// checks of the first call) and TRAP21 (placements checked against a dense copy, overstoring,
// zeros from A, targets without storage, occurrences at and beyond B's last partition).
#include "matrix/element_access.hpp"

#include <gtest/gtest.h>

#include <array>

#include "supermatrix_algebra_support.hpp"

namespace pelmox {
namespace {

using testing::Dense;

class ElementAccess : public testing::SupermatrixAlgebraFixture {
 protected:
  // One TRAW21 call on the supermatrix IP (MDI copy taken afresh, as callers hold it).
  Int traw(Int ip, Int iop, Real& value, Int row, Int col) {
    const auto m = mdi(ip);
    Int ierr = 99;
    TRAW21(iop, value, m.data(), row, col, icdold.data(), held, ierr);
    return ierr;
  }
  Int finish(Int ip, Int iop) {
    icdold[0] = 1;
    Real v = 0;
    return traw(ip, iop, v, 1, 1);
  }
  Int trap(Int ipa, Int ipb, std::vector<Int> irpb, std::vector<Int> icpb, Int nrpp, Int ncpp,
           Int irpa = 1, Int icpa = 1) {
    const auto a = mdi(ipa), b = mdi(ipb);
    Int ierr = 99;
    TRAP21(a.data(), b.data(), Int(irpb.size()), nrpp, ncpp, irpa, icpa, irpb.data(),
           icpb.data(), ierr);
    return ierr;
  }
  std::array<Int, 5> icdold{};
  std::vector<Real> held = std::vector<Real>(42 * 42);  // the run's submatrix
};

TEST_F(ElementAccess, RunDownOneColumnReadsAndWritesTheSubmatrixOnce) {
  const Dense d = testing::randomDense(10, 10, 3);
  const Int ip = establish(5, 10, 10, 4, 4);  // partitions 4, 4, 2
  store(ip, d);
  const Int entry = entryOf(ip, 1, 1);
  for (Int row = 1; row <= 4; ++row) {
    Real v = 10.0 * row;
    ASSERT_EQ(traw(ip, 1, v, row, 2), 0) << "row " << row;
    if (row == 1) {
      EXPECT_EQ(icdold[1], 1);
      EXPECT_EQ(icdold[2], 1);
      EXPECT_EQ(icdold[3], 16);
      EXPECT_EQ(icdold[4], entry);
      // Changed on file behind the run's back: the run holds its own copy and overwrites it.
      Real other = 99.0;
      Int ierr = 0;
      TRAM82(&other, testing::kMdiArray, ip, 4, 3, 1, 1, wsub, 1, ierr);
      ASSERT_EQ(ierr, 0);
    }
  }
  // Nothing written yet: column 2 on file is as stored.
  EXPECT_DOUBLE_EQ(load(ip)(1, 2), d(1, 2));
  ASSERT_EQ(finish(ip, 1), 0);
  const Dense after = load(ip);
  for (int row = 1; row <= 4; ++row) EXPECT_DOUBLE_EQ(after(row, 2), 10.0 * row);
  EXPECT_DOUBLE_EQ(after(4, 3), d(4, 3)) << "the block was read once, before the change";
  EXPECT_DOUBLE_EQ(after(5, 2), d(5, 2));
  EXPECT_EQ(entryOf(ip, 1, 1), entry);
}

TEST_F(ElementAccess, MovingToAnotherSubmatrixWritesTheHeldOne) {
  const Int ip = establish(5, 10, 10, 4, 4);
  store(ip, testing::randomDense(10, 10, 4));
  Real v = 7.0;
  ASSERT_EQ(traw(ip, 1, v, 2, 2), 0);
  v = 8.0;
  ASSERT_EQ(traw(ip, 1, v, 9, 10), 0);  // block (3, 3)
  EXPECT_DOUBLE_EQ(load(ip)(2, 2), 7.0);
  ASSERT_EQ(finish(ip, 1), 0);
  EXPECT_DOUBLE_EQ(load(ip)(9, 10), 8.0);
}

TEST_F(ElementAccess, ReservedSpaceIsReusedAndMissingSpaceIsTaken) {
  const Int ip = establish(5, 10, 10, 4, 4);
  store(ip, testing::randomDense(10, 10, 5));
  // Block (2, 1) temporarily zero with its space; block (3, 1) without space.
  const Int reserved = entryOf(ip, 2, 1);
  setEntry(ip, 2, 1, -reserved);
  setEntry(ip, 3, 1, 0);
  const Int end = handedOut(1);
  Real v = 3.0;
  ASSERT_EQ(traw(ip, 1, v, 5, 1), 0);
  EXPECT_EQ(entryOf(ip, 2, 1), reserved) << "the entry is live again at its old address";
  v = 2.5;
  ASSERT_EQ(traw(ip, 0, v, 9, 1), 0);
  EXPECT_EQ(handedOut(1), end + 2 * 4) << "space for the 2 x 4 block (3, 1)";
  ASSERT_EQ(traw(ip, 0, v, 9, 1), 0);
  ASSERT_EQ(finish(ip, 0), 0);
  const Dense after = load(ip);
  for (int i = 5; i <= 10; ++i)
    for (int j = 1; j <= 4; ++j) {
      const double want = (i == 5 && j == 1) ? 3.0 : (i == 9 && j == 1) ? 5.0 : 0.0;
      EXPECT_DOUBLE_EQ(after(i, j), want) << i << "," << j;
    }
  EXPECT_GT(entryOf(ip, 3, 1), 0);
}

TEST_F(ElementAccess, FetchingFromZeroSubmatricesChangesNothing) {
  const Int ip = establish(5, 10, 10, 4, 4);
  store(ip, testing::randomDense(10, 10, 6));
  const Int reserved = entryOf(ip, 2, 2);
  setEntry(ip, 2, 2, -reserved);
  setEntry(ip, 3, 3, 0);
  const Int end = handedOut(1);
  for (auto [row, col] : {std::pair<Int, Int>{6, 6}, {10, 9}}) {
    Real v = 123.0;
    ASSERT_EQ(traw(ip, -1, v, row, col), 0);
    EXPECT_EQ(v, 0.0) << row << "," << col;
  }
  Real v = 0;
  ASSERT_EQ(traw(ip, -1, v, 1, 1), 0);
  EXPECT_NE(v, 0.0);
  icdold[0] = 1;
  ASSERT_EQ(traw(ip, -1, v, 10, 9), 0);  // a final fetch is an ordinary call
  EXPECT_EQ(entryOf(ip, 2, 2), -reserved);
  EXPECT_EQ(entryOf(ip, 3, 3), 0);
  EXPECT_EQ(handedOut(1), end);
}

TEST_F(ElementAccess, ChecksOfTheRun) {
  const Int ip = establish(5, 10, 10, 4, 4);
  const Int sym = establish(4, 10, 10, 4, 4);
  struct Case {
    const char* name;
    Int ip, iop, row, col, flag;
  };
  for (Case c : {Case{"row 0", ip, 1, 0, 1, -3}, Case{"code 2", ip, 2, 1, 1, -3},
                 Case{"symmetric", sym, 1, 1, 1, -4}, Case{"row 11", ip, 1, 11, 1, -5},
                 Case{"column 11", ip, -1, 1, 11, -5}}) {
    icdold = {};
    clearIw();
    Real v = 1.0;
    EXPECT_EQ(traw(c.ip, c.iop, v, c.row, c.col), c.flag) << c.name;
    EXPECT_TRUE(iwHasLine(" *** ERROR RETURN FROM TRAW21")) << c.name;
  }
  // Later calls are not checked but never reach outside the matrix.
  icdold = {};
  Real v = 1.0;
  ASSERT_EQ(traw(ip, 1, v, 1, 1), 0);
  EXPECT_EQ(traw(ip, 1, v, 1, 0), -5);
  // A final call right after zeroing ICDOLD writes nothing.
  icdold = {};
  const Int end = handedOut(1);
  EXPECT_EQ(finish(ip, 1), 0);
  EXPECT_EQ(handedOut(1), end);
}

TEST_F(ElementAccess, Trap21PlacesTheRectangleAtEveryOccurrence) {
  const Dense a = testing::randomDense(6, 6, 7);
  const Int ipa = establish(5, 6, 6, 3, 3);
  store(ipa, a);
  const Int ipb = establish(5, 12, 12, 3, 3);  // 4 x 4 blocks, all with reserved space
  ASSERT_EQ(trap(ipa, ipb, {1, 3}, {1, 3}, 2, 2), 0);
  const Dense b = load(ipb);
  for (int i = 1; i <= 12; ++i)
    for (int j = 1; j <= 12; ++j) {
      double want = 0.0;
      if (i <= 6 && j <= 6) want = a(i, j);
      if (i > 6 && j > 6) want = a(i - 6, j - 6);
      ASSERT_DOUBLE_EQ(b(i, j), want) << i << "," << j;
    }
  EXPECT_GT(entryOf(ipb, 4, 4), 0) << "occurrence ending at B's last partition";
  EXPECT_LT(entryOf(ipb, 1, 4), 0);
}

TEST_F(ElementAccess, Trap21WarningsAndErrors) {
  const Int ipa = establish(5, 6, 6, 3, 3);
  store(ipa, testing::randomDense(6, 6, 8));
  const Int ipb = establish(5, 12, 12, 3, 3);
  clearIw();
  EXPECT_EQ(trap(ipa, ipb, {2, 2}, {1, 1}, 1, 2), 2) << "one target twice";
  EXPECT_TRUE(iwHasLine("     OVERSTORING WILL BE DONE."));
  EXPECT_EQ(trap(ipa, ipb, {4}, {1}, 2, 2), -8) << "one partition beyond B";
  EXPECT_TRUE(iwHasLine("     INPUT FOR B INCONSISTENT WITH MDI OF B"));
  EXPECT_EQ(trap(ipa, ipb, {1}, {1}, 3, 1), -7) << "beyond A";
  setEntry(ipb, 1, 3, 0);
  EXPECT_EQ(trap(ipa, ipb, {1}, {3}, 1, 1), -6) << "target without storage";
  setEntry(ipa, 2, 1, 0);
  clearIw();
  EXPECT_EQ(trap(ipa, ipb, {3}, {3}, 2, 1), 1) << "zeros from A";
  EXPECT_TRUE(iwHasLine("     ZEROES ARE INSERTED."));
  EXPECT_DOUBLE_EQ(load(ipb)(10, 7), 0.0);
  const Int ipc = establish(5, 8, 8, 4, 4);
  EXPECT_EQ(trap(ipa, ipc, {1}, {1}, 1, 1), -4) << "rows 3 against 4";
  const Int ipd = establish(5, 6, 8, 3, 4);
  EXPECT_EQ(trap(ipa, ipd, {1}, {1}, 1, 1), -5) << "columns 3 against 4";
  const Int ips = establish(4, 6, 6, 3, 3);
  EXPECT_EQ(trap(ipa, ips, {1}, {1}, 1, 1), -3);
}

}  // namespace
}  // namespace pelmox
