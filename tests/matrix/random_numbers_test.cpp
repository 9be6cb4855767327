// Tests of the run's random numbers: the fixed start of the sequence, split calls continuing
// it, strides, the generator's own modes and the range of the values.
#include "matrix/random_numbers.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace pelmox {
namespace {

class ColumnVectorsRandom : public ::testing::Test {
 protected:
  void SetUp() override { resetRandomGenerator(); }
  void TearDown() override { resetRandomGenerator(); }
};

TEST_F(ColumnVectorsRandom, SequenceFromTheFixedSeed) {
  std::vector<Real> v(3);
  RANDV(3, v.data(), 1);
  EXPECT_EQ(v[0], 0.27053046226501465);
  EXPECT_EQ(v[1], -0.37374162673950195);
  EXPECT_EQ(v[2], -0.07972121238708496);
  resetRandomGenerator();
  std::vector<Real> five(5), split(5);
  RANDV(5, five.data(), 1);
  resetRandomGenerator();
  RANDV(0, split.data(), 1);  // uses nothing, not even the seed
  RANDV(2, split.data(), 1);
  RANDV(3, split.data() + 2, 1);
  EXPECT_EQ(split, five);
  resetRandomGenerator();
  std::vector<Real> strided(9, 7.0);
  RANDV(3, strided.data(), 4);
  EXPECT_EQ(strided[0], five[0]);
  EXPECT_EQ(strided[4], five[1]);
  EXPECT_EQ(strided[8], five[2]);
  EXPECT_EQ(strided[1], 7.0);
}

TEST_F(ColumnVectorsRandom, GeneratorModesAndRange) {
  Real4 seed = 3.13f, step = 0.0f, current = -1.0f;
  EXPECT_EQ(RANDG(seed), 545260.0f / 4194304.0f);
  const Real4 first = RANDG(step);
  EXPECT_EQ(RANDG(current), first);
  // X := (3146757 X + 1731) mod 2^22 from X = 545260.
  EXPECT_EQ(first, Real4((3146757LL * 545260 + 1731) % 4194304) / 4194304.0f);
  for (int k = 0; k < 2000; ++k) {
    const Real4 r = RANDG(step);
    ASSERT_GE(r, 0.0f);
    ASSERT_LE(r, 1.0f - 1.0f / 4194304.0f);
    ASSERT_EQ(std::fmod(double(r) * 4194304.0, 1.0), 0.0);
  }
}

}  // namespace
}  // namespace pelmox
