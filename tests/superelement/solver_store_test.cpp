// What the solver hands back to the host: windows of the host's matrices by identifier
// (QFXS28 with GETP22/PUTP22) and the reduced matrices stored block by block (QFXS68).
#include <gtest/gtest.h>

#include <vector>

#include "datahandling/work_arrays.hpp"
#include "matrix/supermatrix_control.hpp"
#include "matrix/supermatrix_file_space.hpp"
#include "superelement/partition_access.hpp"
#include "superelement_test_support.hpp"

namespace pelmox::testing {
namespace {

class SolverStore : public ElementTypeFixture {
 protected:
  void SetUp() override {
    ElementTypeFixture::SetUp();
    safe.MAXSUB() = 2;
    safe.NIWORK() = 3000;
    safe.NWORK() = 3000;
    resetPartitionAccess();
    createElementType(1, 0, 0);
    createElementType(2, 7, 1, 1);
    setMpcdWord(2, mpcdWord::NLOAD, 3);
  }
  void TearDown() override {
    resetPartitionAccess();
    ElementTypeFixture::TearDown();
  }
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

}  // namespace
}  // namespace pelmox::testing
