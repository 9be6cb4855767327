// Elimination of one front, in memory and partition by partition through the partition store:
// the factor block and the update matrix of random fronts against LAPACK (dpotrf of the whole
// matrix gives L11, L21 and, through dgemm, the Schur complement A22 - L21·L21ᵀ; LDLt: D is
// the square of L's diagonal), the negative pivots of a shifted pivot block against dsyev, the
// out-of-core elimination against the in-memory one, and the failures with their lines.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "common/datahandling_test_support.hpp"
#include "deps/blas_lapack.hpp"
#include "qfx_test_support.hpp"
#include "solver/calls/partition_store.hpp"
#include "solver/calls/psl_trace_lines.hpp"
#include "solver/factorisation/front_elimination.hpp"
#include "solver/factorisation/front_layout.hpp"
#include "solver/factorisation/front_team.hpp"

namespace pelmox::testing {
namespace {

// A symmetric front of order N (column-major): entries in (-1, 1), diagonal N (positive
// definite), less SHIFT on the diagonal.
std::vector<Real> dominantFront(Int4 N, unsigned seed, Real shift = 0.0) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<Real> u(-1.0, 1.0);
  std::vector<Real> A(std::size_t(N) * N);
  for (Int4 j = 0; j < N; ++j)
    for (Int4 i = j; i < N; ++i) A[std::size_t(j) * N + i] = A[std::size_t(i) * N + j] = i == j ? Real(N) - shift : u(rng);
  return A;
}

// Words beside the factor and stacks that leave room for the grouped copy of any front here.
constexpr Int kAmpleMemory = Int(1) << 40;

// The front's blocked layout and its storage (factor part, then update part).
struct BlockedFront {
  Int4 N, NCOL, NPB = 0, NB = 0;
  Int lf = 0, lu = 0;
  std::vector<Int> DPOS;
  std::vector<Int4> BLK;
  std::vector<Real> S;
  BlockedFront(Int4 n, Int4 ncol, const std::vector<Real>& A)
      : N(n), NCOL(ncol), DPOS(std::size_t(n + 1)), BLK(std::size_t(n / 64 + 4)) {
    QFX_FRONT_LAYOUT(N, NCOL, DPOS.data(), lf, lu, NPB, NB, BLK.data());
    S.assign(std::size_t(lf + lu), 0.0);
    for (Int4 j = 1; j <= N; ++j)
      for (Int4 i = j; i <= N; ++i) at(i, j) = A[std::size_t(j - 1) * N + (i - 1)];
  }
  Real& at(Int4 i, Int4 j) { return S[std::size_t(DPOS[std::size_t(j - 1)] + (i - j) - 1)]; }
  Real* update() { return NCOL < N ? S.data() + lf : nullptr; }
};

// L11, L21 and the Schur complement of the first NCOL columns of A (LAPACK).
std::vector<Real> lapackPartial(Int4 N, Int4 NCOL, std::vector<Real> A) {
  int n = N, k = NCOL, info = 0;
  dpotrf_("L", &k, A.data(), &n, &info, 1);
  EXPECT_EQ(info, 0);
  if (N > NCOL) {
    int m = N - NCOL;
    const double one = 1.0, minusOne = -1.0;
    dtrsm_("R", "L", "T", "N", &m, &k, &one, A.data(), &n, A.data() + NCOL, &n, 1, 1, 1, 1);
    Real* A21 = A.data() + NCOL;
    Real* A22 = A.data() + std::size_t(NCOL) * N + NCOL;
    dgemm_("N", "T", &m, &m, &k, &minusOne, A21, &n, A21, &n, &one, A22, &n, 1, 1);
  }
  return A;
}

// Runs on the partition store over matrix-data files, paging everything out, with the print
// unit and the maintenance unit captured.
class FrontElimination : public MatrixDataFixture {
 protected:
  void SetUp() override {
    MatrixDataFixture::SetUp();
    openSystem(400000, 64);
    for (Int i = 1; i <= kFiles; ++i) ASSERT_EQ(openFile(i, "NEW"), "EMPTY");
    resetPartitionStore();
    resetQfxSolverState();
    MMFLIM(0, 0, 1);
    Int4 st = 0;
    MMFCRE(1, keyF_, st);
    MMFCRE(2, keyS_, st);
    print_ = std::make_unique<UnitCapture>(kSolverUnit);
    maintenance_ = std::make_unique<UnitCapture>(7);
    ASSERT_TRUE(QFX_RESERVE_ELIMINATION_WORK(work_, 512));
  }
  void TearDown() override {
    print_.reset();
    maintenance_.reset();
    resetPartitionStore();
    resetQfxSolverState();
    MatrixDataFixture::TearDown();
  }
  // In_Memory_FACT of F with DIAG the assembled diagonal; returns IERR.
  Int eliminate(BlockedFront& F, Int& nneg, bool ldlt, Int JS = 1) {
    qfxState.ldltFactorisation = ldlt;
    std::vector<Real> diag(std::size_t(std::max<Int4>(F.NCOL, 1)));
    for (Int4 j = 1; j <= F.NCOL; ++j) diag[std::size_t(j - 1)] = F.at(j, j);
    Int ierr = 0;
    In_Memory_FACT(3, JS, F.N, F.NCOL, F.NPB, F.NB, info_, F.BLK.data(), F.DPOS.data(), F.S.data(),
                   F.update(), diag.data(), piv_, nneg, ierr, work_);
    return ierr;
  }
  // Stores F as the partitions of LIMIT and eliminates it out of core; F receives the result.
  // SOURCE 1: the elimination makes each partition itself from F (as the assembly does);
  // SOURCE -k: so, but making partition k fails.
  Int eliminateOutOfCore(BlockedFront& F, Int LIMIT, bool ldlt, Int& nneg, int SOURCE = 0) {
    qfxState.ldltFactorisation = ldlt;
    Int4 cleared = 0;
    MMFCLR(keyF_, 1, cleared);
    MMFCLR(keyS_, 1, cleared);
    std::vector<Int> XCOL(std::size_t(F.N + 1));
    XCOL[0] = 1;
    QFX_COLUMN_OFFSETS(F.N, F.NB, F.BLK.data(), XCOL.data());
    std::vector<Int4> PART(std::size_t(F.NB + 2));
    Int4 npfirst = 0, npart = 0;
    QFX_PARTITION_BLOCKS(LIMIT, F.NPB, F.NB, F.BLK.data(), XCOL.data(), npfirst, npart, PART.data());
    nparts_ = npart;
    auto each = [&](auto f) {
      for (Int4 p = 1; p <= npart; ++p) {
        const Int4 c0 = F.BLK[std::size_t(PART[std::size_t(p - 1)] - 1)] - 1;
        const Int4 ncp = F.BLK[std::size_t(PART[std::size_t(p)] - 1)] - 1 - c0;
        f(c0 < F.NCOL ? keyF_ : keyS_, 1 + c0, XCOL[std::size_t(c0)], XCOL[std::size_t(c0 + ncp)] - XCOL[std::size_t(c0)], ncp);
      }
    };
    Int4 made = 0;
    const QfxPartitionSource source = [&](Int4 q, MmfBlock& block, Int4& rows) {
      EXPECT_EQ(q, ++made) << "partitions are made in order";
      if (q == -SOURCE) return false;
      const Int4 c0 = F.BLK[std::size_t(PART[std::size_t(q - 1)] - 1)] - 1;
      const Int4 ncp = F.BLK[std::size_t(PART[std::size_t(q)] - 1)] - 1 - c0;
      const Int from = XCOL[std::size_t(c0)], len = XCOL[std::size_t(c0 + ncp)] - from;
      Int4 st = 0;
      MMFNEW(c0 < F.NCOL ? keyF_ : keyS_, 1 + c0, Int4(len), 1, block, st, &ncp);
      if (st != 0) return false;
      std::copy_n(F.S.data() + (from - 1), len, block.data);
      rows = Int4(len);
      return true;
    };
    if (SOURCE == 0)
      each([&](const MmfKey& key, Int4 idx, Int from, Int len, Int4 ncp) {
        MmfBlock b;
        Int4 st = 0;
        MMFNEW(key, idx, Int4(len), 1, b, st, &ncp);
        ASSERT_EQ(st, 0);
        std::copy_n(F.S.data() + (from - 1), len, b.data);
        MMFPUT(key, idx, Int4(len), 1, b, st);
      });
    std::vector<Real> diag(std::size_t(F.NCOL));
    for (Int4 j = 1; j <= F.NCOL; ++j) diag[std::size_t(j - 1)] = F.at(j, j);
    QfxInfo info;
    info(50) = kSolverUnit;
    Int ierr = 0;
    std::array<Real4, 13> cpu{}, clock{};
    OOC_Elimination(2, 5, info, F.N, F.NCOL, npart, npfirst, 1, keyF_, 1 + F.NCOL, keyS_,
                    F.BLK.data(), PART.data(), F.DPOS.data(), diag.data(), piv_, nneg, ierr, 0,
                    cpu.data(), clock.data(), work_, SOURCE == 0 ? nullptr : &source);
    if (SOURCE < 0) return ierr;
    each([&](const MmfKey& key, Int4 idx, Int from, Int len, Int4) {
      MmfBlock b;
      Int4 r = 0, c = 0, st = 0;
      MMFGET(key, idx, r, c, b, st);
      ASSERT_EQ(st, 0);
      std::copy_n(b.data, len, F.S.data() + (from - 1));
      MMFREL(key, idx, r, c, b, st);
    });
    return ierr;
  }
  MmfKey keyF_{}, keyS_{};
  QfxEliminationWork work_;
  QfxInfo info_;
  std::array<Real, 4> piv_{0.0, 1.0, 1.0, 0.0};
  std::unique_ptr<UnitCapture> print_, maintenance_;
  Int4 nparts_ = 0;
};


TEST_F(FrontElimination, InMemoryFrontsAgainstLapack) {
  struct Case {
    Int4 N, NCOL;
  };
  // Pivot blocks 2, 64, 64 | 64, 6; a one-column block before 64; a root front; one pivot;
  // update panels of three blocks and the two last joined (five blocks), of three and one
  // (four), of a narrow block and five.
  const Case cases[] = {{200, 130}, {200, 65}, {150, 150}, {130, 1}, {70, 0},
                        {400, 320}, {300, 256}, {420, 330}};
  for (const Case& c : cases)
    for (const bool ldlt : {false, true}) {
      SCOPED_TRACE(::testing::Message() << "N " << c.N << " NCOL " << c.NCOL << (ldlt ? " LDLt" : " Cholesky"));
      const std::vector<Real> A = dominantFront(c.N, unsigned(c.N + c.NCOL));
      const std::vector<Real> R = lapackPartial(c.N, c.NCOL, A);
      BlockedFront F(c.N, c.NCOL, A);
      Int nneg = -1;
      ASSERT_EQ(eliminate(F, nneg, ldlt), 0);
      EXPECT_EQ(nneg, 0);
      Real worst = 0.0;
      for (Int4 j = 1; j <= c.N; ++j)
        for (Int4 i = j; i <= c.N; ++i) {
          Real expected = R[std::size_t(j - 1) * c.N + (i - 1)];
          if (ldlt && j <= c.NCOL) {
            const Real d = R[std::size_t(j - 1) * c.N + (j - 1)];
            expected = i == j ? d * d : expected / d;
          }
          worst = std::max(worst, std::fabs(F.at(i, j) - expected));
        }
      EXPECT_LT(worst, 1e-12);
    }
}

TEST_F(FrontElimination, NegativePivotsAreTheInertiaOfTheShiftedPivotBlock) {
  const Int4 N = 200, NCOL = 130;
  // Eigenvalues of the pivot block by dsyev; the shift lies halfway between the 30th and 31st.
  std::vector<Real> A = dominantFront(N, 11);
  std::vector<Real> B(static_cast<std::size_t>(NCOL) * NCOL), w(static_cast<std::size_t>(NCOL));
  for (Int4 j = 0; j < NCOL; ++j)
    for (Int4 i = 0; i < NCOL; ++i) B[std::size_t(j) * NCOL + i] = A[std::size_t(j) * N + i];
  int n = NCOL, lwork = 10 * NCOL, info = 0;
  std::vector<Real> scratch(static_cast<std::size_t>(lwork));
  dsyev_("N", "L", &n, B.data(), &n, w.data(), scratch.data(), &lwork, &info, 1, 1);
  ASSERT_EQ(info, 0);
  const Real sigma = 0.5 * (w[29] + w[30]);
  BlockedFront F(N, NCOL, dominantFront(N, 11, sigma));
  Int nneg = 0;
  ASSERT_EQ(eliminate(F, nneg, true, 17), 0);
  EXPECT_EQ(nneg, 30);
  Int last = 0;
  for (Int4 j = 1; j <= NCOL; ++j)
    if (F.at(j, j) < 0.0) last = j;
  EXPECT_EQ(info_(33), last);  // the last negative column, not the failing-column word
  EXPECT_EQ(info_(34), 17);
}

TEST_F(FrontElimination, FailuresAndThresholds) {
  // A negative diagonal in the second pivot block (front column 40 of blocks 2, 64, 64).
  std::vector<Real> A = dominantFront(200, 5);
  A[std::size_t(39) * 200 + 39] = -100.0;
  BlockedFront F(200, 130, A);
  Int nneg = 0;
  EXPECT_EQ(eliminate(F, nneg, false, 9), -2);
  EXPECT_EQ(piv_[2], 40.0);
  EXPECT_LE(piv_[1], 0.0);  // the pivot itself
  EXPECT_EQ(info_(33), 40);
  EXPECT_EQ(info_(34), 9);
  const auto lines = maintenance_->lines();
  EXPECT_TRUE(contains(lines, " *** Error from In_Memory_FACT"));
  EXPECT_TRUE(contains(lines, "In assembly step IBL =          3"));
  EXPECT_TRUE(contains(lines, "For supernode     JS =          9"));
  EXPECT_TRUE(contains(lines, "The leading minor at         40   is not positive definite"));
  // The same front as LDLt passes with the negative pivot counted.
  piv_ = {0.0, 1.0, 1.0, 0.0};
  BlockedFront G(200, 130, A);
  EXPECT_EQ(eliminate(G, nneg, true), 0);
  EXPECT_GE(nneg, 1);
  // A ratio equal to the threshold passes, one just below fails.
  for (const bool ldlt : {false, true}) {
    BlockedFront one(1, 1, {4.0});
    piv_ = {1.0, 1.0, 1.0, 0.0};
    EXPECT_EQ(eliminate(one, nneg, ldlt), 0);
    BlockedFront two(1, 1, {4.0});
    piv_ = {1.0 + 1e-12, 1.0, 1.0, 0.0};
    EXPECT_EQ(eliminate(two, nneg, ldlt), -2);
  }
  // An inconsistent front (more pivots than rows) is an internal error.
  BlockedFront H(3, 3, dominantFront(3, 1));
  piv_ = {0.0, 1.0, 1.0, 0.0};
  std::vector<Real> diag(4, 3.0);
  Int ierr = 0;
  In_Memory_FACT(1, 2, 3, 4, H.NPB, H.NB, info_, H.BLK.data(), H.DPOS.data(), H.S.data(), nullptr,
                 diag.data(), piv_, nneg, ierr, work_);
  EXPECT_EQ(ierr, -1);
  EXPECT_TRUE(contains(maintenance_->lines(), "Internal error in factorization"));
}

TEST_F(FrontElimination, PartitionByPartitionEqualsInMemory) {
  for (const bool ldlt : {false, true})
    for (const Int limit : {Int(9000), Int(15000), Int(40000)}) {
      SCOPED_TRACE(::testing::Message() << (ldlt ? "LDLt" : "Cholesky") << " limit " << limit);
      // LDLt: three diagonal entries -200 make a well-conditioned indefinite front.
      std::vector<Real> A = dominantFront(200, 3);
      if (ldlt)
        for (const std::size_t j : {9u, 69u, 119u}) A[j * 200 + j] = -200.0;
      BlockedFront in(200, 130, A), out(200, 130, A);
      std::vector<Real> diag(130);
      for (Int4 j = 1; j <= 130; ++j) diag[std::size_t(j - 1)] = in.at(j, j);
      qfxState.ldltFactorisation = ldlt;
      QfxInfo info;
      Int nin = 0, nout = 0, ierr = 0;
      piv_ = {0.0, 1.0, 1.0, 0.0};
      In_Memory_FACT(1, 1, 200, 130, in.NPB, in.NB, info, in.BLK.data(), in.DPOS.data(),
                     in.S.data(), in.update(), diag.data(), piv_, nin, ierr, work_);
      ASSERT_EQ(ierr, 0);
      piv_ = {0.0, 1.0, 1.0, 0.0};
      ASSERT_EQ(eliminateOutOfCore(out, limit, ldlt, nout), 0);
      EXPECT_GE(nparts_, 2);
      EXPECT_EQ(nout, nin);
      EXPECT_EQ(nin, ldlt ? 3 : 0);
      // Relative to the largest entry: the indefinite LDLt front grows without pivoting.
      Real worst = 0.0, scale = 1.0;
      for (Int4 j = 1; j <= 200; ++j)
        for (Int4 i = j; i <= 200; ++i) {
          worst = std::max(worst, std::fabs(in.at(i, j) - out.at(i, j)));
          scale = std::max(scale, std::fabs(in.at(i, j)));
        }
      EXPECT_LT(worst / scale, 1e-13);
    }
}

TEST_F(FrontElimination, FailureInTheSecondBlockOfAPartitionNamesTheFrontColumn) {
  // Limit 15000: partition 1 holds the pivot blocks of 2 and 64 columns.
  std::vector<Real> A = dominantFront(200, 5);
  A[std::size_t(39) * 200 + 39] = -100.0;
  BlockedFront F(200, 130, A);
  Int nneg = 0;
  EXPECT_EQ(eliminateOutOfCore(F, 15000, false, nneg), -2);
  EXPECT_EQ(piv_[2], 40.0);
  const auto lines = print_->lines();
  EXPECT_TRUE(contains(lines, " *** Error from OOC_Elimination"));
  EXPECT_TRUE(contains(lines, "For supernode     JS =          5"));
  EXPECT_TRUE(contains(lines, "The leading minor at         40   is not positive definite"));
}

TEST_F(FrontElimination, PartitionsMadeByTheAssemblyGiveTheStoredResult) {
  // Made one by one as the elimination reaches them, the partitions must end exactly as when
  // they were all in the store first: the same products in the same order.
  for (const bool ldlt : {false, true})
    for (const Int limit : {Int(9000), Int(15000)}) {
      SCOPED_TRACE(::testing::Message() << (ldlt ? "LDLt" : "Cholesky") << " limit " << limit);
      std::vector<Real> A = dominantFront(200, 7);
      if (ldlt) A[std::size_t(69) * 200 + 69] = -200.0;
      BlockedFront stored(200, 130, A), made(200, 130, A);
      Int ns = -1, nm = -1;
      piv_ = {0.0, 1.0, 1.0, 0.0};
      ASSERT_EQ(eliminateOutOfCore(stored, limit, ldlt, ns), 0);
      piv_ = {0.0, 1.0, 1.0, 0.0};
      ASSERT_EQ(eliminateOutOfCore(made, limit, ldlt, nm, 1), 0);
      EXPECT_GE(nparts_, 3);
      EXPECT_EQ(nm, ns);
      EXPECT_EQ(nm, ldlt ? 1 : 0);
      EXPECT_TRUE(made.S == stored.S) << "factor and update differ from the stored run";
    }
  // The assembly reports its own failure: the elimination stops with -8 and adds no lines.
  BlockedFront F(200, 130, dominantFront(200, 7));
  Int nneg = 0;
  piv_ = {0.0, 1.0, 1.0, 0.0};
  EXPECT_EQ(eliminateOutOfCore(F, 9000, false, nneg, -2), -8);
  EXPECT_FALSE(contains(print_->lines(), " *** Error from OOC_Elimination"));
}

TEST_F(FrontElimination, WideFrontsGiveTheBlockedFactorToTheBit) {
  // Large Cholesky fronts are eliminated in a grouped copy, each panel updating a group of
  // columns with one wide dgemm below the group's square: every word must get the products of
  // the blocked elimination (one dgemm per 64-column block) in the same order, on one thread and
  // on a team. Fronts: a root with a narrow first block, narrow blocks at both ends of a front
  // with an update part, a long update part under the fewest pivots that go wide (half the
  // front), no narrow block at all, an update part of twice the pivots under just over
  // kQfxWideOrder of them (wide for their count); the blocked reference runs with the grouped
  // copy off. The team copies the front in, eliminates its first panel and shares each panel
  // with the threads that wait, all in one call.
  constexpr Int4 kLargest = 3 * 1030;
  ASSERT_TRUE(QFX_RESERVE_ELIMINATION_WORK(work_, kLargest, kAmpleMemory));
  ASSERT_NE(work_.wide, nullptr);
  // On a team the panels after the first go in one call whose tasks wait for what they read;
  // five threads keep several panels' updates in flight at once.
  QfxFrontTeam team(3), five(5);
  struct Case {
    Int4 N, NCOL;
  };
  const Case cases[] = {{1100, 1100}, {1300, 701}, {1500, 750}, {1088, 1024}, {kLargest, 1030}};
  for (const Case& c : cases) {
    const std::vector<Real> A = dominantFront(c.N, unsigned(c.N) + 3);
    BlockedFront blocked(c.N, c.NCOL, A), alone(c.N, c.NCOL, A), shared(c.N, c.NCOL, A), wider(c.N, c.NCOL, A);
    Int nneg = 0;
    {
      // The blocked layout, every front's own.
      const OneBlasThread one(true);
      work_.blockedLayout = true;
      piv_ = {0.0, 1.0, 1.0, 0.0};
      std::fill(work_.grouped.begin(), work_.grouped.end(), nullptr);
      ASSERT_EQ(eliminate(blocked, nneg, false), 0);
      work_.blockedLayout = false;
      ASSERT_EQ(work_.grouped[1], nullptr);
    }
    const std::array<Real, 4> pivBlocked = piv_;
    // One thread regroups the front in its own storage (a part's last groups in the panels'
    // area), whether or not the limit leaves room for a copy; a team eliminates it in the copy.
    const Int spares[] = {kAmpleMemory, 0};
    for (const Int spare : spares)
      for (QfxFrontTeam* t : {static_cast<QfxFrontTeam*>(nullptr), &team, &five}) {
        if (spare == 0 && t) continue;
        SCOPED_TRACE(::testing::Message() << "N " << c.N << " NCOL " << c.NCOL << " threads " << (t ? t->size() : 1)
                                          << " spare " << spare);
        ASSERT_TRUE(QFX_RESERVE_ELIMINATION_WORK(work_, kLargest, spare));
        ASSERT_EQ(work_.wide == nullptr, spare == 0);
        BlockedFront F = t == &five ? wider : t ? shared : alone;
        const OneBlasThread one(t == nullptr);
        work_.team = t;
        piv_ = {0.0, 1.0, 1.0, 0.0};
        std::fill(work_.grouped.begin(), work_.grouped.end(), nullptr);
        ASSERT_EQ(eliminate(F, nneg, false), 0);
        work_.team = nullptr;
        ASSERT_NE(work_.grouped[1], nullptr) << "the front was not eliminated in the grouped layout";
        if (!t) {
          // Regrouped in place: the first panel lies in the front's storage, the last one in
          // the panels' work area.
          const Real* area = work_.area.get();
          EXPECT_TRUE(work_.grouped[1] >= F.S.data() && work_.grouped[1] < F.S.data() + F.lf);
          EXPECT_TRUE(work_.grouped[std::size_t(F.NPB)] >= area &&
                      work_.grouped[std::size_t(F.NPB)] < area + 2 * kLargest * kQfxPanelWidth);
        }
        EXPECT_EQ(piv_, pivBlocked);
        EXPECT_EQ(std::memcmp(blocked.S.data(), F.S.data(), F.S.size() * sizeof(Real)), 0);
      }
  }
}

TEST_F(FrontElimination, SquareStripsGiveTheWholeSquaresFactorToTheBit) {
  // Each update of a block takes the block's diagonal square in strips from their own diagonal
  // and the rows below in one dgemm, instead of one dgemm from the block's first column down:
  // every word on and below the diagonal, of the factor and of the update part, must be that of
  // the whole-square reference to the bit, with the same pivot record and negative pivots. Fronts:
  // one narrow block, a narrow first block with an update part, a panel of 320 columns, a long
  // update part, an indefinite LDLt front, a wide front regrouped in place and on a team, a team
  // sharing a blocked front, and out of core partition by partition.
  ASSERT_TRUE(QFX_RESERVE_ELIMINATION_WORK(work_, 1100, kAmpleMemory));
  QfxFrontTeam team(3);
  struct Case {
    Int4 N, NCOL;
    bool ldlt;
    QfxFrontTeam* team;
    Int limit;  // partitions of at most this many words, or 0 in memory
  };
  const Case cases[] = {{40, 23, false, nullptr, 0},     {150, 100, false, nullptr, 0},
                        {450, 450, false, nullptr, 0},   {700, 130, false, nullptr, 0},
                        {420, 300, true, nullptr, 0},    {1100, 1100, false, nullptr, 0},
                        {1100, 1100, false, &team, 0},   {900, 500, false, &team, 0},
                        {600, 400, true, &team, 0},      {300, 200, false, nullptr, 20000},
                        {300, 200, true, nullptr, 20000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "N " << c.N << " NCOL " << c.NCOL << (c.ldlt ? " LDLt" : " Cholesky")
                                      << (c.team ? " team" : "") << " limit " << c.limit);
    std::vector<Real> A = dominantFront(c.N, unsigned(c.N) + 11);
    if (c.ldlt)
      for (const std::size_t j : {3u, 77u, 199u}) A[j * c.N + j] = -Real(c.N);
    BlockedFront whole(c.N, c.NCOL, A), strips(c.N, c.NCOL, A);
    Int nWhole = 0, nStrips = 0;
    auto run = [&](BlockedFront& F, Int& nneg) {
      const OneBlasThread one(c.team == nullptr);
      work_.team = c.team;
      piv_ = {0.0, 1.0, 1.0, 0.0};
      const Int ierr = c.limit > 0 ? eliminateOutOfCore(F, c.limit, c.ldlt, nneg) : eliminate(F, nneg, c.ldlt);
      work_.team = nullptr;
      return ierr;
    };
    work_.wholeSquares = true;
    ASSERT_EQ(run(whole, nWhole), 0);
    work_.wholeSquares = false;
    const std::array<Real, 4> pivWhole = piv_;
    ASSERT_EQ(run(strips, nStrips), 0);
    if (c.limit > 0) {
      EXPECT_GE(nparts_, 2);
    }
    EXPECT_EQ(nStrips, nWhole);
    EXPECT_EQ(nWhole, c.ldlt ? 3 : 0);
    EXPECT_EQ(piv_, pivWhole);
    Int differ = 0;
    for (Int4 j = 1; j <= c.N; ++j)
      for (Int4 i = j; i <= c.N; ++i) differ += std::memcmp(&whole.at(i, j), &strips.at(i, j), sizeof(Real)) != 0;
    EXPECT_EQ(differ, 0) << "words on or below the diagonal differ";
  }
}

TEST_F(FrontElimination, ATeamGivesTheOneThreadFactorToTheBit) {
  // The team shares the triangular solves and the updates in pieces of rows (about four a
  // thread, 64 to 512 rows, so that every long block is cut into several); each word must get
  // the operations of one BLAS thread in the same order. Fronts: a root, a narrow first block
  // with an update part, an indefinite LDLt front, a long update part under a short pivot
  // part; a failing pivot in a panel eliminated ahead; then out of core, where the team shares
  // the partitions' updates. With three threads the team eliminates the next Cholesky panel
  // ahead wherever the update behind it keeps the other two busy (early in these fronts). The
  // two first Cholesky fronts are eliminated in the grouped copy of wide fronts.
  ASSERT_TRUE(QFX_RESERVE_ELIMINATION_WORK(work_, 1400, kAmpleMemory));
  QfxFrontTeam team(3);
  struct Case {
    Int4 N, NCOL;
    bool ldlt;
  };
  const Case cases[] = {{1100, 1100, false}, {1300, 701, false}, {1250, 640, true}, {1037, 1037, true},
                        {1400, 300, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "N " << c.N << " NCOL " << c.NCOL << (c.ldlt ? " LDLt" : " Cholesky"));
    std::vector<Real> A = dominantFront(c.N, unsigned(c.N));
    if (c.ldlt)
      for (const std::size_t j : {5u, 300u, 600u}) A[j * c.N + j] = -Real(c.N);
    BlockedFront alone(c.N, c.NCOL, A), shared(c.N, c.NCOL, A);
    Int nAlone = 0, nShared = 0;
    {
      const OneBlasThread one(true);
      work_.team = nullptr;
      piv_ = {0.0, 1.0, 1.0, 0.0};
      ASSERT_EQ(eliminate(alone, nAlone, c.ldlt), 0);
    }
    const std::array<Real, 4> pivAlone = piv_;
    work_.team = &team;
    piv_ = {0.0, 1.0, 1.0, 0.0};
    ASSERT_EQ(eliminate(shared, nShared, c.ldlt), 0);
    work_.team = nullptr;
    EXPECT_EQ(nShared, nAlone);
    EXPECT_EQ(nAlone, c.ldlt ? 3 : 0);
    EXPECT_EQ(piv_, pivAlone);
    EXPECT_EQ(std::memcmp(alone.S.data(), shared.S.data(), alone.S.size() * sizeof(Real)), 0);
  }
  // A Cholesky front whose pivot fails in a panel that the team eliminates ahead, while the
  // blocks behind it are still being updated from the panel before: the same failure, column
  // and decay record as on one thread.
  for (const Int4 fail : {Int4(300), Int4(1000)}) {
    SCOPED_TRACE(::testing::Message() << "failing column " << fail);
    std::vector<Real> A = dominantFront(1300, 5);
    A[std::size_t(fail - 1) * 1300 + std::size_t(fail - 1)] = -1.0;
    BlockedFront alone(1300, 1100, A), shared(1300, 1100, A);
    Int nAlone = 0, nShared = 0;
    Int ierrAlone = 0;
    {
      const OneBlasThread one(true);
      piv_ = {0.0, 1.0, 1.0, 0.0};
      ierrAlone = eliminate(alone, nAlone, false);
    }
    const std::array<Real, 4> pivAlone = piv_;
    work_.team = &team;
    piv_ = {0.0, 1.0, 1.0, 0.0};
    const Int ierrShared = eliminate(shared, nShared, false);
    work_.team = nullptr;
    EXPECT_EQ(ierrAlone, -2);
    EXPECT_EQ(ierrShared, -2);
    EXPECT_EQ(pivAlone[2], Real(fail));
    EXPECT_EQ(piv_, pivAlone);
    EXPECT_EQ(info_(33), fail);
  }
  // Out of core: a small front in many partitions, and a large Cholesky front whose pivot
  // partitions hold several panels each (the team eliminates panels ahead inside them).
  struct OutOfCoreCase {
    Int4 N, NCOL;
    Int LIMIT;
    bool ldlt;
  };
  const OutOfCoreCase outOfCore[] = {{200, 130, 9000, false}, {200, 130, 9000, true}, {1300, 1100, 1000000, false}};
  for (const OutOfCoreCase& c : outOfCore) {
    SCOPED_TRACE(::testing::Message() << "out of core, N " << c.N << (c.ldlt ? " LDLt" : " Cholesky"));
    const bool ldlt = c.ldlt;
    const std::vector<Real> A = dominantFront(c.N, 3);
    BlockedFront alone(c.N, c.NCOL, A), shared(c.N, c.NCOL, A);
    Int nAlone = 0, nShared = 0;
    {
      const OneBlasThread one(true);
      ASSERT_EQ(eliminateOutOfCore(alone, c.LIMIT, ldlt, nAlone), 0);
    }
    work_.team = &team;
    const Int ierr = eliminateOutOfCore(shared, c.LIMIT, ldlt, nShared);
    work_.team = nullptr;
    ASSERT_EQ(ierr, 0);
    EXPECT_EQ(std::memcmp(alone.S.data(), shared.S.data(), alone.S.size() * sizeof(Real)), 0);
  }
}

// The partition kernels of the out-of-core elimination called directly, partition by partition
// as it calls them: QFX_PANEL_FACTOR_CHOL on a partition of pivot blocks (its positions relative
// to the partition's first entry) and QFX_UPDATE_CHOL / QFX_UPDATE_LDLT of the later partitions
// by the pivot partitions before them. Front of order 300 with 220 pivots: blocks of 28, 64, 64,
// 64 pivot and 64, 16 update columns; pivot partitions blocks 1-2 and 3-4, update partition 5-6.
// Expected: LAPACK's dpotrf of the pivot columns and the Schur complement (lapackPartial); the
// LDLt sources are L = C/diag(C) with D = diag(C)² from the same dpotrf factor C, their L·D
// formed by the kernel (W null) or handed to it. Without the elimination's work the kernels size
// their own. A pivot that fails in the second block of a partition names its front column.
TEST_F(FrontElimination, PartitionKernelsAgainstLapack) {
  constexpr Int4 N = 300, NCOL = 220;
  const std::vector<Real> A = dominantFront(N, 11);
  const std::vector<Real> ref = lapackPartial(N, NCOL, A);
  auto lower = [&](Int4 i, Int4 j) { return ref[std::size_t(j - 1) * N + (i - 1)]; };
  const Int4 first[] = {1, 3, 5};  // first blocks of the partitions, then the update partition
  auto worst = [&](BlockedFront& F, Int4 j0, Int4 j1, bool unit) {
    Real w = 0.0;
    for (Int4 j = j0; j <= j1; ++j)
      for (Int4 i = j; i <= N; ++i) {
        const Real c = j <= NCOL ? lower(j, j) : 1.0;
        const Real expected = j <= NCOL && unit ? (i == j ? c * c : lower(i, j) / c) : lower(i, j);
        w = std::max(w, std::fabs(F.at(i, j) - expected) / std::max(1.0, std::fabs(expected)));
      }
    return w;
  };
  {
    SCOPED_TRACE("Cholesky partitions");
    BlockedFront F(N, NCOL, A);
    ASSERT_EQ(F.BLK[2], 93);
    ASSERT_EQ(F.BLK[4], 221);
    std::vector<Real> diag(NCOL);
    for (Int4 j = 1; j <= NCOL; ++j) diag[std::size_t(j - 1)] = F.at(j, j);
    auto part = [&](Int4 b) { return F.S.data() + (F.DPOS[std::size_t(F.BLK[std::size_t(b - 1)] - 1)] - 1); };
    piv_ = {0.0, 1.0, 1.0, 0.0};
    for (int p = 0; p < 2; ++p) {
      const Int4 t = first[p], l = first[p + 1] - 1;
      Int4 kinfo = 0;
      QFX_PANEL_FACTOR_CHOL(N, t, l, F.BLK.data(), F.DPOS.data(), part(t), diag.data(), piv_.data(), work_, kinfo);
      ASSERT_EQ(kinfo, 0);
      for (int q = p + 1; q < 3; ++q)
        QFX_UPDATE_CHOL(N, t, l, first[q], q == 2 ? F.NB : first[q + 1] - 1, F.BLK.data(), F.DPOS.data(),
                        part(t), part(first[q]), q == 2 ? nullptr : &work_);
    }
    EXPECT_LT(worst(F, 1, N, false), 1e-13);
  }
  for (const bool given : {false, true}) {
    SCOPED_TRACE(given ? "LDLt updates, L·D given" : "LDLt updates, L·D formed");
    BlockedFront F(N, NCOL, A);
    std::vector<Real> W(F.S.size(), 0.0);
    for (Int4 j = 1; j <= NCOL; ++j)
      for (Int4 i = j; i <= N; ++i) {
        const Real c = lower(j, j);
        F.at(i, j) = i == j ? c * c : lower(i, j) / c;
        W[std::size_t(F.DPOS[std::size_t(j - 1)] + (i - j) - 1)] = i == j ? c * c : lower(i, j) * c;
      }
    auto at = [&](std::vector<Real>& v, Int4 b) { return v.data() + (F.DPOS[std::size_t(F.BLK[std::size_t(b - 1)] - 1)] - 1); };
    for (int p = 0; p < 2; ++p)
      QFX_UPDATE_LDLT(N, first[p], first[p + 1] - 1, first[2], F.NB, F.BLK.data(), F.DPOS.data(), at(F.S, first[p]),
                      at(F.S, first[2]), given ? at(W, first[p]) : nullptr, p == 0 ? &work_ : nullptr);
    EXPECT_LT(worst(F, NCOL + 1, N, false), 1e-13);
  }
  {
    SCOPED_TRACE("a failing pivot in the second block of a partition");
    std::vector<Real> B = A;
    B[std::size_t(169) * N + 169] = -1000.0;
    BlockedFront F(N, NCOL, B);
    std::vector<Real> diag(NCOL);
    for (Int4 j = 1; j <= NCOL; ++j) diag[std::size_t(j - 1)] = F.at(j, j);
    auto part = [&](Int4 b) { return F.S.data() + (F.DPOS[std::size_t(F.BLK[std::size_t(b - 1)] - 1)] - 1); };
    piv_ = {0.0, 1.0, 1.0, 0.0};
    Int4 kinfo = 0;
    QFX_PANEL_FACTOR_CHOL(N, 1, 2, F.BLK.data(), F.DPOS.data(), part(1), diag.data(), piv_.data(), work_, kinfo);
    ASSERT_EQ(kinfo, 0);
    QFX_UPDATE_CHOL(N, 1, 2, 3, 4, F.BLK.data(), F.DPOS.data(), part(1), part(3), &work_);
    QFX_PANEL_FACTOR_CHOL(N, 3, 4, F.BLK.data(), F.DPOS.data(), part(3), diag.data(), piv_.data(), work_, kinfo);
    EXPECT_EQ(kinfo, -2);
    EXPECT_EQ(piv_[2], 170.0);
  }
}

}  // namespace
}  // namespace pelmox::testing
