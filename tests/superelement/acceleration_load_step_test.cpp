// The acceleration-load step: point masses times gravity become the external loads Q (compared
// with the masses times the field by hand) and enter the load sums; a superelement above level
// 1 without point masses is refused.
#include <span>
#include <vector>

#include "loads/load_sums.hpp"
#include "loads/loads_fixture.hpp"
#include "matrix/supermatrix_file_space.hpp"
#include "matrix/supermatrix_transfers.hpp"
#include "superelement/acceleration_load_step.hpp"

namespace pelmox::testing {
namespace {

class AccelerationLoadStep : public LoadsTest {
 public:
  // Two 3-freedom nodes at (0,0,0) and (2,0,0), one load case of gravity (0,0,-9.81), a zero
  // element type count table, and point masses MASSES (none when empty).
  void build(Int LEVEL, const std::vector<Real>& masses) {
    ASSERT_EQ(readCommands("Z\n"), 0);
    makeSuperelement({3, 3}, 1, 1, {}, 1, LEVEL);
    const Int codes[6] = {1, 2, 3, 1, 2, 3};
    const Int p55 = IACD03(55, 6);
    Int ip = p55;
    NCDW01(55, ip, 6, codes);
    setSlot(55, p55);
    const Int p53 = IACD03(53, 60);
    ip = p53;
    CDAC01(53, ip, 60, 0);
    setSlot(53, p53);
    addCoordinates({{0, 0, 0}, {2, 0, 0}});
    addGroup(61, {{1, 0, 0, 0, 0, 0, -9.81, 0}});
    const Int ipmgla = IACD03(67, 45);
    ip = ipmgla;
    CDAC01(67, ip, 45, 0);
    setSlot(67, ipmgla);
    Int ierr = 0;
    ALSU80(IELT, ierr);
    ASSERT_EQ(ierr, 0);
    if (masses.empty()) return;
    const Int maxsub = safe.MAXSUB();
    const Int mp = MCDE03(kDiagonalVector, 6, 6, maxsub, maxsub, 41, 42);
    Int file = ICDR00(58, 6);
    ALSZ03(41, mp, file);
    std::vector<Real> v = masses, wsub(static_cast<std::size_t>(maxsub * maxsub));
    TRAM82(v.data(), 41, mp, 1, 1, 6, 1, wsub, 1, ierr);
    ASSERT_GE(ierr, 0);
    setSlot(127, mp);
  }
};

TEST_F(AccelerationLoadStep, PointMassesTimesGravityBecomeTheLoads) {
  const std::vector<Real> m = {100, 100, 100, 5, 5, 5};
  build(1, m);
  Int ierr = 9;
  ACLO80(IELT, 1, ierr);
  ASSERT_EQ(ierr, 0);
  ASSERT_GT(slot(103), 0);
  Int nrow = 0, ncol = 0;
  const std::vector<Real> Q = dense(slot(103), nrow, ncol);
  ASSERT_EQ(nrow, 6);
  ASSERT_EQ(ncol, 1);
  // diag(m)·g by hand.
  const std::vector<Real> want = {0, 0, -981, 0, 0, -49.05};
  for (int k = 0; k < 6; ++k) EXPECT_NEAR(Q[k], want[k], 1e-12) << k;
  // Sums: Z-LOAD -1030.05, Y-RMOM = -(x·Fz) = -2·(-49.05).
  const std::vector<Real> s = sums(1);
  EXPECT_NEAR(s[2], -1030.05, 1e-9);
  EXPECT_NEAR(s[7], 98.1, 1e-9);
  EXPECT_EQ(slot(222), 0);
  EXPECT_TRUE(contains(maintenanceLines(), " TIME CONSUMED IN MULT21 FOR IELT=       1"));
}

TEST_F(AccelerationLoadStep, AboveLevelOneWithoutPointMassesIsRefused) {
  build(2, {});
  Int ierr = 9;
  ACLO80(IELT, 2, ierr);
  EXPECT_EQ(ierr, -5);
  EXPECT_TRUE(contains(maintenanceLines(), " *** ERROR RETURN FROM ACLO80"));
  // Level 1 without mass of its own and without point masses: nothing to do.
  build(1, {});
  ACLO80(IELT, 1, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(slot(103), 0);
}

}  // namespace
}  // namespace pelmox::testing
