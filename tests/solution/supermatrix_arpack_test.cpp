// EIGA25 on supermatrix pencils (B the mass, C the stiffness) against dsygvd of the same pencil:
// the 2 x 2 pencil, the chain tridiag(-1, 2, -1) of order 200 in partitions of 30 with a
// diagonal mass given as a symmetric matrix and as a diagonal one, a diagonal C, and the order
// 7 (fewer equations than the default 8 Lanczos vectors); the vectors are checked B-normalised.
// Refusals: NEV not below the order, the shift word, B and C partitioned differently.
// Missed copies: the five-point Laplacian of a square grid has exact double eigenvalues (modes
// (i, j) and (j, i)), copies of which a Lanczos run can miss. findMissedPairs given dsygvd's
// pairs with copies left out finds them again; EIGA25 stores every copy (dsygvd); two uncoupled
// chains of different lengths (all values single) leave the run as it was.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "datahandling/timers_and_run_log.hpp"
#include "eigen_test_support.hpp"
#include "matrix/block_cholesky.hpp"
#include "shell/print_module.hpp"
#include "solution/eigen/eigen_parameters.hpp"
#include "solution/eigen/supermatrix_arpack.hpp"

namespace pelmox {
namespace {

using testing::kMaArray;
using testing::kMdiArray;

constexpr int kPrintUnit = 74;

class SupermatrixArpack : public testing::EigenSupermatrixFixture {
 protected:
  EigenParameters p;
  // The print file on unit kPrintUnit: the check writes its lines there too.
  void SetUp() override {
    testing::EigenSupermatrixFixture::SetUp();
    openPrintFile(kPrintUnit);
  }
  void prepare(Int ipb, Int ipc, Int nev) {
    p = EigenParameters{};
    p.jpar(2) = p.jpar(4) = p.jpar(7) = p.jpar(11) = p.jpar(21) = kMdiArray;
    p.jpar(9) = p.jpar(13) = p.jpar(22) = kMaArray;
    p.jpar(3) = ipb;
    p.jpar(5) = ipc;
    p.jpar(6) = 1;
    p.jpar(10) = 3;
    p.jpar(14) = 4;
    p.jpar(23) = 2;
    p.jpar(24) = nev;
    p.jpar(30) = 12;
    p.cnst(1) = 2.220446049250313e-16;
    p.cnst(2) = 2.2250738585072014e-308;
    p.cnst(5) = 50.0 * p.cnst(1);
  }
  Int run() {
    Int rec[21] = {};
    EIGA25(p.JPAR.data(), p.CONST.data(), rec);
    return rec[0];
  }
  void TearDown() override {
    arpackMissedPairChecks = 3;
    resetRunLog();
    closeUnit(kPrintUnit);
    resetPrintModule();
    testing::EigenSupermatrixFixture::TearDown();
  }
};

// Eigenvalues of K x = lambda M x by dsygvd (dense, column-major).
std::vector<Real> dsygvdValues(Int n, std::vector<Real> k, std::vector<Real> m) {
  int nn = int(n), itype = 1, info = 0, lwork = int(1 + 6 * n + 2 * n * n), liwork = int(3 + 5 * n);
  std::vector<Real> w(static_cast<std::size_t>(n)), work(static_cast<std::size_t>(lwork));
  std::vector<int> iwork(static_cast<std::size_t>(liwork));
  dsygvd_(&itype, "N", "U", &nn, k.data(), &nn, m.data(), &nn, w.data(), work.data(), &lwork,
          iwork.data(), &liwork, &info, 1, 1);
  EXPECT_EQ(info, 0);
  return w;
}

TEST_F(SupermatrixArpack, PencilsAgainstDsygvd) {
  struct Case {
    const char* name;
    Int n, sub, nev;
    int kForm;  // 0 the chain, 1 the 2 x 2 [[2,-1],[-1,1]], 2 a diagonal K = diag(1..n)
    bool diagonalMass;
  };
  const Case cases[] = {{"2 x 2", 2, 2, 1, 1, false},
                        {"chain 200, symmetric mass", 200, 30, 10, 0, false},
                        {"chain 200, diagonal mass", 200, 30, 10, 0, true},
                        {"order 7", 7, 3, 3, 0, false},
                        {"diagonal C", 40, 16, 5, 2, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Int n = c.n;
    std::vector<Real> K(static_cast<std::size_t>(n * n), 0.0), M = K, mdiag;
    for (Int i = 0; i < n; ++i) {
      const Real m = 1.0 + Real(i % 5) / 4.0;
      M[std::size_t(i + i * n)] = m;
      mdiag.push_back(m);
      if (c.kForm == 2) {
        K[std::size_t(i + i * n)] = Real(i + 1);
      } else {
        K[std::size_t(i + i * n)] = (c.kForm == 1 && i == 1) ? 1.0 : 2.0;
        if (i + 1 < n) K[std::size_t(i + 1 + i * n)] = K[std::size_t(i + (i + 1) * n)] = -1.0;
      }
    }
    const std::vector<Real> truth = dsygvdValues(n, K, M);
    const Int ipb = c.diagonalMass ? store(2, n, n, c.sub, mdiag) : store(4, n, n, c.sub, M);
    std::vector<Real> kdiag;
    for (Int i = 0; i < n; ++i) kdiag.push_back(K[std::size_t(i + i * n)]);
    const Int ipc = c.kForm == 2 ? store(2, n, n, c.sub, kdiag) : store(4, n, n, c.sub, K);
    prepare(ipb, ipc, c.nev);
    ASSERT_EQ(run(), 0);
    ASSERT_EQ(p.jpar(26), c.nev);
    EXPECT_EQ(p.jpar(31), n);
    const std::vector<Real> lambda = dense(p.jpar(12), c.nev, 1);
    const std::vector<Real> phi = dense(p.jpar(8), n, c.nev);
    for (Int j = 0; j < c.nev; ++j) {
      EXPECT_NEAR(lambda[std::size_t(j)] / truth[std::size_t(j)], 1.0, 1e-10) << j;
      // B-normalised: phi_j' M phi_l = delta_jl.
      for (Int l = 0; l < c.nev; ++l) {
        Real dot = 0.0;
        for (Int i = 0; i < n; ++i)
          dot += phi[std::size_t(i + j * n)] * mdiag[std::size_t(i)] * phi[std::size_t(i + l * n)];
        EXPECT_NEAR(dot, j == l ? 1.0 : 0.0, 1e-10) << j << " " << l;
      }
    }
  }
}

TEST_F(SupermatrixArpack, RefusalsBeforeAnythingIsSolved) {
  const Int n = 6;
  std::vector<Real> K(36, 0.0), M(36, 0.0);
  for (Int i = 0; i < n; ++i) K[std::size_t(i * 7)] = 2.0 + Real(i), M[std::size_t(i * 7)] = 1.0;
  struct Case {
    const char* name;
    Int nev, shift, sub;
    Int flag;
    const char* line;
  };
  const Case cases[] = {
      {"NEV equal to the order", 6, 0, 3, -5, "FEWER THAN THE ORDER CAN BE COMPUTED"},
      {"a shift", 2, 1, 3, -5, "A SHIFT OR SCALE IS NOT AVAILABLE"},
      {"partitions differ", 2, 0, 2, -2, " INCONSISTENCY AMONG INPUT ARGUMENTS"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Int ipb = store(4, n, n, c.sub, M), ipc = store(4, n, n, 3, K);
    prepare(ipb, ipc, c.nev);
    p.jpar(32) = c.shift;
    EXPECT_EQ(run(), c.flag);
    EXPECT_EQ(p.jpar(8), 0);
    EXPECT_EQ(p.jpar(26), 0);
    bool said = false;
    for (const auto& l : iwLines()) said = said || l.find(c.line) != std::string::npos;
    EXPECT_TRUE(said);
  }
}

// The chain tridiag(-1, 2, -1) of order FIRST beside one of order SECOND, uncoupled (column-major
// N x N, N = FIRST + SECOND). Its eigenvalues are 2 - 2cos(k pi / (m + 1)) of each chain m: with
// FIRST + 1 and SECOND + 1 prime to each other no value is a copy of another.
std::vector<Real> twoChains(Int first, Int second) {
  const Int n = first + second;
  std::vector<Real> K(static_cast<std::size_t>(n * n), 0.0);
  for (Int i = 0; i < n; ++i) {
    K[std::size_t(i + i * n)] = 2.0;
    if (i + 1 < n && i + 1 != first) K[std::size_t(i + 1 + i * n)] = K[std::size_t(i + (i + 1) * n)] = -1.0;
  }
  return K;
}

// The five-point Laplacian of an NX x NY grid held at its edges (column-major, order NX NY).
std::vector<Real> grid(Int nx, Int ny) {
  const Int n = nx * ny;
  std::vector<Real> K(static_cast<std::size_t>(n * n), 0.0);
  auto at = [&](Int i, Int j) { return i + nx * j; };
  for (Int j = 0; j < ny; ++j)
    for (Int i = 0; i < nx; ++i) {
      const Int r = at(i, j);
      K[std::size_t(r + r * n)] = 4.0;
      if (i + 1 < nx) K[std::size_t(r + at(i + 1, j) * n)] = K[std::size_t(at(i + 1, j) + r * n)] = -1.0;
      if (j + 1 < ny) K[std::size_t(r + at(i, j + 1) * n)] = K[std::size_t(at(i, j + 1) + r * n)] = -1.0;
    }
  return K;
}

// The check itself on a pencil with exact double values: FOUND holds dsygvd's pairs as a Lanczos
// run that missed copies would hand them over (the copy left out, the next value in its place).
// The check runs start from their own vector, so what they find does not hang on the runs before.
TEST_F(SupermatrixArpack, TheCheckFindsTheCopiesARunLeftOut) {
  const Int side = 16, n = side * side;
  // dsygvd's lowest values of the grid: 1 single, 2-3 a pair, 4 single, 5-6 a pair, 7-8 a pair.
  struct Case {
    const char* name;
    std::vector<Int> found;  // dsygvd's pairs (from 0) handed to the check
    Int nev, checks;
    bool diagonalMass;
    Int joined, unresolved;
  };
  const Case cases[] = {
      {"nothing left out", {0, 1, 2, 3, 4, 5}, 6, 3, true, 0, 0},
      {"the copy of the top left out", {0, 1, 2, 3, 4}, 5, 3, true, 0, 0},
      {"a copy below the top left out", {0, 1, 2, 3, 4, 6}, 6, 3, true, 1, 0},
      {"a copy below the top left out, symmetric mass", {0, 1, 2, 3, 4, 6}, 6, 3, false, 1, 0},
      {"copies of two pairs left out", {0, 1, 3, 4, 6, 7}, 6, 3, true, 2, 0},
      {"copies of two pairs left out, one check", {0, 1, 3, 4, 6, 7}, 6, 1, true, 2, 2},
  };
  const std::vector<Real> K = grid(side, side);
  std::vector<Real> M(static_cast<std::size_t>(n * n), 0.0), mdiag(static_cast<std::size_t>(n), 1.0);
  for (Int i = 0; i < n; ++i) M[std::size_t(i + i * n)] = 1.0;
  std::vector<Real> w, z;
  testing::referencePencil(n, K, M, w, z);
  ASSERT_NEAR(w[2] / w[1], 1.0, 1e-12);
  ASSERT_NEAR(w[5] / w[4], 1.0, 1e-12);
  ASSERT_GT(w[3] / w[2], 1.1);
  ASSERT_GT(w[6] / w[5], 1.1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    arpackMissedPairChecks = c.checks;
    const Int ipb = c.diagonalMass ? store(2, n, n, 30, mdiag) : store(4, n, n, 30, M);
    const Int ipc = store(4, n, n, 30, K);
    Int rec[21] = {};
    CHOL22(kMdiArray, ipc, 1e-14, rec);
    ASSERT_EQ(rec[0], 0);
    const Int P[19] = {kMdiArray, ipb, kMdiArray, ipc, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                       safe.IW()};
    LanczosPairs found;
    for (const Int j : c.found) {
      found.values.push_back(w[std::size_t(j)]);
      found.vectors.insert(found.vectors.end(), z.begin() + j * n, z.begin() + (j + 1) * n);
    }
    const LanczosPairs given = found;
    const Int lines = Int(iwLines().size());
    const MissedPairs out = findMissedPairs(found, n, c.nev, 2 * c.nev, 1e-5, "LM", P);
    EXPECT_TRUE(out.checked);
    EXPECT_EQ(out.joined, c.joined);
    EXPECT_EQ(out.unresolved, c.unresolved);
    ASSERT_EQ(found.count(), c.nev);
    if (c.joined == 0) {
      // Nothing joined: the pairs are those given, word for word, and nothing is written.
      EXPECT_TRUE(found.values == given.values && found.vectors == given.vectors);
      EXPECT_EQ(Int(iwLines().size()), lines);
    }
    for (Int j = 0; j < c.nev; ++j) {
      EXPECT_NEAR(found.values[std::size_t(j)] / w[std::size_t(j)], 1.0, 1e-10) << j;
      // The joined vectors are eigenvectors, B-orthonormal to the others.
      const Real* x = found.vectors.data() + j * n;
      for (Int l = 0; l <= j; ++l) {
        const Real* y = found.vectors.data() + l * n;
        Real dot = 0.0;
        for (Int i = 0; i < n; ++i) dot += x[i] * y[i];
        EXPECT_NEAR(dot, j == l ? 1.0 : 0.0, 1e-8) << j << " " << l;
      }
      Real residual = 0.0, norm = 0.0;
      for (Int i = 0; i < n; ++i) {
        Real kx = 0.0;
        for (Int k = 0; k < n; ++k) kx += K[std::size_t(i + k * n)] * x[k];
        residual = std::max(residual, std::fabs(kx - found.values[std::size_t(j)] * x[i]));
        norm = std::max(norm, std::fabs(x[i]));
      }
      EXPECT_LT(residual, 1e-6 * norm * found.values[std::size_t(j)]) << j;
    }
  }
}

// EIGA25 on grids with exact double values: whatever copies its Lanczos run misses (that hangs
// on ARPACK's random start), the values stored are dsygvd's lowest, B-orthonormal, and the run
// goes on without an error.
TEST_F(SupermatrixArpack, EveryCopyOfADoubleValueIsStored) {
  struct Case {
    const char* name;
    Int side, nev;
    bool diagonalMass;
  };
  const Case cases[] = {{"grid 16, 6 values", 16, 6, true},
                        {"grid 16, 6 values, symmetric mass", 16, 6, false},
                        {"grid 12, 6 values", 12, 6, true},
                        {"grid 20, 6 values", 20, 6, true},
                        {"grid 20, 8 values", 20, 8, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    resetRunLog();
    const Int n = c.side * c.side;
    const std::vector<Real> K = grid(c.side, c.side);
    std::vector<Real> M(static_cast<std::size_t>(n * n), 0.0), mdiag(static_cast<std::size_t>(n), 1.0);
    for (Int i = 0; i < n; ++i) M[std::size_t(i + i * n)] = 1.0;
    const std::vector<Real> truth = dsygvdValues(n, K, M);
    const Int ipb = c.diagonalMass ? store(2, n, n, 30, mdiag) : store(4, n, n, 30, M);
    const Int ipc = store(4, n, n, 30, K);
    prepare(ipb, ipc, c.nev);
    ASSERT_GE(run(), 0);
    // A run that ended at its restart limit may hold fewer; those it holds are the lowest.
    const Int got = p.jpar(26);
    ASSERT_GE(got, 1);
    const std::vector<Real> lambda = dense(p.jpar(12), got, 1);
    const std::vector<Real> phi = dense(p.jpar(8), n, got);
    for (Int j = 0; j < got; ++j) {
      EXPECT_NEAR(lambda[std::size_t(j)] / truth[std::size_t(j)], 1.0, 1e-10) << j;
      for (Int l = 0; l < got; ++l) {
        Real dot = 0.0;
        for (Int i = 0; i < n; ++i) dot += phi[std::size_t(i + j * n)] * phi[std::size_t(i + l * n)];
        EXPECT_NEAR(dot, j == l ? 1.0 : 0.0, 1e-9) << j << " " << l;
      }
    }
    EXPECT_TRUE(runLog.wentOnWithout.empty());
  }
}

// A pencil whose values are all single: the check runs find nothing below the highest value,
// write nothing, and the values are dsygvd's.
TEST_F(SupermatrixArpack, NothingMissedLeavesTheRunAsItWas) {
  const Int n = 160;
  const Int lines = Int(iwLines().size());
  const std::vector<Real> K = twoChains(100, 60);
  std::vector<Real> mdiag(static_cast<std::size_t>(n), 1.0), M(static_cast<std::size_t>(n * n), 0.0);
  for (Int i = 0; i < n; ++i) M[std::size_t(i + i * n)] = 1.0;
  const std::vector<Real> truth = dsygvdValues(n, K, M);
  const Int ipb = store(2, n, n, 30, mdiag), ipc = store(4, n, n, 30, K);
  prepare(ipb, ipc, 8);
  ASSERT_EQ(run(), 0);
  ASSERT_EQ(p.jpar(26), 8);
  const std::vector<Real> lambda = dense(p.jpar(12), 8, 1);
  for (Int j = 0; j < 8; ++j) EXPECT_NEAR(lambda[std::size_t(j)] / truth[std::size_t(j)], 1.0, 1e-10) << j;
  const std::vector<std::string> all = iwLines();
  for (std::size_t k = std::size_t(lines); k < all.size(); ++k)
    EXPECT_EQ(all[k].find("check"), std::string::npos) << all[k];
  EXPECT_TRUE(runLog.wentOnWithout.empty());
}

}  // namespace
}  // namespace pelmox
