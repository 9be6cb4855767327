// The element state that the stress routines keep from element to element: clear() brings a
// used one back to the words of a value-initialised one (every bit, -0.0 and NaN included),
// its matrices emptied but keeping their room.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "retracking/stress_frame.hpp"

namespace pelmox {
namespace {

template <class A>
bool sameBits(const A& a, const A& b) {
  return std::memcmp(a.data(), b.data(), sizeof(typename A::value_type) * a.size()) == 0;
}

TEST(StressFrameElementClear, UsedElementBackToFreshWords) {
  const StressFrameElement fresh{};
  StressFrameElement e;
  // Values whose bits a clear that compares or skips would leave: -0.0, NaN, all bits set.
  const Real patterns[] = {-0.0, std::numeric_limits<Real>::quiet_NaN(), 1.5, -3.25e300};
  for (int round = 0; round < 2; ++round) {
    e.ipmplc = 7, e.nnod = 8, e.ndoft = 24;
    for (std::size_t k = 0; k < e.node.size(); ++k) {
      e.node[k] = -1 - static_cast<Int>(k);
      e.X[k] = patterns[k % 4], e.Y[k] = patterns[(k + 1) % 4], e.Z[k] = patterns[(k + 2) % 4];
    }
    for (std::size_t k = 0; k < e.iblo.size(); ++k) e.iblo[k] = ~static_cast<Int>(k);
    for (FrameMatrix* m : {&e.V, &e.eps, &e.sig}) {
      m->present = true;
      m->mdi.assign(40, 3), m->ma.assign(12, 5);
    }
    e.clear();
    EXPECT_EQ(e.ipmplc, 0) << "round " << round;
    EXPECT_EQ(e.nnod, 0) << "round " << round;
    EXPECT_EQ(e.ndoft, 0) << "round " << round;
    EXPECT_TRUE(sameBits(e.node, fresh.node)) << "round " << round;
    EXPECT_TRUE(sameBits(e.iblo, fresh.iblo)) << "round " << round;
    EXPECT_TRUE(sameBits(e.X, fresh.X)) << "round " << round;
    EXPECT_TRUE(sameBits(e.Y, fresh.Y)) << "round " << round;
    EXPECT_TRUE(sameBits(e.Z, fresh.Z)) << "round " << round;
    for (const FrameMatrix* m : {&e.V, &e.eps, &e.sig}) {
      EXPECT_FALSE(m->present) << "round " << round;
      EXPECT_TRUE(m->mdi.empty() && m->ma.empty()) << "round " << round;
      EXPECT_GE(m->mdi.capacity(), 40u) << "round " << round;
      EXPECT_GE(m->ma.capacity(), 12u) << "round " << round;
    }
  }
  // The last word of each array is cleared too (an odd tail or an off-by-one pair loop).
  EXPECT_EQ(std::signbit(e.X.back()), false);
  EXPECT_EQ(e.iblo.back(), 0);
}

}  // namespace
}  // namespace pelmox
