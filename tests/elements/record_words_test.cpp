// Tests of the nearest integer of a real record word: whole numbers, halves (away from zero),
// the largest value still converted and the values that give 0.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "elements/control_words.hpp"

namespace pelmox {
namespace {

TEST(RecordWords, NearestIntegerOfARecordWord) {
  struct Case {
    Real v;
    Int expected;
  };
  const Real nan = std::numeric_limits<Real>::quiet_NaN();
  const Real inf = std::numeric_limits<Real>::infinity();
  const Case cases[] = {
      {7.0, 7},
      {-3.0, -3},
      {-0.0, 0},
      {2.5, 3},
      {-2.5, -3},
      {0.49999999999999994, 0},  // the largest double below one half
      {-0.49999999999999994, 0},
      {17.999999999, 18},
      {-6.4, -6},
      {2147483647.0, 2147483647},  // the largest integer word
      {-2147483647.4, -2147483647},
      {2147483647.5, 0},           // beyond it: refused
      {1.0e15, 0},
      {1.0e15 + 2.0, 0},
      {-1.0e16, 0},
      {nan, 0},
      {inf, 0},
      {-inf, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(elements::nearestInteger(c.v), c.expected) << c.v;
}

}  // namespace
}  // namespace pelmox
