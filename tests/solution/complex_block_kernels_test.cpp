// Complex block kernels: CMUL16 against a std::complex triple loop for all eight operations
// (in place included) and its split product subtracted in place, CTRI16 through the residual
// of P·A = L·U and hand cases of its pivoting and singularity tests, CSUB16 through the
// residuals of its triangular solves.
#include <gtest/gtest.h>

#include <complex>
#include <string>
#include <vector>

#include "matrix/matrix_test_support.hpp"
#include "solution/dynamic/complex_block_kernels.hpp"

namespace pelmox {
namespace {

using C = std::complex<Real>;

// A complex R x K column-major block as its two real parts, random from SEED.
struct Block {
  Int rows = 0, cols = 0;
  std::vector<Real> re, im;
  Block(Int r, Int c, unsigned seed, std::size_t room = 0)
      : rows(r), cols(c), re(testing::randomValues(std::max<std::size_t>(r * c, room), seed)),
        im(testing::randomValues(std::max<std::size_t>(r * c, room), seed + 100)) {}
  C operator()(Int i, Int j) const { return {re[i + j * rows], im[i + j * rows]}; }
};

class ComplexBlockKernels : public testing::MatrixFixture {};

TEST_F(ComplexBlockKernels, ProductsOfAllOperations) {
  struct Shape {
    Int m, l, n;
  };
  // L < M and L > M, so that the in-place operations grow and shrink their operand.
  for (const Shape s : {Shape{7, 5, 6}, Shape{5, 7, 6}}) {
    for (Int iop = 1; iop <= 8; ++iop) {
      SCOPED_TRACE("IOP " + std::to_string(iop) + ", M " + std::to_string(s.m) + ", L " +
                   std::to_string(s.l));
      const bool ta = iop == 2 || iop == 4 || iop == 8, tb = iop == 3 || iop == 4 || iop == 6;
      const std::size_t room = static_cast<std::size_t>(s.m * std::max(s.l, s.n) + s.l * s.n);
      Block a(ta ? s.l : s.m, ta ? s.m : s.l, 11 + iop, room);
      Block b(tb ? s.n : s.l, tb ? s.l : s.n, 31 + iop, room);
      const Block a0 = a, b0 = b;
      std::vector<Real> cr(static_cast<std::size_t>(s.m * s.n)), ci(cr.size());
      Int ierr = 9;
      CMUL16(a.re.data(), a.im.data(), b.re.data(), b.im.data(), cr.data(), ci.data(), s.l, s.m,
             s.n, iop, ierr);
      ASSERT_EQ(ierr, 0);
      const std::vector<Real>& gr = iop <= 4 ? cr : iop <= 6 ? a.re : b.re;
      const std::vector<Real>& gi = iop <= 4 ? ci : iop <= 6 ? a.im : b.im;
      Real diff = 0.0, scale = 0.0;
      for (Int i = 0; i < s.m; ++i)
        for (Int j = 0; j < s.n; ++j) {
          C sum = 0.0;
          for (Int k = 0; k < s.l; ++k)
            sum += (ta ? a0(k, i) : a0(i, k)) * (tb ? b0(j, k) : b0(k, j));
          diff = std::max(diff, std::abs(C(gr[i + j * s.m], gi[i + j * s.m]) - sum));
          scale = std::max(scale, std::abs(sum));
        }
      EXPECT_LE(diff, 1e-14 * scale);
    }
  }
}

// The split product that CMUL16 forms, subtracted in place from a block (the update of the
// complex factorisation): C - op(A)·op(B) against the same triple loop, for the four
// transposes, and a formed product equal to CMUL16's to the bit.
TEST_F(ComplexBlockKernels, SubtractedProductsAgainstTheTripleLoop) {
  constexpr int m = 6, l = 9, n = 5;
  for (const char ta : {'N', 'T'})
    for (const char tb : {'N', 'T'}) {
      SCOPED_TRACE(std::string("op(A) ") + ta + ", op(B) " + tb);
      const Block a(ta == 'T' ? l : m, ta == 'T' ? m : l, 3), b(tb == 'T' ? n : l, tb == 'T' ? l : n, 5);
      const Block c0(m, n, 7);
      std::vector<Real> cr = c0.re, ci = c0.im;
      complexSplitProduct(ta, tb, m, n, l, a.re.data(), a.im.data(), int(a.rows), b.re.data(), b.im.data(),
                          int(b.rows), cr.data(), ci.data(), true);
      Real diff = 0.0, scale = 0.0;
      for (Int i = 0; i < m; ++i)
        for (Int j = 0; j < n; ++j) {
          C sum = c0(i, j);
          for (Int k = 0; k < l; ++k) sum -= (ta == 'T' ? a(k, i) : a(i, k)) * (tb == 'T' ? b(j, k) : b(k, j));
          diff = std::max(diff, std::abs(C(cr[std::size_t(i + j * m)], ci[std::size_t(i + j * m)]) - sum));
          scale = std::max(scale, std::abs(sum));
        }
      EXPECT_LE(diff, 1e-14 * scale);
      const Int iop = ta == 'T' ? (tb == 'T' ? 4 : 2) : (tb == 'T' ? 3 : 1);
      std::vector<Real> pr(std::size_t(m * n)), pi(pr.size()), qr(pr.size(), 9.0), qi(pr.size(), 9.0);
      Block a1 = a, b1 = b;
      Int ierr = 9;
      CMUL16(a1.re.data(), a1.im.data(), b1.re.data(), b1.im.data(), pr.data(), pi.data(), l, m, n, iop, ierr);
      ASSERT_EQ(ierr, 0);
      complexSplitProduct(ta, tb, m, n, l, a.re.data(), a.im.data(), int(a.rows), b.re.data(), b.im.data(),
                          int(b.rows), qr.data(), qi.data(), false);
      EXPECT_EQ(pr, qr);
      EXPECT_EQ(pi, qi);
    }
}

TEST_F(ComplexBlockKernels, ProductBoundsAndEmptySum) {
  Block a(4, 151, 1), b(151, 3, 2);
  Int ierr = 0;
  CMUL16(a.re.data(), a.im.data(), b.re.data(), b.im.data(), nullptr, nullptr, 151, 4, 3, 5,
         ierr);
  EXPECT_EQ(ierr, -1);
  EXPECT_TRUE(iwHasLine(" *** ERROR RETURN FROM CMUL16 ***"));
  std::vector<Real> cr(12, 7.0), ci(12, 7.0);
  CMUL16(a.re.data(), a.im.data(), b.re.data(), b.im.data(), cr.data(), ci.data(), 0, 4, 3, 1,
         ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(cr, std::vector<Real>(12, 0.0));
  EXPECT_EQ(ci, std::vector<Real>(12, 0.0));
  for (Int iop : {0, 9}) {
    CMUL16(a.re.data(), a.im.data(), b.re.data(), b.im.data(), cr.data(), ci.data(), 2, 2, 2, iop,
           ierr);
    EXPECT_EQ(ierr, -1) << iop;
  }
}

// P·A = L·U on random blocks; IPIV a permutation.
TEST_F(ComplexBlockKernels, TriangularisationReproducesTheBlock) {
  for (Int n : {1, 9, 40}) {
    SCOPED_TRACE(n);
    const Block a(n, n, static_cast<unsigned>(n));
    std::vector<Real> lr(static_cast<std::size_t>(n * n)), li(lr.size());
    std::vector<Int> ipiv(static_cast<std::size_t>(n));
    Int ierr = 9;
    CTRI16(a.re.data(), a.im.data(), n, 1.49e-8, lr.data(), li.data(), ipiv.data(), ierr);
    ASSERT_EQ(ierr, 0);
    Real diff = 0.0, norm = 0.0;
    for (Int i = 0; i < n; ++i)
      for (Int j = 0; j < n; ++j) {
        C sum = 0.0;
        for (Int k = 0; k <= std::min(i, j); ++k) {
          const C l = k == i ? C(1.0) : C(lr[i + k * n], li[i + k * n]);
          sum += l * C(lr[k + j * n], li[k + j * n]);
        }
        diff = std::max(diff, std::abs(sum - a(ipiv[i] - 1, j)));
        norm = std::max(norm, std::abs(a(i, j)));
      }
    EXPECT_LE(diff, 1e-13 * norm);
    std::vector<Int> sorted = ipiv;
    std::sort(sorted.begin(), sorted.end());
    for (Int i = 0; i < n; ++i) EXPECT_EQ(sorted[i], i + 1);
  }
}

// Hand cases of the pivot choice and the pivot tests (real blocks, column-major).
TEST_F(ComplexBlockKernels, PivotChoiceAndSingularBlocks) {
  struct Case {
    const char* name;
    Int n;
    std::vector<Real> a;  // real part; imaginary part zero
    Real eps;
    Int ierr;
    std::vector<Int> ipiv;
  };
  const Case cases[] = {
      // Column 1 (2, 1, 3): unscaled row 3 would win; scaled by the rows' largest squared
      // moduli (100, 1, 900) the row 2 entry (1/1) beats 4/100 and 9/900. Column 2 after the
      // step: rows 1 and 3 hold 10 - 2·0.5 = 9 and 30 - 3·0.5 = 28.5; 81/100 < 812.25/900.
      {"row scales decide", 3, {2, 1, 3, 10, 0.5, 30, 0, 1, 1}, 1e-8, 0, {2, 3, 1}},
      // Rows 1 and 2 have equal scaled moduli in column 1: the upper row wins.
      {"equal scaled moduli", 2, {1, -1, 2, 3}, 1e-8, 0, {1, 2}},
      {"zero column from row 2 down", 3, {1, 0, 0, 2, 0, 0, 3, 4, 5}, 1e-8, -2, {}},
      {"cancellation", 2, {1, 1, 1, 1 + 1e-9}, 1.49e-8, -2, {}},
      {"N 301", 301, {}, 1e-8, -1, {}},
      {"EPS 1", 2, {1, 0, 0, 1}, 1.0, -1, {}},
      {"EPS 0", 2, {1, 0, 0, 1}, 0.0, -1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Real> ar = c.a;
    ar.resize(static_cast<std::size_t>(c.n * c.n), 0.0);
    const std::vector<Real> ai(ar.size(), 0.0);
    std::vector<Real> lr(ar.size()), li(ar.size());
    std::vector<Int> ipiv(static_cast<std::size_t>(c.n));
    Int ierr = 9;
    CTRI16(ar.data(), ai.data(), c.n, c.eps, lr.data(), li.data(), ipiv.data(), ierr);
    EXPECT_EQ(ierr, c.ierr);
    if (!c.ipiv.empty()) {
      EXPECT_EQ(ipiv, c.ipiv);
    }
    if (c.ierr < 0) {
      EXPECT_TRUE(iwHasLine(" *** ERROR RETURN FROM CTRI16 ***"));
    }
  }
  // A pivot that lost its digits in updates before the block was handed over: judged against
  // the block itself it passes, against the block before the updates it is singular.
  const std::vector<Real> reduced{1, 0, 0, 1e-9}, before{1, 0, 0, 1}, zero(4, 0.0);
  std::vector<Real> lr(4), li(4);
  std::vector<Int> ipiv(2);
  Int ierr = 9;
  CTRI16(reduced.data(), zero.data(), 2, 1.49e-8, lr.data(), li.data(), ipiv.data(), ierr);
  EXPECT_EQ(ierr, 0);
  CTRI16(reduced.data(), zero.data(), 2, 1.49e-8, lr.data(), li.data(), ipiv.data(), ierr,
         before.data(), zero.data());
  EXPECT_EQ(ierr, -2);
  // |p|² between EPS² and EPS of the reference: the warning, the factors complete.
  const std::vector<Real> weak{1, 0, 0, 1e-3};
  CTRI16(weak.data(), zero.data(), 2, 1e-4, lr.data(), li.data(), ipiv.data(), ierr,
         before.data(), zero.data());
  EXPECT_EQ(ierr, 1);
  EXPECT_EQ(lr[3], 1e-3);
  EXPECT_TRUE(iwHasLine("     MATRIX MIGHT BE ILL-CONDITIONED"));
}

// Residuals of the substitutions: L·X = B (IOP 2), U·X = B (3), L·U·X = B (1).
TEST_F(ComplexBlockKernels, SubstitutionsSolveWithTheFactors) {
  // A small block of three right-hand sides, and 70 rows of 20 columns.
  for (auto [n, k] : {std::pair<Int, Int>{12, 3}, {70, 20}}) {
    SCOPED_TRACE(n);
    const Block a(n, n, 5);
    std::vector<Real> lr(n * n), li(n * n);
    std::vector<Int> ipiv(n);
    Int ierr = 9;
    CTRI16(a.re.data(), a.im.data(), n, 1.49e-8, lr.data(), li.data(), ipiv.data(), ierr);
    ASSERT_EQ(ierr, 0);
    auto lower = [&](Int i, Int j) { return i == j ? C(1.0) : i > j ? C(lr[i + j * n], li[i + j * n]) : C(0.0); };
    auto upper = [&](Int i, Int j) { return i <= j ? C(lr[i + j * n], li[i + j * n]) : C(0.0); };
    for (Int iop : {1, 2, 3}) {
      SCOPED_TRACE(iop);
      const Block b(n, k, 50 + static_cast<unsigned>(iop));
      Block x = b;
      CSUB16(lr.data(), li.data(), n, k, x.re.data(), x.im.data(), iop, ierr);
      ASSERT_EQ(ierr, 0);
      Real diff = 0.0, size = 1.0;
      for (Int j = 0; j < k; ++j)
        for (Int i = 0; i < n; ++i) {
          C sum = 0.0;
          for (Int m = 0; m < n; ++m) {
            C f = 0.0;
            if (iop == 2) f = lower(i, m);
            if (iop == 3) f = upper(i, m);
            if (iop == 1)
              for (Int q = 0; q < n; ++q) f += lower(i, q) * upper(q, m);
            sum += f * x(m, j);
          }
          diff = std::max(diff, std::abs(sum - b(i, j)));
          size = std::max(size, std::abs(b(i, j)));
        }
      EXPECT_LE(diff, 1e-12 * size);
    }
    if (n != 12) continue;
    CSUB16(lr.data(), li.data(), n, k, lr.data(), li.data(), 4, ierr);
    EXPECT_EQ(ierr, -1);
    EXPECT_TRUE(iwHasLine(" *** ERROR RETURN FROM CSUB16 ***"));
  }
}

}  // namespace
}  // namespace pelmox
