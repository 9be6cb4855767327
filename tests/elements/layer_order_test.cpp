// LayerGeometry: the order of the layers of a layered curved shell along the normal (SORT80,
// SLAY80), and the mid-surfaces of sandwich layers stacked by their shares (ECCS30). Truth: the
// ranks by hand, ties broken by index; the offsets by hand.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "element_test_support.hpp"
#include "elements/layer_eccentricities.hpp"
#include "elements/layer_order.hpp"

namespace pelmox::testing {
namespace {

TEST_F(LayerGeometry, SortRanksPositionsAndBreaksTiesByIndex) {
  struct Case {
    std::vector<Real> v;
    std::vector<Int> ranks;
    Int flag;
  };
  const Case cases[] = {
      {{0, 0, 1}, {1, 2, 3}, 1},
      {{1, 0, 0}, {3, 1, 2}, 1},
      {{3, 1, 2}, {3, 1, 2}, 0},
      {{-0.5}, {1}, 0},
      {{2, 2, 2, 1}, {2, 3, 4, 1}, 1},
  };
  for (const Case& c : cases) {
    std::vector<Int> rank(c.v.size(), -9);
    Int ierr = 9;
    SORT80(Int(c.v.size()), c.v.data(), rank.data(), ierr);
    EXPECT_EQ(rank, c.ranks) << "case " << c.v[0];
    EXPECT_EQ(ierr, c.flag) << "case " << c.v[0];
  }
}

// Eight nodes whose normal is (0, 0.6, 0.8); descriptors with their eccentricity kind (word 9)
// and address (word 10) in ARR.
struct Stack {
  std::array<Real, 72> xlambi{};
  std::vector<Int> iarr;
  std::vector<Real> arr = std::vector<Real>(40, 0.0);
  Stack() {
    for (int n = 0; n < 8; ++n) xlambi[n + 8 * 5] = 0.6, xlambi[n + 8 * 8] = 0.8;
  }
  void layer(Int tag, Int kind, Int address) {
    const std::vector<Int> d = {tag, -1, 0, 0, 1, 2, 1, 3, kind, address};
    iarr.insert(iarr.end(), d.begin(), d.end());
  }
};

TEST_F(LayerGeometry, LayersSortedAlongTheNormalAtNodeOne) {
  // Layer 1 without eccentricity, layer 2 a GECC value of -2, layer 3 a vector (0, 1, 1)
  // (0.6 + 0.8 = 1.4 along the normal), layer 4 a GECC value of 0.5.
  Stack s;
  s.arr[9] = -2.0;
  s.arr[19] = 0, s.arr[20] = 1, s.arr[21] = 1;
  s.arr[29] = 0.5;
  s.layer(1, 0, 1);
  s.layer(2, -1, 10);
  s.layer(3, 3, 20);
  s.layer(4, -1, 30);
  std::vector<Real> varr(4);
  std::vector<Int> sorted(40, 0), rank(4);
  Int ierr = 9;
  SLAY80(8, 4, s.iarr.data(), s.arr.data(), s.xlambi.data(), varr.data(), sorted.data(), rank.data(), ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(varr[0], 0.0);
  EXPECT_EQ(varr[1], -2.0);
  EXPECT_NEAR(varr[2], 1.4, 1e-15);
  EXPECT_EQ(rank, (std::vector<Int>{2, 1, 4, 3}));
  const Int tags[4] = {2, 1, 4, 3};
  for (int k = 0; k < 4; ++k) EXPECT_EQ(sorted[static_cast<std::size_t>(10 * k)], tags[k]);
}

TEST_F(LayerGeometry, CoincidingLayersWarnAndBadKindsFail) {
  struct Case {
    const char* what;
    Int kind2;
    Int flag;
    const char* line;
  };
  const Case cases[] = {
      {"two layers without eccentricity", 0, 1, " *** WARNING *** Coinciding layers found."},
      {"a kind below -1", -2, -3, " *** ERROR RETURN FROM SLAY80"},
      {"a kind of 5", 5, -4, " *** ERROR RETURN FROM SLAY80"},
  };
  for (const Case& c : cases) {
    Stack s;
    s.layer(1, 0, 1);
    s.layer(2, c.kind2, 10);
    std::vector<Real> varr(2);
    std::vector<Int> sorted(20, 0), rank(2);
    Int ierr = 9;
    SLAY80(8, 2, s.iarr.data(), s.arr.data(), s.xlambi.data(), varr.data(), sorted.data(), rank.data(), ierr);
    EXPECT_EQ(ierr, c.flag) << c.what;
    EXPECT_TRUE(anyContains(iwLines(), c.line)) << c.what;
    if (c.flag == 1) {
      EXPECT_TRUE(anyContains(printLines(), "     Stresses, forces and temperature load will be wrong."));
    }
  }
}

// Three sandwich layers of 20, 30 and 50 % of a shell 10 thick stacked from its bottom face
// (-5): their mid-surfaces lie at -5 + 1 = -4, -5 + 2 + 1.5 = -1.5 and -5 + 5 + 2.5 = 2.5 along
// the normal (here Z at every node), their thicknesses 2, 3 and 5, the running share 20, 50, 100.
TEST_F(LayerGeometry, SandwichLayersStackedFromTheBottomFace) {
  const Real xg[8] = {-1, 0, 1, 1, 1, 0, -1, -1}, yg[8] = {-1, -1, -1, 0, 1, 1, 1, 0}, zg[8] = {};
  const Real th[8] = {10, 10, 10, 10, 10, 10, 10, 10};
  std::array<Real, 72> xlambi{};
  for (int k = 0; k < 8; ++k) xlambi[static_cast<std::size_t>(k + 8 * 2 + 24 * 2)] = 1.0;  // XLAMBI(k, 3, 3)
  struct Case {
    Int ilay;
    Real share, offset, thickness, running;
  };
  const Case cases[] = {{1, 20, -4.0, 2.0, 20}, {2, 30, -1.5, 3.0, 50}, {3, 50, 2.5, 5.0, 100}};
  Real sum = -7.0;  // whatever it holds, layer 1 starts the sum
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ilay);
    Real ecc[24], xi[8], yi[8], zi[8], thi[8];
    Int ierr = 9;
    ECCS30(xg, yg, zg, th, 8, c.ilay, xlambi.data(), c.share, sum, ecc, xi, yi, zi, thi, 1, kIwUnit, 0, ierr);
    ASSERT_EQ(ierr, 0);
    EXPECT_NEAR(sum, c.running, 1e-12);
    for (int k = 0; k < 8; ++k) {
      EXPECT_NEAR(ecc[k + 16], c.offset, 1e-12) << k;
      EXPECT_NEAR(ecc[k], 0.0, 1e-12) << k;
      EXPECT_NEAR(ecc[k + 8], 0.0, 1e-12) << k;
      EXPECT_NEAR(zi[k], c.offset, 1e-12) << k;
      EXPECT_EQ(xi[k], xg[k]);
      EXPECT_EQ(yi[k], yg[k]);
      EXPECT_NEAR(thi[k], c.thickness, 1e-12) << k;
    }
  }
}

}  // namespace
}  // namespace pelmox::testing
