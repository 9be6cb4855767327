// Tests of the element loops around the stress print: element nodal forces and sectional
// forces only when stored, the warnings of elements whose force routine this program lacks,
// and the reactions of a ground spring and a matrix element summed about the origin (hand
// calculation r x W).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control/element_control_data.hpp"
#include "retracking/element_force_prints.hpp"
#include "retracking/results_driver_fixture.hpp"
#include "superelement/superelement_test_support.hpp"

namespace pelmox {
namespace {

using testing::ResultsDriver;

TEST_F(ResultsDriver, ElementForcesOnlyWhenStoredAndWarnedWithoutRoutine) {
  // CSTA (3) and FTAS (59) elements, a TESS (10) passed over. JSTOR 0 with IPRINT 3: nothing
  // is computed or printed by either loop.
  superelement({element(1, 3), element(2, 59), element(3, 10), element(4, 59)}, {});
  Int ierr = 9;
  PRIW78(1, 0, ipmpac, 3, 0, 5, 0, ierr);
  EXPECT_EQ(ierr, 0);
  PRIF78(1, ipmpac, 3, 0, 5, 1, 0, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_FALSE(printed("ELEMENT NODAL FORCES"));
  // Element nodal forces are not stored by default either.
  PRIW78(1, 0, ipmpac, 3, 1, 5, 0, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_FALSE(printed("ELEMENT NODAL FORCES"));
  // Asked for by RSEL (its eighth value): the heading, and flag 1 naming the last element
  // without routine (FTAS 4); the CSTA's routine is not part of this program either.
  globalCommandValues("RSEL", {0, 0, 0, 0, 0, 0, 0, 1});
  PRIW78(1, 0, ipmpac, 3, 1, 5, 0, ierr);
  EXPECT_EQ(ierr, 1);
  EXPECT_TRUE(printed("      ELEMENT NODAL FORCES"));
  EXPECT_TRUE(maintenanceHas(" *** WARNING FROM PRIW78"));
  EXPECT_TRUE(maintenanceHas("     ELTYP =    59 FOR ISE =     4 IS NOT IMPLEMENTED"));
  // Basic elements not retracked: flag 2 and the two lines.
  testing::putWord(66, ipmpac, 0);
  PRIW78(1, 0, ipmpac, 3, 1, 5, 0, ierr);
  EXPECT_EQ(ierr, 2);
  EXPECT_TRUE(printed("     Retracking of basic elements is not specified."));
  EXPECT_TRUE(printed("     Element nodal forces can not be computed."));
}

TEST_F(ResultsDriver, SectionalForcePassesWarnOfEveryElementWithoutRoutine) {
  // A layered shell (34) without stress records, a 3-node beam (23), springs AXIS (16), GSPR
  // (18) and GLSH (40). The shell pass gives the note; the beam and one spring pass follow.
  superelement({element(1, 34), element(2, 23), element(3, 16), element(4, 18), element(5, 40),
                element(6, 10)},
               {});
  Int ierr = 9;
  PRIF78(1, ipmpac, 2, 1, 5, 1, 0, ierr);
  EXPECT_EQ(ierr, 1);
  EXPECT_TRUE(printed("    Forces can not be computed because stresses    are not computed."));
  EXPECT_TRUE(printed("STRESS RESULTANTS  -  3 NDOE BEAM ELEMENTS"));
  EXPECT_TRUE(printed("FORCES AND MOMENTS   -    SPRING ELEMENTS"));
  for (const char* line : {"     ELTYP =    23 FOR ISE =     2 IS NOT IMPLEMENTED",
                           "     ELTYP =    16 FOR ISE =     3 IS NOT IMPLEMENTED",
                           "     ELTYP =    18 FOR ISE =     4 IS NOT IMPLEMENTED",
                           "     ELTYP =    40 FOR ISE =     5 IS NOT IMPLEMENTED"})
    EXPECT_TRUE(maintenanceHas(line)) << line;
  EXPECT_FALSE(maintenanceHas("     ELTYP =    34 FOR ISE =     1"));
  // Sectional forces need both streams.
  TearDown();
  SetUp();
  superelement({element(1, 23)}, {}, false);
  PRIF78(1, ipmpac, 2, 1, 5, 1, 0, ierr);
  EXPECT_EQ(ierr, -7);
  EXPECT_TRUE(maintenanceHas(" *** ERROR RETURN FROM PRIF78"));
}

TEST_F(ResultsDriver, GroundSpringAndMatrixElementReactionsSummedAboutTheOrigin) {
  // Superelement 1 of a ground spring (element 1 at node 1, (0, 1, 0)) and a matrix element
  // (element 2 at node 2, (0, 0, 2)), freedoms X, Y, Z per node, one result case. Spring
  // K = 10 I3, V = (0.1, 0, 0): W = -K V = (-1, 0, 0), moment (0, 1, 0) x W = (0, 0, 1).
  // Matrix element K = 1000 I3, V = (1e-3, 0, 0): W = (-1, 0, 0), moment (0, 0, 2) x W =
  // (0, -2, 0). Sums (hand calculation): (-2, 0, 0, 0, -2, 1).
  safe.MAXSUB() = 4;
  superelement({element(1, 18), element(2, 70)}, {});
  testing::setControlArray(1, 15, {1, 4, 7});
  testing::setControlArray(1, 16, {1, 2, 3});
  testing::setControlArray(1, 17, {1, 2});
  testing::setControlArray(1, 55, {1, 2, 3, 1, 2, 3});
  testing::setControlArray(1, 76, {1007, 1008});
  std::vector<Int> block(600, 0);
  block[15] = 2, block[16] = store({4, 1, 0, 1, 0, 4, 2, 0, 0, 2}), block[17] = 10;
  testing::setControlArray(1, 57, block);
  std::vector<Int> files(40, 0);
  files[18] = 2, files[37] = 2;
  Int ip = 1;
  NCDW01(58, ip, 40, files.data());
  const Real stiffness[2] = {10.0, 1000.0}, v[2] = {0.1, 1e-3};
  for (Int e = 1; e <= 2; ++e) {
    testing::createElementType(e + 1, 0, 1);
    std::vector<Real> k(9, 0.0);
    k[0] = k[4] = k[8] = stiffness[e - 1];
    testing::setMpcdWord(e + 1, mpcdWord::IPMDIK, testing::writeSupermatrix(4, {1, 4}, {}, k, 2));
    std::vector<Int> macd(16, 0);
    macd[0] = e + 1;
    macd[4] = testing::writeSupermatrix(5, {1, 4}, {1, 2}, {v[e - 1], 0, 0}, 2);
    const Int at = IACD03(40, 16);
    ip = at;
    NCDW01(40, ip, 16, macd.data());
    testing::putWord(66, ipmpac + e - 1, at);
  }
  Int macd[16] = {1};
  Int ierr = 9;
  PRIG78(1, ipmpac, 1, macd, ierr);
  ASSERT_EQ(ierr, 0);
  ASSERT_GT(macd[7], 0);
  EXPECT_EQ(macd[15], -11);
  Int rows = 0, cols = 0;
  EXPECT_LT(testing::relDiff(testing::readSupermatrix(macd[7], rows, cols), {-2, 0, 0, 0, -2, 1}),
            1e-14);
  EXPECT_TRUE(printed("  SUM OF REACTION FORCES IN GROUND SPRINGS."));
  EXPECT_TRUE(printed("  REACTION FORCES IN MATRIX ELEMENT."));

  // The spring's node with two freedoms against the spring's three: -3.
  testing::setControlArray(1, 15, {1, 3, 7});
  Int again[16] = {1};
  PRIG78(1, ipmpac, 1, again, ierr);
  EXPECT_EQ(ierr, -3);
  EXPECT_TRUE(maintenanceHas(" *** ERROR RETURN FROM PRIG78"));
  // Basic elements not retracked: the note and no spring forces.
  testing::putWord(66, ipmpac, 0);
  Int none[16] = {1};
  PRIG78(1, ipmpac, 1, none, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(none[7], 0);
  EXPECT_TRUE(printed("          Reaction forces in springs cannot be calculated,"));
  EXPECT_TRUE(printed("          because retracking of basic elements is not specified."));
}

}  // namespace
}  // namespace pelmox
