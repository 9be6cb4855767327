// LANZ25 on supermatrix pencils. The chain K = tridiag(-1, 2, -1) of order n has the
// eigenvalues mu_j = 4 sin^2(j pi / (2 (n + 1))); with B = I (the mass) and C = K the driver
// finds the largest lambda = 1 / mu_j, as the eigenvalue step asks it. Every solve is checked by
// residuals, C-orthonormality and the inertia of B - sigma C (no value missed). Block sizes,
// partition sizes, a double eigenvalue, unit and diagonal C, shift and scale, the parameter
// refusals and a spent operator budget.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "block_lanczos_test_support.hpp"
#include "deps/blas_lapack.hpp"
#include "matrix/supermatrix_control.hpp"

namespace pelmox {
namespace {

using testing::Dense;
using testing::kMdiArray;

constexpr Real kPi = std::numbers::pi;

class BlockLanczosDriver : public testing::BlockLanczosFixture {};

TEST_F(BlockLanczosDriver, ChainLowestModesAgainstTheClosedForm) {
  struct Case {
    const char* name;
    Int n, chains, sub, maxsub, nblock, nv, maxop;
  };
  const Case cases[] = {
      {"n 300, NBLOCK 2", 300, 1, 42, 42, 2, 10, 50},
      {"n 300, NBLOCK 1", 300, 1, 42, 42, 1, 10, 100},
      {"n 300, NBLOCK 4", 300, 1, 42, 42, 4, 10, 30},
      {"two equal chains: double values", 300, 2, 42, 42, 2, 6, 50},
      {"n 100, MAXSUB 3", 100, 1, 3, 3, 2, 5, 50},
      {"n 100, MAXSUB 7", 100, 1, 7, 7, 2, 5, 50},
      {"n 100, MAXSUB 42", 100, 1, 42, 42, 2, 5, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    safe.MAXSUB() = c.maxsub;
    const Dense K = testing::chain(c.n, c.chains), M = testing::diagonal(Dense(static_cast<std::size_t>(c.n), 1.0));
    const Int ipb = store(2, c.n, c.n, c.sub, Dense(static_cast<std::size_t>(c.n), 1.0));
    const Int ipc = store(4, c.n, c.n, c.sub, K);
    prepare(ipb, ipc, c.nv, c.nblock, c.maxop, 12);
    ASSERT_EQ(run(), 0) << iwText();
    ASSERT_EQ(p.jpar(26), c.nv);
    EXPECT_EQ(p.jpar(31), c.n);
    const Dense lambda = dense(p.jpar(12), c.nv, 1), phi = dense(p.jpar(8), c.n, c.nv);
    const Int len = c.n / c.chains;
    for (Int j = 0; j < c.nv; ++j) {
      const Int mode = j / c.chains + 1;
      const Real mu = 4.0 * std::pow(std::sin(Real(mode) * kPi / Real(2 * (len + 1))), 2);
      EXPECT_NEAR(lambda[static_cast<std::size_t>(j)] * mu, 1.0, 1e-10) << j;
    }
    // The acceptance test bounds the eigenvalue error by r^2 / gap: the vectors of the higher
    // modes carry about half the digits asked for.
    testing::expectSoundPairs(c.n, M, K, lambda, phi, true, 1e-4, 1e-11);
  }
}

// A unit C is neither factorised nor used; a diagonal C is replaced by its square roots and the
// vectors are divided by them. Truth: dsygvd of the dense pencil.
TEST_F(BlockLanczosDriver, UnitAndDiagonalC) {
  const Int n = 40, nv = 4;
  const Dense K = testing::chain(n);
  Dense d;
  for (Int i = 0; i < n; ++i) d.push_back(1.0 + Real(i % 5) / 4.0);
  for (const bool unit : {true, false}) {
    SCOPED_TRACE(unit ? "unit C" : "diagonal C");
    const Dense C = testing::diagonal(unit ? Dense(static_cast<std::size_t>(n), 1.0) : d);
    Dense w, z;
    testing::referencePencil(n, K, C, w, z);
    const Int ipb = store(4, n, n, 7, K);
    Int ipc = 0;
    if (unit) {
      ipc = MCDE03(1, n, n, 7, 7, kMdiArray, testing::kMaArray);
    } else {
      ipc = store(2, n, n, 7, d);
    }
    prepare(ipb, ipc, nv, 2, 50, 12);  // the largest
    ASSERT_EQ(run(), 0) << iwText();
    ASSERT_EQ(p.jpar(26), nv);
    const Dense lambda = dense(p.jpar(12), nv, 1), phi = dense(p.jpar(8), n, nv);
    for (Int j = 0; j < nv; ++j)
      EXPECT_NEAR(lambda[static_cast<std::size_t>(j)] / w[static_cast<std::size_t>(n - 1 - j)], 1.0, 1e-12) << j;
    testing::expectSoundPairs(n, K, C, lambda, phi, true);
    EXPECT_EQ(mdi(ipc)[2], unit ? 1 : 2);
    if (!unit) {
      const Dense roots = dense(ipc, n, 1);
      for (Int i = 0; i < n; ++i) EXPECT_DOUBLE_EQ(roots[static_cast<std::size_t>(i)], std::sqrt(d[static_cast<std::size_t>(i)]));
    }
  }
}

// With a shift sigma and a scale s the iteration sees s (B - sigma C); the stored values are
// those of the pencil passed in (mu / s + sigma), at either end of the spectrum.
TEST_F(BlockLanczosDriver, ShiftAndScaleAreUndone) {
  const Int n = 40, nv = 3;
  const Dense K = testing::chain(n);
  Dense d;
  for (Int i = 0; i < n; ++i) d.push_back(1.0 + Real(i % 3) / 2.0);
  const Dense C = testing::diagonal(d);
  Dense w, z;
  testing::referencePencil(n, K, C, w, z);
  for (const Int nval : {Int{3}, Int{-3}}) {
    SCOPED_TRACE(nval);
    prepare(store(4, n, n, 7, K), store(2, n, n, 7, d), nval, 2, 50, 12);
    p.jpar(32) = p.jpar(33) = 1;
    p.cnst(8) = 0.3;
    p.cnst(9) = 2.5;
    ASSERT_EQ(run(), 0) << iwText();
    const Dense lambda = dense(p.jpar(12), nv, 1), phi = dense(p.jpar(8), n, nv);
    for (Int j = 0; j < nv; ++j) {
      const Real truth = nval > 0 ? w[static_cast<std::size_t>(n - 1 - j)] : w[static_cast<std::size_t>(j)];
      EXPECT_NEAR(lambda[static_cast<std::size_t>(j)], truth, 1e-11 * std::abs(w[static_cast<std::size_t>(n - 1)])) << j;
    }
    testing::expectSoundPairs(n, K, C, lambda, phi, nval > 0);
  }
}

TEST_F(BlockLanczosDriver, RefusedParameters) {
  struct Case {
    const char* name;
    Int n, nv, nblock, maxop;
    Int ierrl;
  };
  const Case cases[] = {
      {"N = 6 NBLOCK - 1", 11, 2, 2, 50, 1},
      {"NV >= MAXOP NBLOCK / 2", 40, 10, 2, 10, 256},
      {"MAXOP < NV", 40, 10, 1, 8, 128 + 256},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    prepare(store(2, c.n, c.n, 7, Dense(static_cast<std::size_t>(c.n), 1.0)), store(4, c.n, c.n, 7, testing::chain(c.n)),
            c.nv, c.nblock, c.maxop, 5);
    EXPECT_EQ(run(), -5);
    EXPECT_TRUE(said("ERROR OCCURRED IN LASO25"));
    EXPECT_TRUE(said("     ERROR FLAG =" + std::string(6 - std::to_string(c.ierrl).size(), ' ') +
                     std::to_string(c.ierrl)));
    EXPECT_EQ(p.jpar(8), 0);
    EXPECT_EQ(p.jpar(12), 0);
  }
}

// A zero B has nothing to find: refused before C is factorised.
// LANZ25 works on one BLAS thread and gives the run its thread count back, on every way out: a
// solved pencil and a refused one.
TEST_F(BlockLanczosDriver, GivesTheBlasThreadCountBack) {
  const int before = openblas_get_num_threads();
  openblas_set_num_threads(3);
  const Int n = 40;
  const Dense K = testing::chain(n);
  prepare(store(2, n, n, 7, Dense(static_cast<std::size_t>(n), 1.0)), store(4, n, n, 7, K), 3, 2, 50, 8);
  EXPECT_EQ(run(), 0) << iwText();
  EXPECT_EQ(openblas_get_num_threads(), 3);
  prepare(store(2, n, n, 7, Dense(static_cast<std::size_t>(n), 0.0)), store(4, n, n, 7, K), 3, 2, 50, 8);
  EXPECT_EQ(run(), -7);
  EXPECT_EQ(openblas_get_num_threads(), 3);
  openblas_set_num_threads(before);
}

TEST_F(BlockLanczosDriver, ZeroBIsRefusedFirst) {
  const Int n = 40;
  const Dense K = testing::chain(n);
  const Int ipc = store(4, n, n, 7, K);
  prepare(store(2, n, n, 7, Dense(static_cast<std::size_t>(n), 0.0)), ipc, 3, 2, 50, 5);
  EXPECT_EQ(run(), -7);
  EXPECT_TRUE(said("IS A ZERO MATRIX"));
  EXPECT_EQ(dense(ipc, n, n), K) << "C untouched";
}

// The budget spent before all converged: the pairs found are kept with both warnings.
TEST_F(BlockLanczosDriver, SpentBudgetKeepsThePairsFound) {
  const Int n = 300, nv = 10;
  const Dense K = testing::chain(n), M = testing::diagonal(Dense(static_cast<std::size_t>(n), 1.0));
  prepare(store(2, n, n, 42, Dense(static_cast<std::size_t>(n), 1.0)), store(4, n, n, 42, K), nv, 2, 12, 12);
  ASSERT_EQ(run(), 1) << iwText();
  const Int found = p.jpar(26);
  ASSERT_GE(found, 1);
  ASSERT_LT(found, nv);
  EXPECT_TRUE(said("     MAXOP EXCEEDED, MAXOP =    12"));
  EXPECT_TRUE(said("     INSUFFICIENT EIGENVALUES FOUND."));
  EXPECT_TRUE(said(" *** WARNING FROM LASO25 *** FLAG =    -2"));
  const Dense lambda = dense(p.jpar(12), found, 1), phi = dense(p.jpar(8), n, found);
  for (Int j = 0; j < found; ++j) {
    const Real mu = 4.0 * std::pow(std::sin(Real(j + 1) * kPi / Real(2 * (n + 1))), 2);
    EXPECT_NEAR(lambda[static_cast<std::size_t>(j)] * mu, 1.0, 1e-8) << j;
  }
  testing::expectSoundPairs(n, M, K, lambda, phi, true, 1e-4, 1e-11);
}

}  // namespace
}  // namespace pelmox
