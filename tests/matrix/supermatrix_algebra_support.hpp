// Test support of the supermatrix algebra tests (copies, additions, products, block Cholesky
// and substitution): supermatrices established with space on file 1 and filled from dense
// matrices, read back as dense matrices, and dense references by LAPACK.
#pragma once
#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "iw_print_capture.hpp"
#include "matrix/extended_work_area.hpp"
#include "matrix/supermatrix_control.hpp"
#include "matrix/supermatrix_file_space.hpp"
#include "matrix/supermatrix_transfers.hpp"
#include "supermatrix_test_support.hpp"

namespace pelmox::testing {

class SupermatrixAlgebraFixture : public SupermatrixFixture {
 protected:
  void SetUp() override {
    SupermatrixFixture::SetUp();
    resetExtendedWorkArea();
    openSystem();
    wsub.assign(42 * 42, 0.0);
  }
  void TearDown() override {
    resetExtendedWorkArea();
    SupermatrixFixture::TearDown();
  }

  // A supermatrix of type IT (0..5) with equal partitions, its blocks given space on file 1
  // (types 2..5).
  static Int establish(Int it, Int nrow, Int ncol, Int isubr, Int isubc) {
    const Int ip = MCDE03(it, nrow, ncol, isubr, isubc, kMdiArray, kMaArray);
    EXPECT_EQ(safe.IERR(), 0) << "MCDE03";
    if (it >= 2) {
      Int file = 1;
      ALSM03(kMdiArray, ip, file);
      EXPECT_EQ(safe.IERR(), 0) << "ALSM03";
    }
    return ip;
  }

  // Writes D into supermatrix IP: type 2 its diagonal, type 3 its diagonal blocks, types 4 and
  // 5 the whole matrix (type 4: D symmetric).
  void store(Int ip, const Dense& d) {
    const auto m = mdi(ip);
    const MdiCopy c{m.data()};
    Int ierr = 0;
    if (c.type() == 2) {
      std::vector<Real> diag(d.rows);
      for (int i = 1; i <= d.rows; ++i) diag[i - 1] = d(i, i);
      TRAM82(diag.data(), kMdiArray, ip, 1, 1, d.rows, 1, wsub, 1, ierr);
    } else if (c.type() == 3) {
      for (Int p = 1; p <= c.NRP(); ++p) {
        const Int r0 = c.rowStart(p), n = c.rows(p);
        std::vector<Real> b(n * n);
        for (Int j = 0; j < n; ++j)
          for (Int i = 0; i < n; ++i) b[i + j * n] = d(int(r0 + i), int(r0 + j));
        TRAM82(b.data(), kMdiArray, ip, r0, r0, n, n, wsub, 1, ierr);
        ASSERT_GE(ierr, 0) << "store block " << p;
      }
    } else {
      Dense copy = d;
      TRAM82(copy.data(), kMdiArray, ip, 1, 1, d.rows, d.cols, wsub, 1, ierr);
    }
    ASSERT_GE(ierr, 0) << "store";
  }

  // The supermatrix IP as a dense matrix (zeros outside what it stores; type 2 a diagonal
  // matrix, type 4 both triangles).
  Dense load(Int ip) {
    const auto m = mdi(ip);
    const MdiCopy c{m.data()};
    const int n = int(c.rowStart(c.NRP() + 1) - 1);
    const int nc = c.type() == 5 ? int(c.colStart(c.NCP() + 1) - 1) : n;
    Dense d(n, nc);
    Int ierr = 0;
    if (c.type() == 2) {
      std::vector<Real> diag(n);
      TRAM82(diag.data(), kMdiArray, ip, 1, 1, n, 1, wsub, -1, ierr);
      for (int i = 1; i <= n; ++i) d(i, i) = diag[i - 1];
    } else {
      TRAM82(d.data(), kMdiArray, ip, 1, 1, n, nc, wsub, -1, ierr);
    }
    EXPECT_GE(ierr, 0) << "load";
    return d;
  }

  // The MA entry of block (I, J) (stored order) of the supermatrix IP.
  static Int entryOf(Int ip, Int i, Int j) {
    const auto m = mdi(ip);
    const MdiCopy c{m.data()};
    Int flag = 0;
    const Int pos = INDX29(i, j, c.NRP(), c.blockColumns(), c.type(), 1, flag);
    return ICDR00(c.IAMA(), c.IPMA() + 1 + pos);
  }
  static void setEntry(Int ip, Int i, Int j, Int value) {
    const auto m = mdi(ip);
    const MdiCopy c{m.data()};
    Int flag = 0;
    Int w = c.IPMA() + 1 + INDX29(i, j, c.NRP(), c.blockColumns(), c.type(), 1, flag);
    SCDW00(c.IAMA(), w, value);
  }

  // Sets NWORK to hold exactly BUFFERS block buffers of the 64-word sectors of the fixture.
  static void workBuffers(Int buffers) { safe.NWORK() = buffers * 1792; }

  std::vector<Real> wsub;
};

// The dense product op(A) op(B) by dgemm, transposes by CODE's units digit.
inline Dense denseProduct(const Dense& a, const Dense& b, Int code) {
  const Int d = std::abs(code) % 10;
  const bool ta = d == 2 || d == 4, tb = d == 3 || d == 4;
  const int m = ta ? a.cols : a.rows, k = ta ? a.rows : a.cols, n = tb ? b.rows : b.cols;
  Dense c(m, n);
  const double one = 1.0, zero = 0.0;
  int lda = a.rows, ldb = b.rows;
  dgemm_(ta ? "T" : "N", tb ? "T" : "N", &m, &n, &k, &one, a.v.data(), &lda, b.v.data(), &ldb,
         &zero, c.data(), &m, 1, 1);
  return c;
}

// Largest |a - b| over the largest |b| (over 1e-300 when B is zero: any difference fails).
inline double relDiff(const Dense& a, const Dense& b) {
  const double scale = std::max(maxAbs(b.v), 1e-300);
  return maxDiff(a.v, b.v) / (scale > 0 ? scale : 1.0);
}

// D restricted to what a supermatrix of type IT with row partition size P keeps: type 2 the
// diagonal, type 3 the diagonal blocks.
inline Dense keptByType(const Dense& d, Int it, int p) {
  if (it != 2 && it != 3) return d;
  Dense k(d.rows, d.cols);
  for (int j = 1; j <= d.cols; ++j)
    for (int i = 1; i <= d.rows; ++i) {
      const bool keep = it == 2 ? i == j : (i - 1) / p == (j - 1) / p;
      if (keep) k(i, j) = d(i, j);
    }
  return k;
}

}  // namespace pelmox::testing
