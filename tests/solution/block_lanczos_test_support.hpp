// Test support of the block Lanczos tests: the fixture that fills the eigen parameter block for
// LANZ25, dense pencils (the chain tridiag(-1, 2, -1), block diagonal copies of it, diagonals)
// and the independent checks every solve must pass: the residual of each pair, C-orthonormal
// vectors, and, by the inertia of the LDL' factorisation (LAPACK dsytrf) of B - sigma C just
// beyond the last value found, that no eigenvalue at the wanted end was missed.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "datahandling/safe_parameters.hpp"
#include "deps/blas_lapack.hpp"
#include "eigen_test_support.hpp"
#include "solution/eigen/block_lanczos_driver.hpp"
#include "solution/eigen/eigen_parameters.hpp"
#include "datahandling/allocation_accounts.hpp"
#include "datahandling/control_data.hpp"
#include "matrix/supermatrix_control.hpp"
#include "matrix/supermatrix_zeroing.hpp"

namespace pelmox::testing {

using Dense = std::vector<Real>;

// The chain tridiag(-1, 2, -1) of order N as CHAINS uncoupled equal chains of N / CHAINS.
inline Dense chain(Int n, Int chains = 1) {
  Dense k(static_cast<std::size_t>(n * n), 0.0);
  const Int len = n / chains;
  for (Int i = 0; i < n; ++i) {
    k[static_cast<std::size_t>(i + i * n)] = 2.0;
    if (i + 1 < n && (i + 1) % len != 0) k[static_cast<std::size_t>(i + 1 + i * n)] = k[static_cast<std::size_t>(i + (i + 1) * n)] = -1.0;
  }
  return k;
}
inline Dense diagonal(const Dense& d) {
  const Int n = Int(d.size());
  Dense a(static_cast<std::size_t>(n * n), 0.0);
  for (Int i = 0; i < n; ++i) a[static_cast<std::size_t>(i + i * n)] = d[static_cast<std::size_t>(i)];
  return a;
}

// The numbers of eigenvalues of B x = lambda C x below and above SIGMA (C positive definite):
// the inertia of B - sigma C from its Bunch-Kaufman LDL' factorisation.
inline std::pair<Int, Int> inertia(Int n, const Dense& B, const Dense& C, Real sigma) {
  Dense a(B.size());
  for (std::size_t i = 0; i < a.size(); ++i) a[i] = B[i] - sigma * C[i];
  const int nn = int(n);
  int info = 0, lwork = 64 * nn;
  std::vector<int> ipiv(static_cast<std::size_t>(n));
  Dense work(static_cast<std::size_t>(lwork));
  dsytrf_("L", &nn, a.data(), &nn, ipiv.data(), work.data(), &lwork, &info, 1);
  EXPECT_EQ(info, 0) << "sigma is an eigenvalue";
  Int below = 0, above = 0;
  for (Int k = 0; k < n;) {
    const Real d = a[static_cast<std::size_t>(k + k * n)];
    if (ipiv[static_cast<std::size_t>(k)] > 0) {
      (d < 0.0 ? below : above) += 1;
      ++k;
    } else {
      const Real e = a[static_cast<std::size_t>(k + 1 + k * n)], f = a[static_cast<std::size_t>(k + 1 + (k + 1) * n)];
      const Real det = d * f - e * e;
      if (det < 0.0) ++below, ++above;
      else if (d + f < 0.0) below += 2;
      else above += 2;
      k += 2;
    }
  }
  return {below, above};
}

// The checks of a solve of B x = lambda C x that returned the values LAMBDA and the columns
// PHI: residuals, C-orthonormality, and no value at the end asked for (LARGEST or smallest)
// missed between the values found.
inline void expectSoundPairs(Int n, const Dense& B, const Dense& C, const Dense& lambda,
                             const Dense& phi, bool largest, Real residualTol = 1e-10,
                             Real orthoTol = 1e-12) {
  const Int m = Int(lambda.size());
  ASSERT_EQ(phi.size(), static_cast<std::size_t>(n * m));
  Dense cphi(phi.size()), bphi(phi.size());
  const int nn = int(n), mm = int(m);
  const Real one = 1.0, zero = 0.0;
  dgemm_("N", "N", &nn, &mm, &nn, &one, B.data(), &nn, phi.data(), &nn, &zero, bphi.data(), &nn, 1, 1);
  dgemm_("N", "N", &nn, &mm, &nn, &one, C.data(), &nn, phi.data(), &nn, &zero, cphi.data(), &nn, 1, 1);
  for (Int j = 0; j < m; ++j) {
    Real r = 0.0, c = 0.0;
    for (Int i = 0; i < n; ++i) {
      const std::size_t at = static_cast<std::size_t>(i + j * n);
      r += std::pow(bphi[at] - lambda[static_cast<std::size_t>(j)] * cphi[at], 2);
      c += cphi[at] * cphi[at];
    }
    EXPECT_LE(std::sqrt(r) / (std::abs(lambda[static_cast<std::size_t>(j)]) * std::sqrt(c)), residualTol) << "pair " << j;
    for (Int l = 0; l < m; ++l) {
      Real d = 0.0;
      for (Int i = 0; i < n; ++i) d += phi[static_cast<std::size_t>(i + l * n)] * cphi[static_cast<std::size_t>(i + j * n)];
      EXPECT_NEAR(d, j == l ? 1.0 : 0.0, orthoTol) << "phi " << l << " C phi " << j;
    }
  }
  const auto [lo, hi] = std::minmax_element(lambda.begin(), lambda.end());
  if (largest) {
    const Real sigma = *lo - 1e-8 * std::abs(*lo);
    EXPECT_EQ(inertia(n, B, C, sigma).second, m) << "eigenvalues above " << sigma;
  } else {
    const Real sigma = *hi + 1e-8 * std::abs(*hi);
    EXPECT_EQ(inertia(n, B, C, sigma).first, m) << "eigenvalues below " << sigma;
  }
}

// The fixture: the data handling system open, the parameter block of LANZ25 filled as the
// eigenvalue step fills it.
class BlockLanczosFixture : public EigenSupermatrixFixture {
 protected:
  EigenParameters p;
  void SetUp() override {
    EigenSupermatrixFixture::SetUp();
    safe.NWORK() = 400000;
    safe.NIWORK() = 400000;
  }
  // B and C at IPB, IPC; NVAL the signed number wanted (negative the smallest).
  void prepare(Int ipb, Int ipc, Int nval, Int nblock, Int maxop, Int nfig) {
    p = EigenParameters{};
    p.jpar(1) = 1;
    p.jpar(2) = p.jpar(4) = p.jpar(7) = p.jpar(11) = p.jpar(21) = kMdiArray;
    p.jpar(9) = p.jpar(13) = p.jpar(22) = kMaArray;
    p.jpar(3) = ipb;
    p.jpar(5) = ipc;
    p.jpar(6) = 1;
    p.jpar(10) = 3;
    p.jpar(14) = 4;
    p.jpar(23) = 2;
    p.jpar(24) = nval;
    p.jpar(25) = std::abs(nval);
    p.jpar(27) = maxop;
    p.jpar(29) = nblock;
    p.jpar(30) = nfig;
    p.cnst(1) = 2.220446049250313e-16;
    p.cnst(2) = 2.2250738585072014e-308;
    p.cnst(5) = 50.0 * p.cnst(1);
  }
  Int run() {
    Int rec[21] = {};
    LANZ25(p.JPAR.data(), p.CONST.data(), rec);
    return rec[0];
  }
  // The IW lines so far, one text (the message of a failed expectation).
  std::string iwText() {
    std::string all;
    for (const auto& l : iwLines()) all += l + "\n";
    return all;
  }
  bool said(const std::string& text) {
    for (const auto& l : iwLines())
      if (l.find(text) != std::string::npos) return true;
    return false;
  }
};

}  // namespace pelmox::testing

namespace pelmox::testing {

// The work matrices and the matrix record of the iteration for B = (41, IPB) of order N <= MAXSUB
// in one partition and C = (41, IPC) of TYPEC (1 unit, 2 square-rooted diagonal, 4 the factor):
// L0, L1, L2 (N x NBLOCK), the store (N x MAXJ) and VEC (N x NV), all in column-vector form, T1
// and T2, and the save areas.
struct LanczosRig {
  Int n = 0, nblock = 0, nv = 0, maxj = 0;
  Int L0[4] = {}, L1[4] = {}, L2[4] = {}, STORE[4] = {}, VEC[4] = {};
  Int IA[18] = {};
  Real CONST[15] = {};
  LanczosRig(Int n_, Int ipb, Int ipc, Int typec, Int nblock_, Int nv_, Int maxj_)
      : n(n_), nblock(nblock_), nv(nv_), maxj(maxj_) {
    auto make = [&](Int ncol, Int isubc, Int* d) {
      const Int ip = MCDE03(5, n, ncol, n, isubc, kMdiArray, kMaArray);
      Int file = 2;
      ALSM03(kMdiArray, ip, file);
      Int z = 0;
      ZERO20(kMdiArray, ip, z);
      EXPECT_EQ(z, 0);
      if (d != nullptr) d[0] = kMdiArray, d[1] = ip, d[2] = 1, d[3] = 1;
      return ip;
    };
    make(nblock, 1, L0);
    make(nblock, 1, L1);
    make(nblock, 1, L2);
    make(maxj, 1, STORE);
    make(nv, 1, VEC);
    const Int t1 = make(nblock, nblock, nullptr), t2 = make(nblock, nblock, nullptr);
    const Int words = lanczosSaveWords(nv, nblock, maxj);
    Int file = 2;
    const Int cd = IACD03(kMdiArray, nv);
    const Int md = IAMD03(file, words);
    const Int ia[18] = {kMdiArray, ipb, kMdiArray, ipc, typec, kMdiArray, file, cd, md, kMaArray,
                        kMdiArray, t1, 0, 0, words, 0, kMdiArray, t2};
    std::copy(ia, ia + 18, IA);
    CONST[0] = 2.220446049250313e-16;
    CONST[1] = 2.2250738585072014e-308;
  }
};

}  // namespace pelmox::testing
