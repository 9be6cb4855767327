// Reactions of a superelement: the product of a load matrix with the block of the
// load-combination matrix that belongs to a subelement (MMLJ78), against a dense product.
#include <gtest/gtest.h>

#include <vector>

#include "datahandling/control_data.hpp"
#include "retracking/load_combination_blocks.hpp"
#include "superelement/superelement_test_support.hpp"

namespace pelmox::testing {
namespace {

class SupportReactions : public ElementTypeFixture {
 protected:
  void SetUp() override {
    ElementTypeFixture::SetUp();
    safe.MAXSUB() = 4;
    safe.IPSW07() = 0;
  }
};

TEST_F(SupportReactions, LoadTimesTheSubelementsBlockOfTheCombination) {
  // L: four load cases in blocks of two, three result cases; P: three rows, two load cases.
  const auto l = randomMatrix(4, 3, 51), p2 = randomMatrix(3, 2, 52), p4 = randomMatrix(3, 4, 53);
  const Int ipl = writeSupermatrix(5, {1, 3, 5}, {1, 4}, l);
  const Int a2 = writeSupermatrix(5, {1, 4}, {1, 3}, p2);
  const Int a4 = writeSupermatrix(5, {1, 4}, {1, 3, 5}, p4);
  const Int t29 = IACD03(29, 2), t30 = IACD03(30, 2);
  putWord(29, t29, 2);
  putWord(29, t29 + 1, 1);
  putWord(30, t30, 2);
  putWord(30, t30 + 1, 1);
  // (ILT, ISE) and the block of L they take less one; -1 marks the whole of L.
  struct Case {
    Int ilt, ise, first;
  } cases[] = {{0, 2, 1}, {1, 1, 1}, {3, 1, 0}, {-3, 2, 0}, {2, 9, -1}, {-1, 1, -1}};
  for (const auto& c : cases) {
    const bool whole = c.first < 0;
    const int nl = whole ? 4 : 2;
    const Int a = whole ? a4 : a2;
    const auto& p = whole ? p4 : p2;
    std::vector<Real> lj;
    for (int j = 0; j < 3; ++j)
      for (int r = 0; r < nl; ++r) lj.push_back(l[(whole ? r : 2 * c.first + r) + 4 * j]);
    const Int cm = writeSupermatrix(5, {1, 4}, {1, 4}, std::vector<Real>(9, 0.0));
    const Int before = IACD03(41, 0);
    Int imdilj = 0, ierr = 0;
    MMLJ78(41, a, ipl, c.ilt, c.ise, 41, cm, t29, t30, 1, 0, imdilj, ierr);
    ASSERT_EQ(ierr, 0) << "ILT " << c.ilt;
    EXPECT_LT(relDiff(readSupermatrix(cm), product(p, lj, 3, nl, 3)), 1e-14) << "ILT " << c.ilt;
    if (whole)
      EXPECT_EQ(imdilj, ipl);
    else
      EXPECT_EQ(IACD03(41, 0), before) << "the block's control data are given back";
  }
  Int imdilj = 0, ierr = 0;
  MMLJ78(41, a2, ipl, 0, 1, 41, a2, t29, t30, 2, 0, imdilj, ierr);
  EXPECT_EQ(ierr, -3);
  MMLJ78(41, a2, ipl, 1, 1, 41, a2, 0, t30, 1, 0, imdilj, ierr);
  EXPECT_EQ(ierr, -3);
  EXPECT_TRUE(anyEquals(iwLines(), " *** ERROR RETURN FROM MMLJ78"));
}

}  // namespace
}  // namespace pelmox::testing
