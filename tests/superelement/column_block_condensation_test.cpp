// Column-block condensation of the multifront path (KRED62 then SRED61 with RRED63, AHIR51,
// MASU60 and the partition views EXSU60) against the dense Schur complement by LAPACK, and the
// column views (EXCO80) it uses: the view of a partition's last columns reads as those columns
// of the source, and a range that crosses a partition boundary is refused.
#include <gtest/gtest.h>

#include <vector>

#include "datahandling/work_arrays.hpp"
#include "matrix/supermatrix_views.hpp"
#include "reduction_step_support.hpp"
#include "superelement/column_block_condensation.hpp"
#include "superelement/static_reduction.hpp"

namespace pelmox::testing {
namespace {

class ColumnBlockCondensation : public ReductionFixture {
 protected:
  // Superelement 2 with NIF internal and NRF retained freedoms, its stiffness blocks K_II (107),
  // K_IR (109), K_RR (110) and loads R_I (112), R_R (113) of NC cases written with MAXSUB.
  void build(Int nif, Int nrf, Int nc, unsigned seed) {
    const Int m = safe.MAXSUB();
    createElementType(1, 0, 0);
    createElementType(2, 7, 1, 1);
    setMparWord(2, mparWord::NIF, nif);
    setMparWord(2, mparWord::NRF, nrf);
    setMparWord(2, mparWord::NPKI, static_cast<Int>(starts(nif, m).size()) - 1);
    ni = nif;
    nr = nrf;
    const auto full = spdMatrix(nif + nrf, seed);
    auto part = [&](Int r0, Int nrow, Int c0, Int ncol) {
      std::vector<Real> b(static_cast<std::size_t>(nrow * ncol));
      for (Int j = 0; j < ncol; ++j)
        for (Int i = 0; i < nrow; ++i) b[i + nrow * j] = full[(r0 + i) + (nif + nrf) * (c0 + j)];
      return b;
    };
    kii = part(0, nif, 0, nif);
    kir = part(0, nif, nif, nrf);
    krr = part(nif, nrf, nif, nrf);
    ri = randomMatrix(nif, nc, seed + 1);
    rr = randomMatrix(nrf, nc, seed + 2);
    if (nif > 0) setSlot(2, 107, writeSupermatrix(4, starts(nif, m), {}, kii));
    if (nif > 0 && nrf > 0) setSlot(2, 109, writeSupermatrix(5, starts(nif, m), starts(nrf, m), kir));
    if (nrf > 0) setSlot(2, 110, writeSupermatrix(4, starts(nrf, m), {}, krr));
    if (nif > 0) setSlot(2, 112, writeSupermatrix(5, starts(nif, m), starts(nc, m), ri));
    if (nrf > 0) setSlot(2, 113, writeSupermatrix(5, starts(nrf, m), starts(nc, m), rr));
  }
  Int ni = 0, nr = 0;
  std::vector<Real> kii, kir, krr, ri, rr;
};

TEST_F(ColumnBlockCondensation, EqualsTheDenseSchurComplement) {
  // NIF 7, NRF 5, MAXSUB 2: retained partitions 2, 2, 1, the last one narrower than Hir.
  const Int nc = 3;
  build(7, 5, nc, 11);
  const auto kirBefore = readSupermatrix(slotOf(2, 109));
  const Int top9 = IACD03(9, 0);
  Int ierr[21] = {};
  KRED62(2, 0, 0.0, ierr);
  ASSERT_EQ(ierr[0], 0);
  // Dense truth: W = K_II⁻¹K_IR (dpotrf/dpotrs); K_red = K_RR − K_IRᵀW, R_red = R_R − WᵀR_I.
  const auto w = denseTransformation(ni, nr, kii, kir);
  auto kred = krr;
  gemm("T", "N", nr, nr, ni, -1.0, kir, ni, w, ni, kred);
  auto rred = rr;
  gemm("T", "N", nr, nc, ni, -1.0, w, ni, ri, ni, rred);
  EXPECT_LT(relDiff(readSupermatrix(mpcdWordOf(2, mpcdWord::IPMDIK)), kred), 1e-12);
  EXPECT_LT(relDiff(readSupermatrix(mpcdWordOf(2, mpcdWord::IPMDIP)), rred), 1e-12);
  EXPECT_EQ(readSupermatrix(slotOf(2, 109)), kirBefore) << "K_IR is left as it was";
  EXPECT_EQ(IACD03(9, 0), top9) << "array 9 back to its mark";
  EXPECT_EQ(slotOf(2, 113), 0);
  EXPECT_GT(slotOf(2, 119), 0);
}

TEST_F(ColumnBlockCondensation, WithoutRetainedFreedomsOnlyTheLoadStepRuns) {
  build(4, 0, 2, 5);
  Int ierr[21] = {};
  KRED62(2, 0, 0.0, ierr);
  ASSERT_EQ(ierr[0], 0);
  EXPECT_EQ(mpcdWordOf(2, mpcdWord::IPMDIK), 0) << "word 6 untouched";
  EXPECT_GT(slotOf(2, 119), 0) << "the internal loads were substituted forward";
}

TEST_F(ColumnBlockCondensation, FailureIsReportedWithItsLabel) {
  build(4, 2, 1, 9);
  setSlot(2, 109, 0);  // no K_IR: Hir cannot be made
  Int ierr[21] = {};
  KRED62(2, 0, 0.0, ierr);
  EXPECT_EQ(ierr[0], -13);
  EXPECT_TRUE(anyEquals(iwLines(), "*** ERROR RETURN FROM SRED61 ***"));
}

TEST_F(ColumnBlockCondensation, BlockRowGoesBackIntoItsSource) {
  const auto a = randomMatrix(4, 4, 2);
  const Int src = writeSupermatrix(5, {1, 3, 5}, {1, 3, 5}, a);
  Int view = 0, e = 9;
  EXSU60(kMdi, src, 9, view, 2, 1, 1, 2, 5, e);
  ASSERT_EQ(e, 0);
  Int rows = 0, cols = 0;
  const auto v = readSupermatrix(view, rows, cols, 9);
  ASSERT_EQ(rows, 2);
  ASSERT_EQ(cols, 4);
  for (Int j = 0; j < 4; ++j)
    for (Int i = 0; i < 2; ++i) EXPECT_EQ(v[i + 2 * j], a[(2 + i) + 4 * j]);
  struct Case {
    Int ir, ic, nr, nc, typ, flag;
  };
  for (const Case c : {Case{2, 1, 1, 2, 5, 0}, Case{1, 1, 1, 2, 5, -5}, Case{2, 1, 1, 1, 5, -4},
                       Case{2, 2, 1, 2, 5, -4}, Case{2, 1, 1, 2, 4, -3}}) {
    MASU60(kMdi, src, 9, view, c.ir, c.ic, c.nr, c.nc, c.typ, e);
    EXPECT_EQ(e, c.flag) << c.ir << "," << c.ic << " " << c.nr << "x" << c.nc;
  }
  // Ranges of a symmetric source: the diagonal block as symmetric, blocks above the diagonal as
  // rectangular; a range across the diagonal is not a view.
  const auto s = spdMatrix(4, 3);
  const Int sym = writeSupermatrix(4, {1, 3, 5}, {}, s);
  EXSU60(kMdi, sym, 9, view, 1, 2, 1, 1, -5, e);
  ASSERT_EQ(e, 0);
  const auto up = readSupermatrix(view, rows, cols, 9);
  for (Int j = 0; j < 2; ++j)
    for (Int i = 0; i < 2; ++i) EXPECT_EQ(up[i + 2 * j], s[i + 4 * (2 + j)]);
  EXSU60(kMdi, sym, 9, view, 2, 2, 1, 1, 4, e);
  EXPECT_EQ(e, 0);
  EXSU60(kMdi, sym, 9, view, 1, 1, 2, 2, 5, e);
  EXPECT_EQ(e, -3);
  EXSU60(kMdi, sym, 9, view, 2, 2, 1, 2, 4, e);
  EXPECT_EQ(e, -1);
}

TEST_F(ColumnBlockCondensation, ColumnViewSharesTheSourcesBlocks) {
  safe.MAXSUB() = 3;
  const auto a = randomMatrix(5, 5, 3);
  const Int src = writeSupermatrix(5, {1, 3, 6}, {1, 3, 6}, a);
  std::vector<Real> work(9);
  struct Case {
    Int icol, ncol, flag;
  };
  for (const Case c : {Case{4, 2, 0}, Case{5, 1, 0}, Case{1, 2, 0}, Case{2, 2, -5}, Case{4, 3, -5}}) {
    Int view = 0, e = 9;
    EXCO80(kMdi, src, c.icol, c.ncol, 0, work.data(), view, e);
    ASSERT_EQ(e, c.flag) << "columns " << c.icol << " + " << c.ncol;
    if (e != 0) {
      EXPECT_TRUE(anyEquals(iwLines(), "     ATTEMPT TO EXTRACT COLUMNS FROM TWO COLUMN PARTITIONS."));
      continue;
    }
    Int rows = 0, cols = 0;
    const auto v = readSupermatrix(view, rows, cols);
    ASSERT_EQ(rows, 5);
    ASSERT_EQ(cols, c.ncol);
    const std::vector<Real> expected(a.begin() + 5 * (c.icol - 1),
                                     a.begin() + 5 * (c.icol - 1 + c.ncol));
    EXPECT_EQ(v, expected) << "columns " << c.icol << " + " << c.ncol;
  }
}

}  // namespace
}  // namespace pelmox::testing
