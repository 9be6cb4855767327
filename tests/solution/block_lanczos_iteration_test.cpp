// The pieces of the block Lanczos iteration and its post-processing on supermatrix columns:
// OPMU24 against the dense U^-T B U^-1 X for a unit, a diagonal and a factorised C (and its
// failure reported), the store and recall of Lanczos vectors, the saved state and its bound,
// and DNPP24's Rayleigh quotients, residual norms and estimates against dense computations,
// with and without the final Rayleigh-Ritz step, at both ends, for NPERM a multiple of NBLOCK,
// below NBLOCK, and with a remainder block.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "block_lanczos_test_support.hpp"
#include "matrix/block_cholesky.hpp"
#include "matrix/diagonal_operations.hpp"
#include "matrix/supermatrix_transfers.hpp"
#include "solution/eigen/block_lanczos_iteration.hpp"
#include "solution/eigen/block_lanczos_kernels.hpp"
#include "solution/eigen/block_lanczos_post.hpp"

namespace pelmox {
namespace {

using testing::Dense;
using testing::kMaArray;
using testing::kMdiArray;
using testing::LanczosRig;

std::size_t at(Int i) { return static_cast<std::size_t>(i); }

class BlockLanczosIteration : public testing::BlockLanczosFixture {
 protected:
  // Writes the column-major N x M array A into the block of descriptor D.
  static void put(const Int* d, Int n, Int m, Dense a) {
    std::vector<Real> wsub(at(safe.MAXSUB() * safe.MAXSUB()));
    Int e = 0;
    TRAM82(a.data(), d[0], d[1], 1, 1, n, m, wsub, 1, e);
    ASSERT_GE(e, 0);
  }
};

TEST_F(BlockLanczosIteration, OperatorAgainstTheDenseProduct) {
  const Int n = 20, nb = 3;
  const Dense B = testing::randomSpd(n, 3, 1.0), Cfull = testing::randomSpd(n, 4, 2.0);
  Dense d;
  for (Int i = 0; i < n; ++i) d.push_back(1.0 + Real(i % 4));
  const Dense X = testing::randomValues(at(n * nb), 8);
  for (const Int typeC : {Int{1}, Int{2}, Int{4}}) {
    SCOPED_TRACE(typeC);
    const Int ipb = store(4, n, n, n, B);
    Int ipc = 0;
    Dense L(at(n * n), 0.0);  // C = L L'
    if (typeC == 1) {
      ipc = MCDE03(1, n, n, n, n, kMdiArray, kMaArray);
      for (Int i = 0; i < n; ++i) L[at(i + i * n)] = 1.0;
    } else if (typeC == 2) {
      ipc = store(2, n, n, n, d);
      Int e = 0;
      SQRT28(kMdiArray, ipc, e);
      ASSERT_EQ(e, 0);
      for (Int i = 0; i < n; ++i) L[at(i + i * n)] = std::sqrt(d[at(i)]);
    } else {
      ipc = store(4, n, n, n, Cfull);
      Int rec[21] = {};
      CHOL22(kMdiArray, ipc, 1e-14, rec);
      ASSERT_EQ(rec[0], 0);
      L = Cfull;
      const int nn = int(n);
      int info = 0;
      dpotrf_("L", &nn, L.data(), &nn, &info, 1);
      ASSERT_EQ(info, 0);
      for (Int j = 0; j < n; ++j)
        for (Int i = 0; i < j; ++i) L[at(i + j * n)] = 0.0;
    }
    LanczosRig rig(n, ipb, ipc, typeC, nb, 2, 12);
    put(rig.L1, n, nb, X);
    Int ierr = 99;
    OPMU24(n, nb, rig.L1, rig.L2, rig.IA, rig.CONST, ierr);
    ASSERT_EQ(ierr, 0) << iwText();
    // Dense: L^-1 B L^-T X.
    Dense z = X, w(at(n * nb));
    const int nn = int(n), mm = int(nb);
    const Real one = 1.0, zero = 0.0;
    dtrsm_("L", "L", "T", "N", &nn, &mm, &one, L.data(), &nn, z.data(), &nn, 1, 1, 1, 1);
    dgemm_("N", "N", &nn, &mm, &nn, &one, B.data(), &nn, z.data(), &nn, &zero, w.data(), &nn, 1, 1);
    dtrsm_("L", "L", "N", "N", &nn, &mm, &one, L.data(), &nn, w.data(), &nn, 1, 1, 1, 1);
    const Dense y = dense(rig.L2[1], n, nb);
    for (Int k = 0; k < n * nb; ++k) EXPECT_NEAR(y[at(k)], w[at(k)], 1e-12) << k;
  }
  // A block that does not fit the operand is reported, not passed over.
  const Int ipb = store(4, n, n, n, B);
  LanczosRig rig(n, ipb, MCDE03(1, n, n, n, n, kMdiArray, kMaArray), 1, nb, 2, 12);
  const Int wrong = MCDE03(5, n + 1, nb, n + 1, 1, kMdiArray, kMaArray);
  Int file = 2;
  ALSM03(kMdiArray, wrong, file);
  const Int x[4] = {kMdiArray, wrong, 1, 1};
  Int ierr = 0;
  OPMU24(n, nb, x, rig.L2, rig.IA, rig.CONST, ierr);
  EXPECT_LT(ierr, 0);
  EXPECT_TRUE(said(" ERROR IN SUPERMAT-ROUTINE CALLED FROM OPMU24"));
}

TEST_F(BlockLanczosIteration, StoreRecallAndSavedState) {
  const Int n = 15, nb = 2, nv = 3, maxj = 12;
  const Int ipb = store(4, n, n, n, testing::randomSpd(n, 5, 1.0));
  LanczosRig rig(n, ipb, MCDE03(1, n, n, n, n, kMdiArray, kMaArray), 1, nb, nv, maxj);
  const Dense X = testing::randomValues(at(n * nb), 9);
  put(rig.L1, n, nb, X);
  Dense chunk(512);
  Int e = 99;
  LVEC24(n, nb, rig.L1, rig.STORE, 7, 0, Int(chunk.size()), chunk.data(), e);
  ASSERT_EQ(e, 0);
  const Dense stored = dense(rig.STORE[1], n, maxj);
  for (Int k = 0; k < n * nb; ++k) EXPECT_EQ(stored[at(5 * n + k)], X[at(k)]) << "columns 6 and 7";
  LVEC24(n, nb, rig.L2, rig.STORE, 7, 1, Int(chunk.size()), chunk.data(), e);
  ASSERT_EQ(e, 0);
  EXPECT_EQ(dense(rig.L2[1], n, nb), X);
  // The saved state comes back whole; more than the reserved words is refused.
  const Int words = rig.IA[14];
  Dense reals = testing::randomValues(at(words), 11), back(at(words), 0.0);
  Int ints[3] = {1, -1, 7}, intsBack[3] = {};
  SAVW24(3, ints, words, reals.data(), rig.IA, e);
  ASSERT_EQ(e, 0);
  RSTW24(3, intsBack, words, back.data(), rig.IA, e);
  ASSERT_EQ(e, 0);
  EXPECT_EQ(back, reals);
  EXPECT_EQ(std::vector<Int>(intsBack, intsBack + 3), std::vector<Int>(ints, ints + 3));
  reals.push_back(0.0);
  SAVW24(3, ints, words + 1, reals.data(), rig.IA, e);
  EXPECT_EQ(e, -9);
}

class BlockLanczosPost : public BlockLanczosIteration {};

// A = B = diag(1..n) (unit C); VEC holds NPERM orthonormal columns X. Without the Rayleigh-Ritz
// step the values are x'Ax, the residuals |Ax - qx|; with it the values are the eigenvalues of
// X'AX (through -A for the largest end: descending) and the new columns stay orthonormal.
TEST_F(BlockLanczosPost, QuotientsResidualsAndRitzStep) {
  struct Case {
    const char* name;
    Int nperm, nblock;
    bool rr, smallest;
    Int ops;
  };
  const Case cases[] = {
      {"NPERM a multiple of NBLOCK", 4, 2, false, true, 2},
      {"NPERM below NBLOCK", 1, 2, false, true, 1},
      {"remainder and a full block", 3, 2, false, false, 2},
      {"Rayleigh-Ritz, smallest", 4, 2, true, true, 4},
      {"Rayleigh-Ritz through -A", 3, 2, true, false, 4},
  };
  const Int n = 16, nv = 4, maxj = 12;
  Dense a(at(n));
  for (Int i = 0; i < n; ++i) a[at(i)] = Real(i + 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Int ipb = store(4, n, n, n, testing::diagonal(a));
    LanczosRig rig(n, ipb, MCDE03(1, n, n, n, n, kMdiArray, kMaArray), 1, c.nblock, nv, maxj);
    // X: orthonormal columns near e_1.., by the QR of a perturbed block.
    Dense x = testing::randomValues(at(n * nv), 21);
    for (Int j = 0; j < nv; ++j) {
      for (Int i = 0; i < n; ++i) x[at(i + j * n)] *= 0.2;
      x[at((c.smallest ? j : n - 1 - j) + j * n)] += 1.0;
    }
    put(rig.VEC, n, nv, x);
    Dense R(at(nv * nv)), W(at(nv * nv)), chunk(2048);
    Int e = 0;
    DRTQ24(n, c.nperm, rig.VEC, R.data(), W.data(), Int(chunk.size()), chunk.data(), e);
    ASSERT_EQ(e, 0);
    const Dense X = dense(rig.VEC[1], n, c.nperm);
    // The work: VAL (NV x 4) then the post-processing arrays, then the chunk.
    const Int np = c.nperm;
    Dense mem(at(4 * nv + 6 * np * np + 2 * np + 4 + 4096), 0.0);
    Real* p = mem.data() + 4 * nv;
    auto take = [&](Int words) {
      Real* q = p;
      p += words;
      return q;
    };
    LanczosPostArrays post{};
    post.H = take(np * np);
    post.EH = take(np * np);
    post.FACTOR = take(2 * np * np);
    post.V = take(np);
    post.INTERVALS = take(2 * np + 4);
    post.WINDOW = take((2 * np - 1) * np);
    post.CHUNK = p;
    post.NW = Int(mem.data() + mem.size() - p);
    post.STATE = mem.data();
    post.NSTATE = Int(p - mem.data());
    const Real delta = c.smallest ? 100.0 : -100.0;
    Int nop = 0, IND[4] = {};
    DNPP24(n, np, nop, nv, mem.data(), rig.VEC, c.nblock, post, c.smallest ? delta : -delta,
           c.smallest, c.rr, 2.220446049250313e-16, rig.L1, rig.L2, rig.STORE, IND, nv, rig.IA,
           rig.CONST, e);
    ASSERT_EQ(e, 0) << iwText();
    EXPECT_EQ(nop, c.ops);
    auto val = [&](Int i, Int col) { return mem[at((i - 1) + (col - 1) * nv)]; };
    const Dense V = dense(rig.VEC[1], n, np);
    if (c.rr) {
      // Truth: the eigenvalues of X'AX.
      Dense h(at(np * np), 0.0), w(at(np)), work(256);
      for (Int i = 0; i < np; ++i)
        for (Int j = 0; j < np; ++j)
          for (Int k = 0; k < n; ++k) h[at(i + j * np)] += X[at(k + i * n)] * a[at(k)] * X[at(k + j * n)];
      const int nn = int(np), lwork = 256;
      int info = 0;
      dsyev_("N", "U", &nn, h.data(), &nn, w.data(), work.data(), &lwork, &info, 1, 1);
      ASSERT_EQ(info, 0);
      for (Int i = 1; i <= np; ++i)
        EXPECT_NEAR(val(i, 1), c.smallest ? w[at(i - 1)] : w[at(np - i)], 1e-12) << i;
    }
    for (Int i = 1; i <= np; ++i) {
      Real q = 0.0, r = 0.0, nn = 0.0;
      for (Int k = 0; k < n; ++k) q += V[at(k + (i - 1) * n)] * a[at(k)] * V[at(k + (i - 1) * n)];
      for (Int k = 0; k < n; ++k) r += std::pow(a[at(k)] * V[at(k + (i - 1) * n)] - q * V[at(k + (i - 1) * n)], 2);
      for (Int k = 0; k < n; ++k) nn += V[at(k + (i - 1) * n)] * V[at(k + (i - 1) * n)];
      EXPECT_NEAR(nn, 1.0, 1e-13) << i;
      EXPECT_NEAR(val(i, 1), q, 1e-12) << i;
      EXPECT_NEAR(val(i, 2), std::sqrt(r), 1e-12) << i;
      const Real gap = c.smallest ? 100.0 - q : q + 100.0;
      EXPECT_NEAR(val(i, 4), std::sqrt(r) / gap, 1e-13) << i;
      EXPECT_NEAR(val(i, 3), r / gap, 1e-13) << i;
    }
  }
}

}  // namespace
}  // namespace pelmox
