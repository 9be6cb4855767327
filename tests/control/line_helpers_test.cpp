// Tests of the nearest integer of a real value (halves away from zero): halves, values beyond
// the whole numbers converted in line and the bounds beyond the integer range.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "control/line_helpers.hpp"

namespace pelmox {
namespace {

TEST(LineHelpers, NearestIntOfARealValue) {
  struct Case {
    Real v;
    Int expected;
  };
  constexpr Int kMax = std::numeric_limits<Int>::max(), kMin = std::numeric_limits<Int>::min();
  const Real nan = std::numeric_limits<Real>::quiet_NaN();
  const Real inf = std::numeric_limits<Real>::infinity();
  const Case cases[] = {
      {-0.0, 0},
      {-2.5, -3},
      {0.49999999999999994, 0},          // the largest double below one half
      {1.0e15 + 0.5, 1000000000000001},  // past the whole numbers converted in line
      {-4.0e17, -400000000000000000},
      {9.3e18, kMax},
      {-9.3e18, kMin},
      {inf, kMax},
      {-inf, kMin},
      {nan, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(nearestInt(c.v), c.expected) << c.v;
}

// Independent truth: the C library's llround, on whole numbers and on values in between.
TEST(LineHelpers, NearestIntAgreesWithLlround) {
  std::mt19937_64 rng(11);
  std::uniform_real_distribution<Real> u(-2.0e6, 2.0e6);
  for (int i = 0; i < 20000; ++i) {
    const Real v = u(rng);
    for (const Real x : {v, std::trunc(v), std::trunc(v) + 0.5}) EXPECT_EQ(nearestInt(x), std::llround(x)) << x;
  }
}

}  // namespace
}  // namespace pelmox
