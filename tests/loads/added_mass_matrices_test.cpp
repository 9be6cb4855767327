// Tests of the added-mass matrices: the partition template, the compatibility check of A and
// B at the first element, the block-symmetric completion against a dense rearrangement, and
// the side rule's reversed normal, the wetted nodes and their packing matrices. Expected
// values by hand (partition counts, the box's volume 6 with its sign, the wetted nodes).
#include <gtest/gtest.h>

#include <vector>

#include "added_mass_driver.hpp"
#include "control/line_helpers.hpp"
#include "datahandling/control_data.hpp"

namespace pelmox::testing {
namespace {

class AddedMassMatrices : public AddedMassDriver {};

TEST_F(AddedMassMatrices, TemplateCutsEveryCaseIntoMaxsubPartitions) {
  // 100 rows, MAXSUB 42, 2 cases: 42, 42, 16 per case, rows numbered on through the cases.
  safe.MAXSUB() = 42;
  Int ip = 0, nrpsym = 0, ierr = 0;
  HMAL80(100, 2, 41, ip, nrpsym, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(nrpsym, 3);
  EXPECT_EQ(words(41, ip, 14),
            (std::vector<Int>{0, 0, 2, 42, 0, 6, -1, 1, 43, 85, 101, 143, 185, 201}));
  // An exact multiple leaves no remainder partition.
  HMAL80(84, 1, 41, ip, nrpsym, ierr);
  EXPECT_EQ(nrpsym, 2);
  EXPECT_EQ(words(41, ip, 10), (std::vector<Int>{0, 0, 2, 42, 0, 2, -1, 1, 43, 85}));
}

TEST_F(AddedMassMatrices, AAndBOfDifferentPartitioningAreRefused) {
  // At the first element A and B must be alike: B cut otherwise gives -8 and both records.
  layOut(boxMesh(1, 1, 1, 1, false, {0, 0, -5}), HydmCard{0, 1});
  const Int nig = 8;
  Int t1 = 0, nrp = 0, f = 0;
  HMAL80(nig, 1, 41, t1, nrp, f);
  const Int ia = newMatrix(t1, t1);
  const Int ib = MCDE03(5, nig, nig, 3, 3, 41, 42);
  Int file = 3;
  ALSM03(41, ib, file);
  const Int ixy[2] = {0, 0};
  const Real rxy[2] = {0, 0};
  HMQU80(1, 1, 41, ia, ib, ixy, rxy, f);
  EXPECT_EQ(f, -8);
  const auto lines = iwLines();
  EXPECT_TRUE(anyEquals(lines, "     MDI OF A AND B MATRICES ARE NOT AS EXPECTED"));
  EXPECT_TRUE(anyContains(lines, "MDIA"));
  EXPECT_TRUE(anyContains(lines, "MDIB"));
  EXPECT_TRUE(anyEquals(lines, " *** ERROR RETURN FROM HMQU80"));
  EXPECT_TRUE(anyContains(lines, "ERROR OCCURRED FOR ELEMENT WITH EXTERNAL NO. =    1001"));
}

TEST_F(AddedMassMatrices, SymmetryPlaneMakesABlockSymmetric) {
  // Half a box (x >= 0) with the plane x = 0: after HTRA80 A and B are [[A1, A2], [A2, A1]];
  // the first block column is what the element loop filled.
  safe.MAXSUB() = 5;  // several partitions per case
  layOut(subMesh(boxMesh(2, 2, 1, 2, false, {-1, -1, -5}),
                 [](const Point& p) { return p[0] >= -1e-12; }),
         HydmCard{0, 1, 1, 0.0});
  const AddedMassResult r = run();
  ASSERT_EQ(r.flag, 0);
  const Int n = r.nig;
  Real worst = 0, largest = 0;
  for (Int i = 0; i < n; ++i) {
    for (Int j = 0; j < n; ++j) {
      for (const Dense* m : {&r.A, &r.B}) {
        const Real d = (*m)(n + i, n + j) - (*m)(i, j);
        worst = std::max({worst, std::abs(d), std::abs((*m)(i, n + j) - (*m)(n + i, j))});
        largest = std::max(largest, std::abs((*m)(n + i, j)));
      }
    }
  }
  EXPECT_EQ(worst, 0.0);
  EXPECT_GT(largest, 0.01);  // the image block is not empty
}

TEST_F(AddedMassMatrices, NonPositiveSideValueReversesTheNormal) {
  // IASIDE 0 takes every element's nodes in reverse order: the normals point out of the box
  // and the volumes turn negative; the area stays.
  layOut(boxMesh(2, 3, 1, 1, false, {0, 0, -50}), HydmCard{0, 1}, 0);
  ASSERT_EQ(run().flag, 0);
  const auto lines = printed();
  EXPECT_TRUE(anyEquals(lines, "        Wetted surface area             =    2.2000E+01"));
  EXPECT_TRUE(anyEquals(lines, "        Volume below water level, by Lx =   -6.0000E+00"));
  EXPECT_TRUE(anyEquals(lines, "                                  by Ly =   -6.0000E+00"));
}

TEST_F(AddedMassMatrices, PackingKeepsTheWettedNodesOnly) {
  // One panel, nodes at z 0, -0.0005, -0.002 and -1 under WLEV 0 (draught 1): a node is wet
  // below -tolerance·draught, the tolerance 0 (or near it) acting as 0.001.
  const PanelMesh mesh{{{0, 0, 0}, {1, 0, -0.0005}, {1, 1, -0.002}, {0, 1, -1}}, {{1, 2, 3, 4}}};
  struct Case {
    Real tolerance;
    Int nsym;
    std::vector<Int> wet;
  };
  for (const Case& c : {Case{0.0, 1, {3, 4}}, Case{1e-11, 1, {3, 4}}, Case{0.01, 1, {4}},
                        Case{0.0001, 2, {2, 3, 4}}}) {
    SCOPED_TRACE(c.tolerance);
    TearDown();
    SetUp();
    HydmCard card{0, 1};
    card.tolerance = c.tolerance;
    layOut(mesh, card);
    Real depth = 0;
    Int ierr = 0;
    HDEP80(1, depth, ierr);
    ASSERT_EQ(ierr, 0);
    EXPECT_EQ(depth, 1.0);
    Int ipa = 0, ipb = 0, nigw = 0;
    HPAK80(1, c.nsym, ipa, ipb, nigw, ierr);
    ASSERT_EQ(ierr, 0);
    const Int nw = static_cast<Int>(c.wet.size());
    ASSERT_EQ(nigw, nw);
    // A 1 for the w-th wetted node n of case m at ((m-1)·4 + n, (m-1)·NIGW + w), the
    // freedoms alike; nothing else.
    const Dense pa = dense(ipa, 4 * c.nsym, nw * c.nsym), pb = dense(ipb, 12 * c.nsym, 3 * nw * c.nsym);
    Dense ea{4 * c.nsym, nw * c.nsym, std::vector<Real>(pa.v.size())};
    Dense eb{12 * c.nsym, 3 * nw * c.nsym, std::vector<Real>(pb.v.size())};
    for (Int m = 0; m < c.nsym; ++m) {
      for (Int w = 0; w < nw; ++w) {
        const Int n = c.wet[static_cast<std::size_t>(w)];
        ea(m * 4 + n - 1, m * nw + w) = 1;
        for (Int d = 0; d < 3; ++d) eb(m * 12 + 3 * (n - 1) + d, m * 3 * nw + 3 * w + d) = 1;
      }
    }
    EXPECT_EQ(pa.v, ea.v);
    EXPECT_EQ(pb.v, eb.v);
  }
}

TEST_F(AddedMassMatrices, PackingTraceShowsTheNodePackingMatrixAboveFour) {
  // Trace level 3: entry, parameters and exit; level 5 adds the node packing matrix with its
  // blocks (two wet nodes of four: one block holding the two ones).
  const PanelMesh mesh{{{0, 0, 0}, {1, 0, 0}, {1, 1, -1}, {0, 1, -1}}, {{1, 2, 3, 4}}};
  struct Case {
    Int ipsw;
    bool matrix;
  };
  for (const Case& c : {Case{2, false}, Case{3, false}, Case{5, true}}) {
    SCOPED_TRACE(c.ipsw);
    TearDown();
    SetUp();
    layOut(mesh, HydmCard{0, 1});
    safe.IPSW08() = c.ipsw;
    Int ipa = 0, ipb = 0, nigw = 0, ierr = 0;
    HPAK80(1, 1, ipa, ipb, nigw, ierr);
    safe.IPSW08() = -1;
    ASSERT_EQ(ierr, 0);
    ASSERT_EQ(nigw, 2);
    const auto iw = iwLines();
    const bool traced = c.ipsw > 2;
    EXPECT_EQ(anyEquals(iw, " ENTERING HPAK80"), traced);
    EXPECT_EQ(anyEquals(iw, "     IELT =       1   NSYM =  1"), traced);
    EXPECT_EQ(anyEquals(iw, "     IPA =" + intField(ipa, 8) + "   IPB =" + intField(ipb, 8) + "   NIGW =       2   IERR =    0"), traced);
    EXPECT_EQ(anyEquals(iw, " LEAVING HPAK80"), traced);
    EXPECT_EQ(anyContains(iw, "IDENTIFICATION OF THE SUBMATRIX"), c.matrix);
  }
}

TEST_F(AddedMassMatrices, HullWithoutWettedNodeIsRefused) {
  // Every node above the water level: no packing matrix of no column, -3 and its line.
  layOut(boxMesh(1, 1, 1, 1, false, {0, 0, 1}), HydmCard{0, 1});
  Int ipa = 0, ipb = 0, nigw = 0, ierr = 0;
  HPAK80(1, 1, ipa, ipb, nigw, ierr);
  EXPECT_EQ(ierr, -3);
  EXPECT_EQ(ipa, 0);
  EXPECT_TRUE(anyEquals(iwLines(), "     NO NODE OF THE SUPERELEMENT IS BELOW THE WATER LEVEL"));
  EXPECT_TRUE(anyEquals(iwLines(), " *** ERROR RETURN FROM HPAK80"));
}

TEST_F(AddedMassMatrices, ElementOfOtherNodeCountIsRefused) {
  // A five-node element is neither panel: a negative flag and the element's external number.
  const PanelMesh mesh{{{0, 0, -1}, {1, 0, -1}, {1, 1, -1}, {0, 1, -1}, {0.5, 2, -1}},
                       {{1, 2, 3, 4, 5}}};
  layOut(mesh, HydmCard{0, 1});
  Int t1 = 0, nrp = 0, f = 0;
  HMAL80(5, 1, 41, t1, nrp, f);
  const Int ia = newMatrix(t1, t1), ib = newMatrix(t1, t1);
  const Int ixy[2] = {0, 0};
  const Real rxy[2] = {0, 0};
  HMQU80(1, 1, 41, ia, ib, ixy, rxy, f);
  EXPECT_LT(f, 0);
  EXPECT_TRUE(anyEquals(iwLines(), " *** ERROR RETURN FROM HMQU80"));
  EXPECT_TRUE(anyEquals(iwLines(), "     ERROR OCCURRED FOR ELEMENT WITH EXTERNAL NO. =    1001"));
}

}  // namespace
}  // namespace pelmox::testing
