// Acceleration loads formed in the reduction: the gravity and rigid-body matrix against the
// field by hand (two gravity records of one case add; a complex rigid-body record fills both
// columns), the MIAQ table of nodal accelerations (negated, complex in two vectors), and the
// acceleration load sums of a force at a point (hand calculation of x × F), and the assembled
// mass of an axisymmetric element whose nodes run against the superelement's order.
#include <span>
#include <vector>

#include "elements/allocate_stiffness.hpp"
#include "loads/load_sums.hpp"
#include "loads/loads_fixture.hpp"
#include "loads/reduction_acceleration_loads.hpp"
#include "matrix/supermatrix_file_space.hpp"
#include "matrix/supermatrix_transfers.hpp"

namespace pelmox::testing {
namespace {

class ReductionAccelerationLoads : public LoadsTest {
 public:
  // Nodes with FREEDOMS freedoms (codes 1.. in order) at the points XYZ; NLT columns, IHLC cases.
  void layout(const std::vector<Int>& freedoms, const std::vector<std::array<Real, 3>>& xyz,
              Int NLT, Int IHLC, const std::vector<Int>& imag = {}) {
    ASSERT_EQ(readCommands("Z\n"), 0);
    makeSuperelement(freedoms, NLT, IHLC, imag, 1, 1);
    std::vector<Int> codes;
    for (Int f : freedoms)
      for (Int c = 1; c <= f; ++c) codes.push_back(c);
    const Int p55 = IACD03(55, static_cast<Int>(codes.size()));
    Int ip = p55;
    NCDW01(55, ip, static_cast<Int>(codes.size()), codes.data());
    setSlot(55, p55);
    addCoordinates(xyz);
    const Int ipmgla = IACD03(67, 45);
    ip = ipmgla;
    CDAC01(67, ip, 45, 0);
    setSlot(67, ipmgla);
  }
};

TEST_F(ReductionAccelerationLoads, GravityAndRigidBodyFieldAtEveryFreedom) {
  // Node 1 at the origin (6 freedoms), node 2 at (1,0,0) (3 freedoms); case 2 complex (column 3).
  layout({6, 3}, {{0, 0, 0}, {1, 0, 0}}, 3, 2, {0, 3});
  addGroup(61, {{1, 0, 0, 0, 0, 0, -9.81, 0}, {1, 0, 0, 0, 1, 0, 0, 0}});
  // w = (0,0,1) about the origin, imaginary a = (0,2,0).
  addGroup(grp::BRIGAC, {{2, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 2, 0, 0, 0, 0}});
  Int IPACC = 0, IALACC = 0, IPLACC = 0, ierr = 9;
  GRIG80(IELT, IPACC, IALACC, IPLACC, ierr);
  ASSERT_EQ(ierr, 0);
  ASSERT_GT(IPACC, 0);
  EXPECT_EQ(IALACC, 3);
  EXPECT_EQ(IPLACC, 1);
  Int nrow = 0, ncol = 0;
  const std::vector<Real> R = dense(IPACC, nrow, ncol);
  ASSERT_EQ(nrow, 9);
  ASSERT_EQ(ncol, 3);
  // By hand: gravity (1,0,-9.81) on translations; -(w × r, w) at node 2 = -(0,1,0); imaginary
  // -(0,2,0) everywhere.
  const std::vector<Real> want = {1, 0, -9.81, 0, 0, 0, 1, 0, -9.81,
                                  0, 0, 0, 0, 0, -1, 0, -1, 0,
                                  0, -2, 0, 0, 0, 0, 0, -2, 0};
  for (std::size_t k = 0; k < want.size(); ++k) EXPECT_NEAR(R[k], want[k], 1e-15) << k;
  for (Int L = 1; L <= 3; ++L) EXPECT_EQ(ICDR00(3, L), 1) << "flag of column " << L;
  // A gravity record of a case above IHLC is refused.
  addGroup(61, {{3, 0, 0, 0, 0, 0, -9.81, 0}});
  GRIG80(IELT, IPACC, IALACC, IPLACC, ierr);
  EXPECT_EQ(ierr, -3);
}

TEST_F(ReductionAccelerationLoads, NodalAccelerationsBecomeNegatedVectors) {
  layout({6, 6}, {{0, 0, 0}, {1, 0, 0}}, 2, 1, {2});
  // Node 2: complex, NDOF 2, real (1, 2), imaginary (3, 4).
  addGroup(67, {{1, 0, 1, 0, 2, 2, 1, 2, 3, 4}});
  safe.lastElementNumber() = IELT;
  Int IAMIAQ = 0, IPMIAQ = 0, NWNACC = 0, ierr = 9;
  CACC80(IELT, IAMIAQ, IPMIAQ, NWNACC, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(IAMIAQ, 6);
  EXPECT_GT(ICDR00(12, E + 221), 0) << "the Q-matrix of the nodal accelerations is recorded (kind 3)";
  const Int file34 = ICDR00(58, 34);
  EXPECT_EQ(ICDR00(6, IPMIAQ), 3);
  ASSERT_EQ(ICDR00(6, IPMIAQ + 1), 2) << "two vectors";
  EXPECT_EQ(ICDR00(6, IPMIAQ + 2), file34);
  const Real wantV[2][2] = {{-1, -2}, {-3, -4}};
  for (Int k = 0; k < 2; ++k) {
    EXPECT_EQ(ICDR00(6, IPMIAQ + 3 + 3 * k), k + 1) << "the second under its imaginary case";
    EXPECT_EQ(ICDR00(6, IPMIAQ + 4 + 3 * k), 2);
    std::vector<Real> v(6);
    Int at = ICDR00(6, IPMIAQ + 5 + 3 * k);
    MARD02(file34, at, 6, v.data());
    EXPECT_EQ(v, (std::vector<Real>{wantV[k][0], wantV[k][1], 0, 0, 0, 0}));
  }
  // A node outside the superelement is refused before use.
  addGroup(67, {{1, 0, 0, 0, 3, 1, 1}});
  CACC80(IELT, IAMIAQ, IPMIAQ, NWNACC, ierr);
  EXPECT_EQ(ierr, -3);
}

TEST_F(ReductionAccelerationLoads, SumsOfAForceAtAPoint) {
  // (0,0,10) at (1,2,3): forces (0,0,10), no given moments, x × F = (20,-10,0).
  layout({6}, {{1, 2, 3}}, 1, 1);
  Int ierr = 9;
  ALSU80(IELT, ierr);
  ASSERT_EQ(ierr, 0);
  const Int maxsub = safe.MAXSUB();
  const Int q = MCDE03(kRectangular, 6, 1, maxsub, maxsub, 41, 42);
  Int file = ICDR00(58, 10);
  ALSZ03(41, q, file);
  std::vector<Real> col = {0, 0, 10, 0, 0, 0}, wsub(static_cast<std::size_t>(maxsub * maxsub));
  TRAM82(col.data(), 41, q, 1, 1, 6, 1, wsub, 1, ierr);
  ASSERT_GE(ierr, 0);
  Int ip = 1;
  SCDW00(3, ip, 1);
  Int IPLACC = 1;
  ASUM80(IELT, q, 6, 0, 3, IPLACC, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(sums(1), (std::vector<Real>{0, 0, 10, 0, 0, 0, 20, -10, 0}));
  // A GCOORD record of another node stops the sums.
  addGroup(grp::GCOORD, {{2, 1, 2, 3}});
  ASUM80(IELT, q, 6, 0, 3, IPLACC, ierr);
  EXPECT_EQ(ierr, -3);
}


TEST_F(ReductionAccelerationLoads, AxisymmetricMassesAreAssembledAtTheirNodes) {
  // One ring element (type 41) joining nodes 2 and 1 (in that order) of 3 freedoms each, its
  // symmetric 6x6 mass stored; the assembled consistent mass is that matrix with the node
  // blocks swapped (the element's first node is the superelement's second).
  layout({3, 3}, {{0, 0, 0}, {1, 0, 0}}, 1, 1);
  std::vector<Real> m(36);
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 6; ++j) m[i + 6 * j] = (i == j ? 10.0 + i : 0.0) + 1.0 / (1 + i + j);
  std::vector<Int> iwa(200);
  std::vector<Real> wa(500);
  const std::vector<Int> zero(14, 0);
  Int ip = 15;
  NCDW01(11, ip, 14, zero.data());
  Int ierr = 0;
  ALLM83(2, ICDR00(58, 8), 6, m.data(), iwa.data(), wa.data(), ierr);
  ASSERT_EQ(ierr, 0);
  set(11, 14 + 9, ICDR00(11, 14 + 8));
  const Int typeWord = IACD03(12, 1);
  set(12, typeWord, 41);
  set(11, 14 + 13, typeWord);
  const Int list = IACD03(14, 1), p16 = IACD03(16, 2), p17 = IACD03(17, 2);
  set(14, list, 2);
  set(16, p16, 1);
  set(16, p16 + 1, 3);
  set(17, p17, 2);
  set(17, p17 + 1, 1);
  setSlot(14, list);
  setSlot(16, p16);
  setSlot(17, p17);
  // LCTR word 2 = 1: a consistent mass.
  const Int lctr = IACD03(62, 4), kctr = IACD03(60, 2);
  set(62, lctr + 1, 1);
  set(60, kctr, 62);
  set(60, kctr + 1, lctr);
  setSlot(60, kctr);
  Int IPFM = 0;
  PMEM80(IELT, IPFM, ierr);
  ASSERT_EQ(ierr, 0);
  Int nrow = 0, ncol = 0;
  const std::vector<Real> got = dense(IPFM, nrow, ncol);
  ASSERT_EQ(nrow, 6);
  ASSERT_EQ(ncol, 6);
  auto swapped = [](int i) { return i < 3 ? i + 3 : i - 3; };
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 6; ++j)
      EXPECT_NEAR(got[i + 6 * j], m[swapped(i) + 6 * swapped(j)], 1e-14) << i << "," << j;
  // A lumped mass (LCTR word 2 = 0) cannot take a symmetric element matrix.
  set(62, lctr + 1, 0);
  PMEM80(IELT, IPFM, ierr);
  EXPECT_EQ(ierr, -4);
}

}  // namespace
}  // namespace pelmox::testing
