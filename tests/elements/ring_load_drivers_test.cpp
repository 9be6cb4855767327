// RingLoadDrivers: the load drivers of the ring elements on basic element 1 of
// ElementLoadFixture. A BELLAX side load of one load case becomes column 2 of the element's load
// matrix (closed form 2 pi q L (2 r1 + r2) / 6 and 2 pi q L (r1 + 2 r2) / 6 for q = 1 radial on
// the side from r 1 to 3) and enters the load sums with u_r as X at (r, z, 0); the scratch area
// on the work file is given back on success and on a refusal.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "elements/axisymmetric_control.hpp"
#include "elements/element_load_fixture.hpp"
#include "elements/ring_load_drivers.hpp"
#include "element_test_support.hpp"

namespace pelmox::testing {
namespace {

constexpr Real kPi = std::numbers::pi;

class RingLoadDrivers : public ElementLoadFixture {
 protected:
  void SetUp() override {
    ElementLoadFixture::SetUp();
    resetAxma();
    axma.NWAXSY = 10, axma.LD = 1, axma.IHARM = 1, axma.IZERO = 1;
    axma.NFF = axma.NFL = axma.NFS = 1;
    axma.NFH = 0;
  }
  void TearDown() override {
    resetAxma();
    ElementLoadFixture::TearDown();
  }
  // A BELLAX record of element 1: load case LC, side 1->2, harmonic 0 group q_r = 1 at both ends.
  static std::vector<Real> radialLoad(Int lc) {
    return {Real(lc), 0, 0, 0, 1, 0, 0, 4, 1, 1, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0};
  }
  // LDLQ80 on the AXLQ with the side 1->2 from (1, 5) to (3, 5); matrices on file 2.
  static Int run() {
    const Int nodes[4] = {1, 2, 3, 4};
    const Real R[4] = {1, 3, 3, 1}, Z[4] = {5, 5, 6, 6}, D[36] = {}, T[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    Int e = 9;
    LDLQ80(1, 1, 2, nodes, R, Z, D, T, e);
    return e;
  }
};

TEST_F(RingLoadDrivers, SideLoadFillsItsColumnAndTheLoadSums) {
  loads({{76, {radialLoad(2)}}});
  const Int before = nextAddress();
  ASSERT_EQ(run(), 0);
  EXPECT_EQ(nextAddress(), before) << "the work area is given back";
  const std::vector<Real> m = loadMatrix(1, 12);
  ASSERT_EQ(m.size(), 36u);
  const Real f1 = 2 * kPi * 2 * (2 * 1 + 3) / 6, f2 = 2 * kPi * 2 * (1 + 2 * 3) / 6;
  EXPECT_NEAR(f1, 10.471975511965978, 1e-12);
  EXPECT_NEAR(f2, 14.660765716752367, 1e-12);
  for (Int r = 0; r < 12; ++r) {
    const Real want = r == 0 ? f1 : r == 3 ? f2 : 0.0;
    EXPECT_NEAR(m[static_cast<std::size_t>(12 + r)], want, 1e-12 * 20) << "row " << r;
    EXPECT_EQ(m[static_cast<std::size_t>(r)], 0.0) << "case 1, row " << r;
  }
  // Sums of case 2: X-LOAD f1 + f2 at z = 5, so Z-RMOM = -5 (f1 + f2); nothing else.
  const std::vector<Real> s = sums(2);
  EXPECT_NEAR(s[0], f1 + f2, 1e-12 * 30);
  EXPECT_NEAR(s[8], -5 * (f1 + f2), 1e-12 * 150);
  for (int k : {1, 2, 3, 4, 5, 6, 7}) EXPECT_NEAR(s[static_cast<std::size_t>(k)], 0.0, 1e-12 * 30) << k;
}

TEST_F(RingLoadDrivers, LoadCaseAboveNlcIsRefusedAndTheAreaGivenBack) {
  loads({{76, {radialLoad(NLC + 1)}}});
  const Int before = nextAddress();
  EXPECT_EQ(run(), -3);
  EXPECT_EQ(nextAddress(), before);
  EXPECT_TRUE(loadMatrix(1, 12).empty());
  const auto lines = iwLines();
  // The record is printed by the fetch that refuses it, then each caller's error lines.
  for (const char* line : {"    MATRIX:     INPU   NUMBER:    76", " *** ERROR RETURN FROM FILI80",
                           "  *** ERROR RETURN FROM AXLQ33", "   *** ERROR RETURN FROM LDLQ80"})
    EXPECT_TRUE(anyContains(lines, line)) << line;
}

}  // namespace
}  // namespace pelmox::testing
