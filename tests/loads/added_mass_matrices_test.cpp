// Tests of the added-mass matrices: the partition template, the compatibility check of A and
// B at the first element, the block-symmetric completion against a dense rearrangement, and
// the side rule's reversed normal. Expected values by hand (partition counts, the box's
// volume 6 with its sign).
#include <gtest/gtest.h>

#include <vector>

#include "added_mass_driver.hpp"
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

}  // namespace
}  // namespace pelmox::testing
