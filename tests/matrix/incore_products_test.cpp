// Tests of the in-core dense products: every MULT10 code against dgemm on explicitly
// transposed dense copies, the symmetric-result codes, rejections and their messages, the
// zero-skipping of the column kernels, MDIA11, MULD11 and MCON11 against dgemm.
#include "matrix/incore_products.hpp"

#include <cmath>
#include <limits>

#include "matrix_test_support.hpp"

namespace pelmox {
namespace {

using testing::MatrixFixture;
using testing::randomValues;
using testing::referenceGemm;
using testing::relativeDifference;
using testing::transposed;

class IncoreProductsTest : public MatrixFixture {};

// Reference of MULT10 for code IOP: op(A)·op(B) formed with dgemm on transposed copies, negated
// and added to C0 as the code says; a symmetric code keeps the lower triangle and mirrors it.
std::vector<Real> referenceMult(const std::vector<Real>& a, const std::vector<Real>& b,
                                const std::vector<Real>& c0, Int L, Int MC, Int NC, Int IOP) {
  const Int mag = std::llabs(IOP);
  const bool symmetric = mag > 20;
  const Int code = symmetric ? mag - 20 : mag;
  const Int digit = code % 10;
  const bool add = code >= 10;
  const std::vector<Real> opA = (digit == 2 || digit == 4) ? transposed(a, L, MC) : a;
  const std::vector<Real> opB = (digit == 3 || digit == 4) ? transposed(b, NC, L) : b;
  std::vector<Real> c = c0;
  referenceGemm(opA, opB, c, MC, NC, L, IOP < 0 ? -1.0 : 1.0, add ? 1.0 : 0.0);
  if (symmetric)
    for (Int j = 0; j < NC; ++j)
      for (Int i = 0; i < j; ++i) c[i + j * MC] = c[j + i * MC];
  return c;
}

// Every code of the table: the dgemm codes, the symmetric-result codes, and the codes whose
// other digits decode by the decoding rule (0 and 5 as 1, 10 and 15 as 11, -7 as -1).
TEST_F(IncoreProductsTest, Mult10EveryCodeAgreesWithDgemmOnDenseCopies) {
  struct Case {
    Int iop;
    Int equivalent;  // the code whose product it must give
  };
  std::vector<Case> cases;
  for (Int base : {1, 2, 3, 4}) {
    for (Int off : {0, 10, 20, 30}) {
      cases.push_back({base + off, base + off});
      cases.push_back({-(base + off), -(base + off)});
    }
  }
  cases.push_back({0, 1});
  cases.push_back({5, 1});
  cases.push_back({10, 11});
  cases.push_back({15, 11});
  cases.push_back({-7, -1});
  // Inner dimensions that exercise every grouping of the column kernels (lone, pair, fours).
  for (Int L : {1, 5, 6, 7, 8, 13}) {
    for (const Case& cs : cases) {
      const bool symmetric = std::llabs(cs.iop) > 20;
      const Int MC = 6, NC = symmetric ? 6 : 9;
      const auto a = randomValues(static_cast<std::size_t>(L * MC), 11 + L);
      const auto b = randomValues(static_cast<std::size_t>(L * NC), 23 + L);
      const auto c0 = randomValues(static_cast<std::size_t>(MC * NC), 37 + L);
      std::vector<Real> c = c0;
      Int ierr = 0;
      MULT10(a.data(), b.data(), c.data(), L, MC, NC, cs.iop, ierr);
      EXPECT_EQ(ierr, 0) << "IOP " << cs.iop << " L " << L;
      const auto ref = referenceMult(a, b, c0, L, MC, NC, cs.equivalent);
      EXPECT_LT(relativeDifference(c, ref), 1e-12) << "IOP " << cs.iop << " L " << L;
    }
  }
}

// A symmetric code computes the lower triangle and mirrors it, so C is exactly symmetric even
// when the product is not, and an add code replaces what C held above the diagonal.
TEST_F(IncoreProductsTest, Mult10SymmetricCodesMirrorTheLowerTriangle) {
  const Int n = 3, L = 4;
  const auto a = randomValues(L * n, 5);
  const auto b = randomValues(L * n, 6);
  std::vector<Real> c(n * n, 0.0);
  Int ierr = 0;
  MULT10(a.data(), b.data(), c.data(), L, n, n, 22, ierr);
  // Hand value: (A'·B)(3,1) = sum_k A(k,3)·B(k,1).
  Real c31 = 0.0;
  for (Int k = 0; k < L; ++k) c31 += a[k + 2 * L] * b[k];
  EXPECT_NEAR(c[2], c31, 1e-15);
  EXPECT_EQ(c[0 + 2 * n], c[2]) << "C(1,3) is the computed C(3,1)";
  for (Int j = 0; j < n; ++j)
    for (Int i = 0; i < n; ++i) EXPECT_EQ(c[i + j * n], c[j + i * n]);

  // -32: C - A'·B on the lower triangle, upper triangle replaced by the mirror.
  std::vector<Real> d(n * n, 0.0);
  for (Int j = 0; j < n; ++j)
    for (Int i = 0; i < n; ++i) d[i + j * n] = i >= j ? 1.0 : 99.0;
  MULT10(a.data(), b.data(), d.data(), L, n, n, -32, ierr);
  for (Int j = 0; j < n; ++j)
    for (Int i = j; i < n; ++i) {
      Real p = 0.0;
      for (Int k = 0; k < L; ++k) p += a[k + i * L] * b[k + j * L];
      EXPECT_NEAR(d[i + j * n], 1.0 - p, 1e-14) << i << "," << j;
      EXPECT_EQ(d[j + i * n], d[i + j * n]) << "mirror " << i << "," << j;
    }

  // MC = 1 with code 21: a 1 x 1 result.
  std::vector<Real> one(1, 7.0);
  const Real x = 2.0, y = 3.0;
  MULT10(&x, &y, one.data(), 1, 1, 1, 21, ierr);
  EXPECT_EQ(one[0], 6.0);
  EXPECT_EQ(ierr, 0);
}

// IOP 3 with L = 1 is the outer product of the column A and the row B.
TEST_F(IncoreProductsTest, Mult10OuterProduct) {
  const std::vector<Real> a = {1.0, 2.0, 3.0};
  const std::vector<Real> b = {4.0, 5.0};  // stored NC x 1
  std::vector<Real> c(6, -1.0);
  Int ierr = 0;
  MULT10(a.data(), b.data(), c.data(), 1, 3, 2, 3, ierr);
  const std::vector<Real> expect = {4, 8, 12, 5, 10, 15};
  EXPECT_EQ(c, expect);
}

// Rejected calls: flag -1, C unchanged, the error, trace and leaving lines on IW.
TEST_F(IncoreProductsTest, Mult10RejectsWrongDimensionsAndCodes) {
  struct Case {
    Int L, MC, NC, IOP;
    const char* why;
  };
  const Case cases[] = {
      {0, 2, 2, 1, "L below 1"},      {2, 0, 2, 1, "MC below 1"},
      {2, 2, -1, 1, "NC below 1"},    {2, 2, 3, 21, "symmetric code, MC != NC"},
      {2, 2, 2, 20, "code 20"},       {2, 2, 2, -20, "code -20"},
      {2, 2, 2, 25, "kernel digit 5"}, {2, 2, 2, 30, "kernel digit 0"},
      {2, 2, 2, 41, "code 41"},       {Int{1} << 33, 2, 2, 1, "L beyond 32 bits"},
  };
  for (const Case& cs : cases) {
    clearIw();
    std::vector<Real> a(16, 1.0), b(16, 1.0), c(16, 5.0);
    Int ierr = 0;
    MULT10(a.data(), b.data(), c.data(), cs.L, cs.MC, cs.NC, cs.IOP, ierr);
    EXPECT_EQ(ierr, -1) << cs.why;
    EXPECT_EQ(c, std::vector<Real>(16, 5.0)) << cs.why;
    const auto lines = iwLines();
    ASSERT_GE(lines.size(), 7u) << cs.why;
    EXPECT_EQ(lines[1], " *** ERROR RETURN FROM  KELDAT ROUTINE MULT10 ***") << cs.why;
    EXPECT_EQ(lines[2], "     ERROR FLAG IERR =   -1") << cs.why;
    EXPECT_NE(lines[5].find(" ENTERING KELDAT ROUTINE MULT10 WITH L,MC,NC,IOP="),
              std::string::npos)
        << cs.why;
    EXPECT_TRUE(iwHasLine(" LEAVING  KELDAT ROUTINE MULT10")) << cs.why;
  }
  // The trace line carries the four values in I5.
  clearIw();
  std::vector<Real> a(4), b(4), c(4);
  Int ierr = 0;
  MULT10(a.data(), b.data(), c.data(), 2, 2, 3, 21, ierr);
  EXPECT_TRUE(iwHasLine(" ENTERING KELDAT ROUTINE MULT10 WITH L,MC,NC,IOP=    2    2    3   21"));
  // A negative flag left by the caller stays negative after a successful call.
  ierr = -5;
  MULT10(a.data(), b.data(), c.data(), 2, 2, 2, 1, ierr);
  EXPECT_EQ(ierr, -5);
}

// The column kernels skip a group of exact zeros even where A holds infinities, and do not
// skip a group holding a NaN; pieces: L = 5 lone + four, 6 pair + four, 7 lone + pair + four.
TEST_F(IncoreProductsTest, ColumnKernelsSkipZeroGroupsOnly) {
  const Real inf = std::numeric_limits<Real>::infinity();
  const Real nan = std::numeric_limits<Real>::quiet_NaN();
  struct Case {
    Int L;
    std::vector<Real> x;
    bool expectNan;
    const char* why;
  };
  const Case cases[] = {
      {5, {2, 0, 0, 0, 0}, false, "L 5: four-group of zeros skipped"},
      {6, {0, 0, 1, 1, 1, 1}, false, "L 6: zero pair skipped"},
      {7, {1, 0, 0, 1, 1, 1, 1}, false, "L 7: zero pair skipped"},
      {7, {0, 1, 1, 0, 0, 0, 0}, false, "L 7: lone zero and four zeros skipped"},
      {5, {1, 0, nan, 0, 0}, true, "NaN in a group is not skipped"},
  };
  for (const Case& cs : cases) {
    const Int M = 3;
    std::vector<Real> a(M * cs.L, 1.0);
    // Infinities wherever the multiplier is zero.
    for (Int k = 0; k < cs.L; ++k)
      if (cs.x[k] == 0.0)
        for (Int i = 0; i < M; ++i) a[i + k * M] = inf;
    std::vector<Real> y(M, 0.5);
    GAXP10(M, y.data(), cs.L, M, cs.x.data(), a.data());
    for (Int i = 0; i < M; ++i) {
      if (cs.expectNan) {
        EXPECT_TRUE(std::isnan(y[i])) << cs.why;
      } else {
        Real s = 0.5;
        for (Real v : cs.x) s += v;
        EXPECT_EQ(y[i], s) << cs.why;
      }
    }
  }
}

// The eight column kernels against dgemv-free hand sums, with strides and transposes.
TEST_F(IncoreProductsTest, ColumnKernelsAgreeWithHandSums) {
  const Int M = 5, L = 7, LDA = 9, INCX = 3;
  const auto a = randomValues(LDA * L, 3);    // used as M x L (LDA 9) or L x M (LDA 9)
  const auto x = randomValues(L * INCX, 4);
  const auto y0 = randomValues(M, 8);
  auto direct = [&](bool trans, Int inc, Real sign) {
    std::vector<Real> y = y0;
    for (Int i = 0; i < M; ++i)
      for (Int k = 0; k < L; ++k)
        y[i] += sign * (trans ? a[k + i * LDA] : a[i + k * LDA]) * x[k * inc];
    return y;
  };
  struct Case {
    const char* name;
    bool trans;
    bool strided;
    Real sign;
  };
  const Case cases[] = {{"GAXP10", false, false, 1},  {"GAXM10", false, false, -1},
                        {"GATP10", true, false, 1},   {"GATM10", true, false, -1},
                        {"GSXP10", false, true, 1},   {"GSXM10", false, true, -1},
                        {"GSTP10", true, true, 1},    {"GSTM10", true, true, -1}};
  for (const Case& cs : cases) {
    std::vector<Real> y = y0;
    const std::string n = cs.name;
    if (n == "GAXP10") GAXP10(M, y.data(), L, LDA, x.data(), a.data());
    if (n == "GAXM10") GAXM10(M, y.data(), L, LDA, x.data(), a.data());
    if (n == "GATP10") GATP10(M, y.data(), L, LDA, x.data(), a.data());
    if (n == "GATM10") GATM10(M, y.data(), L, LDA, x.data(), a.data());
    if (n == "GSXP10") GSXP10(M, y.data(), L, INCX, x.data(), LDA, a.data());
    if (n == "GSXM10") GSXM10(M, y.data(), L, INCX, x.data(), LDA, a.data());
    if (n == "GSTP10") GSTP10(M, y.data(), L, INCX, x.data(), LDA, a.data());
    if (n == "GSTM10") GSTM10(M, y.data(), L, INCX, x.data(), LDA, a.data());
    const auto ref = direct(cs.trans, cs.strided ? INCX : 1, cs.sign);
    EXPECT_LT(relativeDifference(y, ref), 1e-14) << cs.name;
  }
}

// MDIA11: the diagonal of op(A)·op(B) against the diagonal of the dgemm product.
TEST_F(IncoreProductsTest, Mdia11DiagonalOfEveryProductCode) {
  const Int L = 6, MD = 5;
  const auto a = randomValues(L * MD, 51);
  const auto b = randomValues(L * MD, 52);
  const auto d0 = randomValues(MD, 53);
  for (Int iop : {1, 2, 3, 4, 11, 12, 13, 14, -1, -2, -13, -14}) {
    const Int mag = std::llabs(iop);
    const Int m = mag > 10 ? mag - 10 : mag;
    // A is MD x L for m 1, 3 and L x MD for 2, 4; B is L x MD for 1, 2 and MD x L for 3, 4.
    const auto opA = (m == 2 || m == 4) ? transposed(a, L, MD) : a;
    const auto opB = (m == 3 || m == 4) ? transposed(b, MD, L) : b;
    std::vector<Real> full(MD * MD, 0.0);
    referenceGemm(opA, opB, full, MD, MD, L, 1.0, 0.0);
    std::vector<Real> ref(MD);
    for (Int i = 0; i < MD; ++i)
      ref[i] = (mag > 10 ? d0[i] : 0.0) + (iop < 0 ? -1.0 : 1.0) * full[i + i * MD];
    std::vector<Real> d = d0;
    Int ierr = 7;
    MDIA11(a.data(), b.data(), d.data(), L, MD, iop, ierr);
    EXPECT_EQ(ierr, 0) << "IOP " << iop;
    EXPECT_LT(relativeDifference(d, ref), 1e-13) << "IOP " << iop;
  }
  for (Int bad : {0, 5, 10, 15, 24}) {
    std::vector<Real> d = d0;
    Int ierr = 0;
    MDIA11(a.data(), b.data(), d.data(), L, MD, bad, ierr);
    EXPECT_EQ(ierr, -1) << "IOP " << bad;
    EXPECT_EQ(d, d0) << "IOP " << bad;
  }
  EXPECT_TRUE(iwHasLine(" *** ERROR RETURN FROM  KELDAT ROUTINE MDIA11 ***"));
}

// MULD11 against dgemm with the diagonal operands formed in full.
TEST_F(IncoreProductsTest, Muld11AgreesWithDgemmOfTheFullDiagonals) {
  const Int n = 4;
  struct Case {
    Int MC, NC, I1, I2, IOP;
  };
  std::vector<Case> cases;
  for (Int iop : {1, 2, 3, 4, 11, 12, 13, 14, -1, -4, -12, -13}) {
    cases.push_back({n, 3, 1, 1, iop});
    cases.push_back({n, 3, 2, 1, iop});
    cases.push_back({n, n, 3, 1, iop});
    cases.push_back({n, n, 1, 2, iop});
    cases.push_back({n, n, 2, 2, iop});
    cases.push_back({n, n, 3, 2, iop});
  }
  for (const Case& cs : cases) {
    const Int mag = std::llabs(cs.IOP);
    const Int m = mag > 10 ? mag - 10 : mag;
    const Real alpha = cs.IOP < 0 ? -1.0 : 1.0;
    const bool add = mag > 10;
    // Full forms: op(A) MC x L and op(B) L x NC with L = NC (B diagonal) or MC (A diagonal).
    const Int L = cs.I1 == 2 ? cs.MC : cs.NC;
    std::vector<Real> a, b, opA, opB;
    if (cs.I1 == 1) {
      a = randomValues(cs.MC * cs.NC, 61);
      opA = (m == 2 || m == 4) ? transposed(a, cs.NC, cs.MC) : a;
    } else {
      a = randomValues(cs.MC, 61);
      opA.assign(cs.MC * cs.MC, 0.0);
      for (Int i = 0; i < cs.MC; ++i) opA[i + i * cs.MC] = a[i];
    }
    if (cs.I1 == 2) {
      b = randomValues(cs.MC * cs.NC, 62);
      opB = (m == 3 || m == 4) ? transposed(b, cs.NC, cs.MC) : b;
    } else {
      b = randomValues(cs.NC, 62);
      opB.assign(cs.NC * cs.NC, 0.0);
      for (Int j = 0; j < cs.NC; ++j) opB[j + j * cs.NC] = b[j];
    }
    const auto c0 = randomValues(cs.MC * cs.NC, 63);
    std::vector<Real> full = c0;
    referenceGemm(opA, opB, full, cs.MC, cs.NC, L, alpha, 0.0);
    std::vector<Real> ref, c;
    if (cs.I2 == 1) {
      ref = full;
      if (add)
        for (std::size_t k = 0; k < ref.size(); ++k) ref[k] += c0[k];
      c = c0;
    } else {
      c.assign(c0.begin(), c0.begin() + cs.MC);
      ref.resize(cs.MC);
      for (Int i = 0; i < cs.MC; ++i) ref[i] = full[i + i * cs.MC] + (add ? c[i] : 0.0);
    }
    Int ierr = 3;
    MULD11(a.data(), b.data(), c.data(), cs.MC, cs.NC, cs.I1, cs.I2, cs.IOP, ierr);
    EXPECT_EQ(ierr, 0) << "I1 " << cs.I1 << " I2 " << cs.I2 << " IOP " << cs.IOP;
    EXPECT_LT(relativeDifference(c, ref), 1e-14)
        << "I1 " << cs.I1 << " I2 " << cs.I2 << " IOP " << cs.IOP;
  }
  // Rejections: diagonal result of a non-square product, bad I1, I2 and codes.
  struct Bad {
    Int MC, NC, I1, I2, IOP;
    const char* why;
  };
  const Bad bad[] = {{3, 4, 1, 2, 1, "I2 2 with MC != NC"}, {3, 4, 3, 1, 1, "I1 3, MC != NC"},
                     {3, 3, 4, 1, 1, "I1 4"},            {3, 3, 1, 3, 1, "I2 3"},
                     {3, 3, 1, 1, 10, "code 10"},        {3, 3, 1, 1, 15, "code 15"},
                     {0, 3, 1, 1, 1, "MC 0"}};
  for (const Bad& cs : bad) {
    std::vector<Real> a(16, 1.0), b(16, 1.0), c(16, 2.0);
    Int ierr = 0;
    MULD11(a.data(), b.data(), c.data(), cs.MC, cs.NC, cs.I1, cs.I2, cs.IOP, ierr);
    EXPECT_EQ(ierr, -1) << cs.why;
    EXPECT_EQ(c, std::vector<Real>(16, 2.0)) << cs.why;
  }
}

// MCON11: A'·B·A against dgemm, exactly symmetric; the identity returns B's lower triangle
// mirrored; MA 300 works and 301 is refused with C unchanged.
TEST_F(IncoreProductsTest, Mcon11CongruenceAgainstDgemm) {
  for (Int ma : {1, 3, 6, 11, 300}) {
    const Int na = ma == 300 ? 7 : ma + 2;
    auto a = randomValues(ma * na, 71);
    // A sparse transformation: every third value zero, so whole groups are skipped.
    for (std::size_t k = 0; k < a.size(); k += 3) a[k] = 0.0;
    auto bq = randomValues(ma * ma, 72);
    std::vector<Real> b(ma * ma);
    for (Int i = 0; i < ma; ++i)
      for (Int j = 0; j < ma; ++j) b[i + j * ma] = bq[i + j * ma] + bq[j + i * ma];
    std::vector<Real> ba(ma * na, 0.0), ref(na * na, 0.0);
    referenceGemm(b, a, ba, ma, na, ma, 1.0, 0.0);
    referenceGemm(transposed(a, ma, na), ba, ref, na, na, ma, 1.0, 0.0);
    std::vector<Real> c(na * na, 9.0);
    Int ierr = 0;
    MCON11(a.data(), b.data(), c.data(), ma, na, ierr);
    EXPECT_EQ(ierr, 0) << "MA " << ma;
    EXPECT_LT(relativeDifference(c, ref), 1e-12) << "MA " << ma;
    for (Int i = 0; i < na; ++i)
      for (Int j = 0; j < na; ++j) EXPECT_EQ(c[i + j * na], c[j + i * na]) << "MA " << ma;
  }
  {
    const Int n = 4;
    std::vector<Real> id(n * n, 0.0);
    for (Int i = 0; i < n; ++i) id[i + i * n] = 1.0;
    const auto b = randomValues(n * n, 73);  // not symmetric
    std::vector<Real> c(n * n);
    Int ierr = 0;
    MCON11(id.data(), b.data(), c.data(), n, n, ierr);
    for (Int j = 0; j < n; ++j)
      for (Int i = j; i < n; ++i) {
        EXPECT_EQ(c[i + j * n], b[i + j * n]);
        EXPECT_EQ(c[j + i * n], b[i + j * n]);
      }
  }
  {
    std::vector<Real> a(301 * 2, 1.0), b(301 * 301, 1.0), c(4, 3.0);
    Int ierr = 0;
    MCON11(a.data(), b.data(), c.data(), 301, 2, ierr);
    EXPECT_EQ(ierr, -1);
    EXPECT_EQ(c, std::vector<Real>(4, 3.0));
    EXPECT_TRUE(iwHasLine(" *** ERROR RETURN FROM KELDAT ROUTINE MCON11 ***"));
    EXPECT_TRUE(iwHasLine(" LEAVING KELDAT ROUTINE MCON11"));
  }
}

}  // namespace
}  // namespace pelmox
