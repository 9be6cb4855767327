// What the solver hands back to the host: windows of the host's matrices by identifier
// (QFXS28 with GETP22/PUTP22) and the reduced matrices stored block by block (QFXS68).
#include <gtest/gtest.h>

#include <algorithm>

#include <vector>

#include "datahandling/work_arrays.hpp"
#include "matrix/supermatrix_control.hpp"
#include "matrix/supermatrix_file_space.hpp"
#include "handover_fixture.hpp"
#include "superelement/partition_access.hpp"
#include "superelement/solver_handover.hpp"

namespace pelmox::testing {
namespace {

class SolverStore : public HandoverFixture {
 protected:
  void SetUp() override {
    HandoverFixture::SetUp();
    resetPartitionAccess();
    resetSolverHandover();
    createElementType(1, 0, 0);
    createElementType(2, 7, 1, 1);
    setMpcdWord(2, mpcdWord::NLOAD, 3);
  }
  void TearDown() override {
    resetPartitionAccess();
    resetSolverHandover();
    HandoverFixture::TearDown();
  }
  // Store call: IELT, KIND, NPART, block descriptor, values.
  Int store(Int ielt, Int kind, Int npart, std::vector<Int> blk, std::vector<Real> values = {}) {
    Int e = 9;
    if (values.empty()) values.assign(64, 0.0);
    QFXS68(ielt, kind, npart, blk.data(), values.data(), nlc, e);
    return e;
  }
  Int nlc = 0;
  // A 5 x 4 rectangular supermatrix of zero blocks on file 1 (partitions 2, 2, 1 by 2, 2).
  static Int zeroMatrix() {
    const Int p = MCDE03(5, 5, 4, 2, 2, kMdi, kMa);
    Int file = 1;
    ALSZ03(kMdi, p, file);
    return p;
  }
  static Int close() {
    Int4 nlc = 0;
    Int e = 0;
    const Int none[5] = {0, 0, 0, 0, 0};
    QFXS28(0, 0, 0, none, nullptr, nlc, e);
    return e;
  }
};

TEST_F(SolverStore, WindowsMoveByIdentifier) {
  const Int p = zeroMatrix();
  Int4 nlc = 0;
  Int e = 9;
  const Int none[5] = {0, 0, 0, 0, 0};
  // Register 4 ("Assembled") and 2 ("Internal") on the same matrix; the open returns NLC.
  QFXS28(2, 4, static_cast<Int4>(p), none, nullptr, nlc, e);
  ASSERT_EQ(e, 0);
  EXPECT_EQ(nlc, 3);
  QFXS28(0, 2, static_cast<Int4>(p), none, nullptr, nlc, e);
  ASSERT_EQ(e, 0);
  // A window in zero submatrices reads as zeros (over what the array held).
  std::vector<Real> a(12, 7.0);
  const Int zeroWindow[5] = {1, 1, 4, 4, 3};
  QFXS28(0, 2, 0, zeroWindow, a.data(), nlc, e);
  ASSERT_EQ(e, 0);
  EXPECT_EQ(a, std::vector<Real>(12, 0.0));
  // A 3 x 2 window at (2, 2) covers parts of four submatrices; leading dimension 4.
  std::vector<Real> w = {1, 2, 3, -9, 4, 5, 6, -9};
  const Int window[5] = {2, 2, 4, 3, 2};
  QFXS28(0, 4, 0, window, w.data(), nlc, e);
  ASSERT_EQ(e, 0);
  std::vector<Real> dense(20, 0.0);
  for (Int j = 0; j < 2; ++j)
    for (Int i = 0; i < 3; ++i) dense[(1 + i) + 5 * (1 + j)] = w[i + 4 * j];
  EXPECT_EQ(readSupermatrix(p), dense);
  std::vector<Real> back(8, 0.0);
  QFXS28(0, 2, 0, window, back.data(), nlc, e);
  ASSERT_EQ(e, 0);
  for (Int j = 0; j < 2; ++j)
    for (Int i = 0; i < 3; ++i) EXPECT_EQ(back[i + 4 * j], w[i + 4 * j]);
  // MATID 0 uses the current identifier (2, the last transfer's).
  std::vector<Real> again(8, 0.0);
  QFXS28(0, 0, 0, window, again.data(), nlc, e);
  EXPECT_EQ(again, back);
  // Identifier 3 has nothing registered; 7 is registered but names no movable matrix; a
  // window outside the matrix is refused with nothing stored.
  QFXS28(0, 3, 0, window, back.data(), nlc, e);
  EXPECT_EQ(e, 1);
  EXPECT_TRUE(anyEquals(iwLines(), "     Matrix  3  Retained   does not exist in IELT       2"));
  QFXS28(0, 7, static_cast<Int4>(p), window, back.data(), nlc, e);
  EXPECT_EQ(e, 1);
  const Int outside[5] = {4, 3, 4, 3, 2};
  std::vector<Real> big(8, 5.0);
  QFXS28(0, 4, 0, outside, big.data(), nlc, e);
  EXPECT_LT(e, 0);
  EXPECT_EQ(readSupermatrix(p), dense) << "nothing stored";
  EXPECT_EQ(close(), 0);
}

TEST_F(SolverStore, NoSuperelementServedIsAnError) {
  std::vector<Real> a(4, 3.0);
  Int4 nlc = 0;
  Int e = 0;
  const Int window[5] = {1, 1, 2, 2, 2};
  QFXS28(0, 2, 0, window, a.data(), nlc, e);
  EXPECT_EQ(e, -8);
  EXPECT_TRUE(anyEquals(iwLines(), "     Current superelement not known."));
  EXPECT_EQ(a, std::vector<Real>(4, 3.0));
  QFXS28(2, 11, 5, window, a.data(), nlc, e);
  EXPECT_LT(e, 0);
  EXPECT_TRUE(anyEquals(iwLines(), "     Matrix identifier outside rangs."));
}

TEST_F(SolverStore, ChangedDescriptorCopyIsRefused) {
  const Int p = zeroMatrix();
  Int4 nlc = 0;
  Int e = 0;
  const Int window[5] = {1, 1, 2, 2, 2};
  std::vector<Real> a(4, 1.0);
  QFXS28(2, 4, static_cast<Int4>(p), window, a.data(), nlc, e);
  ASSERT_EQ(e, 0);
  const Int kmdi = qfxs28State.KMDI[3];
  ASSERT_GT(kmdi, 0);
  iworkWord(kmdi + 5) = 99;  // NRP of the copy overwritten
  QFXS28(0, 4, 0, window, a.data(), nlc, e);
  EXPECT_EQ(e, -9);
  EXPECT_TRUE(anyContains(iwLines(), "     Memory containing MDI is overwritten."));
}

TEST_F(SolverStore, SchurBlocksIntoTheReducedStiffness) {
  setMparWord(2, mparWord::NRF, 7);
  setSlot(2, 102, 1);
  ASSERT_EQ(store(2, 6, 0, {0, 0, 0, 0, 0}), 0);
  EXPECT_EQ(nlc, 3);
  // The first block creates MPCD word 6 and sets word 4 to NRF. A diagonal block fills both
  // triangles of its part of the diagonal submatrix.
  ASSERT_EQ(store(0, 6, 1, {3, 3, -2, 2, 2}, {4, 1, 1, 5}), 0);
  const Int w6 = mpcdWordOf(2, mpcdWord::IPMDIK);
  ASSERT_GT(w6, 0);
  EXPECT_EQ(mpcdWordOf(2, mpcdWord::NRF), 7);
  // A block at row 5, column 1, 3 x 5 reaches the diagonal: reported and stored.
  std::vector<Real> b(15);
  for (Int k = 0; k < 15; ++k) b[k] = 10 + k;
  ASSERT_EQ(store(0, 6, 1, {5, 1, -3, 3, 5}, b), 0);
  EXPECT_TRUE(anyContains(iwLines(), "     Matrix block above diagonal. IRow     5 Less than ICol     1 + NCol     5"));
  // A diagonal block with more columns than rows: an error, nothing stored.
  EXPECT_EQ(store(0, 6, 1, {1, 1, -3, 3, 4}, std::vector<Real>(12, 99.0)), -3);
  ASSERT_EQ(store(0, 0, 0, {0, 0, 0, 0, 0}), 0);
  const auto k = readSupermatrix(w6);
  auto K = [&](Int r, Int c) { return k[(r - 1) + 7 * (c - 1)]; };
  EXPECT_EQ(K(3, 4), 1);
  EXPECT_EQ(K(4, 3), 1);
  EXPECT_EQ(K(4, 4), 5);
  for (Int j = 1; j <= 5; ++j)
    for (Int i = 1; i <= 3; ++i) {
      EXPECT_EQ(K(4 + i, j), b[(i - 1) + 3 * (j - 1)]) << i << "," << j;
      EXPECT_EQ(K(j, 4 + i), b[(i - 1) + 3 * (j - 1)]) << "mirror " << i << "," << j;
    }
  EXPECT_EQ(K(1, 1), 0) << "the refused block left nothing";
  // A second open writes into the existing matrix.
  ASSERT_EQ(store(2, 6, 0, {0, 0, 0, 0, 0}), 0);
  ASSERT_EQ(store(0, 6, 1, {1, 1, -1, 1, 1}, {8}), 0);
  EXPECT_EQ(mpcdWordOf(2, mpcdWord::IPMDIK), w6);
  ASSERT_EQ(store(0, 0, 0, {0, 0, 0, 0, 0}), 0);
  EXPECT_EQ(readSupermatrix(w6)[0], 8);
}

// Stored again over an existing Schur complement: submatrices a block covers whole are
// overwritten, those it covers in part keep the rest of their values.
TEST_F(SolverStore, SchurBlocksOverAnExistingMatrix) {
  setMparWord(2, mparWord::NRF, 7);
  setSlot(2, 102, 1);
  // Symmetric 7 x 7 matrices of distinct values: the first store, then the second over it.
  auto sym = [](Real base) {
    std::vector<Real> m(49);
    for (Int c = 1; c <= 7; ++c)
      for (Int r = 1; r <= 7; ++r) m[(r - 1) + 7 * (c - 1)] = base + Real(std::min(r, c) * 10 + std::max(r, c));
    return m;
  };
  const auto first = sym(100), second = sym(500);
  for (const auto* values : {&first, &second}) {
    ASSERT_EQ(store(2, 6, 0, {0, 0, 0, 0, 0}), 0);
    ASSERT_EQ(store(0, 6, 1, {1, 1, -7, 7, 7}, *values), 0);
    ASSERT_EQ(store(0, 0, 0, {0, 0, 0, 0, 0}), 0);
  }
  // A part of rows and columns 2-3 stored over the second, the work area holding nothing of it.
  ASSERT_EQ(store(2, 6, 0, {0, 0, 0, 0, 0}), 0);
  std::fill(workArrays.WORK.begin(), workArrays.WORK.end(), -999.0);
  ASSERT_EQ(store(0, 6, 1, {2, 2, -2, 2, 2}, {-1, -2, -2, -4}), 0);
  ASSERT_EQ(store(0, 0, 0, {0, 0, 0, 0, 0}), 0);
  const auto k = readSupermatrix(mpcdWordOf(2, mpcdWord::IPMDIK));
  for (Int c = 1; c <= 7; ++c)
    for (Int r = 1; r <= 7; ++r) {
      const bool part = r >= 2 && r <= 3 && c >= 2 && c <= 3;
      const Real expected = part ? -Real((r - 1) * (c - 1)) : second[(r - 1) + 7 * (c - 1)];
      EXPECT_EQ(k[(r - 1) + 7 * (c - 1)], expected) << r << "," << c;
    }
}

TEST_F(SolverStore, SolutionsAndEigenvalues) {
  setMparWord(2, mparWord::NIF, 4);
  setSlot(2, 102, 1);
  EXPECT_EQ(store(0, 9, 1, {1, 1, 4, 4, 3}), -8) << "nothing open";
  // Kind 9 after an open with kind 145 stores into slot 145, created with NIF rows and the
  // caller's NLC columns.
  nlc = 3;
  ASSERT_EQ(store(2, 145, 0, {0, 0, 0, 0, 0}), 0);
  ASSERT_EQ(store(0, 9, 1, {2, 1, 2, 2, 3}, {1, 2, 3, 4, 5, 6}), 0);
  const Int p145 = slotOf(2, 145);
  ASSERT_GT(p145, 0);
  Int rows = 0, cols = 0;
  const auto s145 = readSupermatrix(p145, rows, cols);
  EXPECT_EQ(rows, 4);
  EXPECT_EQ(cols, 3);
  EXPECT_EQ(s145, (std::vector<Real>{0, 1, 2, 0, 0, 3, 4, 0, 0, 5, 6, 0}));
  // Kind 8 reads a block of the solution IDSOL back.
  sehand.IDSOL = p145;
  std::vector<Real> back(4, 9.0);
  const Int blk[5] = {2, 2, 2, 2, 2};
  Int e = 9;
  QFXS68(0, 8, 1, blk, back.data(), nlc, e);
  ASSERT_EQ(e, 0);
  EXPECT_EQ(back, (std::vector<Real>{3, 4, 5, 6}));
  ASSERT_EQ(store(0, 0, 0, {0, 0, 0, 0, 0}), 0);
  // Eigenvalues: created of order LROW at the open; rows 1-10, then 11-20.
  ASSERT_EQ(store(2, 137, 0, {1, 1, 20, 0, 0}), 0);
  ASSERT_GT(slotOf(2, 137), 0);
  std::vector<Real> lam(20);
  for (Int r = 0; r < 20; ++r) lam[r] = r + 1.5;
  ASSERT_EQ(store(0, 137, 1, {1, 1, 20, 10, 1}, lam), 0);
  ASSERT_EQ(store(0, 137, 1, {11, 1, 20, 10, 1}, std::vector<Real>(lam.begin() + 10, lam.end())), 0);
  EXPECT_EQ(mparWordOf(2, mparWord::EIGENROW), 20);
  EXPECT_LT(store(0, 137, 1, {15, 1, 20, 10, 1}, lam), 0) << "rows beyond the order";
  ASSERT_EQ(store(0, 0, 0, {0, 0, 0, 0, 0}), 0);
  EXPECT_EQ(readSupermatrix(slotOf(2, 137)), lam);
}

}  // namespace
}  // namespace pelmox::testing
