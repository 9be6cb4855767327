// Test support of the superelement tests: the data handling system opened as a run opens it
// (ElementTypeFixture), supermatrices written from dense column-major matrices with chosen
// partition starts (MRIT82) and read back whole, dense references by LAPACK/BLAS, and a
// comparison relative to the largest reference value.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "common/element_type_fixture.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "matrix/incore_to_supermatrix.hpp"
#include "matrix/supermatrix_control.hpp"

namespace pelmox::testing {

inline constexpr Int kMdi = 41;
inline constexpr Int kMa = 42;

// Writes the dense ROWS x COLS matrix A as a new supermatrix of type TYPE (4 or 5) on FILE with
// row starts RS (and column starts CS for type 5); returns its MDI pointer in array 41.
inline Int writeSupermatrix(Int type, const std::vector<Int>& rs, const std::vector<Int>& cs,
                            const std::vector<Real>& a, Int file = 1) {
  std::vector<Int> part = rs;
  Int ncp = type == 5 ? static_cast<Int>(cs.size()) - 1 : -1;
  if (type == 5) part.insert(part.end(), cs.begin(), cs.end());
  const Int nrp = static_cast<Int>(rs.size()) - 1;
  std::vector<Int> iwk(4 * (nrp + 2) * (std::max<Int>(ncp, nrp) + 2) + 64);
  std::vector<Real> wsub(a.size() + 4 * (nrp + 2) * (std::max<Int>(ncp, nrp) + 2) + 64);
  Int ip41 = 0, ip42 = 0, ierr = 0;
  MRIT82(type, nrp, ncp, part.data(), file, kMdi, kMa, ip41, ip42, a.data(), iwk.data(),
         wsub.data(), 0, ierr);
  EXPECT_EQ(ierr, 0) << "MRIT82";
  return ip41;
}

// The supermatrix at IPMDI of array IA as a dense column-major matrix (ROWS x COLS out); zero
// and reserved blocks read as zeros; a symmetric one is completed from its upper blocks.
inline std::vector<Real> readSupermatrix(Int ipmdi, Int& rows, Int& cols, Int ia = kMdi) {
  std::vector<Int> mdi;
  readMdi(ia, ipmdi, mdi);
  const MdiCopy m{mdi.data()};
  rows = m.rowStart(m.NRP() + 1) - 1;
  cols = m.type() == 2 ? 1 : m.colStart(m.blockColumns() + 1) - 1;
  std::vector<Real> dense(static_cast<std::size_t>(rows * cols), 0.0);
  const Int file = ICDR00(m.IAMA(), m.IPMA());
  Int k = 0;
  forEachStoredBlock(m.type(), m.NRP(), m.NCP(), [&](Int r, Int c) {
    ++k;
    const Int e = ICDR00(m.IAMA(), m.IPMA() + 1 + k);
    const Int nr = m.rows(r), nc = m.type() == 2 ? 1 : m.cols(c);
    std::vector<Real> blk(static_cast<std::size_t>(nr * nc), 0.0);
    if (e > 0) {
      Int ipt = e;
      MARD02(file, ipt, nr * nc, blk.data());
    }
    const Int r0 = m.rowStart(r) - 1, c0 = m.type() == 2 ? 0 : m.colStart(c) - 1;
    for (Int j = 0; j < nc; ++j)
      for (Int i = 0; i < nr; ++i) {
        dense[(r0 + i) + rows * (c0 + j)] = blk[i + nr * j];
        if (m.type() == 4 && r != c) dense[(c0 + j) + rows * (r0 + i)] = blk[i + nr * j];
      }
    return true;
  });
  return dense;
}
inline std::vector<Real> readSupermatrix(Int ipmdi) {
  Int r = 0, c = 0;
  return readSupermatrix(ipmdi, r, c);
}

// A symmetric positive definite N x N matrix from SEED (random plus N on the diagonal).
inline std::vector<Real> spdMatrix(Int n, unsigned seed) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<Real> d(-1.0, 1.0);
  std::vector<Real> a(static_cast<std::size_t>(n * n));
  for (Int j = 0; j < n; ++j)
    for (Int i = 0; i <= j; ++i) {
      const Real v = d(gen) + (i == j ? Real(n) : 0.0);
      a[i + n * j] = a[j + n * i] = v;
    }
  return a;
}
// An R x C matrix of values uniform in (-1, 1) from SEED.
inline std::vector<Real> randomMatrix(Int r, Int c, unsigned seed) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<Real> d(-1.0, 1.0);
  std::vector<Real> a(static_cast<std::size_t>(r * c));
  for (auto& v : a) v = d(gen);
  return a;
}

// C = A B, A R x K, B K x C, all column-major (the plain product a test checks against).
inline std::vector<Real> product(const std::vector<Real>& a, const std::vector<Real>& b, int r,
                                 int k, int c) {
  std::vector<Real> out(static_cast<std::size_t>(r * c), 0.0);
  for (int j = 0; j < c; ++j)
    for (int l = 0; l < k; ++l)
      for (int i = 0; i < r; ++i) out[i + r * j] += a[i + r * l] * b[l + k * j];
  return out;
}

// Largest |a - b| relative to the largest |b| (|a - b| itself when B is zero).
inline Real relDiff(const std::vector<Real>& a, const std::vector<Real>& b) {
  Real diff = 0, scale = 0;
  for (std::size_t k = 0; k < a.size() && k < b.size(); ++k) {
    diff = std::max(diff, std::abs(a[k] - b[k]));
    scale = std::max(scale, std::abs(b[k]));
  }
  if (a.size() != b.size()) return 1e300;
  return scale > 0 ? diff / scale : diff;
}

// Gives superelement IELT (created with createElementType) the freedom classes NSF, NIF, NRF,
// the partition counts NPKS, NPKI, NPKR and a submatrix status table STATUS (packed by columns,
// NPK(NPK+1)/2 words) followed by the partition starts STARTS (none: no starts stored).
inline void prepareClasses(Int ielt, Int nsf, Int nif, Int nrf, Int npks, Int npki, Int npkr,
                           const std::vector<Int>& status, const std::vector<Int>& starts) {
  setMparWord(ielt, mparWord::NSF, nsf);
  setMparWord(ielt, mparWord::NIF, nif);
  setMparWord(ielt, mparWord::NRF, nrf);
  setMparWord(ielt, mparWord::NPKS, npks);
  setMparWord(ielt, mparWord::NPKI, npki);
  setMparWord(ielt, mparWord::NPKR, npkr);
  std::vector<Int> table = status;
  table.insert(table.end(), starts.begin(), starts.end());
  if (starts.empty()) table.insert(table.end(), {1, 0});
  setControlArray(ielt, mplcdSlot::STATUS, table);
}

}  // namespace pelmox::testing
