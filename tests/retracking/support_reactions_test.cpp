// Reactions of a superelement: the product of a load matrix with the block of the
// load-combination matrix that belongs to a subelement (MMLJ78), against a dense product.
#include <gtest/gtest.h>

#include <vector>

#include "datahandling/allocation_accounts.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "retracking/load_combination_blocks.hpp"
#include "retracking/specified_freedom_lists.hpp"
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

TEST_F(SupportReactions, SpecifiedFreedomListsAreReordered) {
  struct Case {
    std::vector<Int> in, out;
    Int flag;
  } cases[] = {
      {{7, -3, 2, -1, 7, -1}, {2, -1, 7, -1, -3}, 0},
      {{4, -1, -2, -3, -4, -5, -6}, {4}, 0},
      {{5, 9, -2}, {5, 9, -2}, 0},
      {{9, -2, 9}, {9}, 0},
      {{-1, 3}, {}, -2},   // no node first
      {{3, 0}, {}, -2},    // a word 0
      {{3, -7}, {}, -2},   // a freedom beyond six
      {{3, 11}, {}, -2},   // a node beyond NIG
  };
  for (const auto& c : cases) {
    const Int n = static_cast<Int>(c.in.size());
    const Int at = IACD03(6, n);
    Int ip = at;
    NCDW01(6, ip, n, c.in.data());
    Int iprmig = 0, nigdi = 0, ierr = 0;
    RMIG80(6, at, n, 10, 3, iprmig, nigdi, ierr);
    ASSERT_EQ(ierr, c.flag) << "list starting " << c.in[0];
    if (ierr != 0) continue;
    std::vector<Int> got(static_cast<std::size_t>(nigdi));
    ip = iprmig;
    NCDR01(3, ip, nigdi, got.data());
    EXPECT_EQ(got, c.out) << "list starting " << c.in[0];
  }
}

TEST_F(SupportReactions, SpecifiedFreedomsFromTheBoundaryConditionGroups) {
  createElementType(3, 60, 1, 1);
  // Groups (length word, node, count, codes) on matrix-data file 2, described at array 57.
  auto store = [&](const std::vector<Real>& words) {
    Int file = 2;
    const Int address = IAMD03(file, static_cast<Int>(words.size()));
    Int ipt = address;
    MAWT02(file, ipt, static_cast<Int>(words.size()), words.data());
    std::vector<Int> slot57(110, 0);
    slot57[105] = file;
    slot57[106] = address;
    slot57[107] = static_cast<Int>(words.size());
    setControlArray(3, 57, slot57);
  };
  store({5, 4, 3, 1, 2, 0, 5, 12, 3, 1, 5, 2, 4, 7, 2, 0, 2, 4, 8, 2, 0, 4});
  Int ipmig = 0, nigd = 0, ierr = 0;
  MIGS80(3, 6, ipmig, nigd, ierr);
  EXPECT_EQ(ierr, 1) << "node 12 has an unknown code";
  ASSERT_EQ(nigd, 5);
  std::vector<Int> got(5);
  for (Int k = 0; k < 5; ++k) got[k] = getWord(6, ipmig + k);
  EXPECT_EQ(got, (std::vector<Int>{4, -1, -2, 7, -2}));
  EXPECT_TRUE(anyEquals(iwLines(), " *** ERROR *** UNKNOWN BOUNDARY CONDTION TYPE:      5 FOR NODE    12"));
  // A group shorter than its freedoms need.
  store({3, 9, 3, 1});
  MIGS80(3, 6, ipmig, nigd, ierr);
  EXPECT_EQ(ierr, -2);
}

}  // namespace
}  // namespace pelmox::testing
