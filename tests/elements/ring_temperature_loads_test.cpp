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
#include "elements/element_load_fixture.hpp"
#include "elements/membrane_material.hpp"
#include "elements/ring_element_temperatures.hpp"
#include "elements/zorvu/ring_matrices.hpp"
#include "elements/zorvu/ring_temperature_loads.hpp"

namespace pelmox::testing {
namespace {

constexpr Real kE = 2.1e11, kNu = 0.3, kAlphaT = 1.2e-5 * 100;

class RingTemperatureLoads : public ElementLoadFixture {
 protected:
  void SetUp() override {
    ElementLoadFixture::SetUp();
    resetAxma(), axma.LD = 1, axma.NFH = 0;
  }
  void TearDown() override {
    resetAxma();
    ElementLoadFixture::TearDown();
  }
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

// ISLQ80 on element 1: a uniform BEISTE of load case 2 gives alpha T (1, 1, 1, 0, 0, 0) at every
// node in the initial-strain column and the kernel's force in the load column; a second record
// of the same case adds; a reference that is no GELINT record with word 2 equal to 1 is refused.
TEST_F(RingTemperatureLoads, RecordsFillTheStrainAndLoadColumnsOfTheirCase) {
  matdat.word(2) = -1.0;
  matdat.word(9) = matdat.word(10) = matdat.word(11) = 1.2e-5;
  const RingElement e = distorted(4);
  auto beiste = [](Int lc, Real t, Int ref) { return std::vector<Real>{Real(lc), 1, 0, 1, 1, 0, Real(ref), t}; };
  loads({{63, {beiste(2, 60, 0), beiste(2, 40, 0)}}});
  Int file = 1;
  const Int ipel = IAMD03(file, (12 + 24) * NLC), ipeps = ipel + 12 * NLC;
  Int ip = ipel;
  MDAC02(1, ip, 36 * NLC, 0.0);
  const Real T[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  Int ierr = 9;
  ISLQ80(1, 1, kIplcop, kIpload, e.R.data(), e.Z.data(), D.data(), T, 1, ipel, ipeps, ierr);
  ASSERT_EQ(ierr, 0);
  std::vector<Real> strains(24), forces(12), want(12);
  ip = ipeps + 24;
  MARD02(1, ip, 24, strains.data());
  ip = ipel + 12;
  MARD02(1, ip, 12, forces.data());
  for (int k = 0; k < 24; ++k) EXPECT_NEAR(strains[k], k % 6 < 3 ? kAlphaT : 0.0, 1e-18) << k;
  ASSERT_EQ(kernel(4, want.data(), e, D.data(), uniformStrains(4, kAlphaT), 4), 0);
  for (int k = 0; k < 12; ++k) EXPECT_NEAR(forces[k], want[k], 1e-12 * std::fabs(want[0])) << k;
  propertyIndex.add({3, 5, 53, {5, 2, 2}});
  loads({{63, {beiste(1, 60, 5)}}});
  ISLQ80(1, 1, kIplcop, kIpload, e.R.data(), e.Z.data(), D.data(), T, 1, ipel, ipeps, ierr);
  EXPECT_EQ(ierr, -4);
  EXPECT_TRUE(anyContains(iwLines(), " *** ERROR RETURN FROM ISLQ80"));
}

}  // namespace
}  // namespace pelmox::testing
