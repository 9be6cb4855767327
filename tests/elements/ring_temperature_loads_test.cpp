// RingTemperatureLoads: the initial-strain loads of the ring kernels. A free ring heated
// uniformly expands freely, so its thermal load equals K u_free (K the element stiffness of the
// same rule at harmonic 0, u_r = alpha T r, u_z = alpha T z) and the stress D (B u - eps0) is
// zero; an antisymmetric pass has no load from normal strains.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "common/ring_element_meshes.hpp"
#include "element_test_support.hpp"
#include "elements/axisymmetric_control.hpp"
#include "elements/zorvu/ring_matrices.hpp"
#include "elements/zorvu/ring_temperature_loads.hpp"

namespace pelmox::testing {
namespace {

constexpr Real kE = 2.1e11, kNu = 0.3, kAlphaT = 1.2e-5 * 100;

class RingTemperatureLoads : public ::testing::Test {
 protected:
  void SetUp() override { resetAxma(), axma.LD = 1, axma.NFH = 0; }
  void TearDown() override { resetAxma(); }
  const std::array<double, 36> D = ringElasticity(kE, kNu);
};

// A distorted element of NNOD nodes (mid-side nodes at the middles of their corners).
RingElement distorted(Int nnod) {
  if (nnod == 3) return {{2.0, 2.6, 1.9}, {0.1, 0.4, 1.2}};
  RingElement e{{2.7, 2.0, 1.9, 2.8}, {1.1, 1.3, 0.0, 0.2}};
  if (nnod == 8)
    for (int m = 0; m < 4; ++m) {
      e.R.push_back(0.5 * (e.R[m] + e.R[(m + 1) % 4]));
      e.Z.push_back(0.5 * (e.Z[m] + e.Z[(m + 1) % 4]));
    }
  return e;
}

Int kernel(Int nnod, Real* PTL, const RingElement& e, const Real* D, const std::vector<Real>& eps, Int nipa) {
  Int ierr = 9;
  if (nnod == 3) AXCS34(PTL, e.R.data(), e.Z.data(), D, eps.data(), nipa, 1, 1, 6, 0, ierr);
  if (nnod == 4) AXLQ34(PTL, e.R.data(), e.Z.data(), D, eps.data(), nipa, 1, 1, 6, 0, ierr);
  if (nnod == 8) AXQQ34(PTL, e.R.data(), e.Z.data(), D, eps.data(), nipa, 1, 1, 6, 0, ierr);
  return ierr;
}

std::vector<Real> uniformStrains(Int nnod, Real t) {
  std::vector<Real> eps(static_cast<std::size_t>(6 * nnod), 0.0);
  for (Int i = 0; i < nnod; ++i) eps[6 * i] = eps[6 * i + 1] = eps[6 * i + 2] = t;
  return eps;
}

TEST_F(RingTemperatureLoads, UniformTemperatureLoadIsTheStiffnessTimesFreeExpansion) {
  struct Case {
    Int nnod, nipa;
  };
  for (const Case c : {Case{4, 4}, Case{4, 9}, Case{8, 9}, Case{8, 4}, Case{3, 1}, Case{3, 4}}) {
    const RingElement e = distorted(c.nnod);
    const Int N = 3 * c.nnod;
    std::vector<Real> K(static_cast<std::size_t>(N * N)), PTL(static_cast<std::size_t>(N), -1.0);
    Int ierr = 0;
    if (c.nnod == 3) AXCS31(K.data(), 1, D.data(), e.R.data(), e.Z.data(), c.nipa, 6, 0, ierr);
    if (c.nnod == 4) AXLQ31(K.data(), 1, D.data(), e.R.data(), e.Z.data(), c.nipa, 6, 0, ierr);
    if (c.nnod == 8) AXQQ31(K.data(), 1, D.data(), e.R.data(), e.Z.data(), c.nipa, 6, 0, ierr);
    ASSERT_EQ(ierr, 0);
    ASSERT_EQ(kernel(c.nnod, PTL.data(), e, D.data(), uniformStrains(c.nnod, kAlphaT), c.nipa), 0);
    std::vector<Real> u(static_cast<std::size_t>(N), 0.0);
    for (Int i = 0; i < c.nnod; ++i) u[3 * i] = kAlphaT * e.R[i], u[3 * i + 1] = kAlphaT * e.Z[i];
    Real scale = 0;
    for (Real v : PTL) scale = std::max(scale, std::fabs(v));
    ASSERT_GT(scale, 0.0);
    for (Int k = 0; k < N; ++k) {
      Real ku = 0;
      for (Int j = 0; j < N; ++j) ku += K[k + N * j] * u[j];
      EXPECT_NEAR(PTL[k], ku, 1e-12 * scale) << c.nnod << " nodes, NIPA " << c.nipa << ", row " << k;
    }
  }
}

// LD 2: normal strains load nothing; a harmonic above 0: PTL untouched and no failure; AXQQ
// mid-side strains give way to their corners' means.
TEST_F(RingTemperatureLoads, AntisymmetricHigherHarmonicAndMidSides) {
  const RingElement e = distorted(8);
  std::vector<Real> PTL(24, -1.0);
  axma.LD = 2;
  ASSERT_EQ(kernel(8, PTL.data(), e, D.data(), uniformStrains(8, kAlphaT), 9), 0);
  for (Real v : PTL) EXPECT_EQ(v, 0.0);
  axma.LD = 1, axma.NFH = 3;
  std::fill(PTL.begin(), PTL.end(), -1.0);
  EXPECT_EQ(kernel(8, PTL.data(), e, D.data(), uniformStrains(8, kAlphaT), 9), 9);
  for (Real v : PTL) EXPECT_EQ(v, -1.0);
  axma.NFH = 0;
  std::vector<Real> corners = uniformStrains(8, 0.0), means = corners;
  const Real t[4] = {1e-3, 2e-3, 4e-3, 3e-3};
  for (int m = 0; m < 4; ++m) {
    for (int c = 0; c < 3; ++c) {
      corners[6 * m + c] = means[6 * m + c] = t[m];
      means[6 * (4 + m) + c] = 0.5 * (t[m] + t[(m + 1) % 4]);
    }
  }
  std::vector<Real> P1(24), P2(24);
  ASSERT_EQ(kernel(8, P1.data(), e, D.data(), corners, 9), 0);
  ASSERT_EQ(kernel(8, P2.data(), e, D.data(), means, 9), 0);
  for (int k = 0; k < 24; ++k) EXPECT_NEAR(P1[k], P2[k], 1e-12 * std::fabs(P2[0]) + 1e-6);
}

// A flat AXCS triangle and counts no rule holds are refused before anything divides.
TEST_F(RingTemperatureLoads, RefusedTrianglesAndCounts) {
  std::vector<Real> PTL(24, 0.0);
  const RingElement flat{{1, 2, 3}, {0, 0, 0}};
  EXPECT_EQ(kernel(3, PTL.data(), flat, D.data(), uniformStrains(3, 1e-3), 1), -1);
  EXPECT_EQ(kernel(3, PTL.data(), distorted(3), D.data(), uniformStrains(3, 1e-3), 2), -2);
  EXPECT_EQ(kernel(4, PTL.data(), distorted(4), D.data(), uniformStrains(4, 1e-3), 1), -2);
  EXPECT_EQ(kernel(8, PTL.data(), distorted(8), D.data(), uniformStrains(8, 1e-3), 5), -2);
}

}  // namespace
}  // namespace pelmox::testing
