// Test fixture of the dense solution tests: the matrix fixture (clean /SAFE/, the message unit
// IW on a file of a fresh temporary folder, helpers that read back what was written there) with
// MAXSUB 42; plus small dense matrix helpers (random symmetric positive definite and general
// matrices, LAPACK references).
#pragma once
#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "deps/blas_lapack.hpp"
#include "matrix_test_support.hpp"

namespace pelmox::testing {

class IwCaptureFixture : public MatrixFixture {
 protected:
  void SetUp() override {
    MatrixFixture::SetUp();
    safe.MAXSUB() = 42;
  }
};

// Column-major dense matrix of order R x C.
struct Dense {
  int rows = 0, cols = 0;
  std::vector<double> v;
  Dense() = default;
  Dense(int r, int c) : rows(r), cols(c), v(static_cast<std::size_t>(r) * c, 0.0) {}
  double& operator()(int i, int j) { return v[(i - 1) + static_cast<std::size_t>(j - 1) * rows]; }
  double operator()(int i, int j) const {
    return v[(i - 1) + static_cast<std::size_t>(j - 1) * rows];
  }
  double* data() { return v.data(); }
};

// A random symmetric positive definite matrix of order N (seeded): M Mt / N + SHIFT I.
inline Dense randomSpd(int n, unsigned seed, double shift = 1.0) {
  std::mt19937_64 gen(seed);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  Dense m(n, n), a(n, n);
  for (auto& x : m.v) x = u(gen);
  for (int i = 1; i <= n; ++i)
    for (int j = 1; j <= n; ++j) {
      double s = 0;
      for (int k = 1; k <= n; ++k) s += m(i, k) * m(j, k);
      a(i, j) = s / n + (i == j ? shift : 0.0);
    }
  return a;
}

// A random general matrix R x C with entries in [-1, 1] (seeded), column by column.
inline Dense randomDense(int r, int c, unsigned seed) {
  Dense m(r, c);
  m.v = randomValues(m.v.size(), seed);
  return m;
}

// The tridiagonal matrix (-1, 2, -1) of order N.
inline Dense tridiagonal(int n) {
  Dense a(n, n);
  for (int i = 1; i <= n; ++i) {
    a(i, i) = 2.0;
    if (i > 1) a(i, i - 1) = -1.0;
    if (i < n) a(i, i + 1) = -1.0;
  }
  return a;
}

// Largest absolute difference between two arrays of equal length.
inline double maxDiff(const std::vector<double>& a, const std::vector<double>& b) {
  double d = 0;
  for (std::size_t i = 0; i < a.size(); ++i) d = std::max(d, std::fabs(a[i] - b[i]));
  return d;
}
// Largest magnitude of an array.
inline double maxAbs(const std::vector<double>& a) {
  double d = 0;
  for (double x : a) d = std::max(d, std::fabs(x));
  return d;
}

// LAPACK: the solution of A X = B (A SPD) by dpotrf/dpotrs.
inline Dense lapackSpdSolve(Dense a, Dense b) {
  int n = a.rows, nrhs = b.cols, info = 0;
  dpotrf_("L", &n, a.data(), &n, &info, 1);
  dpotrs_("L", &n, &nrhs, a.data(), &n, b.data(), &n, &info, 1);
  return b;
}
// LAPACK: the Cholesky factor L (lower, zeros above) of A.
inline Dense lapackCholesky(Dense a) {
  int n = a.rows, info = 0;
  dpotrf_("L", &n, a.data(), &n, &info, 1);
  for (int j = 1; j <= n; ++j)
    for (int i = 1; i < j; ++i) a(i, j) = 0.0;
  return a;
}

}  // namespace pelmox::testing
