// Test support of the eigenvalue tests: random symmetric positive definite pencils from a fixed
// seed, the dense reference solution by LAPACK's dsygv, and a data handling fixture that puts
// dense matrices into supermatrices (arrays 41 and 42) and reads them back.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "deps/blas_lapack.hpp"
#include "matrix/supermatrix_file_space.hpp"
#include "matrix/supermatrix_test_support.hpp"
#include "matrix/supermatrix_transfers.hpp"
#include "shell/print_module.hpp"

namespace pelmox::testing {

// An N x N symmetric positive definite matrix S S'/N + SHIFT·I, S uniform in (-1, 1).
inline std::vector<Real> randomSpd(Int n, unsigned seed, Real shift) {
  const auto s = randomValues(static_cast<std::size_t>(n * n), seed);
  std::vector<Real> a(static_cast<std::size_t>(n * n), 0.0);
  const int nn = static_cast<int>(n);
  const Real alpha = 1.0 / static_cast<Real>(n), beta = 0.0;
  dgemm_("N", "T", &nn, &nn, &nn, &alpha, s.data(), &nn, s.data(), &nn, &beta, a.data(), &nn, 1,
         1);
  for (Int i = 0; i < n; ++i) a[i + i * n] += shift;
  return a;
}

// Eigenvalues (ascending) and B-normalised vectors of A x = lambda B x by dsygv.
inline void referencePencil(Int n, std::vector<Real> a, std::vector<Real> b,
                            std::vector<Real>& w, std::vector<Real>& z) {
  const int nn = static_cast<int>(n), itype = 1;
  int info = 0, lwork = static_cast<int>(std::max<Int>(64 * n, 1));
  std::vector<Real> work(static_cast<std::size_t>(lwork));
  w.assign(static_cast<std::size_t>(n), 0.0);
  dsygv_(&itype, "V", "U", &nn, a.data(), &nn, b.data(), &nn, w.data(), work.data(), &lwork,
         &info, 1, 1);
  ASSERT_EQ(info, 0);
  z = a;
}

// The fixture of the supermatrix eigen tests: the system open with four matrix-data files.
class EigenSupermatrixFixture : public SupermatrixFixture {
 protected:
  void SetUp() override {
    SupermatrixFixture::SetUp();
    openSystem();
  }
  // The print file print.txt of the test's folder on UNIT, with the print module set afresh.
  void openPrintFile(int unit) {
    resetPrintModule();
    INIDEF();
    UnitOpen request;
    request.file = (dir / "print.txt").string();
    request.status = OpenStatus::Replace;
    ASSERT_EQ(openUnit(unit, request), 0);
    INIUNI(unit);
  }
  // A supermatrix of type IT (4 symmetric, 5 rectangular, 2 diagonal) of ROWS x COLS in
  // partitions of SUB, on file FILE, holding the column-major A (for type 2 the diagonal).
  Int store(Int it, Int rows, Int cols, Int sub, const std::vector<Real>& a, Int file = 1) {
    const Int ip = MCDE03(it, rows, cols, sub, sub, kMdiArray, kMaArray);
    EXPECT_GT(ip, 0);
    Int f = file;
    ALSM03(kMdiArray, ip, f);
    std::vector<Real> copy = a;
    std::vector<Real> wsub(static_cast<std::size_t>(sub * sub));
    Int ierr = 0;
    TRAM82(copy.data(), kMdiArray, ip, 1, 1, rows, it == 2 ? 1 : cols, wsub, 1, ierr);
    EXPECT_GE(ierr, 0);
    EXPECT_GE(safe.IERR(), 0);
    return ip;
  }
  // Rows x cols of the supermatrix at IP as a column-major array (a vector for type 2).
  static std::vector<Real> dense(Int ip, Int rows, Int cols) {
    std::vector<Real> a(static_cast<std::size_t>(rows * cols));
    std::vector<Real> wsub(static_cast<std::size_t>(safe.MAXSUB() * safe.MAXSUB()));
    Int ierr = 0;
    TRAM82(a.data(), kMdiArray, ip, 1, 1, rows, cols, wsub, -1, ierr);
    EXPECT_GE(ierr, 0);
    return a;
  }
};

}  // namespace pelmox::testing
