// Tests of the in-core block operations: every ADDM10 code against hand-placed values, the
// packed lower triangle, INSM11, EXTM11, the band transformations MCMA11/MAMC11 against dgemm
// on the band, ZERO10, SCAL10 and DOTP10, with the rejections and their messages.
#include "matrix/incore_block_operations.hpp"

#include "matrix_test_support.hpp"

namespace pelmox {
namespace {

using testing::MatrixFixture;
using testing::randomValues;
using testing::referenceGemm;
using testing::relativeDifference;
using testing::transposed;

class IncoreBlockOperationsTest : public MatrixFixture {};

// A(i,j) = 10·i + j on a 5 x 6 matrix: every value names its place.
std::vector<Real> namedMatrix(Int m, Int n) {
  std::vector<Real> a(m * n);
  for (Int j = 1; j <= n; ++j)
    for (Int i = 1; i <= m; ++i) a[(i - 1) + (j - 1) * m] = 10.0 * i + j;
  return a;
}

// Each code against the hand placement: the 2 x 3 block at A(2,3) into B (6 x 6) at (3,2).
TEST_F(IncoreBlockOperationsTest, Addm10EveryCodePlacesTheBlock) {
  const Int MA = 5, NA = 6, MB = 6, NB = 6;
  const auto a = namedMatrix(MA, NA);
  struct Case {
    Int iop;
    bool transposed;
    Real factor;  // 0 copy, else B + factor·block
  };
  const Case cases[] = {{0, false, 0}, {1, false, 1}, {-1, false, -1},
                        {10, true, 0}, {11, true, 1}, {-11, true, -1}};
  for (const Case& cs : cases) {
    std::vector<Real> b(MB * NB, 0.5), expect = b;
    for (Int i = 0; i < 2; ++i)
      for (Int j = 0; j < 3; ++j) {
        const Real v = a[(2 - 1 + i) + (3 - 1 + j) * MA];
        const Int r = cs.transposed ? 3 + j : 3 + i;
        const Int c = cs.transposed ? 2 + i : 2 + j;
        Real& t = expect[(r - 1) + (c - 1) * MB];
        t = cs.factor == 0 ? v : t + cs.factor * v;
      }
    Int ierr = 5;
    ADDM10(a.data(), b.data(), MA, NA, MB, NB, 2, 3, 3, 2, 2, 3, cs.iop, ierr);
    EXPECT_EQ(ierr, 0) << "IOP " << cs.iop;
    EXPECT_EQ(b, expect) << "IOP " << cs.iop;
  }
}

// The packed codes write only the values on or below B's diagonal, by columns.
TEST_F(IncoreBlockOperationsTest, Addm10PackedLowerTriangle) {
  const Int MB = 4;
  const Int packed = MB * (MB + 1) / 2;
  // Full square block at (1,1): exactly the lower triangle of the block transposed.
  const auto a = namedMatrix(MB, MB);
  for (Int iop : {20, -20, 12, -12, -10}) {
    std::vector<Real> b(packed, 0.0);
    Int ierr = 0;
    ADDM10(a.data(), b.data(), MB, MB, MB, MB, 1, 1, 1, 1, MB, MB, iop, ierr);
    EXPECT_EQ(ierr, 0) << "IOP " << iop;
    for (Int j = 1; j <= MB; ++j)
      for (Int r = j; r <= MB; ++r)
        EXPECT_EQ(b[packedPosition(r, j, MB) - 1], a[(j - 1) + (r - 1) * MB])
            << "IOP " << iop << " (" << r << "," << j << ")";
  }
  // Packed add and subtract.
  for (Int iop : {21, -21}) {
    std::vector<Real> b(packed, 1.0);
    Int ierr = 0;
    ADDM10(a.data(), b.data(), MB, MB, MB, MB, 1, 1, 1, 1, MB, MB, iop, ierr);
    const Real s = iop > 0 ? 1.0 : -1.0;
    for (Int j = 1; j <= MB; ++j)
      for (Int r = j; r <= MB; ++r)
        EXPECT_EQ(b[packedPosition(r, j, MB) - 1], 1.0 + s * a[(j - 1) + (r - 1) * MB]);
  }
  // A block at (IB,JB) = (1,3), M = 2 rows, N = 4: target columns 3 and 4 of B, target rows
  // 1..4; only rows 3..4 of column 3 and row 4 of column 4 lie on or below the diagonal.
  {
    std::vector<Real> b(packed, 0.0);
    Int ierr = 0;
    ADDM10(a.data(), b.data(), MB, MB, MB, MB, 1, 1, 1, 3, 2, 4, 20, ierr);
    EXPECT_EQ(ierr, 0);
    std::vector<Real> expect(packed, 0.0);
    expect[packedPosition(3, 3, MB) - 1] = a[0 + 2 * MB];  // A(1,3)
    expect[packedPosition(4, 3, MB) - 1] = a[0 + 3 * MB];  // A(1,4)
    expect[packedPosition(4, 4, MB) - 1] = a[1 + 3 * MB];  // A(2,4)
    EXPECT_EQ(b, expect);
  }
}

// Rejected codes and misfits: flag -1, B unchanged, the messages.
TEST_F(IncoreBlockOperationsTest, Addm10Rejections) {
  struct Case {
    Int MB, NB, IB, JB, M, N, IOP;
    const char* why;
  };
  const Case cases[] = {
      {6, 6, 1, 1, 2, 2, 2, "code 2"},         {6, 6, 1, 1, 2, 2, 9, "code 9"},
      {6, 6, 1, 1, 2, 2, 13, "code 13"},       {6, 6, 1, 1, 2, 2, 19, "code 19"},
      {6, 6, 1, 1, 2, 2, 22, "code 22"},       {6, 6, 5, 1, 2, 3, 10, "transposed rows IB+N-1 > MB"},
      {6, 6, 1, 6, 2, 3, 10, "transposed columns JB+M-1 > NB"},
      {6, 6, 0, 1, 2, 2, 0, "IB 0"},           {6, 6, 1, 1, 6, 2, 0, "IA+M-1 > MA"},
  };
  const auto a = namedMatrix(5, 6);
  for (const Case& cs : cases) {
    clearIw();
    std::vector<Real> b(36, 0.25);
    Int ierr = 0;
    ADDM10(a.data(), b.data(), 5, 6, cs.MB, cs.NB, 1, 1, cs.IB, cs.JB, cs.M, cs.N, cs.IOP, ierr);
    EXPECT_EQ(ierr, -1) << cs.why;
    EXPECT_EQ(b, std::vector<Real>(36, 0.25)) << cs.why;
    EXPECT_TRUE(iwHasLine(" *** ERROR RETURN FROM KELDAT ROUTINE ADDM10 ***")) << cs.why;
    EXPECT_TRUE(iwHasLine("     INPUT ERROR ,ERROR FLAG IERR =   -1")) << cs.why;
    EXPECT_TRUE(iwHasLine(" LEAVING KELDAT ROUTINE ADDM10")) << cs.why;
  }
  // IOP 10 with M = 2, N = 3: the target is 3 x 2, so IB + 2 <= MB and JB + 1 <= NB suffice.
  std::vector<Real> b(9, 0.0);
  Int ierr = 0;
  ADDM10(a.data(), b.data(), 5, 6, 3, 3, 1, 1, 1, 2, 2, 3, 10, ierr);
  EXPECT_EQ(ierr, 0);
}

TEST_F(IncoreBlockOperationsTest, Insm11AndExtm11) {
  const auto a = namedMatrix(2, 3);
  struct Case {
    Int iop;
    Real base;
    Real factor;
  };
  for (const Case& cs : {Case{0, 0.5, 0}, Case{1, 0.5, 1}, Case{-1, 0.5, -1}}) {
    std::vector<Real> b(4 * 5, cs.base), expect = b;
    for (Int i = 0; i < 2; ++i)
      for (Int j = 0; j < 3; ++j) {
        Real& t = expect[(2 + i) + (1 + j) * 4];
        t = cs.factor == 0 ? a[i + j * 2] : t + cs.factor * a[i + j * 2];
      }
    Int ierr = 0;
    INSM11(a.data(), b.data(), 2, 3, 4, 5, 3, 2, cs.iop, ierr);
    EXPECT_EQ(ierr, 0) << "IOP " << cs.iop;
    EXPECT_EQ(b, expect) << "IOP " << cs.iop;
  }
  {
    std::vector<Real> b(20, 1.0);
    Int ierr = 0;
    INSM11(a.data(), b.data(), 2, 3, 4, 5, 1, 1, 2, ierr);
    EXPECT_EQ(ierr, -1);
    EXPECT_EQ(b, std::vector<Real>(20, 1.0));
    INSM11(a.data(), b.data(), 2, 3, 4, 5, 4, 1, 0, ierr);
    EXPECT_EQ(ierr, -1) << "IB + MA - 1 > MB";
    EXPECT_TRUE(iwHasLine(" *** ERROR RETURN FROM KELDAT ROUTINE INSM11 ***"));
  }
  // EXTM11: the block touching the last row is accepted; one row further is refused.
  const auto big = namedMatrix(5, 6);
  std::vector<Real> b(6, 0.0);
  Int ierr = 3;
  EXTM11(big.data(), b.data(), 5, 6, 2, 3, 4, 2, ierr);
  EXPECT_EQ(ierr, 0);
  const std::vector<Real> expect = {42, 52, 43, 53, 44, 54};
  EXPECT_EQ(b, expect);
  EXTM11(big.data(), b.data(), 5, 6, 2, 3, 5, 2, ierr);
  EXPECT_EQ(ierr, -1);
  EXPECT_EQ(b, expect);
}

// MCMA11/MAMC11 against dgemm on the band; identity and permutation by hand; limits.
TEST_F(IncoreBlockOperationsTest, BandTransformationsAgainstDgemm) {
  const Int MA = 7, NA = 6, MB = 3, IC = 3;
  const auto a0 = randomValues(MA * NA, 81);
  const auto t = randomValues(MB * MB, 82);
  for (Int iop : {1, -1}) {
    const auto opT = iop == 1 ? t : transposed(t, MB, MB);
    // Rows: band (rows IC..IC+2, all columns) := op(T)·band.
    {
      std::vector<Real> a = a0, band(MB * NA), prod(MB * NA, 0.0);
      for (Int j = 0; j < NA; ++j)
        for (Int k = 0; k < MB; ++k) band[k + j * MB] = a0[(IC - 1 + k) + j * MA];
      referenceGemm(opT, band, prod, MB, NA, MB, 1.0, 0.0);
      std::vector<Real> ref = a0;
      for (Int j = 0; j < NA; ++j)
        for (Int k = 0; k < MB; ++k) ref[(IC - 1 + k) + j * MA] = prod[k + j * MB];
      Int ierr = 0;
      MCMA11(a.data(), t.data(), MA, NA, MB, IC, iop, ierr);
      EXPECT_EQ(ierr, 0);
      EXPECT_LT(relativeDifference(a, ref), 1e-14) << "MCMA11 IOP " << iop;
    }
    // Columns: band (all rows, columns IC..IC+2) := band·op(T).
    {
      std::vector<Real> a = a0, band(MA * MB), prod(MA * MB, 0.0);
      for (Int k = 0; k < MB; ++k)
        for (Int i = 0; i < MA; ++i) band[i + k * MA] = a0[i + (IC - 1 + k) * MA];
      referenceGemm(band, opT, prod, MA, MB, MB, 1.0, 0.0);
      std::vector<Real> ref = a0;
      for (Int k = 0; k < MB; ++k)
        for (Int i = 0; i < MA; ++i) ref[i + (IC - 1 + k) * MA] = prod[i + k * MA];
      Int ierr = 0;
      MAMC11(a.data(), t.data(), MA, NA, MB, IC, iop, ierr);
      EXPECT_EQ(ierr, 0);
      EXPECT_LT(relativeDifference(a, ref), 1e-14) << "MAMC11 IOP " << iop;
    }
  }
  // Identity leaves A; a permutation permutes the band's rows.
  {
    const std::vector<Real> id = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    const std::vector<Real> perm = {0, 0, 1, 1, 0, 0, 0, 1, 0};  // P·x = (x2, x3, x1)
    std::vector<Real> a = a0;
    Int ierr = 0;
    MCMA11(a.data(), id.data(), MA, NA, 3, IC, 1, ierr);
    EXPECT_EQ(a, a0);
    MCMA11(a.data(), perm.data(), MA, NA, 3, IC, 1, ierr);
    for (Int j = 0; j < NA; ++j) {
      EXPECT_EQ(a[(IC - 1) + j * MA], a0[IC + j * MA]);
      EXPECT_EQ(a[IC + j * MA], a0[(IC + 1) + j * MA]);
      EXPECT_EQ(a[(IC + 1) + j * MA], a0[(IC - 1) + j * MA]);
    }
  }
  // Limits: MB 300 accepted, 301, IOP 0, IC 0 and a band past A refused.
  {
    std::vector<Real> a(300 * 2, 1.0), t3(301 * 301, 0.0);
    Int ierr = 0;
    MCMA11(a.data(), t3.data(), 300, 2, 300, 1, 1, ierr);
    EXPECT_EQ(ierr, 0);
    struct Bad {
      Int MA, MB, IC, IOP;
      const char* why;
    };
    for (const Bad& cs : {Bad{300, 301, 1, 1, "MB 301"}, Bad{300, 3, 1, 0, "IOP 0"},
                          Bad{300, 3, 0, 1, "IC 0"}, Bad{300, 3, 299, 1, "band past A"}}) {
      std::vector<Real> before = a;
      MCMA11(a.data(), t3.data(), cs.MA, 2, cs.MB, cs.IC, cs.IOP, ierr);
      EXPECT_EQ(ierr, -1) << cs.why;
      EXPECT_EQ(a, before) << cs.why;
    }
    EXPECT_TRUE(iwHasLine(" *** ERROR RETURN FROM KELDAT ROUTINE MCMA11 ***"));
  }
}

TEST_F(IncoreBlockOperationsTest, ZeroScaleAndDot) {
  std::vector<Real> a = {1, 2, 3, 4, 5, 6};
  ZERO10(a.data(), 0, 3);
  EXPECT_EQ(a, (std::vector<Real>{1, 2, 3, 4, 5, 6})) << "M 0 does nothing";
  SCAL10(a.data(), 2, 3, -0.5);
  EXPECT_EQ(a, (std::vector<Real>{-0.5, -1, -1.5, -2, -2.5, -3}));
  ZERO10(a.data(), 2, 2);
  EXPECT_EQ(a, (std::vector<Real>{0, 0, 0, 0, -2.5, -3}));

  const std::vector<Real> x = {1, 9, 2, 9, 3}, y = {4, 5, 6};
  struct Case {
    Int n, isw;
    Real expect;
  };
  // s = 1·4 + 2·5 + 3·6 = 32 (x at stride 2, y at stride 1).
  for (const Case& cs : {Case{3, 0, 32.0}, Case{3, 1, 42.0}, Case{3, -1, -22.0},
                         Case{0, 1, 10.0}, Case{0, -1, 10.0}, Case{0, 0, 0.0}}) {
    EXPECT_EQ(DOTP10(x.data(), y.data(), 10.0, 2, 1, cs.n, cs.isw), cs.expect)
        << "N " << cs.n << " ISW " << cs.isw;
  }
}

}  // namespace
}  // namespace pelmox
