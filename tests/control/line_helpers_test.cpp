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
  // Integer words hold at most 2147483647 in magnitude; a value beyond that (or NaN) is
  // refused: the limit with its sign stands in for it (0 for NaN) and the first one is kept.
  struct Case {
    Real v;
    Int expected;
    bool refused;
  };
  constexpr Int kMax = kIntegerWordLimit;
  const Real nan = std::numeric_limits<Real>::quiet_NaN();
  const Real inf = std::numeric_limits<Real>::infinity();
  const Case cases[] = {
      {-0.0, 0, false},
      {-2.5, -3, false},
      {0.49999999999999994, 0, false},  // the largest double below one half
      {2147483646.5, 2147483647, false},
      {-2147483647.0, -2147483647, false},
      {2147483647.5, kMax, true},
      {1.0e15 + 0.5, kMax, true},
      {-4.0e17, -kMax, true},
      {9.3e18, kMax, true},
      {-9.3e18, -kMax, true},
      {1.0e300, kMax, true},
      {inf, kMax, true},
      {-inf, -kMax, true},
      {nan, 0, true},
  };
  for (const Case& c : cases) {
    resetIntegerWordFault();
    EXPECT_EQ(nearestInt(c.v), c.expected) << c.v;
    EXPECT_EQ(integerWordFault.count, c.refused ? 1 : 0) << c.v;
    if (c.refused && !std::isnan(c.v)) {
      EXPECT_EQ(integerWordFault.value, c.v) << c.v;
    }
  }
  // Counts formed from reals keep their whole part, under the same limit.
  const Case truncations[] = {
      {2.9, 2, false},
      {-2.9, -2, false},
      {2147483647.9, 2147483647, false},
      {2147483648.0, kMax, true},
      {-1.0e30, -kMax, true},
      {nan, 0, true},
  };
  for (const Case& c : truncations) {
    resetIntegerWordFault();
    EXPECT_EQ(truncatedInt(c.v), c.expected) << c.v;
    EXPECT_EQ(integerWordFault.count, c.refused ? 1 : 0) << c.v;
  }
  resetIntegerWordFault();
  // The first value refused is the one kept, however many follow it.
  nearestInt(3.0e9);
  nearestInt(-5.0e20);
  EXPECT_EQ(integerWordFault.count, 2);
  EXPECT_EQ(integerWordFault.value, 3.0e9);
  resetIntegerWordFault();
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

TEST(LineHelpers, IntegerFieldWrittenInPlaceIsTheFieldMadeAsAString) {
  // putIntField against intField (std::to_string right-justified, asterisks when too wide):
  // values that fill the field, overflow it by one, negatives, the extremes of Int, widths 1
  // to 12; the characters around the field stay untouched.
  const Int values[] = {0,       7,          -7,         999999,   1000000, 9999999, 10000000,
                        -999999, -1000000,   123456789, -12345678, std::numeric_limits<Int>::max(),
                        std::numeric_limits<Int>::min()};
  for (const int width : {1, 2, 6, 7, 8, 12})
    for (const Int v : values) {
      std::string line(width + 4, '#');
      putIntField(line.data() + 2, v, width);
      EXPECT_EQ(line, "##" + intField(v, width) + "##") << "value " << v << " width " << width;
    }
  std::string line = "abc";
  putIntField(line.data(), 5, 0);
  EXPECT_EQ(line, "abc");
}

}  // namespace
}  // namespace pelmox
