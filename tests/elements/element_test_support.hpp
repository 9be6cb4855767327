// Support of the element tests: dense column-major helpers built on LAPACK (solve, generalized
// symmetric eigenvalues), assembly of 2-node line elements along a line, and a unit on a file of
// a temporary folder whose lines a test can read back.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "common/datahandling_test_support.hpp"
#include "deps/blas_lapack.hpp"
#include "platform/units.hpp"

namespace pelmox::testing {

using Matrix = std::vector<double>;  // column-major, order given beside it

// The N x N submatrix of A (order n) over the freedoms KEEP (0-based).
inline Matrix restrict(const Matrix& A, int n, const std::vector<int>& keep) {
  const int m = static_cast<int>(keep.size());
  Matrix R(static_cast<std::size_t>(m) * m);
  for (int j = 0; j < m; ++j)
    for (int i = 0; i < m; ++i) R[j * m + i] = A[keep[j] * n + keep[i]];
  return R;
}

// Solves A x = b (order n) by LAPACK dgesv; b becomes x.
inline void denseSolve(Matrix A, std::vector<double>& b, int n) {
  std::vector<int> ipiv(n);
  int one = 1, info = 0;
  dgesv_(&n, &one, A.data(), &n, ipiv.data(), b.data(), &n, &info);
  ASSERT_EQ(info, 0) << "dgesv";
}

// Eigenvalues of A x = lambda B x (order n, B positive definite) by LAPACK dsygv, ascending.
inline std::vector<double> generalizedEigenvalues(Matrix A, Matrix B, int n) {
  std::vector<double> w(n);
  int itype = 1, lwork = 64 * n, info = 0;
  std::vector<double> work(lwork);
  dsygv_(&itype, "N", "U", &n, A.data(), &n, B.data(), &n, w.data(), work.data(), &lwork, &info,
         1, 1);
  EXPECT_EQ(info, 0) << "dsygv";
  return w;
}

// Adds the element matrix EK (order 12) of the element between nodes E and E+1 into the
// global matrix K of NN nodes with six freedoms each.
inline void assemble12(Matrix& K, int nn, int e, const double* EK) {
  const int n = 6 * nn;
  for (int j = 0; j < 12; ++j)
    for (int i = 0; i < 12; ++i) K[(6 * e + j) * n + 6 * e + i] += EK[j * 12 + i];
}

// A unit (73) on a file of a fresh temporary folder; lines() reads back what was written.
class UnitCapture {
 public:
  static constexpr int kUnit = 73;
  UnitCapture() {
    folder_ = makeTempFolder("pelmox_elem_");
    openReplacing(kUnit, folder_ / "unit.txt");
  }
  ~UnitCapture() {
    closeUnit(kUnit);
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }
  std::vector<std::string> lines() {
    flushUnit(kUnit);
    return readLines(folder_ / "unit.txt");
  }
  bool contains(const std::string& text) {
    for (const auto& l : lines())
      if (l.find(text) != std::string::npos) return true;
    return false;
  }

 private:
  std::filesystem::path folder_;
};

// Largest absolute entry of V.
inline double maxAbs(const std::vector<double>& v) {
  double m = 0.0;
  for (double x : v) m = std::max(m, std::fabs(x));
  return m;
}

}  // namespace pelmox::testing
