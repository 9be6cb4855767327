// Retrack matrices: the child's solution allocated like its reduced matrix (SRAL70) and filled
// with its rows of the mother's solution (AMER70); the checks of the trans-element step
// (INVT44) and its product.
#include <gtest/gtest.h>

#include <vector>

#include "superelement/retrack_matrices.hpp"
#include "superelement_test_support.hpp"

namespace pelmox::testing {
namespace {

class RetrackMatrices : public ElementTypeFixture {
 protected:
  void SetUp() override {
    ElementTypeFixture::SetUp();
    safe.MAXSUB() = 3;
    safe.IPSW05() = 0;
    safe.IPSW07() = 0;
    safe.NMACD() = 16;
  }
};

TEST_F(RetrackMatrices, ChildTakesItsRowsOfTheMothersSolution) {
  // Mother: ten freedoms in five output groups of two, groups 1-3 internal (partitions 1-3,
  // 4-6), 4-5 retained (7-9, 10); subelement 1 connects groups 5 and 2 in that order.
  createElementType(1, 0, 0);
  setMpcdWord(1, mpcdWord::IPMDIK, writeSupermatrix(4, {1, 4, 5}, {}, spdMatrix(4, 2)));
  createElementType(2, 60, 1, 1);
  setControlArray(2, mplcdSlot::MSETN, {1});
  setControlArray(2, mplcdSlot::MPOGC, {1, 3});
  setControlArray(2, mplcdSlot::MOGC, {5, 2});
  setControlArray(2, mplcdSlot::MSFOG, {1, 3, 5, 7, 9, 11});
  prepareClasses(2, 0, 6, 4, 0, 2, 2, std::vector<Int>(10, 1), {1, 4, 7, 10, 11});
  const auto vi = randomMatrix(6, 3, 7), vr = randomMatrix(4, 3, 8);
  Int macdm[16] = {2, 0, 0, writeSupermatrix(5, {1, 4, 7}, {1, 3, 4}, vi),
                   writeSupermatrix(5, {1, 4, 5}, {1, 3, 4}, vr)};
  Int macd[16] = {1};
  Int ierr = 0;
  SRAL70(1, macdm, macd, 1, 1000, ierr);
  ASSERT_EQ(ierr, 0);
  ASSERT_GT(macd[4], 0);
  AMER70(1, macdm, macd, ierr);
  ASSERT_EQ(ierr, 0);
  Int rows = 0, cols = 0;
  const auto child = readSupermatrix(macd[4], rows, cols);
  ASSERT_EQ(rows, 4);
  ASSERT_EQ(cols, 3);
  // Rows of the child: freedoms 9, 10 (retained rows 3, 4) then 3, 4 (internal rows 3, 4).
  for (Int j = 0; j < 3; ++j) {
    EXPECT_EQ(child[0 + 4 * j], vr[2 + 4 * j]);
    EXPECT_EQ(child[1 + 4 * j], vr[3 + 4 * j]);
    EXPECT_EQ(child[2 + 4 * j], vi[2 + 6 * j]);
    EXPECT_EQ(child[3 + 4 * j], vi[3 + 6 * j]);
  }
  for (Int bad : {0, 2}) {
    AMER70(bad, macdm, macd, ierr);
    EXPECT_EQ(ierr, -1) << "subelement " << bad;
  }
  EXPECT_TRUE(anyEquals(iwLines(), "0    EXTRACTION OF SMALL RR* FOR SUBELEMENT NO.       2"));
}

TEST_F(RetrackMatrices, TransElementStepChecksItsMother) {
  createElementType(1, 5, 1, 1);
  createElementType(2, 0, 0);
  safe.lastElementNumber() = 2;
  const Int v = writeSupermatrix(5, {1, 3}, {1, 2}, {1.0, 2.0});
  Int macdm[16] = {1, 0, 0, 0, v}, macd[16] = {2, 0, 0, 0, v};
  Int ierr = 0;
  INVT44(macdm, macd, ierr);
  EXPECT_EQ(ierr, -3) << "the mother is no trans-element";
  EXPECT_TRUE(anyEquals(iwLines(), " *** ERROR RETURN FROM INVT44 ***"));
  macdm[4] = 0;
  INVT44(macdm, macd, ierr);
  EXPECT_EQ(ierr, -2);
}

TEST_F(RetrackMatrices, TransElementSolutionIsTTimesTheMothers) {
  // Mother 2 is a trans-element of parent 1 with T (2 x 2) in its MPLCD slot 5 (t = u = 0).
  createElementType(1, 5, 1, 1);
  createElementType(2, -5, 1, -1);
  safe.lastElementNumber() = 2;
  setSlot(2, 1, 1);
  const std::vector<Real> t = {2.0, 1.0, -1.0, 3.0};
  setSlot(2, 5, writeSupermatrix(5, {1, 3}, {1, 3}, t));
  const std::vector<Real> vm = {1.0, 2.0, -1.0, 0.5};
  Int macdm[16] = {2, 0, 0, 0, writeSupermatrix(5, {1, 3}, {1, 3}, vm)};
  Int macd[16] = {1, 0, 0, 0, writeSupermatrix(5, {1, 3}, {1, 3}, std::vector<Real>(4, 0.0))};
  Int ierr = 0;
  INVT44(macdm, macd, ierr);
  ASSERT_EQ(ierr, 0);
  // Hand product T·V.
  EXPECT_EQ(readSupermatrix(macd[4]), (std::vector<Real>{0.0, 7.0, -2.5, 0.5}));
}

}  // namespace
}  // namespace pelmox::testing
