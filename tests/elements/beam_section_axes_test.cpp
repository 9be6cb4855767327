// Tests of the principal section axes (USYM80: principal moments against the hand-calculated
// Mohr circle, the moved guiding point against the rotated axes, the warnings and errors) and
// of the beam local axes (BLAX80).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "element_test_support.hpp"
#include "elements/beam_section_axes.hpp"
#include "elements/zorvu/beam_axes.hpp"

namespace pelmox::testing {
namespace {

// A beam record along global x (guiding point on +z) with Iz, Iy, Iyz and shear factors.
std::vector<double> record(double iz, double iy, double iyz, double fy = 1.2, double fz = 1.2) {
  std::vector<double> ec(35, 0.0);
  ec[0] = 7;
  ec[3] = 2.0;
  ec[10] = 1.0;
  ec[16] = 0.01;
  ec[17] = iz;
  ec[18] = iy;
  ec[20] = fy;
  ec[21] = fz;
  ec[22] = 0.3;  // section pair (y, z)
  ec[23] = 0.0;
  ec[32] = iyz;
  ec[33] = 5;
  ec[34] = 6;
  return ec;
}

TEST_F(BeamKernel, PrincipalSectionAxes) {
  auto ec = record(2, 2, 1);
  Int ierr = 9;
  USYM80(ec.data(), 35, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_NEAR(ec[17], 3.0, 1e-14);
  EXPECT_NEAR(ec[18], 1.0, 1e-14);
  EXPECT_EQ(ec[33], 0.0);
  EXPECT_EQ(ec[34], 0.0);
  // Equal shear areas stay; the section pair turns by 45 degrees; the new element axes are the
  // old y and z turned by theta about x.
  EXPECT_NEAR(ec[20], 1.2, 1e-12);
  EXPECT_NEAR(ec[21], 1.2, 1e-12);
  const double c = std::sqrt(0.5);
  EXPECT_NEAR(ec[22], 0.3 * c, 1e-14);
  EXPECT_NEAR(ec[23], -0.3 * c, 1e-14);
  const double X[3] = {ec[2], ec[3], ec[4]}, Y[3] = {ec[5], ec[6], ec[7]}, Z[3] = {ec[8], ec[9], ec[10]};
  double T[9];
  BAXS30(T, X, Y, Z);
  EXPECT_NEAR(T[4], c, 1e-14);   // new y = (0, c, s)
  EXPECT_NEAR(T[7], c, 1e-14);
  EXPECT_NEAR(T[5], -c, 1e-14);  // new z = (0, -s, c)
  EXPECT_NEAR(T[8], c, 1e-14);
  // A general section: the principal moments are the Mohr-circle extremes.
  auto g = record(3, 1, 0.5);
  USYM80(g.data(), 35, ierr);
  const double mid = 2.0, rad = std::sqrt(1.0 + 0.25);
  EXPECT_NEAR(g[17], mid + rad, 1e-14);
  EXPECT_NEAR(g[18], mid - rad, 1e-14);
}

TEST_F(BeamKernel, UnsymmetricSectionWarningsAndErrors) {
  auto neg = record(1, 1, 2);
  Int ierr = 0;
  USYM80(neg.data(), 35, ierr);
  EXPECT_EQ(ierr, 1);
  EXPECT_TRUE(anyContains(iwLines(), "NEGATIVE INERTIA MOMENTS COMPUTED"));
  auto same = record(1, 2, 2);
  USYM80(same.data(), 35, ierr);
  EXPECT_EQ(ierr, -3);
  auto zero = record(0, 2, 1);
  USYM80(zero.data(), 35, ierr);
  EXPECT_EQ(ierr, -4);
  EXPECT_EQ(warningCounters.WARNCT[4], 1);
  EXPECT_TRUE(anyContains(iwLines(), "*** ERROR RETURN FROM USYM80"));
  // One shear area missing: warning 4, taken as 100,000 times the area before turning.
  auto shear = record(2, 2, 1, 1.2, 0.0);
  USYM80(shear.data(), 35, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(warningCounters.WARNCT[3], 1);
}

TEST_F(BeamKernel, BeamLocalAxes) {
  double R[9];
  Int ierr = 9;
  const double X[3] = {0, 2, 0}, Y[3] = {0, 0, 0}, Z[3] = {0, 0, 5};
  BLAX80(R, X, Y, Z, ierr);
  EXPECT_EQ(ierr, 0);
  const double I[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  for (int k = 0; k < 9; ++k) EXPECT_NEAR(R[k], I[k], 1e-15);
  const double Xon[3] = {0, 2, 7}, Zon[3] = {0, 0, 0};
  BLAX80(R, Xon, Y, Zon, ierr);
  EXPECT_EQ(ierr, -1);
  // The test is in length units: a reference point 5e-5 off the axis is refused.
  const double Zclose[3] = {0, 0, 5e-5};
  BLAX80(R, X, Y, Zclose, ierr);
  EXPECT_EQ(ierr, -1);
}

}  // namespace
}  // namespace pelmox::testing
