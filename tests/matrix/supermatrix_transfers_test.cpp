// Tests of the transfers between caller arrays and supermatrices: random blocks written to and
// read from rectangular, symmetric, block-diagonal and diagonal-vector supermatrices against a
// dense copy kept beside them (bit-exact, since the same additions are made), the symmetric
// mirror, the warnings and errors, the one-submatrix work array, and GETS20/PUTS20.
#include "matrix/supermatrix_transfers.hpp"

#include <random>

#include "matrix/supermatrix_control.hpp"
#include "matrix/supermatrix_file_space.hpp"
#include "supermatrix_test_support.hpp"

namespace pelmox {
namespace {

using testing::kMaArray;
using testing::kMdiArray;

class SupermatrixTransfersTest : public testing::SupermatrixFixture {
 protected:
  void SetUp() override {
    SupermatrixFixture::SetUp();
    openSystem();
    wsub.assign(42 * 42, 0.0);
  }
  // Establishes a supermatrix and gives it space on file 1.
  static Int allocated(Int it, Int nrow, Int ncol, Int isubr, Int isubc) {
    const Int ip = MCDE03(it, nrow, ncol, isubr, isubc, kMdiArray, kMaArray);
    Int file = 1;
    ALSM03(kMdiArray, ip, file);
    EXPECT_EQ(safe.IERR(), 0);
    return ip;
  }
  // The block of a dense N-row matrix D at (r, c) of size nr x nc.
  static std::vector<Real> blockOf(const std::vector<Real>& d, Int n, Int r, Int c, Int nr,
                                   Int nc) {
    std::vector<Real> b(nr * nc);
    for (Int j = 0; j < nc; ++j)
      for (Int i = 0; i < nr; ++i) b[i + j * nr] = d[(r - 1 + i) + (c - 1 + j) * n];
    return b;
  }
  std::vector<Real> read(Int ip, Int r, Int c, Int nr, Int nc, Int expectFlag = 0) {
    std::vector<Real> b(nr * nc, -7.0);
    Int ierr = 0;
    TRAM82(b.data(), kMdiArray, ip, r, c, nr, nc, wsub, -1, ierr);
    EXPECT_EQ(ierr, expectFlag) << "read at " << r << "," << c;
    return b;
  }
  std::vector<Real> wsub;
};

// Random blocks across partitions: writes (replace and add) applied to the supermatrix and to a
// dense copy, reads compared with the copy value for value.
TEST_F(SupermatrixTransfersTest, RectangularRandomRoundTripsAreBitExact) {
  const Int nrow = 23, ncol = 17;
  const Int ip = allocated(5, nrow, ncol, 5, 4);
  std::vector<Real> dense(nrow * ncol, 0.0);
  std::mt19937_64 gen(99);
  auto pick = [&](Int lo, Int hi) { return std::uniform_int_distribution<Int>(lo, hi)(gen); };
  for (int round = 0; round < 60; ++round) {
    const Int r = pick(1, nrow), c = pick(1, ncol);
    const Int nr = pick(1, nrow - r + 1), nc = pick(1, ncol - c + 1);
    const Int iop = round % 3 == 2 ? 2 : 1;
    auto a = testing::randomValues(nr * nc, 1000 + round);
    Int ierr = 0;
    TRAM82(a.data(), kMdiArray, ip, r, c, nr, nc, wsub, iop, ierr);
    // The first write into a block with reserved space gives no warning.
    ASSERT_EQ(ierr, 0) << "round " << round;
    for (Int j = 0; j < nc; ++j)
      for (Int i = 0; i < nr; ++i) {
        Real& d = dense[(r - 1 + i) + (c - 1 + j) * nrow];
        d = iop == 1 ? a[i + j * nr] : d + a[i + j * nr];
      }
    const Int rr = pick(1, nrow), cc = pick(1, ncol);
    const Int rn = pick(1, nrow - rr + 1), cn = pick(1, ncol - cc + 1);
    ASSERT_EQ(read(ip, rr, cc, rn, cn), blockOf(dense, nrow, rr, cc, rn, cn)) << "round " << round;
  }
  EXPECT_EQ(read(ip, 1, 1, nrow, ncol), dense);
}

// A symmetric supermatrix: off-centre writes that touch diagonal submatrices store their mirror
// too, parts below the diagonal blocks are ignored with warning 4, reads below the diagonal
// return the transposed upper blocks, and IOP 2 hands back the summed values.
TEST_F(SupermatrixTransfersTest, SymmetricWritesKeepDiagonalBlocksSymmetric) {
  const Int n = 13;
  const Int ip = allocated(4, n, 0, 4, 0);  // partitions 1, 5, 9, 13, 14
  std::vector<Real> dense(n * n, 0.0);
  // A full square write centred on the diagonal of a symmetric matrix.
  auto s = testing::randomValues(n * n, 5);
  for (Int j = 0; j < n; ++j)
    for (Int i = 0; i < j; ++i) s[i + j * n] = s[j + i * n];
  Int ierr = 0;
  TRAM82(s.data(), kMdiArray, ip, 1, 1, n, n, wsub, 1, ierr);
  EXPECT_EQ(ierr, 4) << "the block reaches below the diagonal blocks";
  EXPECT_EQ(read(ip, 1, 1, n, n, 4), s);
  dense = s;
  std::mt19937_64 gen(7);
  auto pick = [&](Int lo, Int hi) { return std::uniform_int_distribution<Int>(lo, hi)(gen); };
  for (int round = 0; round < 40; ++round) {
    // Blocks whose rows stay in or above the first column partition they touch.
    const Int c = pick(1, n);
    const Int nc = pick(1, n - c + 1);
    const Int r = pick(1, c);
    const Int nr = pick(1, c - r + 1);
    const Int iop = round % 2 == 0 ? 1 : 2;
    auto a = testing::randomValues(nr * nc, 300 + round);
    const auto before = a;
    TRAM82(a.data(), kMdiArray, ip, r, c, nr, nc, wsub, iop, ierr);
    ASSERT_GE(ierr, 0) << "round " << round;
    // Reference: the upper-triangle values of the block, then the lower triangle mirrored.
    for (Int j = 0; j < nc; ++j)
      for (Int i = 0; i < nr; ++i) {
        const Int gi = r + i, gj = c + j;
        if (gi > gj) continue;
        Real& d = dense[(gi - 1) + (gj - 1) * n];
        d = iop == 1 ? before[i + j * nr] : d + before[i + j * nr];
      }
    auto full = read(ip, 1, 1, n, n, 4);
    // The stored matrix is symmetric and its upper triangle is the reference's.
    for (Int j = 0; j < n; ++j)
      for (Int i = 0; i <= j; ++i) {
        ASSERT_EQ(full[i + j * n], full[j + i * n]) << "round " << round << " (" << i << "," << j << ")";
        ASSERT_EQ(full[i + j * n], dense[i + j * n]) << "round " << round;
      }
  }
  // IOP 2 on a part of a diagonal submatrix (not centred): the caller's array comes back with
  // the summed values, and the mirror holds them too.
  {
    const auto before = read(ip, 5, 6, 2, 3, 0);
    std::vector<Real> add = {1, 2, 3, 4, 5, 6};
    TRAM82(add.data(), kMdiArray, ip, 5, 6, 2, 3, wsub, 2, ierr);
    ASSERT_EQ(ierr, 0);
    const std::vector<Real> sums = {before[0] + 1, before[1] + 2, before[2] + 3,
                                    before[3] + 4, before[4] + 5, before[5] + 6};
    EXPECT_EQ(add, sums);
    const auto mirror = read(ip, 6, 5, 3, 2, 0);
    EXPECT_EQ(mirror, testing::transposed(sums, 2, 3));
  }
  // Reading the lower part returns the transposes of the stored upper blocks.
  const auto upper = read(ip, 2, 6, 3, 7);
  const auto lower = read(ip, 6, 2, 7, 3, 4);
  EXPECT_EQ(lower, testing::transposed(upper, 3, 7));
}

TEST_F(SupermatrixTransfersTest, BlockDiagonalAndDiagonalVector) {
  const Int ip3 = allocated(3, 8, 0, 4, 0);
  std::vector<Real> a = testing::randomValues(16, 3);
  Int ierr = 0;
  TRAM82(a.data(), kMdiArray, ip3, 5, 5, 4, 4, wsub, 1, ierr);
  EXPECT_EQ(ierr, 0);
  // Read across the blocks: zeros off the diagonal blocks, warning 3.
  const auto all = read(ip3, 1, 1, 8, 8, 3);
  for (Int j = 0; j < 8; ++j)
    for (Int i = 0; i < 8; ++i) {
      const bool inSecond = i >= 4 && j >= 4;
      EXPECT_EQ(all[i + j * 8], inSecond ? a[(i - 4) + (j - 4) * 4] : 0.0) << i << "," << j;
    }
  // A write across its blocks is refused.
  std::vector<Real> b(36, 1.0);
  TRAM82(b.data(), kMdiArray, ip3, 3, 3, 6, 6, wsub, 1, ierr);
  EXPECT_EQ(ierr, -5);
  safe.IERR() = 0;

  // A diagonal vector of 10 values in partitions of 4: ICOL and NCOL are ignored.
  const Int ip2 = allocated(2, 10, 0, 4, 0);
  std::vector<Real> d = testing::randomValues(10, 4);
  TRAM82(d.data(), kMdiArray, ip2, 1, 99, 10, -3, wsub, 1, ierr);
  EXPECT_EQ(ierr, 0);
  std::vector<Real> part(6);
  TRAM82(part.data(), kMdiArray, ip2, 3, 0, 6, 0, wsub, -1, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(part, std::vector<Real>(d.begin() + 2, d.begin() + 8));
}

// Entries 0 and -1 are given space (warning 5) and the rest of the block reads 0; an entry
// below -1 reuses its space without the warning; a write keeps the rest of a block.
TEST_F(SupermatrixTransfersTest, AllocationWarningAndPartialWrites) {
  const Int ip = MCDE03(5, 8, 8, 4, 4, kMdiArray, kMaArray);
  Int file = 2;
  ALSZ03(kMdiArray, ip, file);  // every block a zero block without space
  Int ierr = 0;
  std::vector<Real> v = {1.5};
  TRAM82(v.data(), kMdiArray, ip, 2, 3, 1, 1, wsub, 1, ierr);
  EXPECT_EQ(ierr, 5);
  auto block = read(ip, 1, 1, 4, 4);
  std::vector<Real> expect(16, 0.0);
  expect[1 + 2 * 4] = 1.5;
  EXPECT_EQ(block, expect);
  // Keep the rest of the block when writing part of it.
  std::vector<Real> w = {2.5, 3.5};
  TRAM82(w.data(), kMdiArray, ip, 3, 3, 2, 1, wsub, 1, ierr);
  EXPECT_EQ(ierr, 0);
  expect[2 + 2 * 4] = 2.5;
  expect[3 + 2 * 4] = 3.5;
  EXPECT_EQ(read(ip, 1, 1, 4, 4), expect);
  // A reserved zero block (entry below -1) is used again without the warning.
  const Int ipr = allocated(5, 8, 8, 4, 4);
  TRAM82(v.data(), kMdiArray, ipr, 8, 8, 1, 1, wsub, 2, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_GT(ma(ipr)[5], 1);
}

TEST_F(SupermatrixTransfersTest, ErrorsAndWorkArraySize) {
  const Int ip = allocated(5, 20, 12, 7, 5);  // blocks up to 7 x 5
  std::vector<Real> a(400, 1.0);
  struct Case {
    Int mdib, ipmdi, irow, icol, nrow, ncol, iop, flag;
    const char* why;
  };
  const Case cases[] = {
      {kMdiArray, ip, 15, 1, 7, 2, -1, -5, "rows past the last partition"},
      {kMdiArray, ip, 1, 10, 2, 4, 1, -5, "columns past the last partition"},
      {kMdiArray, ip, 1, 1, 2, 2, 3, -2, "IOP 3"},
      {kMdiArray, ip, 0, 1, 2, 2, -1, -2, "IROW 0"},
      {kMdiArray, ip, 1, 1, 2, 0, -1, -2, "NCOL 0"},
      {46, ip, 1, 1, 2, 2, -1, -2, "array above NCDA"},
  };
  for (const Case& cs : cases) {
    safe.IERR() = 0;
    clearIw();
    Int ierr = 0;
    TRAM82(a.data(), cs.mdib, cs.ipmdi, cs.irow, cs.icol, cs.nrow, cs.ncol, wsub, cs.iop, ierr);
    EXPECT_EQ(ierr, cs.flag) << cs.why;
    EXPECT_TRUE(iwHasLine(" *** ERROR RETURN FROM TRAM82 ***")) << cs.why;
    EXPECT_EQ(iwHasLine("     DUMP OF MATRIX CONTROL DATA"), cs.flag == -5) << cs.why;
  }
  safe.IERR() = 0;
  // The same numbers through a work array of exactly one largest submatrix (35 words) as
  // through the default one; one word less is refused.
  const auto values = testing::randomValues(20 * 12, 17);
  std::vector<Real> copy = values;
  Int ierr = 0;
  std::vector<Real> small(35);
  TRAM82(copy.data(), kMdiArray, ip, 1, 1, 20, 12, small, 1, ierr);
  ASSERT_EQ(ierr, 0);
  std::vector<Real> back(240), backSmall(240);
  TRAM82(back.data(), kMdiArray, ip, 1, 1, 20, 12, wsub, -1, ierr);
  TRAM82(backSmall.data(), kMdiArray, ip, 1, 1, 20, 12, small, -1, ierr);
  EXPECT_EQ(back, values);
  EXPECT_EQ(backSmall, values);
  std::vector<Real> tooSmall(34);
  TRAM82(back.data(), kMdiArray, ip, 1, 1, 20, 12, tooSmall, -1, ierr);
  EXPECT_EQ(ierr, -5);
}

TEST_F(SupermatrixTransfersTest, Gets20AndPuts20) {
  const Int ip = allocated(4, 10, 0, 4, 0);  // partitions of 4, 4, 2
  std::vector<Int> copy = mdi(ip);
  copy[1] = ma(ip)[0];  // the file in word 2
  const auto b = testing::randomValues(8, 21);  // block (2,3): 4 x 2
  Int ierr = 0, id = 0;
  PUTS20(2, 3, copy.data(), 4, 2, b, 1, ierr, id);
  EXPECT_EQ(ierr, 0);
  std::vector<Real> got(42 * 42);
  Int nrow = 0, ncol = 0, idiag = 0;
  GETS20(3, 2, copy.data(), nrow, ncol, got, idiag, ierr, id);
  EXPECT_EQ(ierr, 2) << "I > J of a symmetric matrix: the stored block, to be transposed";
  EXPECT_EQ(nrow, 4);
  EXPECT_EQ(ncol, 2);
  EXPECT_EQ(std::vector<Real>(got.begin(), got.begin() + 8), b);
  // A reserved zero block reads as zero submatrix.
  GETS20(1, 1, copy.data(), nrow, ncol, got, idiag, ierr, id);
  EXPECT_EQ(ierr, 1);
  EXPECT_EQ(id, 0);
  // IOP -1 on a block with data: its entry turns negative and nothing is written.
  const Int before = ma(ip)[1 + 5];  // block (2,3) is entry 2 + 3·2/2 = 5, MA word 7
  ASSERT_GT(before, 0);
  PUTS20(2, 3, copy.data(), 4, 2, b, -1, ierr, id);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(ma(ip)[1 + 5], -before);
  // A size that is not the block's is refused.
  PUTS20(2, 3, copy.data(), 4, 3, b, 1, ierr, id);
  EXPECT_EQ(ierr, -1);
  EXPECT_TRUE(iwHasLine(" *** ERROR RETURN FROM PUTS20 ***"));
  // A diagonal vector: a block of R(I) values, both sizes R(I), IDIAG 1.
  const Int ipd = allocated(2, 10, 0, 4, 0);
  std::vector<Real> d = testing::randomValues(10, 22), w(42 * 42);
  TRAM82(d.data(), kMdiArray, ipd, 1, 1, 10, 1, w, 1, ierr);
  std::vector<Int> dcopy = mdi(ipd);
  dcopy[1] = ma(ipd)[0];
  for (Int i = 1; i <= 3; ++i) {
    GETS20(i, i, dcopy.data(), nrow, ncol, got, idiag, ierr, id);
    EXPECT_EQ(ierr, 0) << "block " << i;
    EXPECT_EQ(idiag, 1);
    const Int r = i == 3 ? 2 : 4;
    EXPECT_EQ(nrow, r);
    EXPECT_EQ(ncol, r);
    EXPECT_EQ(std::vector<Real>(got.begin(), got.begin() + r),
              std::vector<Real>(d.begin() + 4 * (i - 1), d.begin() + 4 * (i - 1) + r));
  }
  // No file in word 2.
  copy[1] = 0;
  PUTS20(1, 1, copy.data(), 4, 4, std::vector<Real>(16, 0.0), 1, ierr, id);
  EXPECT_EQ(ierr, -5);
}

}  // namespace
}  // namespace pelmox
