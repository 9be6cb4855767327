// Test support of the Householder tests: dense symmetric matrices packed by lower columns (the
// package type 107), their storage on a matrix-data file, and LAPACK's tridiagonal reduction.
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "datahandling/allocation_accounts.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "deps/blas_lapack.hpp"
#include "platform/types.hpp"

namespace pelmox::testing {

// The lower triangle of the column-major N x N matrix A, column by column.
inline std::vector<Real> packLower(const std::vector<Real>& a, Int n) {
  std::vector<Real> p;
  for (Int j = 0; j < n; ++j)
    for (Int i = j; i < n; ++i) p.push_back(a[i + j * n]);
  return p;
}

// A random symmetric N x N matrix, entries in (-1, 1).
inline std::vector<Real> randomSymmetricMatrix(Int n, unsigned seed) {
  auto a = randomValues(static_cast<std::size_t>(n * n), seed);
  for (Int i = 0; i < n; ++i)
    for (Int j = 0; j < i; ++j) a[j + i * n] = a[i + j * n];
  return a;
}

// Writes V on a fresh area of file FILE; returns its word address.
inline Int storeWords(Int file, const std::vector<Real>& v) {
  Int f = file;
  const Int adr = IAMD03(f, static_cast<Int>(v.size()));
  Int at = adr;
  MAWT02(f, at, static_cast<Int>(v.size()), v.data());
  return adr;
}
inline std::vector<Real> loadWords(Int file, Int adr, Int n) {
  std::vector<Real> v(static_cast<std::size_t>(n));
  Int at = adr;
  MARD02(file, at, n, v.data());
  return v;
}

// Diagonal D and sub-diagonal E (N - 1) of LAPACK's reduction (dsytrd, lower) of A.
inline void lapackTridiagonal(std::vector<Real> a, Int n, std::vector<Real>& d, std::vector<Real>& e) {
  const int nn = static_cast<int>(n), lwork = 64 * nn;
  int info = 0;
  d.assign(n, 0.0);
  e.assign(n > 1 ? n - 1 : 1, 0.0);
  std::vector<Real> tau(n), work(lwork);
  dsytrd_("L", &nn, a.data(), &nn, d.data(), e.data(), tau.data(), work.data(), &lwork, &info, 1);
  ASSERT_EQ(info, 0);
}

}  // namespace pelmox::testing
