// Tests of the supermatrix control data: the MDI and MA that MCDE03 writes for the example
// sizes, its argument checks, MPAR03's partitions by operation code, MDIR29's placement in
// IWORK and INDX29's block positions.
#include "matrix/supermatrix_control.hpp"

#include "supermatrix_test_support.hpp"

namespace pelmox {
namespace {

using testing::kMaArray;
using testing::kMdiArray;

class SupermatrixControlTest : public testing::SupermatrixFixture {
 protected:
  void SetUp() override {
    SupermatrixFixture::SetUp();
    openSystem();
  }
};

// The MDI and MA words of the example sizes, written out by hand from the type table.
TEST_F(SupermatrixControlTest, Mcde03WritesTheExampleControlData) {
  const Int ip = MCDE03(5, 100, 50, 42, 42, kMdiArray, kMaArray);
  ASSERT_EQ(safe.IERR(), 0);
  const auto m = words(kMdiArray, ip, 14);
  const Int ipma = m[4];
  EXPECT_EQ(m, (std::vector<Int>{0, 0, 5, kMaArray, ipma, 3, 2, 1, 43, 85, 101, 1, 43, 51}));
  EXPECT_EQ(words(kMaArray, ipma, 8), (std::vector<Int>{0, 0, -1, -1, -1, -1, -1, -1}));

  // Type 4 of 100 rows in partitions of 42: 11 words, NCP -1, 6 blocks.
  const Int ip4 = MCDE03(4, 100, 0, 42, 0, kMdiArray, kMaArray);
  ASSERT_EQ(safe.IERR(), 0);
  const auto m4 = words(kMdiArray, ip4, 11);
  EXPECT_EQ(m4, (std::vector<Int>{0, 0, 4, kMaArray, m4[4], 3, -1, 1, 43, 85, 101}));
  EXPECT_EQ(words(kMaArray, m4[4], 8), (std::vector<Int>{0, 0, -1, -1, -1, -1, -1, -1}));
  // The next MDI follows right behind: 11 words.
  const Int ip0 = MCDE03(0, 0, 0, 0, 0, kMdiArray, 0);
  EXPECT_EQ(ip0, ip4 + 11);
  EXPECT_EQ(words(kMdiArray, ip0, 3), (std::vector<Int>{0, 0, 0}));
  const Int ip1 = MCDE03(1, 5, 5, 1, 1, kMdiArray, 0);
  EXPECT_EQ(ip1, ip0 + 3);
  EXPECT_EQ(words(kMdiArray, ip1, 3), (std::vector<Int>{0, 0, 1}));
  EXPECT_EQ(safe.IERR(), 0);

  // Diagonal vector and block diagonal: NRP + 2 MA words.
  const Int ip2 = MCDE03(2, 10, 0, 4, 0, kMdiArray, kMaArray);
  const auto m2 = words(kMdiArray, ip2, 11);
  EXPECT_EQ(m2, (std::vector<Int>{0, 0, 2, kMaArray, m2[4], 3, -1, 1, 5, 9, 11}));
  EXPECT_EQ(words(kMaArray, m2[4], 5), (std::vector<Int>{0, 0, -1, -1, -1}));
}

// A type-4 supermatrix of 1,000 partitions: a 1,008-word MDI written in pieces, all correct.
TEST_F(SupermatrixControlTest, Mcde03LongPartitionVector) {
  const Int ip = MCDE03(4, 1000, 0, 1, 0, kMdiArray, kMaArray);
  ASSERT_EQ(safe.IERR(), 0);
  const auto m = words(kMdiArray, ip, 1008);
  EXPECT_EQ(m[5], 1000);
  for (Int p = 1; p <= 1001; ++p) ASSERT_EQ(m[7 + p - 1], p) << "row start " << p;
  const auto a = words(kMaArray, m[4], 500500 + 2);
  EXPECT_EQ(a[0], 0);
  EXPECT_EQ(a[1], 0);
  for (std::size_t k = 2; k < a.size(); ++k) ASSERT_EQ(a[k], -1) << "entry " << k;
}

TEST_F(SupermatrixControlTest, Mcde03ArgumentChecks) {
  struct Case {
    Int it, nrow, ncol, isubr, isubc, iamdi, iama;
    Int flag;
    const char* why;
  };
  const Case cases[] = {
      {2, 10, 0, 4, 0, kMdiArray, 0, -1, "type 2, IAMA 0"},
      {2, 10, 0, 4, 0, kMdiArray, 46, -2, "IAMA above NCDA"},
      {-1, 10, 10, 4, 4, kMdiArray, kMaArray, -2, "negative type"},
      {6, 10, 10, 4, 4, kMdiArray, kMaArray, -2, "type 6"},
      {5, 1000, 10, 84, 21, kMdiArray, kMaArray, 0, "84 x 21 = MAXSUB² accepted"},
      {5, 1000, 100, 41, 43, kMdiArray, kMaArray, -2, "ISUBC 43 above MAXSUB"},
      {5, 1000, 100, 85, 21, kMdiArray, kMaArray, -2, "85 x 21 above MAXSUB²"},
      {5, 10, 0, 4, 4, kMdiArray, kMaArray, -2, "type 5, NCOL 0"},
      {4, 0, 0, 4, 0, kMdiArray, kMaArray, -2, "NROW 0"},
      {4, 2000, 0, 1765, 0, kMdiArray, kMaArray, -2, "partition above MAXSUB²"},
      {4, 100, 0, 43, 0, kMdiArray, kMaArray, 0, "partition above MAXSUB, within MAXSUB²"},
      {1, 0, 0, 0, 0, 0, 0, -2, "IAMDI 0"},
      {0, 0, 0, 0, 0, 46, 0, -2, "IAMDI above NCDA"},
      {0, 0, 0, 0, 0, kMdiArray, 0, 0, "type 0 ignores IAMA"},
  };
  for (const Case& cs : cases) {
    safe.IERR() = 0;
    clearIw();
    const Int ip = MCDE03(cs.it, cs.nrow, cs.ncol, cs.isubr, cs.isubc, cs.iamdi, cs.iama);
    EXPECT_EQ(safe.IERR(), cs.flag) << cs.why;
    if (cs.flag != 0) {
      EXPECT_EQ(ip, 0) << cs.why;
      EXPECT_TRUE(iwHasLine(" *** ERROR RETURN FROM MCDE03 ***")) << cs.why;
      EXPECT_TRUE(iwHasLine(" ERROR FLAG =" + std::string(cs.flag == -1 ? "    -1" : "    -2")))
          << cs.why;
    }
  }
  // A negative flag on entry: nothing happens.
  safe.IERR() = -7;
  EXPECT_EQ(MCDE03(5, 10, 10, 4, 4, kMdiArray, kMaArray), 0);
  EXPECT_EQ(safe.IERR(), -7);
}

TEST_F(SupermatrixControlTest, Mpar03PartitionsByOperationCode) {
  // A rectangular 100 x 50 in 3 x 2 partitions; B rectangular 50 x 30 in 2 x 1 partitions;
  // S symmetric of 50 rows in 2 partitions.
  const Int ipa = MCDE03(5, 100, 50, 42, 42, kMdiArray, kMaArray);
  const Int ipb = MCDE03(5, 50, 30, 42, 42, kMdiArray, kMaArray);
  const Int ips = MCDE03(4, 50, 0, 30, 0, kMdiArray, kMaArray);
  ASSERT_EQ(safe.IERR(), 0);
  struct Case {
    Int ipA, ipB, itc, iop;
    std::vector<Int> rows, cols;  // partition starts expected
    Int head;                     // MA head and entries: -1 (IOP > 0) or 0
  };
  const std::vector<Case> cases = {
      {ipa, ipb, 5, 1, {1, 43, 85, 101}, {1, 31}, -1},
      {ipa, ipb, 5, 2, {1, 43, 51}, {1, 31}, -1},
      {ipa, ipb, 5, 3, {1, 43, 85, 101}, {1, 43, 51}, -1},
      {ipa, ipb, 5, 4, {1, 43, 51}, {1, 43, 51}, -1},
      {ipa, ips, 5, 1, {1, 43, 85, 101}, {1, 31, 51}, -1},
      {ipa, 0, 4, 2, {1, 43, 51}, {}, -1},
      {ipa, 0, 4, -2, {1, 43, 51}, {}, 0},
      {ips, 0, 2, -1, {1, 31, 51}, {}, 0},
  };
  for (const Case& cs : cases) {
    safe.IERR() = 0;
    const Int ipc = MPAR03(kMdiArray, cs.ipA, kMdiArray, cs.ipB, kMdiArray, kMaArray, cs.itc, cs.iop);
    ASSERT_EQ(safe.IERR(), 0) << "ITC " << cs.itc << " IOP " << cs.iop;
    const auto m = mdi(ipc);
    const Int nrp = static_cast<Int>(cs.rows.size()) - 1;
    const Int ncp = cs.itc == 5 ? static_cast<Int>(cs.cols.size()) - 1 : -1;
    std::vector<Int> expect = {0, 0, cs.itc, kMaArray, m[4], nrp, ncp};
    expect.insert(expect.end(), cs.rows.begin(), cs.rows.end());
    expect.insert(expect.end(), cs.cols.begin(), cs.cols.end());
    EXPECT_EQ(m, expect) << "ITC " << cs.itc << " IOP " << cs.iop;
    const auto a = ma(ipc);
    EXPECT_EQ(a[0], 0);
    EXPECT_EQ(a[1], 0);
    for (std::size_t k = 2; k < a.size(); ++k)
      EXPECT_EQ(a[k], cs.head) << "ITC " << cs.itc << " IOP " << cs.iop;
  }
  // Refusals: type of A below 2 (-3), B of type 1 for a rectangular C (-4), IOP 5 (-2).
  const Int ip1 = MCDE03(1, 0, 0, 0, 0, kMdiArray, 0);
  struct Bad {
    Int ipA, ipB, itc, iop, flag;
  };
  for (const Bad& cs : {Bad{ip1, ipb, 5, 1, -3}, Bad{ipa, ip1, 5, 1, -4}, Bad{ipa, ipb, 5, 5, -2},
                        Bad{ipa, ipb, 1, 1, -2}, Bad{ipa, ipb, 6, 1, -2}}) {
    safe.IERR() = 0;
    clearIw();
    EXPECT_EQ(MPAR03(kMdiArray, cs.ipA, kMdiArray, cs.ipB, kMdiArray, kMaArray, cs.itc, cs.iop), 0);
    EXPECT_EQ(safe.IERR(), cs.flag) << "flag " << cs.flag;
    EXPECT_TRUE(iwHasLine(" *** ERROR RETURN FROM MPAR03 ***"));
    EXPECT_TRUE(iwHasLine(" LEAVING MPAR03. MPAR03=         0"));
  }
}

TEST_F(SupermatrixControlTest, Mdir29PlacesTheCopyInIwork) {
  safe.NIWORK() = 100;
  const Int ip = MCDE03(5, 100, 50, 42, 42, kMdiArray, kMaArray);  // 14 words
  const auto m = mdi(ip);
  struct Case {
    Int ipos, ip;
    Int flag, firstOut, next;
    std::vector<Int> copy;
  };
  const std::vector<Case> cases = {
      {92, ip, 0, 92, -1, {}},              // NIWORK - 8 is accepted... but 14 words do not fit
      {5, ip, 0, 5, 19, m},                 // ordinary placement
      {93, ip, 2906, 93, 0, {}},            // NIWORK - 7
      {100, ip, 0, 87, 101, m},             // top: ends at IWORK(100)
      {100, 0, 0, 97, 100, {0, 0, 0}},      // missing matrix at the top
      {7, 0, 0, 7, 10, {0, 0, 0}},          // missing matrix
      {0, ip, 2906, 0, 0, {}},              // position 0
  };
  for (const Case& cs : cases) {
    safe.IERR() = 0;
    clearIw();
    Int pos = cs.ipos, next = 0;
    MDIR29(kMdiArray, cs.ip, pos, next);
    if (cs.next < 0) {
      // The first words would fit, the whole copy not: refused as outside IWORK.
      EXPECT_EQ(safe.IERR(), 2906) << "IPOS " << cs.ipos;
      continue;
    }
    EXPECT_EQ(safe.IERR(), cs.flag) << "IPOS " << cs.ipos;
    if (cs.flag != 0) {
      EXPECT_TRUE(iwHasLine(" *** ERROR detected by MDIR29 ***"));
      EXPECT_TRUE(iwHasLine("     Array pointer outside IWORK. Error flag =  2906"));
      continue;
    }
    EXPECT_EQ(pos, cs.firstOut) << "IPOS " << cs.ipos;
    EXPECT_EQ(next, cs.next) << "IPOS " << cs.ipos;
    std::vector<Int> got(IWORK() + pos - 1, IWORK() + pos - 1 + cs.copy.size());
    EXPECT_EQ(got, cs.copy) << "IPOS " << cs.ipos;
  }
  // A short MDI at NIWORK - 8 is copied from there.
  safe.IERR() = 0;
  const Int ip0 = MCDE03(0, 0, 0, 0, 0, kMdiArray, 0);
  Int pos = 92, next = 0;
  MDIR29(kMdiArray, ip0, pos, next);
  EXPECT_EQ(safe.IERR(), 0);
  EXPECT_EQ(pos, 92);
  EXPECT_EQ(next, 95);
}

TEST_F(SupermatrixControlTest, Indx29BlockPositions) {
  struct Case {
    Int i, k, m, n, ityp, iord;
    Int pos, flag;
  };
  const Case cases[] = {
      {3, 2, 4, 4, 4, 1, 5, 0},  {2, 3, 4, 4, 4, 1, 5, 0},  {3, 3, 4, 4, 4, 1, 6, 0},
      {1, 1, 4, 4, 4, 1, 1, 0},  {2, 3, 4, 5, 5, 1, 10, 0}, {2, 3, 4, 5, 5, 2, 8, 0},
      {4, 5, 4, 5, 5, 1, 20, 0}, {3, 3, 4, 4, 2, 1, 3, 0},  {3, 3, 4, 4, 3, 1, 3, 0},
      {2, 3, 4, 4, 3, 1, 0, -1}, {5, 1, 4, 4, 5, 1, 0, -1}, {1, 6, 4, 5, 5, 1, 0, -1},
      {0, 1, 4, 4, 5, 1, 0, -1},
  };
  for (const Case& cs : cases) {
    Int flag = 7;
    EXPECT_EQ(INDX29(cs.i, cs.k, cs.m, cs.n, cs.ityp, cs.iord, flag), cs.pos)
        << cs.i << "," << cs.k << " type " << cs.ityp;
    EXPECT_EQ(flag, cs.flag) << cs.i << "," << cs.k << " type " << cs.ityp;
  }
  EXPECT_TRUE(iwHasLine(" *** ERROR RETURN FROM INDX29 ***"));
  EXPECT_TRUE(iwHasLine("     I =     5   K =     1   M =     4   N =     4"));
  EXPECT_TRUE(iwHasLine("     I =     2   K =     3   ITYP =     3"));
}

}  // namespace
}  // namespace pelmox
