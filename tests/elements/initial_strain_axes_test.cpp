// SolidTemperatureLoads, the axes step TVIN86: an isotropic expansion is the same in every
// axes; a strain turned to other axes agrees with the tensor rotation A e A' done on 3 x 3
// matrices; turning by T and back by T' gives the strain back.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "elements/initial_strain_axes.hpp"

namespace pelmox {
namespace {

using Mat3 = std::array<double, 9>;  // column-major

// A rotation: about z by 30 degrees, then about x by 50 degrees (column-major).
Mat3 rotation() {
  const double a = M_PI / 6, b = 5 * M_PI / 18;
  const Mat3 rz{std::cos(a), std::sin(a), 0, -std::sin(a), std::cos(a), 0, 0, 0, 1};
  const Mat3 rx{1, 0, 0, 0, std::cos(b), std::sin(b), 0, -std::sin(b), std::cos(b)};
  Mat3 r{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k) r[j * 3 + i] += rx[k * 3 + i] * rz[j * 3 + k];
  return r;
}

TEST(SolidTemperatureLoads, StrainAxesTransform) {
  const Mat3 T = rotation();
  Mat3 Tt{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) Tt[j * 3 + i] = T[i * 3 + j];
  // Two vectors: an isotropic expansion and a general strain (engineering shears 12, 23, 13).
  double s[12] = {1e-3, 1e-3, 1e-3, 0, 0, 0, 2e-3, -1e-3, 5e-4, 3e-4, -7e-4, 4e-4};
  const double given[12] = {1e-3, 1e-3, 1e-3, 0, 0, 0, 2e-3, -1e-3, 5e-4, 3e-4, -7e-4, 4e-4};
  Int e = 9;
  TVIN86(s, 2, T.data(), 6, 0, e);
  ASSERT_EQ(e, 0);
  for (int k = 0; k < 6; ++k) EXPECT_NEAR(s[k], given[k], 1e-18) << "isotropic word " << k + 1;
  // Independent truth: the tensor e (shears halved) turned as A e A', A = T'.
  const double* g = given + 6;
  const double t[9] = {g[0], g[3] / 2, g[5] / 2, g[3] / 2, g[1], g[4] / 2, g[5] / 2, g[4] / 2, g[2]};
  double r[9] = {};
  auto A = [&](int i, int j) { return T[i * 3 + j]; };  // A(i, j) = T(j, i)
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k)
        for (int l = 0; l < 3; ++l) r[j * 3 + i] += A(i, k) * t[l * 3 + k] * A(j, l);
  const double want[6] = {r[0], r[4], r[8], 2 * r[3], 2 * r[7], 2 * r[6]};
  for (int k = 0; k < 6; ++k) EXPECT_NEAR(s[6 + k], want[k], 1e-17) << "turned word " << k + 1;
  TVIN86(s, 2, Tt.data(), 6, 0, e);
  ASSERT_EQ(e, 0);
  for (int k = 0; k < 12; ++k) EXPECT_NEAR(s[k], given[k], 1e-17) << "back word " << k + 1;
  // No vectors: nothing changes, no failure.
  TVIN86(s, 0, T.data(), 6, 0, e);
  EXPECT_EQ(e, 0);
}

}  // namespace
}  // namespace pelmox
