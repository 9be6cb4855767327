// ContactElementStiffness: the 16-node contact element's matrix for two flat 2 x 2 faces in the
// XY plane (node 1 the middle of the side y = 0, node 2 the corner (2, 0), round to the corner
// (0, 0) as node 8), the second face above the first: thicknesses 0.6 and 0.4 make a 0.4 gap a
// contact (gap 0.4 - 0.5) and a 1.0 gap a gap (1.0 - 0.5); the spring per area is ST1·ST2 times
// the mean of the first two half-side chords (1 here).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "element_test_support.hpp"
#include "elements/zorvu/contact_element_stiffness.hpp"

namespace pelmox {
namespace {

constexpr int kOrder = 48;

struct Faces {
  std::array<Real, 16> x{}, y{}, z{}, th{};
  explicit Faces(Real gap) {
    const Real xy[8][2] = {{1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}, {0, 1}, {0, 0}};
    for (int f = 0; f < 2; ++f)
      for (int k = 0; k < 8; ++k) {
        const std::size_t i = std::size_t(8 * f + k);
        x[i] = xy[k][0], y[i] = xy[k][1], z[i] = f * gap, th[i] = f == 0 ? 0.6 : 0.4;
      }
  }
};

std::vector<Real> stiffness(Faces& f, Int ngp, Int istick, Real st1, testing::UnitCapture& unit, Int& ierr) {
  std::vector<Real> ek(kOrder * kOrder, 7.0);
  CTCQ31(ek.data(), 3, ngp, istick, st1, 1.0, f.th.data(), f.x.data(), f.y.data(), f.z.data(),
         testing::UnitCapture::kUnit, 0, ierr);
  (void)unit;
  return ek;
}

TEST(ContactElementStiffness, TouchingFacesGetNormalSpringsOverTheirArea) {
  testing::UnitCapture unit;
  Faces f(0.4);
  Int ierr = 9;
  const auto ek = stiffness(f, 3, 1, 1.0e6, unit, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_TRUE(unit.contains("    Initial Contact -1.00000E-01 Element    3 Point 9"));
  EXPECT_FALSE(unit.contains("Initial Gap"));
  for (int k = 0; k < 8; ++k) EXPECT_DOUBLE_EQ(f.th[std::size_t(k)], 0.5) << "the pair means come back";
  Real normal = 0.0, tangential = 0.0;
  for (int c = 0; c < kOrder; ++c) {
    Real row = 0.0;
    for (int r = 0; r < kOrder; ++r) {
      const Real v = ek[std::size_t(r + kOrder * c)];
      EXPECT_EQ(v, ek[std::size_t(c + kOrder * r)]);
      // [K, -K; -K, K]
      if (r < 24 && c < 24) {
        EXPECT_EQ(ek[std::size_t(r + 24 + kOrder * c)], -v);
        EXPECT_EQ(ek[std::size_t(r + 24 + kOrder * (c + 24))], v);
        if (r % 3 == 2 && c % 3 == 2) normal += v;
        if (r % 3 != 2 || c % 3 != 2) tangential += std::fabs(v);
      }
      row += v;
    }
    EXPECT_NEAR(row, 0.0, 1e-6) << "equal motion of both faces is free, column " << c;
  }
  EXPECT_NEAR(normal, 1.0e6 * 4.0, 1e-6 * 4.0e6) << "ST1 times the area";
  EXPECT_NEAR(tangential, 0.0, 1e-9) << "no tangential springs without sticking";
  // Sticking adds the tangential springs, with the same total per direction.
  Faces g(0.4);
  const auto stick = stiffness(g, 3, 2, 1.0e6, unit, ierr);
  Real xx = 0.0;
  for (int r = 0; r < 24; r += 3)
    for (int c = 0; c < 24; c += 3) xx += stick[std::size_t(r + kOrder * c)];
  EXPECT_NEAR(xx, 4.0e6, 1e-6 * 4.0e6);
}

TEST(ContactElementStiffness, SeparatedFacesGiveNothingAndABadRuleIsRefused) {
  testing::UnitCapture unit;
  Faces f(1.0);
  Int ierr = 9;
  const auto ek = stiffness(f, 2, 2, 1.0e6, unit, ierr);
  ASSERT_EQ(ierr, 0);
  for (Real v : ek) EXPECT_EQ(v, 0.0);
  EXPECT_TRUE(unit.contains("    Initial Gap      5.00000E-01 Element    3 Point 4"));
  Faces h(0.4);
  const auto untouched = stiffness(h, 5, 1, 1.0e6, unit, ierr);
  EXPECT_EQ(ierr, -1);
  EXPECT_EQ(untouched[0], 7.0);
  EXPECT_TRUE(unit.contains(" *** ERROR RETURN FROM CTCQ31"));
}

}  // namespace
}  // namespace pelmox
