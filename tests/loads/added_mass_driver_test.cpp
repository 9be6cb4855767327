// Whole added-mass computations through the test-side driver: the closed box's printed area
// and volumes (closed forms 22 and 6), the heave added mass of a deep sphere against potential
// flow's (2/3)·pi·rho·r^3 and of a floating hemisphere against (1/3)·pi·rho·r^3, and a half
// model with a symmetry plane against the whole.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "added_mass_driver.hpp"
#include "control/line_helpers.hpp"

namespace pelmox::testing {
namespace {

constexpr Real kPi = std::numbers::pi;

TEST_F(AddedMassDriver, ClosedBoxPrintsItsAreaAndVolumes) {
  // Box 2 x 3 x 1 of quadrilaterals (and of triangles), top far below the water level.
  for (bool triangles : {false, true}) {
    SCOPED_TRACE(triangles ? "triangles" : "quadrilaterals");
    TearDown();
    SetUp();
    layOut(boxMesh(2, 3, 1, 2, triangles, {0, 0, -50}), HydmCard{0, 1025});
    const AddedMassResult r = run();
    ASSERT_EQ(r.flag, 0);
    const auto lines = printed();
    EXPECT_TRUE(anyEquals(lines, "                               Special superelement for "
                                 "hydrodynamic added mass"));
    EXPECT_TRUE(anyEquals(lines, "        Wetted surface area             =    2.2000E+01"));
    EXPECT_TRUE(anyEquals(lines, "        Volume below water level, by Lx =    6.0000E+00"));
    EXPECT_TRUE(anyEquals(lines, "                                  by Ly =    6.0000E+00"));
    EXPECT_TRUE(anyEquals(iwLines(), "        Wetted surface area             =    2.2000E+01"));
  }
}

TEST_F(AddedMassDriver, DeepSphereHeave) {
  // 384 quadrilaterals, radius 1, centre 30 below the surface: (2/3)·pi·rho within 3 %, and
  // alike in every direction.
  const Real rho = 1025;
  layOut(cubeSphereMesh(1, 8, false, {0, 0, -30}), HydmCard{0, rho});
  const AddedMassResult r = run();
  ASSERT_EQ(r.flag, 0);
  const Real expected = 2.0 / 3 * kPi * rho;
  EXPECT_NEAR(r.globalMass[2], expected, 0.03 * expected);
  EXPECT_NEAR(r.globalMass[0], expected, 0.03 * expected);
  EXPECT_NEAR(r.globalMass[1], expected, 0.03 * expected);
}

TEST_F(AddedMassDriver, FloatingHemisphereHeave) {
  // The lower half of the sphere, centre on the water surface: the waterline nodes are dry;
  // heave (1/3)·pi·rho within 5 %.
  const Real rho = 1025;
  layOut(subMesh(cubeSphereMesh(1, 8, false), [](const Point& p) { return p[2] <= 1e-12; }),
         HydmCard{0, rho});
  const AddedMassResult r = run();
  ASSERT_EQ(r.flag, 0);
  EXPECT_LT(r.nigw, r.nig);
  const Real expected = 1.0 / 3 * kPi * rho;
  EXPECT_NEAR(r.globalMass[2], expected, 0.05 * expected);
}

TEST_F(AddedMassDriver, HalfModelWithSymmetryPlaneGivesTheFullModelsMass) {
  // The half x >= 0 of a deep sphere with the plane x = 0 symmetric against the half and its
  // mirror image as one model: twice the half model's heave and sway masses are the full
  // model's. Nodes on the plane belong to both halves.
  const PanelMesh half = subMesh(cubeSphereMesh(1, 4, false, {0, 0, -30}),
                                 [](const Point& p) { return p[0] >= -1e-12; });
  layOut(mirroredInX(half), HydmCard{0, 1025});
  const AddedMassResult full = run();
  ASSERT_EQ(full.flag, 0);
  // One case: the global masses printed without the case table and the symmetry line.
  const Real mz = full.globalMass[2];
  EXPECT_TRUE(anyEquals(printed(), "                                     MZ =" +
                                       realField("(1P,E14.4)", mz)));
  EXPECT_FALSE(anyEquals(iwLines(), "        MASS, SUMMED FROM BIG MASS MATRIX:"));
  EXPECT_FALSE(anyEquals(printed(), "        Symmetric"));
  TearDown();
  SetUp();
  HydmCard card{0, 1025};
  card.xFlag = 1;
  layOut(half, card);
  const AddedMassResult r = run();
  ASSERT_EQ(r.flag, 0);
  ASSERT_EQ(r.ncase, 2);
  EXPECT_LT(r.nig, full.nig);
  EXPECT_TRUE(anyEquals(printed(), "                                     MZ =" +
                                       realField("(1P,E14.4)", r.globalMass[2])));
  EXPECT_TRUE(anyEquals(printed(), "        Symmetric"));  // trailing blank not kept
  EXPECT_TRUE(anyEquals(iwLines(), "        MASS, SUMMED FROM BIG MASS MATRIX:"));
  for (int d : {1, 2}) {
    SCOPED_TRACE(d);
    EXPECT_NEAR(2 * r.globalMass[d], full.globalMass[d], 1e-8 * full.globalMass[d]);
  }
}

}  // namespace
}  // namespace pelmox::testing
